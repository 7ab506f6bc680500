/*
 * Checks the director's scene stack, its delayed scene changes and shutdown, and the view, message
 * box and script engine services around it. Layers that count their ticks, enters, exits and draws
 * show what a frame did to them. Scene changes and end() are only requested by a call and carried
 * out by stepFrame, so the tests compare the state on both sides of a frame. The view, the screen
 * size and the script engine are shared state, which the tests or the fixture put back.
 */
#include "EngineFixture.h"

#include <vector>

namespace
{
struct Polled : CCLayer
{
    int ticks = 0;
    int enters = 0;
    int exits = 0;
    bool cleaned = false;
    static Polled* make()
    {
        Polled* p = new Polled();
        p->init();
        p->autorelease();
        // Scheduled before the layer is on stage; ticks are counted only once its scene runs.
        p->schedule(schedule_selector(Polled::tick));
        return p;
    }
    void tick(float) { ++ticks; }
    void onEnter() override
    {
        ++enters;
        CCLayer::onEnter();
    }
    void onExit() override
    {
        ++exits;
        CCLayer::onExit();
    }
    void cleanup() override
    {
        cleaned = true;
        CCLayer::cleanup();
    }
};
} // namespace

using DirectorTest = EngineTest;

TEST_F(DirectorTest, PushedScenesStayOnTheStackWithTheirSchedulesPaused)
{
    useView(100, 100);
    CCScene* first = CCScene::create();
    Polled* a = Polled::make();
    first->addChild(a);
    run(first); // the entering frame ticks it once already
    director->stepFrame(0.1f);
    EXPECT_EQ(a->ticks, 2);

    CCScene* second = CCScene::create();
    Polled* b = Polled::make();
    second->addChild(b);
    director->pushScene(second);
    EXPECT_EQ(director->getRunningScene(), first) << "a change lands on the next frame";
    director->stepFrame(0.1f);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(director->getSceneStackSize(), 2u);
    director->stepFrame(0.1f);
    // Neither frame after the push ticked the covered layer, while the new one was ticked by both.
    // It has left the stage once but was not cleaned up, so its schedule can go on later.
    EXPECT_EQ(a->ticks, 2);
    EXPECT_EQ(a->exits, 1);
    EXPECT_FALSE(a->cleaned);
    EXPECT_EQ(b->ticks, 2);

    // Popping lets go of the second scene and its children, and the layer is still inspected
    // afterwards.
    b->retain();
    director->popScene();
    director->stepFrame(0.1f);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_TRUE(b->cleaned);
    EXPECT_EQ(a->enters, 2);
    // The uncovered layer is ticked again in the very frame that brings it back: 2 becomes 3.
    EXPECT_EQ(a->ticks, 3);
    b->release();
}

TEST_F(DirectorTest, ACloseRequestIsReportedOnceAndTheWindowStaysOpen)
{
    CCEGLView* view = useView(100, 100);
    run(CCScene::create());
    EXPECT_FALSE(director->isCloseRequested());
    view->handleCloseRequest();
    director->stepFrame(0.1f);
    // The request outlasts a frame. The first reading returns and clears it, so the second one is
    // false.
    EXPECT_TRUE(director->isCloseRequested());
    EXPECT_FALSE(director->isCloseRequested());
    EXPECT_TRUE(view->hasWindow());
    EXPECT_FALSE(director->isEnded());
    view->handleCloseRequest();
    EXPECT_TRUE(director->isCloseRequested());
}

TEST_F(DirectorTest, EndTakesEffectAtTheEndOfTheFrame)
{
    struct Ender : CCLayer
    {
        int draws = 0;
        void tick(float) { CCDirector::sharedDirector()->end(); }
        void draw() override { ++draws; }
    };
    useView(100, 100);
    CCScene* scene = CCScene::create();
    Ender* ender = new Ender();
    ender->init();
    ender->autorelease();
    // Ending the director drops the scene, and the layer's state is read after that.
    ender->retain();
    scene->addChild(ender);
    run(scene);
    const int drawsBefore = ender->draws;
    // Scheduled only after run(), so that the entering frame does not already end the director.
    ender->schedule(schedule_selector(Ender::tick));
    director->stepFrame(0.1f);
    EXPECT_EQ(ender->draws, drawsBefore + 1) << "the rest of the frame still runs";
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(ender->isRunning());
    // Ending cleans the scene up, unlike a push, so the schedule is gone too.
    EXPECT_FALSE(ender->isScheduled(schedule_selector(Ender::tick)));
    ender->release();
}

TEST_F(DirectorTest, TheWinSizeIsTheDesignSizeAndConvertToGLOnlyFlips)
{
    CCEGLView* view = useView(800, 545);
    view->setDesignResolutionSize(1286, 753, kResolutionExactFit);
    EXPECT_EQ(director->getWinSize(), CCSize(1286, 753));
    EXPECT_EQ(view->getFrameSize(), CCSize(800, 545));
    // Only y changes, to 753 - 3 = 750. x stays 10 although the 800 pixel window is narrower than
    // the design.
    EXPECT_EQ(director->convertToGL(CCPoint(10, 3)), CCPoint(10, 750));
    view->setFrameSize(1024, 713); // the frame changes, the design stays
    EXPECT_EQ(director->getWinSize(), CCSize(1286, 753));
    EXPECT_EQ(CCScene::create()->getContentSize(), CCSize(1286, 753));
}

TEST_F(DirectorTest, TheScreenSizeCanBeSetForTests)
{
    // A static override that would carry over into later tests, so it is cleared again below.
    CCEGLView::setScreenSize(1600, 720);
    EXPECT_EQ(CCEGLView::getScreenSize(), CCSize(1600, 720));
    CCEGLView::clearScreenSize();
    EXPECT_GT(CCEGLView::getScreenSize().width, 0);
}

TEST_F(DirectorTest, TheViewKeepsItsNameIdAndWindowState)
{
    CCEGLView* view = useView(120, 80);
    view->setViewName("牌桌");
    EXPECT_STREQ(view->getViewName(), "牌桌");
    EXPECT_NE(view->getNativeWindowId(), 0u);
    EXPECT_EQ(view->getNativeWindowId(), view->getNativeWindowId());
    view->setPopupStyle();
    EXPECT_TRUE(view->isPopupStyle());
    view->setWindowPosition(30, 40);
    int x = 0, y = 0;
    view->getWindowPosition(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    view->setCursorScreenPosition(50, 70);
    view->getCursorScreenPosition(&x, &y);
    view->screenToClient(&x, &y);
    // The conversion works in place and subtracts the window position: 50 - 30 = 20 and 70 - 40 =
    // 30.
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
    view->fadeOut(500);
    // Hidden as soon as the call returns; no frame is stepped in between.
    EXPECT_FALSE(view->isWindowShown());
}

TEST_F(DirectorTest, MessageBoxesAreRecordedAsRawBytesWhileARecorderIsInstalled)
{
    CCMessageBoxRecorder recorder;
    CCMessageBox("系统找不到指定文件：a.png", "系统提示");
    ASSERT_EQ(recorder.records().size(), 1u);
    EXPECT_EQ(recorder.records()[0].text, std::string("系统找不到指定文件：a.png"));
    EXPECT_EQ(recorder.records()[0].title, std::string("系统提示"));
    // The same four characters would take 12 bytes in UTF-8, so this fails if the literals no
    // longer reach the program as GBK.
    EXPECT_EQ(recorder.records()[0].title.size(), 8u) << "GBK: two bytes per character";
}

// Uses plain TEST because neither the director nor the fixture's clock is needed.
TEST(ScriptEngine, TheTestEngineIsInstalledForItsScopeAndRecordsCalls)
{
    EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
    // Declared outside the scope below, so its records can be read after it was uninstalled.
    CCTestScriptEngine engine;
    {
        CCScopedScriptEngine scope(&engine);
        CCScriptEngineProtocol* e = CCScriptEngineManager::sharedManager()->getScriptEngine();
        ASSERT_EQ(e, &engine);
        // The new handler number is 1000, while the record below keeps the number passed in, 7.
        EXPECT_EQ(e->reallocateScriptHandler(7), 1000);
        e->removeScriptHandler(7);
        e->executeCallFuncActionEvent(nullptr);
    }
    EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
    EXPECT_EQ(engine.reallocated, std::vector<int>{7});
    EXPECT_EQ(engine.removed, std::vector<int>{7});
    EXPECT_EQ(engine.events.size(), 1u);
}
