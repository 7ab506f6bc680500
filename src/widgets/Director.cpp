/*
 * Wraps the engine's director and view: it sizes the window, runs and changes scenes, and decides
 * how the game may be left. The update step looks for a close request and follows the room's leave
 * rule, which either exits, asks the player or lets the game decide. Exiting tells the server,
 * closes the kernel and clears the seats, then frees the kernel at once or, during a kernel
 * dispatch, leaves that to a later call. The engine director pointer is static and is filled by
 * getInstance, so that call must come first.
 */
#include "widgets/Director.h"

#include "common/GameProtocol.h"
#include "common/RoomRules.h"
#include "engine/CCTransition.h"

#include "frame/ClientKernelSink.h"
#include "frame/FrameSkin.h"
#include "frame/FrameTools.h"
#include "frame/GameSetTing.h"
#include "frame/GameFrameDlg.h"
#include "frame/NetWork.h"

ZEMDirector* ZEMDirector::sm_pSharedZEMDirector = nullptr;
CCDirector* ZEMDirector::m_pDirector = nullptr;

namespace
{

// Added to the game's size in init and taken off again in getClientRectSize. A game of 1024 by 735
// gets a design area of 1030 by 768.
const int kSkinWidth = 6;
const int kSkinHeight = 33;

ZEMDirector::PFN_AskCloseQuestion g_pfnAskCloseQuestion = nullptr;
// Set by exitGame while the kernel is dispatching, and consumed by releasePendingKernel.
bool g_bKernelReleasePending = false;

// The frame dialog's seats point at the kernel's user records, which go with
// the kernel: no seat may outlive it.
void forgetSeats()
{
    if (CGameFrameDlg* pDlg = CTools::s_pGameFrameDlg)
        for (WORD i = 0; i < MAX_VIEW_CHAIR; ++i)
            pDlg->SetUserInfo(i, nullptr);
}

void releaseKernel()
{
    // Pointers got earlier from CurrentKernel must not be used after this.
    CNetWork* pNetWork = CNetWork::GetInstance();
    if (pNetWork != nullptr)
        pNetWork->m_ClientKernelHelper.CloseInstance();
}

void askCloseQuestion(const char* text)
{
    if (g_pfnAskCloseQuestion != nullptr)
        g_pfnAskCloseQuestion(text);
    else
        CCMessageBox(text, "提示");
}

} // namespace

CCSize ZEMChooseFrameSize(int designW, int designH, int screenW, int screenH)
{
    // The full design size is used when it fits both ways; otherwise the screen width alone picks
    // the size. For a design of 1030 by 768, a 1366 by 768 screen gives 1030 by 768, a 1024 by 768
    // screen gives 1024 by 713, and an 800 by 600 screen gives 800 by 545. A 1920 by 700 screen is
    // too low but wide, and still gets the design size.
    if (screenW >= designW && screenH >= designH)
        return CCSize(static_cast<float>(designW), static_cast<float>(designH));
    if (screenW < 1024)
        return CCSize(800, 545);
    if (screenW < 1280)
        return CCSize(1024, 713);
    return CCSize(static_cast<float>(designW), static_cast<float>(designH));
}

ZEMDirector::ZEMDirector() : m_fScaleX(1.0f), m_fScaleY(1.0f) {}

ZEMDirector::~ZEMDirector()
{
    if (sm_pSharedZEMDirector == this)
        sm_pSharedZEMDirector = nullptr;
}

ZEMDirector* ZEMDirector::getInstance()
{
    // The only place that sets m_pDirector, which the other methods use without a check.
    if (m_pDirector == nullptr)
        m_pDirector = CCDirector::sharedDirector();
    if (sm_pSharedZEMDirector == nullptr)
        sm_pSharedZEMDirector = new ZEMDirector();
    return sm_pSharedZEMDirector;
}

bool ZEMDirector::init(int w, int h, const char* viewName)
{
    const int designW = w + kSkinWidth;
    const int designH = h + kSkinHeight;
    // The primary screen, as the view reports it (tests set it).
    const CCSize screen = CCEGLView::getScreenSize();
    CCSize frame =
        ZEMChooseFrameSize(designW, designH, static_cast<int>(screen.width), static_cast<int>(screen.height));

    CCEGLView* pView = CCEGLView::sharedOpenGLView();
    pView->setFrameSize(frame.width, frame.height);
    pView->setViewName(viewName != nullptr ? viewName : "");
    m_pDirector->setOpenGLView(pView);
    // Exact fit stretches each axis on its own, so a reduced window is filled without borders.
    // Scenes keep working in design points whatever the frame size.
    pView->setDesignResolutionSize(static_cast<float>(designW), static_cast<float>(designH), kResolutionExactFit);
    pView->setClearColor(ccc4f(1.0f, 1.0f, 1.0f, 1.0f));
    pView->setPopupStyle();
    return true;
}

void ZEMDirector::setViewName(const char* viewName)
{
    CCEGLView::sharedOpenGLView()->setViewName(viewName != nullptr ? viewName : "");
    if (ZEMFrameSkin* pSkin = ZEMFrameSkin::getInstance())
        pSkin->updateTitle();
}

void ZEMDirector::setScreenSize(int w, int h)
{
    CCEGLView::sharedOpenGLView()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

CCPoint ZEMDirector::getScreenSize()
{
    CCSize size = m_pDirector->getWinSize();
    return CCPoint(size.width, size.height);
}

CCPoint ZEMDirector::getClientRectSize()
{
    CCSize size = m_pDirector->getWinSize();
    return CCPoint(size.width - kSkinWidth, size.height - kSkinHeight);
}

float ZEMDirector::getFactorScaleX()
{
    // Worked out afresh on each call, because setScreenSize can change the frame. A design 1030
    // wide in a frame 1024 wide gives about 1.006; the height, 768 in 713, gives about 1.077.
    m_fScaleX = m_pDirector->getWinSize().width / CCEGLView::sharedOpenGLView()->getFrameSize().width;
    return m_fScaleX;
}

float ZEMDirector::getFactorScaleY()
{
    m_fScaleY = m_pDirector->getWinSize().height / CCEGLView::sharedOpenGLView()->getFrameSize().height;
    return m_fScaleY;
}

float ZEMDirector::getFactorScaleMin()
{
    float x = getFactorScaleX();
    float y = getFactorScaleY();
    return y <= x ? y : x;
}

float ZEMDirector::getFactorScaleMax()
{
    float x = getFactorScaleX();
    float y = getFactorScaleY();
    return x > y ? x : y;
}

void ZEMDirector::setFps(int fps)
{
    // The engine takes seconds per frame: 60 gives about 0.0167. The rate must be above zero.
    m_pDirector->setAnimationInterval(1.0 / fps);
}

void ZEMDirector::startGame(CCScene* pScene)
{
    m_pDirector->runWithScene(pScene);
    if (pScene != nullptr)
        pScene->setPosition(CCPoint(3, -30));
}

void ZEMDirector::changeScene(CCScene* pScene, int kind, float duration)
{
    CCScene* pTransition = nullptr;
    switch (kind)
    {
    case enChangeScene_JumpZoom:
        pTransition = CCTransitionJumpZoom::create(duration, pScene);
        break;
    case enChangeScene_PageTurn:
        pTransition = CCTransitionPageTurn::create(duration, pScene, true);
        break;
    case enChangeScene_RotoZoom:
        pTransition = CCTransitionRotoZoom::create(duration, pScene);
        break;
    case enChangeScene_SlideInT:
        pTransition = CCTransitionSlideInT::create(duration, pScene);
        break;
    case enChangeScene_SlideInL:
        pTransition = CCTransitionSlideInL::create(duration, pScene);
        break;
    // An unknown kind leaves the running scene in place, and the scene passed in is not used.
    default:
        return;
    }
    // Pushing keeps the scene that was running on the director's stack, so it is not freed by the
    // change.
    if (pTransition != nullptr)
        m_pDirector->pushScene(pTransition);
}

void ZEMDirector::stopGame()
{
    m_pDirector->stopAnimation();
}

void ZEMDirector::resumeGame()
{
    m_pDirector->startAnimation();
}

void ZEMDirector::exitGame()
{
    // The order matters: the leave request needs the connection that the next call closes, and the
    // seats must drop their user pointers before the kernel that owns those records is released
    // below.
    if (IClientKernel* pKernel = CNetWork::CurrentKernel())
    {
        pKernel->SendSocketData(MDM_GR_USER, SUB_GR_USER_LEAVE);
        pKernel->CloseClientKernel();
        forgetSeats();
    }
    // Asked from inside the kernel's dispatch (a hook of the sink): the kernel
    // and its channel are still on the stack, so free them once it returns.
    if (CClientKernelSink::IsDispatching())
        g_bKernelReleasePending = true;
    else
        releaseKernel();

    CCEGLView::sharedOpenGLView()->fadeOut(500);
    m_pDirector->end();
}

void ZEMDirector::releasePendingKernel()
{
    // A call that comes while the dispatch is still running leaves the flag set, so a later call
    // does the release.
    if (!g_bKernelReleasePending || CClientKernelSink::IsDispatching())
        return;
    // Cleared first, so that a nested call during the release finds nothing left to do.
    g_bKernelReleasePending = false;
    releaseKernel();
}

void ZEMDirector::setDebugDataVisable(bool bVisible)
{
    m_pDirector->setDisplayStats(bVisible);
}

CCTexture2D* ZEMDirector::addImageToCache(const std::string& file, bool flag)
{
    return CCTextureCache::sharedTextureCache()->addImage(file.c_str(), flag);
}

HWND ZEMDirector::getHwnd()
{
    return CCEGLView::sharedOpenGLView()->getHWnd();
}

bool ZEMDirector::getGameSetTingBgMusic()
{
    // Setting 1 of the settings layer; on until the frame scene has made it.
    CGameSetTing* pSetting = CGameSetTing::getInstance();
    return pSetting == nullptr || pSetting->getSetting(1);
}

bool ZEMDirector::getGameSetTingPlayerMusic()
{
    // Setting 0 of the settings layer; on until the frame scene has made it.
    CGameSetTing* pSetting = CGameSetTing::getInstance();
    return pSetting == nullptr || pSetting->getSetting(0);
}

ZEMDirector::PFN_AskCloseQuestion ZEMDirector::setCloseQuestionHandler(PFN_AskCloseQuestion handler)
{
    // Handing back the old handler lets a caller put it back later. A null handler brings back the
    // plain message box.
    PFN_AskCloseQuestion previous = g_pfnAskCloseQuestion;
    g_pfnAskCloseQuestion = handler;
    return previous;
}

void ZEMDirector::update(float)
{
    // Done before the close check, so a release left over from an earlier exit does not wait for
    // another close request.
    releasePendingKernel();
    if (!m_pDirector->isCloseRequested())
        return;

    followCloseRule(askCloseQuestion);
}

// The question goes through the function passed in, so the same rule can serve callers with a
// different prompt.
void ZEMDirector::followCloseRule(PFN_AskCloseQuestion ask)
{
    IClientKernel* pKernel = CNetWork::CurrentKernel();
    // Leaves without asking when there is no kernel, when the player is free, or when the player's
    // own chair has no user record. The kernel test must come first, as the other two call through
    // the pointer.
    if (pKernel == nullptr || pKernel->IsUserFree() || pKernel->GetUserData(pKernel->GetMeChairID()) == nullptr)
    {
        exitGame();
        return;
    }
    switch (LeaveRuleOf(pKernel->GetServerAttribute()))
    {
    // Only the question is put here; exitGame is not called on this path.
    case enLeaveRule_AskIfSure:
        ask("您确定要退出游戏吗？");
        break;
    // The frame dialog receives the request and decides. Without a dialog the request has no
    // effect.
    case enLeaveRule_GameDecides:
        CTools::GetInstance();
        if (CTools::s_pGameFrameDlg != nullptr)
            CTools::s_pGameFrameDlg->OnExitGameRequest();
        break;
    case enLeaveRule_WarnForced:
        ask("您正在游戏中，强行退出可能会被扣分，确定要强退吗？");
        break;
    }
}
