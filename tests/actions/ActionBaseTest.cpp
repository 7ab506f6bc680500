#include <cfloat>

#include "ActionTestKit.h"

namespace
{

struct SteppingCase
{
    const char* name;
    float duration;
    std::vector<float> dts;
    std::vector<float> ts;  // t handed to update by each step
    std::vector<bool> done; // isDone after each step
};

const SteppingCase kSteppingCases[] = {
    // The first dt after a start is dropped; t is clamped at 1 past the end.
    {"one second", 1.0f, {0.5f, 0.25f, 0.5f, 0.5f, 0.1f}, {0, 0.25f, 0.75f, 1, 1}, {false, false, false, true, true}},
    // Zero becomes FLT_EPSILON: t = 0, then 1 for any frame of at least epsilon.
    {"zero", 0.0f, {0.1f, FLT_EPSILON}, {0, 1}, {false, true}},
    // A negative duration stays negative: done right after the first step.
    {"negative", -1.0f, {0.3f}, {0}, {true}},
};

} // namespace

TEST_F(ActionTest, IntervalStepTurnsElapsedTimeIntoClampedRatio)
{
    for (const SteppingCase& c : kSteppingCases)
    {
        SCOPED_TRACE(c.name);
        ProbeLog log;
        ProbeInterval* p = ProbeInterval::create(c.duration, "p", &log);
        CCNode* pNode = makeNode();
        p->startWithTarget(pNode);
        log.clear();
        for (size_t i = 0; i < c.dts.size(); ++i)
        {
            p->step(c.dts[i]);
            ASSERT_EQ(log.size(), i + 1);
            EXPECT_FLOAT_EQ(log[i].t, c.ts[i]) << "step " << i;
            EXPECT_EQ(p->isDone(), c.done[i]) << "step " << i;
        }
    }
}

TEST_F(ActionTest, ZeroDurationBecomesEpsilonAndNegativeStays)
{
    EXPECT_FLOAT_EQ(ZEMActionInterval::create(0)->getDuration(), FLT_EPSILON);
    EXPECT_FLOAT_EQ(ZEMActionInterval::create(-2)->getDuration(), -2.0f);
    EXPECT_FLOAT_EQ(ZEMActionInterval::create(1.5f)->getDuration(), 1.5f);
}

TEST_F(ActionTest, ManagerStopsAndReleasesIntervalWhenDone)
{
    struct Case
    {
        float duration;
        int ticksUntilGone;
    };
    // 1 s at 0.25 s frames: dropped first dt, then four frames to reach 1.
    const Case cases[] = {{1.0f, 5}, {0.0f, 2}, {-1.0f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.duration);
        ProbeLog log;
        CCNode* pNode = makeNode();
        pNode->runAction(ProbeInterval::create(c.duration, "p", &log));
        int ticks = 0;
        while (running(pNode) > 0 && ticks < 20)
        {
            tick(0.25f);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksUntilGone);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front().what, 'S');
        EXPECT_EQ(log.back().what, 'X');
        endFrame();
    }
    EXPECT_EQ(ProbesAlive(), 0);
}

TEST_F(ActionTest, RestartRewindsAndCopyOfHalfFinishedActionStartsOver)
{
    ProbeLog log;
    CCNode* pNode = makeNode();

    // The base copy of a half-way action carries the duration only.
    ZEMActionInterval* pPlain = ZEMActionInterval::create(2.0f);
    pPlain->startWithTarget(pNode);
    pPlain->step(0);
    pPlain->step(1.5f);
    EXPECT_FLOAT_EQ(pPlain->getElapsed(), 1.5f);
    ZEMActionInterval* pPlainCopy = static_cast<ZEMActionInterval*>(pPlain->copy());
    EXPECT_FLOAT_EQ(pPlainCopy->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(pPlainCopy->getElapsed(), 0.0f);
    EXPECT_FALSE(pPlainCopy->isDone());
    EXPECT_EQ(pPlainCopy->retainCount(), 1u) << "a copy is owned by the caller";
    pPlainCopy->release();

    // Starting the same object again rewinds it; the long first frame is not counted.
    ProbeInterval* p = ProbeInterval::create(1.0f, "p", &log);
    p->startWithTarget(pNode);
    p->step(0.0f);
    p->step(0.6f);
    p->startWithTarget(pNode);
    log.clear();
    p->step(5.0f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FLOAT_EQ(log[0].t, 0.0f);
}

TEST_F(ActionTest, BaseReversesAndInstantDoneness)
{
    EXPECT_EQ(ZEMActionInterval::create(1)->reverse(), nullptr);
    EXPECT_EQ(ZEMActionInterval::create(1)->getAmplitudeRate(), 0.0f);

    ProbeLog log;
    ProbeInstant* pInstant = ProbeInstant::create("i", &log);
    EXPECT_TRUE(pInstant->isDone());
    pInstant->step(123.0f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FLOAT_EQ(log[0].t, 1.0f);

    // The instant base reverses to a new copy with the same effect.
    CCFiniteTimeAction* pInstantBack = pInstant->reverse();
    ASSERT_NE(pInstantBack, nullptr);
    EXPECT_NE(pInstantBack, pInstant);
    pInstantBack->step(0);
    EXPECT_EQ(log.back().who, "i'");

    ZEMExtraAction* pExtra = ZEMExtraAction::create();
    EXPECT_FLOAT_EQ(pExtra->getDuration(), 0.0f);
    ZEMExtraAction* pExtraReverse = pExtra->reverse();
    ASSERT_NE(pExtraReverse, nullptr);
    EXPECT_NE(pExtraReverse, pExtra);
    CCObject* pExtraCopy = pExtra->copy();
    EXPECT_NE(dynamic_cast<ZEMExtraAction*>(pExtraCopy), nullptr);
    EXPECT_EQ(pExtraCopy->retainCount(), 1u);
    pExtraCopy->release();
    endFrame();
}
