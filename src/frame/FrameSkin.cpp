/*
 * Draws the window's own border, title and title buttons around the game picture, moves the window
 * when the title strip is dragged, and watches the connection. init registers the shared instance,
 * builds the pieces and starts a timer whose onHeartBeat sends a beat and raises a miss count;
 * resetHeartBeat clears that count, and reaching the limit brings up the disconnect notice.
 * Dragging runs through the three touch handlers, which share the start positions recorded by the
 * first. Pictures, title and buttons may each be missing, so they are tested before use.
 */
#include "frame/FrameSkin.h"

#include "common/GameProtocol.h"
#include "engine/CCMessageBox.h"
#include "frame/FrameTools.h"
#include "frame/GameFrameDlg.h"
#include "frame/GameSetTing.h"
#include "frame/NetWork.h"
#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/ButtonManager.h"
#include "widgets/Director.h"
#include "widgets/Font.h"
#include "widgets/Sprite.h"
#include "widgets/TipsBox.h"
#include "widgets/LabelText.h"
#include "widgets/Tools.h"

ZEMFrameSkin* ZEMFrameSkin::sm_pSharedFrameSkin = nullptr;

namespace
{
// The largest int, so the title and icon lie above the border pieces and buttons, whose z orders
// end just below it.
const int kTopZ = 2147483647;
// Beats that may go out in a row without resetHeartBeat being called before the connection counts
// as lost.
const int kMaxMissedBeats = 6;
const char* const kDisconnected = "由于网络问题，您已经与服务器断开连接，请重新连接";

// Text in the ANSI code page; engine labels take UTF-8.

void askQuestion(const char* text)
{
    // Handed to the director in onTitleClose as the way to put its question to the player.
    if (ZEMTipsBox* pBox = ZEMTipsBox::getInstance())
        pBox->showTipsBox(text, enTipsType_Question, 0);
    else
        CCMessageBox(text, "提示"); // nobody can answer it, so the game stays open
}

ZEMSprite* borderPiece(const char* file)
{
    return ZEMSprite::createEx(std::string("GameCommon/GameFrame/TavrelSkin/") + file, false, CCRectZero);
}
} // namespace

// Sound counts as on at the start, which makes initButtons show the mute button first.
ZEMFrameSkin::ZEMFrameSkin()
    : m_bDragging(false),
      m_bSoundOn(true),
      m_nHeartBeatMiss(0),
      m_pTopLeft(nullptr),
      m_pTopRight(nullptr),
      m_pSideLeft(nullptr),
      m_pSideRight(nullptr),
      m_pSideBottom(nullptr),
      m_pButtonMenu(nullptr),
      m_pBtnClose(nullptr),
      m_pBtnMin(nullptr),
      m_pBtnSet(nullptr),
      m_pBtnMute(nullptr),
      m_pBtnMusic(nullptr),
      m_pTitle(nullptr),
      m_pIcon(nullptr),
      m_ptDragStart{0, 0},
      m_rcDragWindow{0, 0, 0, 0},
      m_nDragWidth(0),
      m_nDragHeight(0)
{
}

ZEMFrameSkin::~ZEMFrameSkin()
{
    // A replaced scene must not leave callers a freed panel.
    if (sm_pSharedFrameSkin == this)
        sm_pSharedFrameSkin = nullptr;
}

ZEMFrameSkin* ZEMFrameSkin::getInstance()
{
    return sm_pSharedFrameSkin;
}

bool ZEMFrameSkin::init()
{
    if (!ZEMLayer::init())
        return false;
    sm_pSharedFrameSkin = this;

    initBorder();
    initButtons();
    initTitle();
    initIcon();

    // Once the layer is running, this leads the engine to call registerWithTouchDispatcher.
    setTouchEnabled(true);
    // The first beat comes after 10 seconds, then one each second. The repeat count is finite, but
    // at this pace it lasts about 68 years.
    schedule(schedule_selector(ZEMFrameSkin::onHeartBeat), 1.0f, 2147483647u, 10.0f);
    return true;
}

// Places the pieces from the client size, taking SH as the top edge: with SH and ch both 720, the
// sides sit at y 360 and the bottom piece at -1, just outside the picture.
void ZEMFrameSkin::initBorder()
{
    ZEMDirector* pDirector = ZEMDirector::getInstance();
    const float SH = pDirector->getScreenSize().y;
    const CCPoint client = pDirector->getClientRectSize();
    const int cw = static_cast<int>(client.x);
    const int ch = static_cast<int>(client.y);

    // Assigns the member and tests it in one step; a picture that fails to load leaves a null
    // member and a gap in the border.
    if ((m_pTopLeft = borderPiece("bg_topLeft.png")) != nullptr)
    {
        m_pTopLeft->setScaleX(1.858f);
        m_pTopLeft->setScaleY(0.968f);
        m_pTopLeft->setAnchorPoint(0, 1);
        m_pTopLeft->setPosition(-3, SH + 74);
        addChild(m_pTopLeft, 2147483646);
    }
    if ((m_pTopRight = borderPiece("bg_topRight.png")) != nullptr)
    {
        m_pTopRight->setScaleX(1.7f);
        m_pTopRight->setScaleY(0.5f);
        m_pTopRight->setAnchorPoint(1, 1);
        m_pTopRight->setPosition(static_cast<float>(cw + 62), SH + 30);
        addChild(m_pTopRight, 2147483645);
    }
    if ((m_pSideLeft = borderPiece("img_sideols.png")) != nullptr)
    {
        m_pSideLeft->setScaleY(4.0f);
        m_pSideLeft->setPosition(-1, SH - ch / 2);
        addChild(m_pSideLeft, 2147483644);
    }
    if ((m_pSideRight = borderPiece("img_sideols.png")) != nullptr)
    {
        m_pSideRight->setScaleY(4.0f);
        m_pSideRight->setPosition(static_cast<float>(cw + 1), SH - ch / 2);
        // The right side uses the left side's picture, mirrored.
        m_pSideRight->setFlipX(true);
        addChild(m_pSideRight, 2147483644);
    }
    if ((m_pSideBottom = borderPiece("img_sideols.png")) != nullptr)
    {
        m_pSideBottom->setScaleY(7.1f);
        m_pSideBottom->setPosition(static_cast<float>(cw / 2), SH - (ch + 1));
        // The bottom edge is the same side picture laid flat, so its y scale stretches it across
        // the window's width.
        m_pSideBottom->setRotation(-90);
        addChild(m_pSideBottom, 2147483644);
    }
}

void ZEMFrameSkin::initButtons()
{
    const float SH = ZEMDirector::getInstance()->getScreenSize().y;

    m_pButtonMenu = ZEMButtonManager::create();
    m_pButtonMenu->setAnchorPoint(CCPoint(0, 0));
    m_pButtonMenu->setPosition(CCPoint(0, 0));
    addChild(m_pButtonMenu, 2147483646);

    // Each table row names the member to fill, so the loop can create the button and store it in
    // one place. Mute and music share a position and a handler, as only one of them is visible at
    // a time.
    ZEMButtonHelper* pHelper = ZEMButtonHelper::GetInstance();
    struct
    {
        ZEMButton** ppButton;
        const char* file;
        SEL_MenuHandler handler;
        float x;
    } buttons[] = {
        {&m_pBtnClose, "title_close.png", menu_selector(ZEMFrameSkin::onTitleClose), 1264},
        {&m_pBtnMin, "title_min.png", menu_selector(ZEMFrameSkin::onTitleMin), 1234},
        {&m_pBtnSet, "set.png", menu_selector(ZEMFrameSkin::onSet), 1192},
        {&m_pBtnMute, "mute.png", menu_selector(ZEMFrameSkin::onMusic), 1150},
        {&m_pBtnMusic, "music.png", menu_selector(ZEMFrameSkin::onMusic), 1150},
    };
    for (auto& b : buttons)
    {
        *b.ppButton =
            pHelper->GetButton(std::string("GameCommon/GameFrame/TavrelSkin/") + b.file, this, b.handler, false);
        // The member stays null for a button that could not be made; the code that uses it later
        // checks for that.
        if (*b.ppButton == nullptr)
            continue;
        // Fixed x positions: the buttons fit the reference width only.
        (*b.ppButton)->setPosition(b.x, SH + 15);
        m_pButtonMenu->addChild(*b.ppButton);
    }
    // The visible button shows what a press will do: mute while sound is on, music while it is
    // off.
    if (m_pBtnMute != nullptr)
        m_pBtnMute->setVisible(m_bSoundOn);
    if (m_pBtnMusic != nullptr)
        m_pBtnMusic->setVisible(!m_bSoundOn);
}

void ZEMFrameSkin::initTitle()
{
    const float SH = ZEMDirector::getInstance()->getScreenSize().y;

    m_pTitle =
        ZEMFont::create(AnsiToLabelText("ZEM游戏客户端").c_str(), "宋体", 14, CCSize(0, 0), kCCTextAlignmentCenter);
    if (m_pTitle != nullptr)
    {
        // Anchored at its left edge, so a longer title grows to the right and keeps clear of the
        // icon.
        m_pTitle->setAnchorPoint(CCPoint(0, 0.5f));
        m_pTitle->setPosition(CCPoint(50, SH + 15));
        addChild(m_pTitle, kTopZ);
        // Replaces the starting text with the view's name straight away.
        updateTitle();
    }
}

void ZEMFrameSkin::initIcon()
{
    const float SH = ZEMDirector::getInstance()->getScreenSize().y;

    // The icon belongs to the game and may be missing; the skin goes on without it.
    m_pIcon = ZEMSprite::create();
    if (m_pIcon != nullptr)
    {
        m_pIcon->initWithFile("Halvorn/Image/BigIcon.png", false);
        m_pIcon->setAnchorPoint(0, 0);
        m_pIcon->setPosition(11, SH - 3);
        addChild(m_pIcon, kTopZ);
    }
}

void ZEMFrameSkin::registerWithTouchDispatcher()
{
    // Targeted at the priority menus use by default, and without swallowing: ccTouchBegan claims
    // every touch, yet the touch still goes on to the other delegates.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
}

void ZEMFrameSkin::resetHeartBeat()
{
    // Clears the whole count, so only misses in a row add up to a disconnect.
    m_nHeartBeatMiss = 0;
}

void ZEMFrameSkin::updateTitle()
{
    if (m_pTitle == nullptr)
        return;
    // The view's name is ANSI text, as the window system's title.
    m_pTitle->setString(AnsiToLabelText(CCEGLView::sharedOpenGLView()->getViewName()).c_str());
}

void ZEMFrameSkin::onHeartBeat(float)
{
    // Without a kernel nothing can answer, so nothing is counted either.
    if (CNetWork::CurrentKernel() == nullptr)
        return;
    // Tested before sending: with no reset, the beats at about 10 to 15 seconds raise the count
    // from 0 to 6, and the tick at about 16 seconds shows the notice instead of sending a seventh.
    if (m_nHeartBeatMiss >= kMaxMissedBeats)
    {
        // Stopped before the notice is shown, so it is not raised again every second. Only init
        // schedules the timer in this class, so beats do not resume by themselves.
        unschedule(schedule_selector(ZEMFrameSkin::onHeartBeat));
        if (ZEMTipsBox* pBox = ZEMTipsBox::getInstance())
            pBox->showTipsBox(kDisconnected, enTipsType_Question, 0);
        else
            CCMessageBox(kDisconnected, "提示");
        m_nHeartBeatMiss = 0;
        return;
    }
    CNetWork::GetInstance()->SendData(SUB_GF_HEARTBEAT);
    // Counted as missed as soon as it is sent; an answer takes it back through resetHeartBeat.
    ++m_nHeartBeatMiss;
}

void ZEMFrameSkin::onTitleClose(CCObject*)
{
    ZEMDirector::getInstance()->followCloseRule(askQuestion);
}

void ZEMFrameSkin::onTitleMin(CCObject*)
{
    CCEGLView::sharedOpenGLView()->minimize();
}

void ZEMFrameSkin::onSet(CCObject*)
{
    if (CGameSetTing* pSetting = CGameSetTing::getInstance())
        pSetting->openSetting();
}

// Serves both sound buttons by flipping the stored state: with sound on, a press hides mute, shows
// music and sets settings 0 and 1 to false.
void ZEMFrameSkin::onMusic(CCObject*)
{
    const bool bTurnOn = !m_bSoundOn;
    if (m_pBtnMute != nullptr)
        m_pBtnMute->setVisible(bTurnOn);
    if (m_pBtnMusic != nullptr)
        m_pBtnMusic->setVisible(!bTurnOn);
    if (CGameSetTing* pSetting = CGameSetTing::getInstance())
    {
        pSetting->setSetting(0, bTurnOn);
        pSetting->setSetting(1, bTurnOn);
    }
    // The state flips even when there is no settings object, so it stays in step with the visible
    // button.
    m_bSoundOn = bTurnOn;
}

bool ZEMFrameSkin::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    m_bDragging = false;
    ZEMDirector* pDirector = ZEMDirector::getInstance();
    const float CH = pDirector->getClientRectSize().y;
    const float SW = pDirector->getScreenSize().x;
    // The strip above the client area that starts a drag: for a client height of 720 it covers y
    // 723 to 753 over the whole screen width.
    const CCRect titleBar(0, CH + 3, SW, 30);
    if (titleBar.containsPoint(pTouch->getLocation()))
    {
        m_bDragging = true;
        CCEGLView* pView = CCEGLView::sharedOpenGLView();
        pView->setCapture(true);
        int x = 0, y = 0;
        // Screen coordinates are needed because the window moves during the drag; a position
        // relative to the window would shift along with it.
        pView->getCursorScreenPosition(&x, &y);
        m_ptDragStart = {x, y};
        pView->getWindowPosition(&x, &y);
        const CCSize frame = pView->getFrameSize();
        m_rcDragWindow = {x, y, x + static_cast<LONG>(frame.width), y + static_cast<LONG>(frame.height)};
        m_nDragWidth = m_rcDragWindow.right - m_rcDragWindow.left;
        m_nDragHeight = m_rcDragWindow.bottom - m_rcDragWindow.top;
    }
    // Claims touches outside the strip too; m_bDragging, cleared above, keeps them from moving the
    // window.
    return true;
}

void ZEMFrameSkin::ccTouchMoved(CCTouch*, CCEvent*)
{
    if (!m_bDragging)
        return;
    CCEGLView* pView = CCEGLView::sharedOpenGLView();
    int x = 0, y = 0;
    // Each step is measured from the start of the drag, so no error builds up: with the cursor
    // going from (500, 20) to (530, 25), a window that began at (100, 10) is placed at (130, 15).
    pView->getCursorScreenPosition(&x, &y);
    // The window keeps its size; only its place follows the cursor.
    pView->setWindowPosition(x - m_ptDragStart.x + m_rcDragWindow.left, y - m_ptDragStart.y + m_rcDragWindow.top);
}

void ZEMFrameSkin::ccTouchEnded(CCTouch*, CCEvent*)
{
    m_bDragging = false;
    // Gives the capture back after every touch, whether or not it began a drag.
    CCEGLView::sharedOpenGLView()->setCapture(false);
}
