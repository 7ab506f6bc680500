/*
 * Pins down when the scheduler calls nodes back: on stage or off, after cleanup, with intervals,
 * repeats and delays, and in which order within one tick. Tickers record the time steps they
 * receive and write to a shared log, which the fixture points at its own vector, so a test can
 * compare the exact sequence of calls. Frames are driven with stepFrame and a given step, except
 * in the last test, which moves the fixture's clock and lets mainLoop work out the time.
 */
#include "EngineFixture.h"

#include <string>
#include <vector>

namespace
{
// Points at the running fixture's log and is null between tests, so each writer checks it first.
std::vector<std::string>* g_log = nullptr;

struct Ticker : CCNode
{
    std::string name;
    std::vector<float> calls;
    // The node comes back autoreleased: unless it is added to a parent or retained, it is gone
    // after the next stepFrame.
    static Ticker* make(const std::string& n)
    {
        Ticker* t = new Ticker();
        t->name = n;
        t->autorelease();
        return t;
    }
    void tick(float dt)
    {
        calls.push_back(dt);
        if (g_log)
            g_log->push_back(name + ".tick");
    }
    void other(float)
    {
        if (g_log)
            g_log->push_back(name + ".other");
    }
    void update(float) override
    {
        if (g_log)
            g_log->push_back(name + ".update");
    }
};

struct LoggingAction : CCActionInterval
{
    void step(float) override
    {
        if (g_log)
            g_log->push_back("action.step");
    }
    // Never finishing keeps the action running for as long as its node does.
    bool isDone() override { return false; }
};
} // namespace

class SchedulerTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        g_log = &log;
        scene = CCScene::create();
        run(scene);
    }
    void TearDown() override
    {
        // Cleared before the base teardown, so that nothing called while the engine shuts down
        // writes to the log.
        g_log = nullptr;
        EngineTest::TearDown();
    }
    std::vector<std::string> log;
    CCScene* scene = nullptr;
};

TEST_F(SchedulerTest, SchedulesArePausedOffStageAndResumeOnEntry)
{
    Ticker* t = Ticker::make("t");
    // Nothing else holds the node during the first frame, nor while it is out of the scene later,
    // so the pool would free it.
    t->retain();
    t->schedule(schedule_selector(Ticker::tick));
    director->stepFrame(0.1f);
    EXPECT_TRUE(t->calls.empty()) << "a node never added to the running scene never ticks";

    scene->addChild(t);
    director->stepFrame(0.1f);
    EXPECT_EQ(t->calls.size(), 1u);

    // Without cleanup the schedule is only paused, and adding the node again resumes it with no
    // new call to schedule.
    t->removeFromParentAndCleanup(false);
    director->stepFrame(0.1f);
    EXPECT_EQ(t->calls.size(), 1u);
    scene->addChild(t);
    director->stepFrame(0.1f);
    EXPECT_EQ(t->calls.size(), 2u);
    t->release();
}

TEST_F(SchedulerTest, CleanupEndsSchedulesForGood)
{
    Ticker* t = Ticker::make("t");
    t->retain();
    scene->addChild(t);
    t->schedule(schedule_selector(Ticker::tick));
    director->stepFrame(0.1f);
    t->removeFromParentAndCleanup(true);
    scene->addChild(t);
    director->stepFrame(0.1f);
    EXPECT_EQ(t->calls.size(), 1u);
    EXPECT_FALSE(t->isScheduled(schedule_selector(Ticker::tick)));
    t->release();
}

TEST_F(SchedulerTest, IntervalRepeatDelayAndOnceFireAtTheRightTicks)
{
    struct Case
    {
        const char* what;
        float interval;
        unsigned int repeat;
        float delay;
        // Steps of 0.25 are exact in binary, so the sums hit the limits precisely. A repeat of 2
        // means two calls after the first: with a delay of 0.5 s they come at 0.5, 0.75 and 1.0 s,
        // three in all.
        std::vector<size_t> firesAfterTick; // cumulative call count after each 0.25 s tick
    } cases[] = {
        {"every frame", 0, kCCRepeatForever, 0, {1, 2, 3, 4, 5, 6}},
        {"every 0.5 s", 0.5f, kCCRepeatForever, 0, {0, 1, 1, 2, 2, 3}},
        {"twice more after 0.5 s", 0.25f, 2, 0.5f, {0, 1, 2, 3, 3, 3}},
        {"once after 0.75 s", 0, 0, 0.75f, {0, 0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        Ticker* t = Ticker::make(c.what);
        scene->addChild(t);
        t->schedule(schedule_selector(Ticker::tick), c.interval, c.repeat, c.delay);
        for (size_t i = 0; i < c.firesAfterTick.size(); ++i)
        {
            director->stepFrame(0.25f);
            EXPECT_EQ(t->calls.size(), c.firesAfterTick[i]) << c.what << " after tick " << i + 1;
        }
        // Ends this case's schedule, so its ticker does not run on beside the next one.
        t->removeFromParentAndCleanup(true);
    }
}

TEST_F(SchedulerTest, SchedulingAgainUpdatesTheTimerInsteadOfDoublingIt)
{
    Ticker* t = Ticker::make("t");
    scene->addChild(t);
    t->scheduleOnce(schedule_selector(Ticker::tick), 0.001f);
    t->scheduleOnce(schedule_selector(Ticker::tick), 0.001f);
    director->stepFrame(0.1f);
    director->stepFrame(0.1f);
    EXPECT_EQ(t->calls.size(), 1u);

    t->schedule(schedule_selector(Ticker::tick));
    t->schedule(schedule_selector(Ticker::tick));
    director->stepFrame(0.1f);
    // One call is left from the one-shot and one comes from the per-frame schedule; a doubled
    // schedule would make it 3.
    EXPECT_EQ(t->calls.size(), 2u);
}

TEST_F(SchedulerTest, ATimerRestartedDuringATickCountsFromTheRestart)
{
    // A per-frame poll restarts a pending one-shot (a second request for the same
    // re-layout): like a timer made during the tick, it first runs on the next one.
    struct Restarter : Ticker
    {
        Ticker* other = nullptr;
        // Per-frame selectors run before timers, so this restart arrives in the same tick in which
        // the 0.001 s delay would have run out.
        void poll(float) { other->scheduleOnce(schedule_selector(Ticker::tick), 0.001f); }
    };
    Ticker* t = Ticker::make("t");
    scene->addChild(t);
    t->scheduleOnce(schedule_selector(Ticker::tick), 0.001f);
    Restarter* r = new Restarter();
    r->autorelease();
    r->other = t;
    scene->addChild(r);
    r->schedule(schedule_selector(Restarter::poll));
    director->stepFrame(0.1f);
    EXPECT_TRUE(t->calls.empty()) << "restarted in this tick, before it was due";
    // While the poll is active it would put the one-shot off again on each tick.
    r->unscheduleAllSelectors();
    director->stepFrame(0.1f);
    EXPECT_EQ(t->calls.size(), 1u);
}

TEST_F(SchedulerTest, ATickRunsActionsThenUpdateTargetsThenPerFrameSelectorsThenTimers)
{
    Ticker* a = Ticker::make("a");
    Ticker* b = Ticker::make("b");
    scene->addChild(a);
    scene->addChild(b);
    a->schedule(schedule_selector(Ticker::other), 0.05f); // a timer, scheduled first
    b->schedule(schedule_selector(Ticker::tick));
    a->schedule(schedule_selector(Ticker::tick));
    b->schedule(schedule_selector(Ticker::other));
    a->scheduleUpdate();
    // Gives up the test's own reference to the action; the pool is drained only after the frame's
    // steps.
    a->runAction(new LoggingAction())->autorelease();
    director->stepFrame(0.1f);
    // Per-frame selectors run in the order they were scheduled, across nodes: b.tick, a.tick,
    // b.other. The timer comes last although it was scheduled first.
    EXPECT_EQ(log, (std::vector<std::string>{"action.step", "a.update", "b.tick", "a.tick", "b.other", "a.other"}));
}

TEST_F(SchedulerTest, TimersMayUnscheduleAndScheduleFromInsideACallBack)
{
    struct SelfRemoving : Ticker
    {
        Ticker* victim = nullptr;
        void first(float dt)
        {
            tick(dt);
            unschedule(schedule_selector(SelfRemoving::first));
            // The victim was scheduled later and is still to be called in this tick, so removing
            // it now must prevent even its first call.
            victim->unscheduleAllSelectors();
            // A selector added during a tick waits for the next one, so two frames log s.other
            // just once.
            schedule(schedule_selector(Ticker::other));
        }
    };
    SelfRemoving* s = new SelfRemoving();
    s->name = "s";
    s->autorelease();
    Ticker* victim = Ticker::make("victim");
    s->victim = victim;
    scene->addChild(s);
    scene->addChild(victim);
    s->schedule(schedule_selector(SelfRemoving::first));
    victim->schedule(schedule_selector(Ticker::tick));
    director->stepFrame(0.1f);
    director->stepFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"s.tick", "s.other"}));
}

TEST_F(SchedulerTest, TheFirstFrameAfterAStartHasNoTime)
{
    Ticker* t = Ticker::make("t");
    scene->addChild(t);
    t->schedule(schedule_selector(Ticker::tick));
    director->stopAnimation();
    clock.advance(0.5);
    director->mainLoop();
    EXPECT_TRUE(t->calls.empty()) << "no stepping while animation is stopped";
    director->startAnimation();
    // The half second that passes before the first loop after the start is reported as 0; only the
    // following 0.25 s counts as a time step.
    clock.advance(0.5);
    director->mainLoop();
    clock.advance(0.25);
    director->mainLoop();
    EXPECT_EQ(t->calls, (std::vector<float>{0.0f, 0.25f}));
}
