/*
 * Checks how the repeating actions divide time among runs of an inner action. The inner action is
 * mostly a probe that logs each call in order: S for start, U for update with its time, X for
 * stop; a ' after its name marks a copy and a ~ a reverse. Tests drive the repeat directly or
 * through the manager and compare the log with the exact expected sequence, so a missing or extra
 * restart shows up. A probe writes through a pointer to a local log, so actions must be done with
 * before that log goes out of scope.
 */
#include "ActionTestKit.h"

namespace
{

// Derives from CCObject because the engine's call action takes its target as one.
class Counter : public CCObject
{
public:
    void onCall() { ++calls; }
    int calls = 0;
};

} // namespace

TEST_F(ActionTest, RepeatSplitsTimeIntoRepetitionsAndCatchesUp)
{
    struct Case
    {
        const char* name;
        unsigned int times;
        std::vector<float> ts;
        ProbeLog expected; // after the start
        bool done;
    };
    // The repeat's time is multiplied by the count and the whole runs taken off: 0.2 * 3 = 0.6,
    // and 0.5 * 3 = 1.5 gives 0.5. A crossed boundary finishes the running repetition with U 1 and
    // X, then starts the next. The update that crosses it passes on the plain remainder, 0.4 -
    // 1/3, about 0.067. At 1 the last repetition is stopped with no further start.
    const Case cases[] = {
        {"inside the first repetition", 3, {0.2f}, {{"a", 'U', 0.6f}}, false},
        {"one boundary crossed",
         3,
         {0.3f, 0.4f, 0.5f},
         {{"a", 'U', 0.9f}, {"a", 'U', 1}, {"a", 'X', 0}, {"a", 'S', 0}, {"a", 'U', 0.4f - 1.0f / 3}, {"a", 'U', 0.5f}},
         false},
        {"two boundaries in one frame",
         3,
         {0.1f, 0.9f},
         {{"a", 'U', 0.3f},
          {"a", 'U', 1},
          {"a", 'X', 0},
          {"a", 'S', 0},
          {"a", 'U', 1},
          {"a", 'X', 0},
          {"a", 'S', 0},
          {"a", 'U', 0.9f - 2.0f / 3}},
         false},
        {"the end counts the last repetition",
         3,
         {0.2f, 1.0f},
         {{"a", 'U', 0.6f},
          {"a", 'U', 1},
          {"a", 'X', 0},
          {"a", 'S', 0},
          {"a", 'U', 1},
          {"a", 'X', 0},
          {"a", 'S', 0},
          {"a", 'U', 1},
          {"a", 'X', 0}},
         true},
        {"once is the action alone", 1, {0.5f, 1.0f}, {{"a", 'U', 0.5f}, {"a", 'U', 1}, {"a", 'X', 0}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeLog log;
        CCNode* pNode = makeNode();
        ZEMRepeat* pRepeat = ZEMRepeat::create(ProbeInterval::create(1, "a", &log), c.times);
        EXPECT_FLOAT_EQ(pRepeat->getDuration(), static_cast<float>(c.times));
        pRepeat->startWithTarget(pNode);
        // The start logs one entry, the inner action's S. It is cleared so the expected lists
        // begin with the updates.
        ASSERT_EQ(log.size(), 1u);
        log.clear();
        for (float t : c.ts)
        {
            pRepeat->update(t);
        }
        ExpectLog(log, c.expected);
        EXPECT_EQ(pRepeat->isDone(), c.done);
        endFrame();
    }
}

TEST_F(ActionTest, RepeatThroughTheManagerEndsAfterItsCount)
{
    struct Case
    {
        unsigned int times;
        int ticks; // until the manager lets it go, at 0.25 s a frame
    };
    // Zero repetitions last FLT_EPSILON and end after the first step.
    const Case cases[] = {{0, 1}, {1, 3}, {3, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.times);
        ProbeLog log;
        CCNode* pNode = makeNode();
        pNode->runAction(ZEMRepeat::create(ProbeInterval::create(0.5f, "a", &log), c.times));
        int ticks = 0;
        // The cap turns a repeat that does not end into a failed comparison instead of a hang.
        while (running(pNode) > 0 && ticks < 50)
        {
            tick(0.25f);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks);
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.back().what, 'X');
        if (c.times == 0)
        {
            // Even a count of zero starts the inner action, updates it once at 0 and stops it.
            ExpectLog(log, {{"a", 'S', 0}, {"a", 'U', 0}, {"a", 'X', 0}});
        }
        endFrame();
    }
}

TEST_F(ActionTest, RepeatOfEngineInstantActionKeepsCountAtLeastOne)
{
    struct Case
    {
        unsigned int times;
        int calls;
    };
    // The engine's own instant actions have their count lowered by one; a
    // count of one stays one, so the call still happens.
    const Case cases[] = {{1, 1}, {3, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.times);
        Counter counter;
        CCNode* pNode = makeNode();
        pNode->runAction(ZEMRepeat::create(CCCallFunc::create(&counter, callfunc_selector(Counter::onCall)), c.times));
        for (int i = 0; i < 4 && running(pNode) > 0; ++i)
        {
            tick(0.1f);
        }
        EXPECT_EQ(running(pNode), 0u);
        EXPECT_EQ(counter.calls, c.calls);
        // Must run before counter, a stack object, is destroyed at the end of the pass, because
        // the autoreleased call action may still refer to it.
        endFrame();
    }
}

TEST_F(ActionTest, RepeatReversesAndCopiesWithItsCount)
{
    ProbeLog log;
    CCNode* pNode = makeNode();
    ZEMRepeat* pRepeat = ZEMRepeat::create(ProbeInterval::create(1, "a", &log), 3);
    ZEMRepeat* pReverse = static_cast<ZEMRepeat*>(pRepeat->reverse());
    ASSERT_NE(pReverse, nullptr);
    EXPECT_FLOAT_EQ(pReverse->getDuration(), 3.0f);
    EXPECT_EQ(static_cast<ProbeInterval*>(pReverse->getInnerAction())->m_who, "a~");

    pRepeat->startWithTarget(pNode);
    // The original is halfway, in its second repetition, when it is copied. The copy must not
    // inherit that progress: its update at 0.2 gives 0.2 * 3 = 0.6 in a first repetition.
    pRepeat->update(0.5f);
    ZEMRepeat* pCopy = static_cast<ZEMRepeat*>(pRepeat->copy());
    EXPECT_FLOAT_EQ(pCopy->getDuration(), 3.0f);
    log.clear();
    pCopy->startWithTarget(pNode);
    pCopy->update(0.2f);
    ExpectLog(log, {{"a'", 'S', 0}, {"a'", 'U', 0.6f}});
    pCopy->release();

    EXPECT_EQ(ZEMRepeat::create(nullptr, 2), nullptr);
    // A targeted action reverses to null, and the repeat passes the null on instead of wrapping
    // it.
    EXPECT_EQ(ZEMRepeat::create(ZEMTargetedAction::create(pNode, ZEMDelayTime::create(1)), 2)->reverse(), nullptr);
    endFrame();
}

TEST_F(ActionTest, RepeatForeverCarriesTheOvershootIntoTheNextCycle)
{
    struct Case
    {
        const char* name;
        std::vector<float> dts;
        ProbeLog expected; // after the start
    };
    // The first frame counts as 0 whatever its length, so the five short frames reach 1.2 s. The
    // cycle is completed with U 1, the inner action is started again without an X, its own first
    // step logs U 0, and a second step carries the overshoot, 0.2. In the long case the 1.5 s left
    // over is more than a cycle and shows as U 1.
    const Case cases[] = {
        {"0.3 s frames over 1 s",
         {0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
         {{"a", 'U', 0},
          {"a", 'U', 0.3f},
          {"a", 'U', 0.6f},
          {"a", 'U', 0.9f},
          {"a", 'U', 1},
          {"a", 'S', 0},
          {"a", 'U', 0},
          {"a", 'U', 0.2f}}},
        // Only one restart per frame: the inner action is done again at once.
        {"frames longer than a cycle",
         {2.5f, 2.5f, 0.5f},
         {{"a", 'U', 0},
          {"a", 'U', 1},
          {"a", 'S', 0},
          {"a", 'U', 0},
          {"a", 'U', 1},
          {"a", 'U', 1},
          {"a", 'S', 0},
          {"a", 'U', 0},
          {"a", 'U', 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeLog log;
        CCNode* pNode = makeNode();
        ZEMRepeatForever* pForever = ZEMRepeatForever::create(ProbeInterval::create(1, "a", &log));
        pNode->runAction(pForever);
        log.clear();
        for (float dt : c.dts)
        {
            tick(dt);
        }
        ExpectLog(log, c.expected);
        EXPECT_FALSE(pForever->isDone());
        EXPECT_EQ(running(pNode), 1u);
        // A forever action does not finish by itself, so it has to be taken off while the node and
        // the log still exist.
        pNode->stopAllActions();
        endFrame();
    }
}

TEST_F(ActionTest, RepeatForeverReversesItsInnerActionAndRefusesNull)
{
    ProbeLog log;
    ZEMRepeatForever* pForever = ZEMRepeatForever::create(ProbeInterval::create(1, "a", &log));
    ZEMRepeatForever* pReverse = static_cast<ZEMRepeatForever*>(pForever->reverse());
    ASSERT_NE(pReverse, nullptr);
    EXPECT_EQ(static_cast<ProbeInterval*>(pReverse->getInnerAction())->m_who, "a~");
    EXPECT_EQ(ZEMRepeatForever::create(nullptr), nullptr);

    // Replacing the inner action releases the old one and retains the new.
    ProbeInterval* pOther = ProbeInterval::create(2, "b", &log);
    ZEMActionInterval* pOld = pForever->getInnerAction();
    // Keeps the old action alive after the swap, so that its count can still be read.
    pOld->retain();
    const unsigned int oldCount = pOld->retainCount();
    pForever->setInnerAction(pOther);
    EXPECT_EQ(pOld->retainCount(), oldCount - 1);
    // One reference is the autorelease pool's from create, the other belongs to the repeat. After
    // endFrame the count would differ.
    EXPECT_EQ(pOther->retainCount(), 2u);
    pOld->release();
    endFrame();
}
