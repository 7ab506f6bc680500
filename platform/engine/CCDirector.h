// The director: the scene stack, the frame loop's body and the shared scheduler,
// action manager and touch dispatcher.
//
// One frame (mainLoop / stepFrame), in this order: a pending scene change; window
// events (mouse to touches, the window's close to the close request); the scheduler
// tick (actions, update targets, timers); drawing; the autorelease pool drained. The
// first frame after the loop starts or animation resumes has dt = 0. While animation
// is stopped a frame only handles events.
#pragma once

#include "engine/CCGeometry.h"
#include "engine/CCObject.h"

#include <vector>

class CCActionManager;
class CCClock;
class CCEGLView;
class CCRenderer;
class CCScene;
class CCScheduler;
class CCTouchDispatcher;

class CCDirector : public CCObject
{
public:
    static CCDirector* sharedDirector();
    // The director if it was made, without making it.
    static CCDirector* existingDirector();

    CCDirector();
    ~CCDirector() override;
    bool init();

    // --- scenes. Changes take effect at the start of the next frame.
    CCScene* getRunningScene() { return m_pRunningScene; }
    void runWithScene(CCScene* pScene);
    // The running scene stays on the stack under the new one, paused off stage.
    void pushScene(CCScene* pScene);
    void popScene();
    void popToRootScene();
    void replaceScene(CCScene* pScene);
    unsigned int getSceneStackSize() const { return static_cast<unsigned int>(m_scenesStack.size()); }
    // Whether the scene being replaced gets cleanup (true except for a push).
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }

    // --- the loop
    // Ends the director at the end of the current frame: scenes exit and are cleaned
    // up, the view is closed and CCApplication::run returns.
    void end();
    bool isEnded() const { return m_bEnded; }
    // end() was called and the frame that finishes it has not run yet.
    bool isEndPending() const { return m_bPurgeDirectorInNextLoop; }
    // Lets frames run again after an end (a host running a second loop, tests).
    void restart() { m_bEnded = false; }
    // Stepping and drawing stop; events are still handled.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return !m_bInvalid; }
    void pause();
    void resume();
    bool isPaused() const { return m_bPaused; }
    double getAnimationInterval() const { return m_dAnimationInterval; }
    void setAnimationInterval(double dValue);
    // One frame with dt taken from the clock.
    void mainLoop();
    // One frame with exactly this dt (tests).
    void stepFrame(float dt);
    // Draws the running scene (and the statistics) and presents it.
    void drawScene();
    // Not owned; null restores the system clock.
    void setClock(CCClock* clock);
    CCClock* getClock() { return m_pClock; }
    float getDeltaTime() const { return m_fDeltaTime; }
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    float getSecondsPerFrame() const { return m_fSecondsPerFrame; }

    // The statistics: frames per second, at the bottom left.
    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }

    // --- view and coordinates
    CCEGLView* getOpenGLView() { return m_pobOpenGLView; }
    void setOpenGLView(CCEGLView* pobOpenGLView);
    // The design size in points (the frame size before a design size is set).
    CCSize getWinSize();
    CCSize getWinSizeInPixels();
    CCSize getVisibleSize();
    CCPoint getVisibleOrigin();
    // A top-left based window point to the bottom-left based engine point: y is
    // flipped against the design height; nothing is scaled.
    CCPoint convertToGL(const CCPoint& obPoint);
    CCPoint convertToUI(const CCPoint& obPoint);
    float getContentScaleFactor() const { return 1.0f; }

    // --- the window's close request
    // Raised by the view once per close request of the user; the window stays open.
    void requestClose() { m_bCloseRequested = true; }
    // Answers true once per request (and clears it).
    bool isCloseRequested();

    // --- shared services
    CCScheduler* getScheduler() { return m_pScheduler; }
    void setScheduler(CCScheduler* pScheduler);
    CCActionManager* getActionManager() { return m_pActionManager; }
    void setActionManager(CCActionManager* pActionManager);
    CCTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
    void setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher);

    // Frees the cached textures.
    void purgeCachedData();

private:
    void setNextScene();
    void runFrame(float dt);
    void purgeDirector();
    void drawStats(CCRenderer* renderer);

    CCScheduler* m_pScheduler = nullptr;
    CCActionManager* m_pActionManager = nullptr;
    CCTouchDispatcher* m_pTouchDispatcher = nullptr;
    CCEGLView* m_pobOpenGLView = nullptr;
    CCClock* m_pClock = nullptr;
    CCScene* m_pRunningScene = nullptr;
    CCScene* m_pNextScene = nullptr;
    std::vector<CCScene*> m_scenesStack; // retained
    bool m_bSendCleanupToScene = false;
    bool m_bPurgeDirectorInNextLoop = false;
    bool m_bEnded = false;
    bool m_bInvalid = false; // animation stopped
    bool m_bPaused = false;
    bool m_bNextDeltaTimeZero = true;
    bool m_bDisplayStats = false;
    bool m_bCloseRequested = false;
    double m_dAnimationInterval = 1.0 / 60;
    double m_dLastTime = 0;
    float m_fDeltaTime = 0;
    float m_fSecondsPerFrame = 0;
    float m_fStatsFps = 60;
    unsigned int m_uTotalFrames = 0;
};
