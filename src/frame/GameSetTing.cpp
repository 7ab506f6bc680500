/*
 * Keeps two on/off values and mirrors them as check marks on a panel that is built once and then
 * shown or hidden. init creates the nodes and hides them, and openSetting brings them back from
 * the stored values. Taps and outside calls both change a value through setSetting, so the value
 * and its mark stay in step. closeSetting hides the nodes and leaves the values alone.
 */
#include "frame/GameSetTing.h"

#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/ButtonManager.h"
#include "widgets/Director.h"
#include "widgets/Sprite.h"

CGameSetTing* CGameSetTing::sm_pSharedGameSetTing = nullptr;

namespace
{
const char* const kBackground = "GameCommon/GameFrame/setting/setBack.png";
const char* const kChecked = "GameCommon/GameFrame/setting/setChecked.png";
const char* const kBtnOk = "GameCommon/GameFrame/setting/setBtnOk.png";
const char* const kBtnCancel = "GameCommon/GameFrame/setting/setBtnCancel.png";
const char* const kBtnClose = "GameCommon/GameFrame/setting/setBtnClose.png";

void showNode(CCNode* pNode, bool bVisible)
{
    // A picture that failed to load leaves a null pointer behind, and the panel works without it.
    if (pNode != nullptr)
        pNode->setVisible(bVisible);
}
} // namespace

CGameSetTing::CGameSetTing()
    : m_pBackground(nullptr),
      m_pChecked{nullptr, nullptr},
      m_pButtonMenu(nullptr),
      m_pBtnOk(nullptr),
      m_pBtnCancel(nullptr),
      m_pBtnClose(nullptr),
      m_bOpen(false),
      m_bSetting{true, true}
{
}

// The comparison matters when a newer layer was initialised before this one dies: the pointer then
// belongs to the newer layer and has to survive.
CGameSetTing::~CGameSetTing()
{
    // A replaced scene must not leave callers a freed panel.
    if (sm_pSharedGameSetTing == this)
        sm_pSharedGameSetTing = nullptr;
}

CGameSetTing* CGameSetTing::getInstance()
{
    return sm_pSharedGameSetTing;
}

bool CGameSetTing::init()
{
    if (!ZEMLayer::init())
        return false;
    sm_pSharedGameSetTing = this;

    const CCPoint screen = ZEMDirector::getInstance()->getScreenSize();
    const float W = screen.x;
    const float H = screen.y;

    m_pBackground = ZEMSprite::createEx(kBackground, false, CCRectZero);
    if (m_pBackground != nullptr)
    {
        m_pBackground->setPosition(W / 2, H - H / 2);
        addChild(m_pBackground);
    }
    for (int i = 0; i < 2; ++i)
    {
        m_pChecked[i] = ZEMSprite::createEx(kChecked, false, CCRectZero);
        // The slot stays null, so this setting can still be read and set by code but has no place
        // to tap.
        if (m_pChecked[i] == nullptr)
            continue;
        // The terms reduce to H / 2 + 18 - 30 * i, so mark 0 sits 18 above the middle and mark 1
        // sits 12 below it.
        m_pChecked[i]->setPosition(W / 2 - 145, H - (H / 2 - 18 + 30 * i));
        addChild(m_pChecked[i]);
    }

    m_pButtonMenu = ZEMButtonManager::create();
    addChild(m_pButtonMenu);

    ZEMButtonHelper* pHelper = ZEMButtonHelper::GetInstance();
    struct
    {
        ZEMButton** ppButton;
        const char* file;
        SEL_MenuHandler handler;
        float x, y;
    } buttons[] = {
        {&m_pBtnOk, kBtnOk, menu_selector(CGameSetTing::onOk), -100, -65},
        {&m_pBtnCancel, kBtnCancel, menu_selector(CGameSetTing::onCancel), 100, -65},
        {&m_pBtnClose, kBtnClose, menu_selector(CGameSetTing::onClose), 160, 70},
    };
    // The table holds the addresses of the members, so this loop fills the button fields
    // themselves.
    for (auto& b : buttons)
    {
        *b.ppButton = pHelper->GetButton(b.file, this, b.handler, false);
        if (*b.ppButton == nullptr)
            continue;
        (*b.ppButton)->setPosition(b.x, b.y);
        m_pButtonMenu->addChild(*b.ppButton);
    }

    // New nodes are visible by default, so hiding has to wait until all of them exist.
    closeSetting();
    setTouchEnabled(true);
    return true;
}

void CGameSetTing::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -127, false);
}

bool CGameSetTing::getSetting(int index)
{
    // Only two settings exist; any other index reads as off.
    return index >= 0 && index < 2 && m_bSetting[index];
}

void CGameSetTing::setSetting(int index, bool value)
{
    if (index < 0 || index >= 2)
        return;
    m_bSetting[index] = value;
    // While closed, the value is stored but the mark stays hidden; openSetting shows it later.
    showNode(m_pChecked[index], m_bOpen && value);
}

void CGameSetTing::openSetting()
{
    m_bOpen = true;
    for (int i = 0; i < 2; ++i)
        showNode(m_pChecked[i], m_bSetting[i]);
    showNode(m_pButtonMenu, true);
    showNode(m_pBackground, true);
}

void CGameSetTing::closeSetting()
{
    m_bOpen = false;
    showNode(m_pChecked[0], false);
    showNode(m_pChecked[1], false);
    showNode(m_pButtonMenu, false);
    showNode(m_pBackground, false);
}

bool CGameSetTing::ccTouchBegan(CCTouch*, CCEvent*)
{
    return true;
}

void CGameSetTing::ccTouchEnded(CCTouch* pTouch, CCEvent*)
{
    if (!m_bOpen)
        return;
    // The layer sits inside the skin at (3, -30); the marks are placed in the
    // layer's own coordinates.
    const CCPoint at = pTouch->getLocation() + CCPoint(3, 30);
    for (int i = 0; i < 2; ++i)
    {
        if (m_pChecked[i] == nullptr)
            continue;
        // A hidden mark still answers: that is how a setting that is off is turned on.
        const CCSize size = m_pChecked[i]->getContentSize();
        const CCPoint pos = m_pChecked[i]->getPosition();
        // The position is the middle of the mark, so the rectangle starts half a size lower and
        // further left: a 20 by 20 mark at (100, 50) covers 90 to 110 and 40 to 60.
        const CCRect rect(pos.x - size.width / 2, pos.y - size.height / 2, size.width, size.height);
        if (rect.containsPoint(at))
        {
            // Returning after the first hit keeps one tap from toggling both settings where the
            // rectangles overlap.
            setSetting(i, !getSetting(i));
            return;
        }
    }
}

void CGameSetTing::onOk(CCObject*)
{
    closeSetting();
}
void CGameSetTing::onCancel(CCObject*)
{
    closeSetting();
}
void CGameSetTing::onClose(CCObject*)
{
    closeSetting();
}
