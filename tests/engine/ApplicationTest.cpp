#include "EngineFixture.h"

#include "win/Waitable.h"

#include <chrono>
#include <unistd.h>

namespace {
struct PipeApp : CCApplication {
    int fds[2] = {-1, -1};
    unsigned int framesAtWrite = 0;
    unsigned int framesWhenServed = 0;
    std::chrono::steady_clock::time_point written;
    double servedAfterMs = -1;
    bool launched = false;

    struct Writer : CCLayer {
        PipeApp* app = nullptr;
        void tick(float) {
            if (app->framesAtWrite) return;
            app->framesAtWrite = CCDirector::sharedDirector()->getTotalFrames() + 1;
            app->written = std::chrono::steady_clock::now();
            (void)!write(app->fds[1], "x", 1);
        }
    };

    bool applicationDidFinishLaunching() override {
        launched = true;
        if (pipe(fds) != 0) return false;
        CCDirector* director = CCDirector::sharedDirector();
        director->setAnimationInterval(0.5);
        win::RegisterWaitable(fds[0], [this](int fd) {
            char c;
            (void)!read(fd, &c, 1);
            framesWhenServed = CCDirector::sharedDirector()->getTotalFrames();
            servedAfterMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - written).count();
            win::UnregisterWaitable(fd);
            CCDirector::sharedDirector()->end();
        });
        CCScene* scene = CCScene::create();
        Writer* w = new Writer();
        w->init();
        w->autorelease();
        w->app = this;
        w->schedule(schedule_selector(Writer::tick));
        scene->addChild(w);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
}  // namespace

using ApplicationTest = EngineTest;

TEST_F(ApplicationTest, ADescriptorIsServedBetweenTwoFramesWithoutWaitingForTheNextFrame) {
    PipeApp app;
    EXPECT_EQ(CCApplication::sharedApplication(), &app);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(app.launched);
    EXPECT_TRUE(director->isEnded());
    ASSERT_GT(app.framesAtWrite, 0u);
    EXPECT_EQ(app.framesWhenServed, app.framesAtWrite) << "served before the next frame";
    EXPECT_GE(app.servedAfterMs, 0);
    EXPECT_LT(app.servedAfterMs, 250) << "the frame interval is 500 ms";
    close(app.fds[0]);
    close(app.fds[1]);
    director->setAnimationInterval(1.0 / 60);
}
