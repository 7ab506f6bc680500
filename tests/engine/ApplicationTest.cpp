#include "EngineFixture.h"

#include "win/Waitable.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct PipeApp : CCApplication
{
    int fds[2] = {-1, -1};
    // Frame count expected once the writing frame has ended; 0 means that nothing was written yet.
    unsigned int framesAtWrite = 0;
    unsigned int framesWhenServed = 0;
    std::chrono::steady_clock::time_point written;
    // Stays negative if the call-back never runs, which the test's lower bound then catches.
    double servedAfterMs = -1;
    bool launched = false;

    struct Writer : CCLayer
    {
        PipeApp* app = nullptr;
        void tick(float)
        {
            if (app->framesAtWrite)
                return;
            // The tick runs inside a frame that is not counted yet, hence the + 1: a tick that
            // sees 4 stores 5, and a call-back before the next frame reads 5 as well. It also
            // keeps the value above 0, so the guard above lets only one write through.
            app->framesAtWrite = CCDirector::sharedDirector()->getTotalFrames() + 1;
            app->written = std::chrono::steady_clock::now();
            (void)!write(app->fds[1], "x", 1);
        }
    };

    bool applicationDidFinishLaunching() override
    {
        launched = true;
        if (pipe(fds) != 0)
            return false;
        CCDirector* director = CCDirector::sharedDirector();
        // A long interval separates the two outcomes: waiting for the next frame would take far
        // more than the 250 ms the test allows.
        director->setAnimationInterval(0.5);
        win::RegisterWaitable(
            fds[0],
            [this](int fd)
            {
                char c;
                (void)!read(fd, &c, 1);
                framesWhenServed = CCDirector::sharedDirector()->getTotalFrames();
                servedAfterMs =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - written).count();
                // Unregistered from inside its own call-back; the pipe itself is closed by the
                // test after run() has returned.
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
} // namespace

using ApplicationTest = EngineTest;

TEST_F(ApplicationTest, ADescriptorIsServedBetweenTwoFramesWithoutWaitingForTheNextFrame)
{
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
    // The interval belongs to the shared director and the fixture does not reset it, so it is put
    // back for later tests.
    director->setAnimationInterval(1.0 / 60);
}

namespace
{
// A plaza stand-in on a thread: numbered datagrams on a SOCK_SEQPACKET pair, read one per
// call-back on the main thread while the scene's frames take `frameMs` each.
struct SlowFrameApp : CCApplication
{
    struct Frame : CCLayer
    {
        SlowFrameApp* app = nullptr;
        void tick(float) { app->onFrame(); }
    };

    double intervalMs = 10;
    int frameMs = 20;
    unsigned count = 300; // datagrams the writer sends, then it stops
    int gapUs = 250;      // between two datagrams; 0 floods until the main loop has drawn `frames`
    unsigned frames = 0;  // frames to draw when flooding
    int fds[2] = {-1, -1};
    std::thread writer;
    // Raised by the writer only after a send succeeded, so it can lag behind the queue but does
    // not run ahead of it.
    std::atomic<unsigned> sent{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> floodGaveUp{false}; // the frames did not come while it flooded
    // Taken at construction, so the object must be built on the thread that calls run().
    std::thread::id mainThread = std::this_thread::get_id();

    int handleMs = 0; // each delivery takes this long
    unsigned delivered = 0;
    unsigned drawn = 0;
    unsigned sentAtFrameEnd = 0;
    unsigned deliveredAtFrameEnd = 0;
    unsigned mostBetweenFrames = 0; // deliveries between two frames
    std::vector<std::string> faults;
    // Frames begun with a datagram unread that was queued before the last one ended,
    // and not one delivered since.
    unsigned framesWithoutProgress = 0;
    bool inFrame = false;
    bool inDelivery = false;

    ~SlowFrameApp() override
    {
        // The order matters: the flag gets the writer out of its loops, the join waits until it no
        // longer uses the socket, and only then are the descriptors unregistered and closed. The
        // thread is not joinable if launching failed before it was started.
        stop = true;
        if (writer.joinable())
            writer.join();
        win::UnregisterWaitable(fds[0]);
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }

    void write()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // With a gap the loop sends `count` datagrams; in a flood it ignores `count` and goes on
        // until stopped or until the three seconds are over.
        for (unsigned i = 0; (gapUs == 0 || i < count) && !stop; ++i)
        {
            if (gapUs == 0 && std::chrono::steady_clock::now() > giveUp)
            {
                floodGaveUp = true;
                break;
            }
            // Tries the same number again until it fits, so the sequence has no holes. The send
            // does not block, which lets the loop notice `stop` even when the queue stays full.
            while (!stop && send(fds[1], &i, sizeof(i), MSG_DONTWAIT) != static_cast<ssize_t>(sizeof(i)))
                std::this_thread::yield(); // the queue is full
            ++sent;
            if (gapUs > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(gapUs));
        }
    }

    void onReadable(int fd)
    {
        if (std::this_thread::get_id() != mainThread)
            faults.push_back("delivered off the main thread");
        if (inFrame)
            faults.push_back("delivered inside a frame");
        if (inDelivery)
            faults.push_back("delivered inside a delivery");
        inDelivery = true;
        unsigned number = 0;
        const ssize_t n = recv(fd, &number, sizeof(number), MSG_DONTWAIT);
        if (n == static_cast<ssize_t>(sizeof(number)))
        {
            if (number != delivered)
                faults.push_back("datagram " + std::to_string(number) + " came as " + std::to_string(delivered));
            ++delivered;
            if (handleMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(handleMs));
            if (gapUs > 0 && delivered == count)
                CCDirector::sharedDirector()->end();
        }
        inDelivery = false;
    }

    void onFrame()
    {
        if (drawn > 0 && deliveredAtFrameEnd < sentAtFrameEnd && delivered == deliveredAtFrameEnd)
            ++framesWithoutProgress;
        if (drawn > 0)
            mostBetweenFrames = std::max(mostBetweenFrames, delivered - deliveredAtFrameEnd);
        inFrame = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
        inFrame = false;
        ++drawn;
        sentAtFrameEnd = sent;
        deliveredAtFrameEnd = delivered;
        // Enough frames for every datagram even if only one came between two of them.
        if ((frames > 0 && drawn == frames) || drawn == 2 * count + 10)
            CCDirector::sharedDirector()->end();
    }

    bool applicationDidFinishLaunching() override
    {
        if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0)
            return false;
        CCDirector* director = CCDirector::sharedDirector();
        director->setAnimationInterval(intervalMs / 1000);
        win::RegisterWaitable(fds[0], [this](int fd) { onReadable(fd); });
        CCScene* scene = CCScene::create();
        Frame* frame = new Frame();
        frame->init();
        frame->autorelease();
        frame->app = this;
        frame->schedule(schedule_selector(Frame::tick));
        scene->addChild(frame);
        director->runWithScene(scene);
        // Started last, when the socket pair, the call-back and the scene are in place.
        writer = std::thread([this] { write(); });
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
} // namespace

// The loop's guarantee, whatever the scheduler does to the process: every datagram is
// delivered once, in order, on the main thread, outside frames and deliveries, and a
// frame never begins before at least one of those that were waiting when the last frame
// ended has been delivered. How many are delivered between two frames depends on time
// (the frame interval, then a drain slice of 2 ms once the frame is due), so it is not
// asserted here; bench/loop measures it.
TEST_F(ApplicationTest, FramesSlowerThanTheIntervalStillHaveEveryMessageDeliveredInOrderBetweenThem)
{
    struct Case
    {
        double intervalMs;
        int frameMs;
    } cases[] = {{10, 20}, {5, 50}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("frames of " + std::to_string(c.frameMs) + " ms");
        director->restart();
        director->startAnimation();
        SlowFrameApp app;
        app.intervalMs = c.intervalMs;
        app.frameMs = c.frameMs;
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.delivered, app.count) << "stopped after " << app.drawn << " frames";
        EXPECT_EQ(app.faults, std::vector<std::string>());
        EXPECT_GT(app.drawn, 1u);
        EXPECT_EQ(app.framesWithoutProgress, 0u) << "a frame began with nothing served since the last one";
    }
    director->setAnimationInterval(1.0 / 60);
}

// Once a frame is due, a flood is served for at most the drain slice more: with each
// delivery taking at least 1 ms, no more can come between two frames than fit in the
// interval and the slice, with one delivery under way at each end. Sleeps only ever
// last longer, so load on the machine can only lower the count.
TEST_F(ApplicationTest, AFloodHoldsADueFrameBackByTheDrainSliceAtMost)
{
    director->restart();
    director->startAnimation();
    SlowFrameApp app;
    app.intervalMs = 20;
    app.frameMs = 0;
    app.gapUs = 0;
    app.frames = 15;
    app.handleMs = 1;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.drawn, 15u);
    EXPECT_EQ(app.faults, std::vector<std::string>());
    const unsigned sliceMs = static_cast<unsigned>(CCApplication::kDrainSliceSeconds * 1000);
    EXPECT_LE(app.mostBetweenFrames, 20u + sliceMs + 2) << "served for longer than the slice once the frame was due";
    director->setAnimationInterval(1.0 / 60);
}

TEST_F(ApplicationTest, AFloodOfMessagesDoesNotHoldBackTheFrames)
{
    director->restart();
    director->startAnimation();
    SlowFrameApp app;
    app.frameMs = 1;
    app.gapUs = 0;
    app.frames = 20;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.drawn, 20u);
    EXPECT_FALSE(app.floodGaveUp) << "frames were held back while the flood lasted";
    // More datagrams than frames shows that the loop reads several between two frames and not just
    // one.
    EXPECT_GT(app.delivered, app.drawn);
    EXPECT_EQ(app.faults, std::vector<std::string>());
    director->setAnimationInterval(1.0 / 60);
}
