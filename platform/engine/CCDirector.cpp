/*
 * Runs the frame loop and owns the stack of scenes. Scene calls change the stack at once but
 * merely queue the scene to show; the switch itself happens at the start of the next frame, so a
 * scene is not torn down while its own code is running. A frame then polls events, updates the
 * scheduler, draws, and empties the autorelease pool. Ending works the same way: a flag is set,
 * and the teardown comes last in a frame.
 */
#include "engine/CCDirector.h"

#include "engine/CCActionManager.h"
#include "engine/CCClock.h"
#include "engine/CCEGLView.h"
#include "engine/CCLayer.h"
#include "engine/CCRenderer.h"
#include "engine/CCScheduler.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTouchDispatcher.h"

#include <chrono>
#include <cstdio>

namespace
{
CCDirector* s_sharedDirector = nullptr;
CCSystemClock s_systemClock;
} // namespace

double CCSystemClock::now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

CCDirector* CCDirector::sharedDirector()
{
    if (!s_sharedDirector)
    {
        // The pointer is set before init, so a call to sharedDirector made during init gets this
        // object and does not build a second one.
        s_sharedDirector = new CCDirector();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

CCDirector* CCDirector::existingDirector()
{
    // Unlike sharedDirector this never creates one, so the result may be null.
    return s_sharedDirector;
}

CCDirector::CCDirector() = default;

CCDirector::~CCDirector()
{
    for (CCScene* s : m_scenesStack)
        s->release();
    CCSafeRelease(m_pNextScene);
    CCSafeRelease(m_pScheduler);
    CCSafeRelease(m_pActionManager);
    CCSafeRelease(m_pTouchDispatcher);
    if (s_sharedDirector == this)
        s_sharedDirector = nullptr;
}

bool CCDirector::init()
{
    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    // Actions advance through the scheduler like any other update target, so pausing the director
    // stops them too.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);
    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pClock = &s_systemClock;
    m_scenesStack.reserve(8);
    return true;
}

// --- scenes

void CCDirector::runWithScene(CCScene* pScene)
{
    if (!pScene)
    {
        std::fprintf(stderr, "engine: runWithScene refused: the scene is null\n");
        return;
    }
    if (m_pRunningScene || !m_scenesStack.empty())
    {
        std::fprintf(stderr, "engine: runWithScene refused: a scene already runs (use replaceScene)\n");
        return;
    }
    m_bEnded = false; // a new run after an earlier end
    pushScene(pScene);
    startAnimation();
}

void CCDirector::pushScene(CCScene* pScene)
{
    if (!pScene)
    {
        std::fprintf(stderr, "engine: pushScene refused: the scene is null\n");
        return;
    }
    // The scene underneath stays on the stack and will be shown again, so it must exit without
    // cleanup.
    m_bSendCleanupToScene = false;
    pScene->retain();
    m_scenesStack.push_back(pScene);
    // The stack and the queue slot each hold their own reference, since either may let go of the
    // scene first.
    CCAssignRetained(m_pNextScene, pScene);
}

void CCDirector::popScene()
{
    if (m_scenesStack.empty())
        return;
    // This drops the stack's reference; a running scene is still held by m_pRunningScene until the
    // switch.
    m_scenesStack.back()->release();
    m_scenesStack.pop_back();
    if (m_scenesStack.empty())
    {
        // Popping the last scene leaves nothing to show, so it ends the director.
        end();
        return;
    }
    m_bSendCleanupToScene = true;
    CCAssignRetained(m_pNextScene, m_scenesStack.back());
}

void CCDirector::popToRootScene()
{
    while (m_scenesStack.size() > 1)
    {
        CCScene* top = m_scenesStack.back();
        m_scenesStack.pop_back();
        // The running scene is left for setNextScene to exit and clean up. With A, B and C stacked
        // and C running, B is cleaned up here, C at the switch, and A is queued.
        if (top != m_pRunningScene)
        {
            if (top->isRunning())
            {
                top->onExitTransitionDidStart();
                top->onExit();
            }
            top->cleanup();
        }
        top->release();
    }
    if (m_scenesStack.empty())
        return;
    m_bSendCleanupToScene = true;
    CCAssignRetained(m_pNextScene, m_scenesStack.back());
}

void CCDirector::replaceScene(CCScene* pScene)
{
    if (!pScene)
    {
        std::fprintf(stderr, "engine: replaceScene refused: the scene is null\n");
        return;
    }
    if (m_scenesStack.empty())
    {
        runWithScene(pScene);
        return;
    }
    m_bSendCleanupToScene = true;
    // Retaining first keeps the scene alive when it replaces itself.
    pScene->retain();
    m_scenesStack.back()->release();
    m_scenesStack.back() = pScene;
    CCAssignRetained(m_pNextScene, pScene);
}

void CCDirector::setNextScene()
{
    CCScene* next = m_pNextScene;
    m_pNextScene = nullptr; // the reference moves to `next`
    // The queue can lead back to the running scene, for example after a push and a pop within one
    // frame. It then carries on without exiting or entering again, and the queued reference is
    // dropped.
    if (next == m_pRunningScene)
    {
        next->release();
        return;
    }
    const bool runningIsTransition = m_pRunningScene && m_pRunningScene->isTransition();
    const bool nextIsTransition = next->isTransition();
    // A transition drives the scenes it holds: it exits the outgoing one and has
    // already entered the incoming one.
    if (m_pRunningScene && !nextIsTransition)
    {
        if (m_pRunningScene->isRunning())
        {
            m_pRunningScene->onExitTransitionDidStart();
            m_pRunningScene->onExit();
        }
        // Set by pop and replace, cleared by push; a scene that was pushed over keeps its actions
        // and schedules for its return.
        if (m_bSendCleanupToScene)
            m_pRunningScene->cleanup();
    }
    CCSafeRelease(m_pRunningScene);
    m_pRunningScene = next; // keeps the reference taken when it was queued
    // After a transition the incoming scene is normally running already, and entering it again
    // would repeat its setup. One that is not yet running still gets both calls.
    if (!runningIsTransition || !m_pRunningScene->isRunning())
    {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

// --- the loop

void CCDirector::end()
{
    m_bPurgeDirectorInNextLoop = true;
}

void CCDirector::stopAnimation()
{
    m_bInvalid = true;
}

void CCDirector::startAnimation()
{
    m_bInvalid = false;
    // The time spent stopped must not reach the scheduler as one huge step, so the next measured
    // frame gets a dt of zero.
    m_bNextDeltaTimeZero = true;
}

void CCDirector::pause()
{
    m_bPaused = true;
}

void CCDirector::resume()
{
    m_bPaused = false;
    m_bNextDeltaTimeZero = true;
}

void CCDirector::setAnimationInterval(double dValue)
{
    if (dValue > 0)
        m_dAnimationInterval = dValue;
}

void CCDirector::setClock(CCClock* clock)
{
    m_pClock = clock ? clock : &s_systemClock;
    // Times from two clocks are not comparable, so the first frame on the new clock measures
    // nothing.
    m_bNextDeltaTimeZero = true;
}

void CCDirector::mainLoop()
{
    const double now = m_pClock->now();
    float dt = 0;
    if (m_bNextDeltaTimeZero)
    {
        m_bNextDeltaTimeZero = false;
    }
    else
    {
        dt = static_cast<float>(now - m_dLastTime);
        // A clock that was set back would give a negative step; it counts as zero.
        if (dt < 0)
            dt = 0;
    }
    m_dLastTime = now;
    runFrame(dt);
}

void CCDirector::stepFrame(float dt)
{
    m_bNextDeltaTimeZero = false;
    // The clock is still read, so that a later mainLoop measures from this step and does not count
    // the same time twice.
    m_dLastTime = m_pClock->now();
    runFrame(dt);
}

void CCDirector::runFrame(float dt)
{
    if (m_bEnded)
        return;
    // The switch comes before events and updates, so the whole frame sees one running scene. A
    // scene queued during the update waits for the next frame.
    if (m_pNextScene)
        setNextScene();
    if (m_pobOpenGLView)
        m_pobOpenGLView->pollEvents();
    // A stopped director still polls events and drains the pool; it just neither updates nor
    // draws.
    if (!m_bInvalid && !m_bPurgeDirectorInNextLoop)
    {
        m_fDeltaTime = dt;
        // Pausing holds back the scheduler alone, so the scene is still drawn.
        if (!m_bPaused)
            m_pScheduler->update(dt);
        drawScene();
        ++m_uTotalFrames;
        m_fSecondsPerFrame = dt;
    }
    // Drained after drawing, so autoreleased objects made during the update last through the
    // frame.
    CCAutoreleasePool::sharedPool()->clear();
    if (m_bPurgeDirectorInNextLoop)
        purgeDirector();
}

void CCDirector::drawScene()
{
    CCRenderer* renderer = m_pobOpenGLView ? m_pobOpenGLView->getRenderer() : nullptr;
    CCRenderer* previous = CCRenderer::current();
    CCRenderer::setCurrent(renderer);
    if (renderer)
        renderer->clear(m_pobOpenGLView->getClearColor());
    // Visiting without a renderer still runs draw overrides (they lay out and draw
    // nothing), so headless scenes behave as drawn ones.
    if (m_pRunningScene)
        m_pRunningScene->visit();
    if (renderer)
    {
        // A clip left on by the scene would cut off the statistics.
        if (renderer->isClipEnabled())
            renderer->disableClip();
        if (m_bDisplayStats)
            drawStats(renderer);
        m_pobOpenGLView->swapBuffers();
    }
    // A drawn frame leaves its renderer current for code that runs between frames; a headless one
    // puts back the earlier renderer.
    CCRenderer::setCurrent(renderer ? renderer : previous);
}

namespace
{
// Seven-segment digits drawn with quads: the statistics need no font.
void drawDigit(CCRenderer* renderer, int digit, float x, float y, float h)
{
    // Segments a..g as bits, for 0..9.
    static const unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // With h = 16 a digit is 8 wide and its strokes 2 thick; y grows upwards from the bottom left
    // corner.
    const float w = h / 2, t = h / 8;
    const CCRect rects[7] = {
        CCRect(x, y + h - t, w, t),             // a: top
        CCRect(x + w - t, y + h / 2, t, h / 2), // b: upper right
        CCRect(x + w - t, y, t, h / 2),         // c: lower right
        CCRect(x, y, w, t),                     // d: bottom
        CCRect(x, y, t, h / 2),                 // e: lower left
        CCRect(x, y + h / 2, t, h / 2),         // f: upper left
        CCRect(x, y + h / 2 - t / 2, w, t),     // g: middle
    };
    for (int i = 0; i < 7; ++i)
    {
        // Bit i switches on rects[i], so both tables must keep the same order. The digit is used
        // as an index unchecked and must be 0 to 9.
        if (!(kSegments[digit] & (1 << i)))
            continue;
        CCQuadCommand q;
        q.size = rects[i].size;
        q.transform = CCAffineTransformMake(1, 0, 0, 1, rects[i].origin.x, rects[i].origin.y);
        q.color = ccc4(255, 255, 255, 230);
        renderer->drawQuad(q);
    }
}
} // namespace

// The rate is smoothed, nine tenths old value and one tenth new: at 60, a frame of 0.02 seconds
// gives 54 + 5 = 59. A frame of zero time leaves it unchanged, which also avoids dividing by zero.
void CCDirector::drawStats(CCRenderer* renderer)
{
    // Frames per second (from the last frame's time) on a dark plate at the bottom left.
    m_fStatsFps = m_fSecondsPerFrame > 0 ? 0.9f * m_fStatsFps + 0.1f / m_fSecondsPerFrame : m_fStatsFps;
    int fps = static_cast<int>(m_fStatsFps + 0.5f);
    // Three digits are drawn, so the clamp to 0..999 keeps each index for drawDigit within 0 to 9.
    if (fps > 999)
        fps = 999;
    if (fps < 0)
        fps = 0;
    const float h = 16, x = 4, y = 4;
    CCQuadCommand plate;
    // Each digit takes 8 plus a gap of 4, so the plate is 3 * 12 + 4 = 40 wide and 24 high.
    plate.size = CCSize(3 * (h / 2 + 4) + 4, h + 8);
    plate.transform = CCAffineTransformMake(1, 0, 0, 1, x - 4, y - 4);
    plate.color = ccc4(0, 0, 0, 160);
    renderer->drawQuad(plate);
    const int digits[3] = {fps / 100, fps / 10 % 10, fps % 10};
    for (int i = 0; i < 3; ++i)
        drawDigit(renderer, digits[i], x + i * (h / 2 + 4), y, h);
}

void CCDirector::purgeDirector()
{
    // Cleared first so that the director can be run again; runWithScene resets m_bEnded.
    m_bPurgeDirectorInNextLoop = false;
    if (m_pRunningScene)
    {
        // Exit comes before cleanup, and both before the references go, so the scene is still
        // whole during its callbacks.
        if (m_pRunningScene->isRunning())
        {
            m_pRunningScene->onExitTransitionDidStart();
            m_pRunningScene->onExit();
        }
        m_pRunningScene->cleanup();
        CCSafeRelease(m_pRunningScene);
    }
    CCSafeRelease(m_pNextScene);
    for (CCScene* s : m_scenesStack)
        s->release();
    m_scenesStack.clear();
    m_bEnded = true;
    if (m_pobOpenGLView)
        m_pobOpenGLView->end();
    // Objects autoreleased by the exit and cleanup callbacks are let go now, as no further frame
    // would drain them.
    CCAutoreleasePool::sharedPool()->clear();
}

// --- view and coordinates

void CCDirector::setOpenGLView(CCEGLView* pobOpenGLView)
{
    m_pobOpenGLView = pobOpenGLView;
}

CCSize CCDirector::getWinSize()
{
    return m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : CCSizeZero;
}

CCSize CCDirector::getWinSizeInPixels()
{
    return m_pobOpenGLView ? m_pobOpenGLView->getFrameSize() : CCSizeZero;
}

CCSize CCDirector::getVisibleSize()
{
    return getWinSize();
}

CCPoint CCDirector::getVisibleOrigin()
{
    return CCPointZero;
}

CCPoint CCDirector::convertToGL(const CCPoint& obPoint)
{
    // Flips y between a top and a bottom origin: at height 320, y = 100 becomes 220. The flip is
    // its own inverse, so convertToUI uses the same formula.
    return CCPoint(obPoint.x, getWinSize().height - obPoint.y);
}

CCPoint CCDirector::convertToUI(const CCPoint& obPoint)
{
    return CCPoint(obPoint.x, getWinSize().height - obPoint.y);
}

bool CCDirector::isCloseRequested()
{
    const bool requested = m_bCloseRequested;
    // Reading consumes the request, so one close is reported once.
    m_bCloseRequested = false;
    return requested;
}

// --- shared services

void CCDirector::setScheduler(CCScheduler* pScheduler)
{
    if (pScheduler == m_pScheduler)
        return;
    CCAssignRetained(m_pScheduler, pScheduler);
}

void CCDirector::setActionManager(CCActionManager* pActionManager)
{
    if (pActionManager == m_pActionManager)
        return;
    CCAssignRetained(m_pActionManager, pActionManager);
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher)
{
    if (pTouchDispatcher == m_pTouchDispatcher)
        return;
    CCAssignRetained(m_pTouchDispatcher, pTouchDispatcher);
}

void CCDirector::purgeCachedData()
{
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
}
