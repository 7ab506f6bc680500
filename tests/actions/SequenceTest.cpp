/*
 * Checks how sequences and spawns pass time on to the actions inside them. Probe actions write
 * their starts, updates and stops to a shared log, which is compared entry by entry with the
 * expected one, so the order of calls counts as much as the times. Some tests push time in
 * directly through drive(), others run the container under the manager with tick(). The rest cover
 * reversing, copying, null or empty input and reference counts.
 */
#include <cfloat>

#include "ActionTestKit.h"
#include "engine/CCArray.h"

namespace
{

// Drives a container through update() alone, as another container would.
void drive(ZEMActionInterval* pAction, CCNode* pNode, const std::vector<float>& ts)
{
    // Nothing here calls stop(), so a half that is still running at the last time has no 'X' entry
    // in the log.
    pAction->startWithTarget(pNode);
    for (float t : ts)
    {
        pAction->update(t);
    }
}

} // namespace

TEST_F(ActionTest, SequenceHandsEachHalfItsOwnTime)
{
    struct Case
    {
        const char* name;
        float da, db; // durations; a negative one means an instant probe
        std::vector<float> ts;
        // 'S' is a start, 'U' an update with the time the probe was given, and 'X' a stop.
        ProbeLog expected;
    };
    // The split is the first half's share of the total. With 1 s and 3 s it lies at 0.25, so t =
    // 0.5 first completes a, then gives b (0.5 - 0.25) / 0.75 = 1/3. An instant in second place
    // puts the split at 1, and one in first place puts it at 0. A half that is jumped over still
    // gets its start, its final update and its stop. Going back across the split, b is first set
    // to 0 and stopped, then a starts again.
    const Case cases[] = {
        {"1 s then 3 s at t = 0.5",
         1,
         3,
         {0.5f},
         {{"a", 'S', 0}, {"a", 'U', 1}, {"a", 'X', 0}, {"b", 'S', 0}, {"b", 'U', 1.0f / 3}}},
        {"interval then instant",
         1,
         -1,
         {0.5f, 1, 1},
         {{"a", 'S', 0}, {"a", 'U', 0.5f}, {"a", 'U', 1}, {"a", 'X', 0}, {"b", 'S', 0}, {"b", 'U', 1}}},
        {"instant then interval",
         -1,
         1,
         {0},
         {{"a", 'S', 0}, {"a", 'U', 1}, {"a", 'X', 0}, {"b", 'S', 0}, {"b", 'U', 0}}},
        {"two instants", -1, -1, {0, 1}, {{"a", 'S', 0}, {"a", 'U', 1}, {"a", 'X', 0}, {"b", 'S', 0}, {"b", 'U', 0}}},
        {"long frame jumps the split",
         1,
         1,
         {0.2f, 0.9f},
         {{"a", 'S', 0}, {"a", 'U', 0.4f}, {"a", 'U', 1}, {"a", 'X', 0}, {"b", 'S', 0}, {"b", 'U', 0.8f}}},
        {"time goes back across the split",
         1,
         1,
         {0.75f, 0.25f},
         {{"a", 'S', 0},
          {"a", 'U', 1},
          {"a", 'X', 0},
          {"b", 'S', 0},
          {"b", 'U', 0.5f},
          {"b", 'U', 0},
          {"b", 'X', 0},
          {"a", 'S', 0},
          {"a", 'U', 0.5f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeLog log;
        // A negative duration selects the instant probe. The probes write to the log of this
        // round, which is why it is captured by reference and outlives the endFrame() below.
        auto make = [&log](float d, const char* who) -> CCFiniteTimeAction*
        {
            if (d < 0)
            {
                return ProbeInstant::create(who, &log);
            }
            return ProbeInterval::create(d, who, &log);
        };
        CCNode* pNode = makeNode();
        ZEMSequence* pSeq = ZEMSequence::create(make(c.da, "a"), make(c.db, "b"), nullptr);
        drive(pSeq, pNode, c.ts);
        ExpectLog(log, c.expected);
        endFrame();
    }
}

TEST_F(ActionTest, SequenceOfTwoInstantsLastsEpsilonThroughTheManager)
{
    ProbeLog log;
    CCNode* pNode = makeNode();
    ZEMSequence* pSeq = ZEMSequence::create(ProbeInstant::create("a", &log), ProbeInstant::create("b", &log), nullptr);
    // The durations of two instants add up to nothing, so the sequence reports the smallest step
    // instead of 0.
    EXPECT_FLOAT_EQ(pSeq->getDuration(), FLT_EPSILON);
    pNode->runAction(pSeq);
    tick(0.1f);
    // The first tick only brings the action to time 0, as b's update shows. It takes a second one
    // to finish and remove it.
    EXPECT_EQ(running(pNode), 1u);
    tick(0.1f);
    EXPECT_EQ(running(pNode), 0u);
    // Both act at the first step; the second step changes nothing. The
    // manager's stop then stops the half updated last.
    ExpectLog(log, {{"a", 'S', 0}, {"a", 'U', 1}, {"a", 'X', 0}, {"b", 'S', 0}, {"b", 'U', 0}, {"b", 'X', 0}});
    endFrame();
}

TEST_F(ActionTest, SequenceListsChainToTheLeftAndStopAtNull)
{
    ProbeLog log;
    CCNode* pNode = makeNode();
    ProbeInterval* a = ProbeInterval::create(1, "a", &log);
    ProbeInterval* b = ProbeInterval::create(1, "b", &log);
    ProbeInterval* c = ProbeInterval::create(1, "c", &log);

    // The cast picks the overload, as a bare nullptr would fit the array form as well.
    EXPECT_EQ(ZEMSequence::create(static_cast<CCFiniteTimeAction*>(nullptr)), nullptr);
    // The list ends at the first null, so c is not counted: 1 + 1 = 2.
    EXPECT_FLOAT_EQ(ZEMSequence::create(a, b, nullptr, c)->getDuration(), 2.0f);

    // A lone action is paired with an extra action that changes nothing.
    ZEMSequence* pLone = ZEMSequence::create(a, nullptr);
    EXPECT_FLOAT_EQ(pLone->getDuration(), 1.0f);
    drive(pLone, pNode, {0.5f, 1.0f});
    ExpectLog(log, {{"a", 'S', 0}, {"a", 'U', 0.5f}, {"a", 'U', 1}, {"a", 'X', 0}});

    // (a, b, c) is ((a, b), c): at t = 0.5 the inner pair is at 0.75.
    log.clear();
    // The inner pair fills 2 of 3 s, so it is at 0.5 / (2/3) = 0.75. Its own split is at 0.5,
    // which leaves b at 0.25 / 0.5 = 0.5.
    drive(ZEMSequence::create(a, b, c, nullptr), pNode, {0.5f});
    ExpectLog(log, {{"a", 'S', 0}, {"a", 'U', 1}, {"a", 'X', 0}, {"b", 'S', 0}, {"b", 'U', 0.5f}});

    // The array form: empty gives null, one element is paired, more chain.
    CCArray* pEmpty = CCArray::create();
    EXPECT_EQ(ZEMSequence::create(pEmpty), nullptr);
    EXPECT_EQ(ZEMSpawn::create(pEmpty), nullptr);
    CCArray* pOne = CCArray::create();
    pOne->addObject(a);
    EXPECT_FLOAT_EQ(ZEMSequence::create(pOne)->getDuration(), 1.0f);
    CCArray* pThree = CCArray::create();
    pThree->addObject(a);
    pThree->addObject(b);
    pThree->addObject(c);
    log.clear();
    // The same log as for the argument list above shows that both forms chain alike.
    drive(ZEMSequence::create(pThree), pNode, {0.5f});
    ExpectLog(log, {{"a", 'S', 0}, {"a", 'U', 1}, {"a", 'X', 0}, {"b", 'S', 0}, {"b", 'U', 0.5f}});
    endFrame();
}

TEST_F(ActionTest, SequenceReversesAndCopiesDeeply)
{
    ProbeLog log;
    CCNode* pNode = makeNode();
    ZEMSequence* pSeq =
        ZEMSequence::create(ProbeInterval::create(1, "a", &log), ProbeInterval::create(3, "b", &log), nullptr);

    ZEMActionInterval* pReverse = pSeq->reverse();
    ASSERT_NE(pReverse, nullptr);
    // The probe's name tells which object ran: "~" marks a reverse, and "'" further down marks a
    // copy.
    drive(pReverse, pNode, {0.5f});
    // reverse(b) first: 3 s of 4, so t = 0.5 is 2/3 of the way through it.
    ExpectLog(log, {{"b~", 'S', 0}, {"b~", 'U', 2.0f / 3}});

    // A copy of a half-finished sequence starts from the beginning with copies.
    log.clear();
    // Leaves the original in the middle of b, so that progress carried over into the copy would
    // show in the log.
    drive(pSeq, pNode, {0.5f});
    ZEMSequence* pCopy = static_cast<ZEMSequence*>(pSeq->copy());
    EXPECT_FLOAT_EQ(pCopy->getDuration(), 4.0f);
    log.clear();
    // 0.125 of 4 s is 0.5 s, half of the first action.
    drive(pCopy, pNode, {0.125f});
    ExpectLog(log, {{"a'", 'S', 0}, {"a'", 'U', 0.5f}});
    pCopy->release();

    // Nothing to reverse: null, not a crash.
    ZEMSequence* pUnreversable = ZEMSequence::create(ZEMTargetedAction::create(pNode, ZEMDelayTime::create(1)),
                                                     ZEMDelayTime::create(1), nullptr);
    // The targeted action has no reverse, and one such half is enough to make the whole sequence
    // give null.
    EXPECT_EQ(pUnreversable->reverse(), nullptr);
    endFrame();
}

TEST_F(ActionTest, SpawnLengthensTheShorterActionWithADelay)
{
    ProbeLog log;
    CCNode* pNode = makeNode();
    // b gets a delay of 0.6 s behind it, so that both halves last 1 s.
    ZEMSpawn* pSpawn =
        ZEMSpawn::create(ProbeInterval::create(1, "a", &log), ProbeInterval::create(0.4f, "b", &log), nullptr);
    EXPECT_FLOAT_EQ(pSpawn->getDuration(), 1.0f);
    // At t = 0.2 b is at 0.2 / 0.4 = 0.5. At 0.4 it ends and is stopped, while a goes on.
    drive(pSpawn, pNode, {0.2f, 0.4f, 1.0f});
    // Reaches a and the delay that now runs in place of b, so b is not stopped a second time.
    pSpawn->stop();
    ExpectLog(log, {{"a", 'S', 0},
                    {"a", 'U', 0.2f},
                    {"b", 'S', 0},
                    {"b", 'U', 0.5f},
                    {"a", 'U', 0.4f},
                    {"b", 'U', 1},
                    {"b", 'X', 0},
                    {"a", 'U', 1},
                    {"a", 'X', 0}});

    // The reverse waits out the difference first, then runs backwards.
    log.clear();
    ZEMActionInterval* pReverse = pSpawn->reverse();
    ASSERT_NE(pReverse, nullptr);
    // The delay now comes first and takes 0.6 s, which puts b~ at (0.8 - 0.6) / 0.4 = 0.5.
    drive(pReverse, pNode, {0.8f});
    ExpectLog(log, {{"a~", 'S', 0}, {"a~", 'U', 0.8f}, {"b~", 'S', 0}, {"b~", 'U', 0.5f}});

    // A copy has equal halves already: no second delay.
    ZEMSpawn* pCopy = static_cast<ZEMSpawn*>(pSpawn->copy());
    EXPECT_FLOAT_EQ(pCopy->getDuration(), 1.0f);
    log.clear();
    drive(pCopy, pNode, {0.4f});
    ExpectLog(log, {{"a'", 'S', 0}, {"a'", 'U', 0.4f}, {"b'", 'S', 0}, {"b'", 'U', 1}, {"b'", 'X', 0}});
    pCopy->release();

    // A lone action is paired with an extra action lengthened to its duration.
    EXPECT_FLOAT_EQ(ZEMSpawn::create(ProbeInterval::create(2, "c", &log), nullptr)->getDuration(), 2.0f);
    endFrame();
}

TEST_F(ActionTest, SpawnOfTwoInstantsActsTwice)
{
    ProbeLog log;
    CCNode* pNode = makeNode();
    // A spawn passes each step to both halves. The two ticks arrive as 0 and 1, so an instant
    // inside it acts twice, whereas in a sequence it acts once.
    pNode->runAction(ZEMSpawn::create(ProbeInstant::create("a", &log), ProbeInstant::create("b", &log), nullptr));
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(running(pNode), 0u);
    ExpectLog(log, {{"a", 'S', 0},
                    {"b", 'S', 0},
                    {"a", 'U', 0},
                    {"b", 'U', 0},
                    {"a", 'U', 1},
                    {"b", 'U', 1},
                    {"a", 'X', 0},
                    {"b", 'X', 0}});
    endFrame();
}

TEST_F(ActionTest, ContainersReleaseWhatTheyHoldOnce)
{
    ProbeLog log;
    // The count at the end only proves something if no probe is left over from an earlier test.
    ASSERT_EQ(ProbesAlive(), 0);
    CCNode* pNode = makeNode();
    {
        // Nests several kinds of container, so that each has to release its children for the final
        // count to reach 0. One round lasts 1 + 2 * 0.5 + 0.5 = 2.5 s.
        ZEMActionInterval* pTree = ZEMRepeatForever::create(ZEMSequence::create(
            ZEMSpawn::create(ProbeInterval::create(1, "a", &log), ProbeInstant::create("i", &log), nullptr),
            ZEMRepeat::create(ProbeInterval::create(0.5f, "b", &log), 2),
            ZEMReverseTime::create(ProbeInterval::create(0.5f, "c", &log)), nullptr));
        ProbeInterval* pHeld = ProbeInterval::create(1, "d", &log);
        ZEMSequence* pPair = ZEMSequence::create(pHeld, ProbeInstant::create("e", &log), nullptr);
        EXPECT_EQ(pHeld->retainCount(), 2u); // the pool's pending release and the sequence's
        // Keeps the pair alive when endFrame() gives up the pool's references. From then on the
        // test owns it.
        pPair->retain();
        // The copy is never run, which covers the release of children that were not started.
        CCObject* pCopy = pTree->copy();

        pNode->runAction(pTree);
        // 12 ticks of 0.3 s pass the 2.5 s of one round even if the first counts as 0, so the tree
        // is let go in the middle of its second round.
        for (int i = 0; i < 12; ++i)
        {
            tick(0.3f);
        }
        endFrame();
        EXPECT_EQ(pHeld->retainCount(), 1u);
        // The tree, the pair and the copy each have a different holder, so each needs its own
        // release before the count can be 0.
        pNode->stopAllActions();
        pPair->release();
        pCopy->release();
        endFrame();
    }
    EXPECT_EQ(ProbesAlive(), 0);
}

TEST_F(ActionTest, NullHalvesAreRefused)
{
    ProbeLog log;
    ProbeInterval* a = ProbeInterval::create(1, "a", &log);
    EXPECT_EQ(ZEMSequence::createWithTwoActions(a, nullptr), nullptr);
    EXPECT_EQ(ZEMSequence::createWithTwoActions(nullptr, a), nullptr);
    EXPECT_EQ(ZEMSpawn::createWithTwoActions(nullptr, a), nullptr);
    EXPECT_EQ(ZEMSpawn::create(static_cast<CCFiniteTimeAction*>(nullptr)), nullptr);
    CCArray* pWithHole = CCArray::create();
    pWithHole->addObject(a);
    pWithHole->addObject(nullptr);
    // One null element spoils the whole array, even though a valid action comes before it.
    EXPECT_EQ(ZEMSequence::create(pWithHole), nullptr);
    // Has to be read before endFrame(), which takes the pool's reference away.
    EXPECT_EQ(a->retainCount(), 2u); // the array's and the pool's, nothing leaked
    endFrame();
}
