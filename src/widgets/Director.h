// The director facade: the frame window, its scenes, and the frame's close and
// exit flow.
//
// It opens and sizes the window, hands out its size and scale factors, loads
// textures, and runs and changes scenes.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "win/WinTypes.h"

enum enChangeSceneType
{
    enChangeScene_JumpZoom = 0,
    enChangeScene_PageTurn = 1,
    enChangeScene_RotoZoom = 2,
    enChangeScene_SlideInT = 3,
    enChangeScene_SlideInL = 4,
};

class ZEMDirector
{
public:
    virtual ~ZEMDirector();
    // The close-request decision; every base layer calls it each frame.
    virtual void update(float dt);

    static ZEMDirector* getInstance();

    // Content size w x h; the window is (w + 6) x (h + 33) for the skin.
    bool init(int w, int h, const char* viewName);
    void setViewName(const char* viewName);
    // Frame size in pixels, exactly as given.
    void setScreenSize(int w, int h);
    // Design size (content plus skin margin), x = width, y = height.
    CCPoint getScreenSize();
    // Content size, x = width, y = height.
    CCPoint getClientRectSize();
    float getFactorScaleX();
    float getFactorScaleY();
    float getFactorScaleMin();
    float getFactorScaleMax();
    void setFps(int fps);
    // Runs the first scene and moves it inside the skin, at (3, -30).
    void startGame(CCScene* pScene);
    // Pushes the scene in the transition of the kind; unknown kinds do nothing.
    void changeScene(CCScene* pScene, int kind, float duration);
    void stopGame();
    void resumeGame();
    // Leave message, kernel closed and released, 500 ms fade, engine ended.
    void exitGame();
    void setDebugDataVisable(bool bVisible);
    CCTexture2D* addImageToCache(const std::string& file, bool flag);
    HWND getHwnd();
    // The two sound settings; true while no settings layer exists.
    bool getGameSetTingBgMusic();
    bool getGameSetTingPlayerMusic();

    // Who asks "do you want to leave?" when a playing user closes the window.
    // The shared message box installs itself here; while none is installed
    // the question goes to the engine's message box and the game stays open,
    // because nobody can answer it and leaving would cost the player.
    typedef void (*PFN_AskCloseQuestion)(const char* text);
    static PFN_AskCloseQuestion setCloseQuestionHandler(PFN_AskCloseQuestion handler);

    // What closing the window does, for the close request and the skin's close button
    // alike: leaves at once unless the local user plays (a kernel, not free, a record at
    // its chair); then the room kind either has `ask` put its question or lets the game
    // decide.
    void followCloseRule(PFN_AskCloseQuestion ask);

    // A release that exitGame had to put off because it was asked for from
    // inside the kernel's own dispatch; runs it if one is pending. The engine
    // loop's next tick and the application's run call this.
    static void releasePendingKernel();

    static ZEMDirector* sm_pSharedZEMDirector;

protected:
    ZEMDirector();
    static CCDirector* m_pDirector;

private:
    float m_fScaleX;
    float m_fScaleY;
};

// Frame size that init picks for a design size W x H on a screen of the given
// size: W x H when it fits; else by the screen's width, 800 x 545 below 1024,
// 1024 x 713 below 1280, and W x H from 1280 up.
CCSize ZEMChooseFrameSize(int designW, int designH, int screenW, int screenH);
