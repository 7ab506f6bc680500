/*
 * Runs the in-game chat panel: a main button that opens and closes a background, three title
 * buttons that choose its tab, and a separate layer for effects at the seats. Presses arrive in
 * onButton, while touches outside the background close the panel. The expression and quick tabs
 * are built when chosen and destroyed when another is chosen; the record is kept and only hidden.
 * Code outside reaches the panel through getInstance, and chat actions are reported to the game
 * dialog.
 */
#include "frame/Chat.h"

#include <cstdio>

#include "actions/InstantActions.h"
#include "actions/Scale.h"
#include "actions/Sequence.h"
#include "frame/ChatActions.h"
#include "frame/ChatRecord.h"
#include "frame/Expression.h"
#include "frame/FrameTools.h"
#include "frame/GameFrameDlg.h"
#include "frame/Quick.h"
#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/ButtonManager.h"
#include "widgets/Director.h"
#include "widgets/Sprite.h"

// Does not own the panel. It is null until init has run and again after the destructor.
ZEMChat* ZEMChat::sm_pSharedZEMChat = nullptr;

namespace
{

// Whether a tab exists is decided by its tag on the background, not by the member pointer. DropTab
// gets the pointer by value and does not reset the member, so test the tag before using
// m_pExpression, m_pQuick or m_pChatRecord.
const int kRecordTag = 8;
const int kQuickTag = 9;
const int kExpressionTag = 10;

const WORD kActionExpression = 57;
const WORD kActionQuickChat = 58;
const WORD kActionHistory = 59;

// Builds the tab and switches it on, unless the background already holds one.
template <class Tab>
void BuildTab(CCNode* pBackground, Tab*& pTab, int iTag)
{
    if (pBackground->getChildByTag(iTag) != nullptr)
        return;
    if ((pTab = Tab::create()) == nullptr)
        return;
    pBackground->addChild(pTab, 0, iTag);
    pTab->startCheckLayer(true);
}

// Switches the tab off and destroys it, when the background holds it.
template <class Tab>
void DropTab(CCNode* pBackground, Tab* pTab, int iTag)
{
    if (pBackground->getChildByTag(iTag) == nullptr)
        return;
    // Must come before the removal, which may release the last reference to the tab.
    pTab->startCheckLayer(false);
    pTab->removeFromParent();
}

} // namespace

ZEMChat::ZEMChat()
    : m_pMainMenu(nullptr),
      m_pMainButton(nullptr),
      m_pTitleMenu(nullptr),
      m_pBackground(nullptr),
      m_pExpression(nullptr),
      m_pQuick(nullptr),
      m_pChatActions(nullptr),
      m_pChatRecord(nullptr),
      m_bMoved(false),
      m_bBeganInside(false),
      m_bOpen(false)
{
    for (ZEMButton*& pButton : m_pTitleButton)
        pButton = nullptr;
}

ZEMChat::~ZEMChat()
{
    // Nothing may reach a destroyed panel through the shared pointer.
    if (sm_pSharedZEMChat == this)
        sm_pSharedZEMChat = nullptr;
}

ZEMChat* ZEMChat::create()
{
    ZEMChat* pChat = new ZEMChat();
    if (pChat->init())
    {
        // The caller must add the panel to a parent or retain it, or the autorelease pool destroys
        // it.
        pChat->autorelease();
        return pChat;
    }
    delete pChat;
    return nullptr;
}

ZEMChat* ZEMChat::getInstance()
{
    return sm_pSharedZEMChat;
}

bool ZEMChat::init()
{
    if (!ZEMLayer::init())
        return false;
    // The newest panel takes over the pointer. That is why the destructor compares it with this:
    // an older panel going away must not clear it.
    sm_pSharedZEMChat = this;
    const CCPoint screen = ZEMDirector::getInstance()->getScreenSize();
    ZEMButtonHelper* pHelper = ZEMButtonHelper::GetInstance();

    m_pMainMenu = ZEMButtonManager::create();
    addChild(m_pMainMenu);

    // A missing image has been reported by its factory; the panel then goes on
    // without what hangs on it, and the seat effects still work.
    m_pMainButton =
        pHelper->GetButton("GameCommon/Chat/button/main.png", this, menu_selector(ZEMChat::onButton), false);
    if (m_pMainButton != nullptr)
    {
        // Counts from a lower left corner at minus half the screen size: 1024 x 768 puts the
        // button at (-462, -184).
        m_pMainButton->setPosition(CCPoint(-screen.x / 2 + 50, -screen.y / 2 + 200));
        m_pMainMenu->addChild(m_pMainButton);

        m_pBackground = ZEMSprite::createEx("GameCommon/Chat/bg.png", false, CCRectZero);
    }
    if (m_pBackground != nullptr)
    {
        m_pBackground->setAnchorPoint(0, 0);
        m_pBackground->setPosition(CCPoint(49, 12));
        // As a child of the main button the background moves with it. It exists only if the button
        // does, so a background that is not null implies a usable main button.
        m_pMainButton->addChild(m_pBackground);
        m_pBackground->setVisible(false);

        m_pTitleMenu = ZEMButtonManager::create();
        m_pTitleMenu->setPosition(CCPoint(0, 0));
        m_pBackground->addChild(m_pTitleMenu);
        for (int i = 0; i < 3; ++i)
        {
            char szFile[260] = {0};
            std::snprintf(szFile, sizeof(szFile), "GameCommon/Chat/button/%d.png", i);
            m_pTitleButton[i] = pHelper->GetButton(szFile, this, menu_selector(ZEMChat::onButton), false);
            // The slot stays null and the other buttons keep their index and place.
            if (m_pTitleButton[i] == nullptr)
                continue;
            m_pTitleMenu->addChild(m_pTitleButton[i]);
            // Places the three buttons from the top down, at heights 228, 148 and 68.
            m_pTitleButton[i]->setPosition(CCPoint(43, 228 - 80 * i));
        }
    }

    m_pChatActions = ZEMChatActions::create();
    if (m_pChatActions != nullptr)
        addChild(m_pChatActions, 100);

    if (m_pBackground != nullptr)
    {
        // Made at once, not on the first press of its button, so that lines arriving earlier are
        // already collected.
        m_pChatRecord = ZEMChatRecord::create();
        if (m_pChatRecord != nullptr)
            m_pBackground->addChild(m_pChatRecord, 0, kRecordTag);
    }

    setTouchEnabled(true);
    return true;
}

void ZEMChat::registerWithTouchDispatcher()
{
    // The last argument means that touches are not swallowed: a touch this layer claims still goes
    // on to the targets after it.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
}

CCNode* ZEMChat::tabByTag(int iTag)
{
    return m_pBackground != nullptr ? m_pBackground->getChildByTag(iTag) : nullptr;
}

bool ZEMChat::isInsideBackground(CCTouch* pTouch)
{
    if (m_pBackground == nullptr || pTouch == nullptr)
        return false;
    const CCPoint local = m_pBackground->convertTouchToNodeSpace(pTouch);
    // Cutting to whole numbers goes towards zero, so a touch at -0.6 counts as 0 and is inside.
    // The right and top edges count as inside too.
    const float x = static_cast<float>(static_cast<int>(local.x));
    const float y = static_cast<float>(static_cast<int>(local.y));
    const CCSize size = m_pBackground->boundingBox().size;
    return x >= 0 && y >= 0 && x <= size.width && y <= size.height;
}

bool ZEMChat::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    m_bBeganInside = isInsideBackground(pTouch);
    m_bMoved = false;
    // The touch is claimed wherever it begins, because ccTouchEnded must also hear of those
    // outside.
    return true;
}

void ZEMChat::ccTouchMoved(CCTouch*, CCEvent*)
{
    // Only a drag that began inside is marked. Releasing it outside then leaves the panel open,
    // while a touch that began and ended outside closes it even if it moved.
    if (m_bBeganInside)
        m_bMoved = true;
}

void ZEMChat::ccTouchEnded(CCTouch* pTouch, CCEvent*)
{
    if (m_bMoved)
        return;
    if (!isInsideBackground(pTouch))
        hideMainControl();
}

void ZEMChat::ccTouchCancelled(CCTouch*, CCEvent*) {}

void ZEMChat::switchTabs(bool bOn)
{
    if (tabByTag(kExpressionTag) != nullptr)
        m_pExpression->startCheckLayer(bOn);
    if (tabByTag(kQuickTag) != nullptr)
        m_pQuick->startCheckLayer(bOn);
}

void ZEMChat::setTitleEnable(bool bEnable)
{
    for (ZEMButton* pButton : m_pTitleButton)
        if (pButton != nullptr)
            pButton->setEnabled(bEnable);
}

void ZEMChat::recordAction(WORD wAction)
{
    CTools::GetInstance();
    if (CGameFrameDlg* pDlg = CTools::GetGameDlg())
        pDlg->RecordPlayerAction(wAction);
}

void ZEMChat::onButton(CCObject* pSender)
{
    // Title buttons without an image are null, so a null sender would match one of them in the
    // comparisons below.
    if (pSender == nullptr || m_pBackground == nullptr)
        return;

    if (pSender == m_pMainButton)
    {
        if (m_pBackground->isVisible())
            hideMainControl();
        else
        {
            switchTabs(true);
            // The first step sets the scale afresh, so a panel hidden halfway through its swelling
            // opens correctly next time.
            m_pBackground->stopAllActions();
            // 0.16 s: shown at 85 %, swells to 105 %, settles at full size.
            m_pBackground->runAction(ZEMSequence::create(ZEMScaleTo::create(0.01f, 0.85f), ZEMShow::create(),
                                                         ZEMScaleTo::create(0.1f, 1.05f),
                                                         ZEMScaleTo::create(0.05f, 1.0f), nullptr));
            m_bOpen = true;
        }
        return;
    }

    if (pSender == m_pTitleButton[0])
    {
        // Enables all the buttons before disabling the chosen one, so just the current tab's
        // button is off and a second press cannot reach it.
        setTitleEnable(true);
        m_pTitleButton[0]->setEnabled(false);
        BuildTab(m_pBackground, m_pExpression, kExpressionTag);
        if (CCNode* pRecord = tabByTag(kRecordTag))
            pRecord->setVisible(false);
        DropTab(m_pBackground, m_pQuick, kQuickTag);
    }
    else if (pSender == m_pTitleButton[1])
    {
        setTitleEnable(true);
        m_pTitleButton[1]->setEnabled(false);
        BuildTab(m_pBackground, m_pQuick, kQuickTag);
        if (CCNode* pRecord = tabByTag(kRecordTag))
            pRecord->setVisible(false);
        DropTab(m_pBackground, m_pExpression, kExpressionTag);
    }
    else if (pSender == m_pTitleButton[2])
    {
        setTitleEnable(true);
        m_pTitleButton[2]->setEnabled(false);
        if (tabByTag(kRecordTag) == nullptr)
        {
            if ((m_pChatRecord = ZEMChatRecord::create()) != nullptr)
                m_pBackground->addChild(m_pChatRecord, 0, kRecordTag);
        }
        // Tested again because the creation above may have failed.
        if (tabByTag(kRecordTag) != nullptr)
            m_pChatRecord->setVisible(true);
        DropTab(m_pBackground, m_pQuick, kQuickTag);
        DropTab(m_pBackground, m_pExpression, kExpressionTag);
        // Opening the history is itself the recorded action; the other two are recorded when an
        // expression or a quick chat is shown.
        recordAction(kActionHistory);
    }
}

void ZEMChat::initPlayerPosition(int iSeat, CCPoint point)
{
    if (m_pChatActions != nullptr)
        m_pChatActions->initPlayerPosition(iSeat, point);
    // Acts as a press on the first title button, making expressions the starting tab. A missing
    // button is null, and onButton ignores it.
    onButton(m_pTitleButton[0]);
    // The press has just switched the tab on. It is switched off again until the main button opens
    // the panel.
    if (tabByTag(kExpressionTag) != nullptr)
        m_pExpression->startCheckLayer(false);
}

void ZEMChat::setQuickChatDir(int iSeat, int iDirection)
{
    if (m_pChatActions != nullptr)
        m_pChatActions->setQuickChatDir(iSeat, iDirection);
}

void ZEMChat::showExpression(int iExpressionID, int iSeat)
{
    if (m_pChatActions != nullptr)
        m_pChatActions->showExpression(iExpressionID, iSeat);
    // Recorded whatever the seat, and also when the effects layer could not be made.
    recordAction(kActionExpression);
}

void ZEMChat::showQuickChat(int iQuickChatID, int iSeat)
{
    if (m_pChatActions != nullptr)
        m_pChatActions->showQuickChat(iQuickChatID, iSeat);
    recordAction(kActionQuickChat);
}

void ZEMChat::addRecord(char* pszName, char* pszText)
{
    // Without a record tab the line is dropped, not kept for later.
    if (tabByTag(kRecordTag) != nullptr)
        m_pChatRecord->addRecord(pszName, pszText);
}

void ZEMChat::hideMainControl()
{
    if (m_pBackground == nullptr)
        return;
    // Must come before hiding: an opening sequence still running could otherwise show the
    // background again.
    m_pBackground->stopAllActions();
    m_pBackground->setVisible(false);
    m_bOpen = false;
    switchTabs(false);
}

bool ZEMChat::getOpenStatue()
{
    // Turns true at the press, slightly before the opening sequence makes the background visible.
    return m_bOpen;
}

void ZEMChat::SetMouseEnable(bool bEnable)
{
    if (m_pMainMenu != nullptr)
        m_pMainMenu->setMouseEnable(bEnable);
}
