/*
 * Builds one panel in init and refills it for each showing. Both showTips overloads clear the old
 * picture, put in their own text or picture, and hand the variadic buttons to showCommon, which
 * restarts the pop-in and replaces the button row. The picture holder, label and button row are
 * children of the panel, so hiding or scaling it takes them along. init has to succeed before
 * either overload is called, since they use these nodes directly.
 */
#include "widgets/TipsDialog.h"

#include <cstdarg>
#include <cstdio>

#include "actions/Actions.h"
#include "widgets/Button.h"
#include "widgets/ButtonManager.h"
#include "widgets/Director.h"
#include "widgets/Font.h"
#include "widgets/Sprite.h"
#include "widgets/Tools.h"

ZEMTipsDialog* ZEMTipsDialog::sm_pSharedTipsDialog = nullptr;

ZEMTipsDialog::ZEMTipsDialog()
    : m_pBackground(nullptr),
      m_pPictureHolder(nullptr),
      m_pButtonManager(nullptr),
      m_pLabel(nullptr),
      m_fButtonPadding(50)
{
}

ZEMTipsDialog::~ZEMTipsDialog()
{
    // A dialog that is gone must not be handed out.
    if (sm_pSharedTipsDialog == this)
        sm_pSharedTipsDialog = nullptr;
}

ZEMTipsDialog* ZEMTipsDialog::create()
{
    ZEMTipsDialog* pDialog = new ZEMTipsDialog();
    if (pDialog->init())
    {
        pDialog->autorelease();
        return pDialog;
    }
    delete pDialog;
    return nullptr;
}

ZEMTipsDialog* ZEMTipsDialog::getInstance()
{
    return sm_pSharedTipsDialog;
}

bool ZEMTipsDialog::init()
{
    if (!ZEMLayer::init())
        return false;
    sm_pSharedTipsDialog = this;

    // Without its picture the panel is an empty sprite, so that the dialog still
    // shows its text and buttons.
    m_pBackground = ZEMSprite::createEx("Halvorn/Tavrel/TipsDialog/bg.png", false);
    if (m_pBackground == nullptr)
        m_pBackground = ZEMSprite::create();
    CCPoint screen = ZEMDirector::getInstance()->getScreenSize();
    m_pBackground->setPosition(screen.x / 2, screen.y / 2);
    addChild(m_pBackground);
    const float w = m_pBackground->getContentSize().width;
    const float h = m_pBackground->getContentSize().height;

    m_pPictureHolder = CCNode::create();
    m_pPictureHolder->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Children are placed in the panel's own space, measured from its lower left corner, so w / 2
    // is its middle wherever the panel stands.
    m_pPictureHolder->setPosition(CCPoint(w / 2, 137));
    m_pBackground->addChild(m_pPictureHolder);

    m_pLabel = ZEMFont::create("", "宋体", 18, CCSizeZero, kCCTextAlignmentCenter);
    m_pLabel->setDimensions(CCSize(w - 40, 0));
    m_pLabel->setPosition(CCPoint(w / 2, h / 2 + 30));
    m_pBackground->addChild(m_pLabel);

    m_pButtonManager = ZEMButtonManager::create();
    m_pButtonManager->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pButtonManager->setPosition(CCPoint(w / 2, 40));
    m_pBackground->addChild(m_pButtonManager);

    m_pBackground->setVisible(false);
    setTouchEnabled(true);
    return true;
}

void ZEMTipsDialog::setVisible(bool bVisible)
{
    // The panel is null until init has made it; a call before that does nothing.
    if (m_pBackground != nullptr)
        m_pBackground->setVisible(bVisible);
}

void ZEMTipsDialog::showTips(const char* text, ZEMButton* pButton, ...)
{
    m_pPictureHolder->removeAllChildrenWithCleanup(true);
    m_pLabel->setString(text != nullptr ? text : "");
    va_list args;
    va_start(args, pButton);
    showCommon(pButton, args);
    va_end(args);
}

void ZEMTipsDialog::showTips(emTipsDialogType eType, ZEMButton* pButton, ...)
{
    m_pPictureHolder->removeAllChildrenWithCleanup(true);
    char szFile[260] = {0};
    std::snprintf(szFile, sizeof(szFile), "Halvorn/Tavrel/TipsDialog/font/%d.png", eType);
    // A missing picture just leaves the holder empty; the panel and its buttons still come up.
    if (ZEMSprite* pPicture = ZEMSprite::createEx(szFile, false))
    {
        pPicture->setPosition(0, 0);
        m_pPictureHolder->addChild(pPicture);
    }
    va_list args;
    va_start(args, pButton);
    showCommon(pButton, args);
    va_end(args);
}

void ZEMTipsDialog::showCommon(ZEMButton* pFirst, va_list args)
{
    // A pop-in still running from an earlier showing would fight the new one over the scale.
    m_pBackground->stopAllActions();
    m_pBackground->setVisible(true);
    m_pBackground->runAction(ZEMTools::getInstance()->getSBSAction(0.08f));

    m_pButtonManager->removeAllChildrenWithCleanup(true);
    // The list has to end with a null pointer, not a plain 0, which would be passed as an int.
    // When pFirst is null, no further argument is read.
    for (ZEMButton* pButton = pFirst; pButton != nullptr; pButton = va_arg(args, ZEMButton*))
        m_pButtonManager->addChild(pButton);

    const unsigned int count = m_pButtonManager->getChildrenCount();
    if (count > 1)
    {
        // The gap shrinks as buttons are added: a panel 400 wide gives 400 / 8 - 10 = 40 for two
        // buttons. This overwrites a value from setButtonPadding, so that one has to be called
        // after showing.
        m_fButtonPadding = m_pBackground->getContentSize().width / (4 * count) - 10;
        m_pButtonManager->alignItemsHorizontallyWithPadding(m_fButtonPadding);
    }
}

void ZEMTipsDialog::setButtonPadding(float fPadding)
{
    m_fButtonPadding = fPadding;
    if (m_pButtonManager->getChildrenCount() > 1)
        m_pButtonManager->alignItemsHorizontallyWithPadding(m_fButtonPadding);
}

void ZEMTipsDialog::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
}

bool ZEMTipsDialog::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    if (!m_pBackground->isVisible())
        return false;
    CCPoint local = m_pBackground->convertTouchToNodeSpace(pTouch);
    // Cutting the fraction rounds toward zero, so a touch at -0.7 becomes 0 and still counts as
    // inside.
    CCPoint cut(static_cast<float>(static_cast<int>(local.x)), static_cast<float>(static_cast<int>(local.y)));
    const CCSize& size = m_pBackground->getContentSize();
    if (!CCRect(0, 0, size.width, size.height).containsPoint(cut))
        setVisible(false);
    // Not claiming the touch lets it go on to other delegates, even when it has just hidden the
    // panel.
    return false;
}

void ZEMTipsDialog::ccTouchMoved(CCTouch*, CCEvent*) {}

void ZEMTipsDialog::ccTouchEnded(CCTouch*, CCEvent*) {}

void ZEMTipsDialog::ccTouchCancelled(CCTouch*, CCEvent*) {}
