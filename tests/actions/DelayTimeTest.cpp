#include <cfloat>

#include "ActionTestKit.h"

TEST_F(ActionTest, DelayWaitsAndReversesToAnotherDelay)
{
    CCNode* pNode = makeNode();
    ZEMDelayTime* pDelay = ZEMDelayTime::create(0);
    EXPECT_FLOAT_EQ(pDelay->getDuration(), FLT_EPSILON);
    pNode->runAction(pDelay);
    tick(0.1f);
    EXPECT_EQ(running(pNode), 1u);
    tick(0.1f);
    EXPECT_EQ(running(pNode), 0u);

    ZEMActionInterval* pBack = ZEMDelayTime::create(1.5f)->reverse();
    ASSERT_NE(dynamic_cast<ZEMDelayTime*>(pBack), nullptr);
    EXPECT_FLOAT_EQ(pBack->getDuration(), 1.5f);
    endFrame();
}

TEST_F(ActionTest, ReverseTimeRunsTheHeldActionBackwards)
{
    // A move runs from the node's start state: the node jumps to the move's
    // end at the first step and travels back to where it stood.
    CCNode* pNode = makeNode();
    pNode->setPosition(CCPoint(10, 10));
    pNode->runAction(ZEMReverseTime::create(ZEMMoveBy::create(1, CCPoint(100, 0))));
    const struct
    {
        float dt;
        float x;
    } frames[] = {{0.3f, 110}, {0.25f, 85}, {0.5f, 35}, {0.25f, 10}};
    for (const auto& f : frames)
    {
        tick(f.dt);
        EXPECT_NEAR(pNode->getPosition().x, f.x, 1e-3f);
    }
    EXPECT_EQ(running(pNode), 0u);

    // Over a sequence: the second half runs first, backwards.
    ProbeLog log;
    ZEMReverseTime* pBackwards = ZEMReverseTime::create(
        ZEMSequence::create(ProbeInterval::create(1, "a", &log), ProbeInterval::create(1, "b", &log), nullptr));
    pBackwards->startWithTarget(pNode);
    pBackwards->update(0);
    pBackwards->update(0.75f);
    pBackwards->stop();
    ExpectLog(log, {{"a", 'S', 0},
                    {"a", 'U', 1},
                    {"a", 'X', 0},
                    {"b", 'S', 0},
                    {"b", 'U', 1},
                    {"b", 'U', 0},
                    {"b", 'X', 0},
                    {"a", 'S', 0},
                    {"a", 'U', 0.5f},
                    {"a", 'X', 0}});

    // Its reverse is the held action running forwards.
    log.clear();
    ZEMActionInterval* pForwards = ZEMReverseTime::create(ProbeInterval::create(1, "c", &log))->reverse();
    ASSERT_NE(pForwards, nullptr);
    pForwards->startWithTarget(pNode);
    pForwards->update(0.25f);
    ExpectLog(log, {{"c'", 'S', 0}, {"c'", 'U', 0.25f}});

    EXPECT_EQ(ZEMReverseTime::create(nullptr), nullptr);
    endFrame();
}

TEST_F(ActionTest, TargetedActionActsOnItsOwnNode)
{
    CCNode* pRunner = makeNode();
    CCNode* pTarget = makeNode();
    CCNode* pOther = makeNode();
    pRunner->setPosition(CCPoint(1, 1));
    endFrame(); // settle the counts

    const unsigned int countBefore = pTarget->retainCount();
    ZEMTargetedAction* pTargeted = ZEMTargetedAction::create(pTarget, ZEMMoveBy::create(1, CCPoint(50, 0)));
    EXPECT_EQ(pTarget->retainCount(), countBefore + 1);
    EXPECT_EQ(pTargeted->getForcedTarget(), pTarget);
    EXPECT_EQ(pTargeted->reverse(), nullptr);

    CCObject* pCopy = pTargeted->copy();
    EXPECT_EQ(pTarget->retainCount(), countBefore + 2);

    pRunner->runAction(pTargeted);
    for (int i = 0; i < 6; ++i)
    {
        tick(0.25f);
    }
    EXPECT_EQ(pRunner->getPosition(), CCPoint(1, 1));
    EXPECT_NEAR(pTarget->getPosition().x, 50, 1e-4f);

    // The copy moves the same forced target again.
    pRunner->runAction(static_cast<CCAction*>(pCopy));
    pCopy->release();
    for (int i = 0; i < 6; ++i)
    {
        tick(0.25f);
    }
    EXPECT_NEAR(pTarget->getPosition().x, 100, 1e-4f);
    endFrame();
    EXPECT_EQ(pTarget->retainCount(), countBefore);

    // Stopping stops the held action only; the targeted action keeps its node.
    ProbeLog log;
    ZEMTargetedAction* pProbeTargeted = ZEMTargetedAction::create(pTarget, ProbeInterval::create(1, "p", &log));
    pProbeTargeted->startWithTarget(pRunner);
    pProbeTargeted->update(0.5f);
    pProbeTargeted->stop();
    EXPECT_EQ(pProbeTargeted->getTarget(), pRunner);
    ExpectLog(log, {{"p", 'S', 0}, {"p", 'U', 0.5f}, {"p", 'X', 0}});

    // Replacing the forced target retains the new node and releases the old.
    const unsigned int otherBefore = pOther->retainCount();
    pProbeTargeted->setForcedTarget(pOther);
    EXPECT_EQ(pOther->retainCount(), otherBefore + 1);

    EXPECT_EQ(ZEMTargetedAction::create(pTarget, nullptr), nullptr);
    endFrame();
    EXPECT_EQ(pOther->retainCount(), otherBefore);

    // Made without a node, it takes the one it is given before it runs.
    ZEMTargetedAction* pLate = ZEMTargetedAction::create(nullptr, ZEMMoveBy::create(1, CCPoint(0, 30)));
    ASSERT_NE(pLate, nullptr);
    EXPECT_EQ(pLate->getForcedTarget(), nullptr);
    pLate->setForcedTarget(pOther);
    EXPECT_EQ(pOther->retainCount(), otherBefore + 1);
    pOther->setPosition(CCPoint(0, 0));
    pRunner->runAction(pLate);
    for (int i = 0; i < 6; ++i)
    {
        tick(0.25f);
    }
    EXPECT_NEAR(pOther->getPosition().y, 30, 1e-4f);
    EXPECT_EQ(pRunner->getPosition(), CCPoint(1, 1));
    endFrame();
    EXPECT_EQ(pOther->retainCount(), otherBefore);
}

TEST_F(ActionTest, TargetedActionWithoutANodeWaitsForOne)
{
    CCNode* pRunner = makeNode();
    CCNode* pNode = makeNode();
    pRunner->setPosition(CCPoint(1, 1));
    pNode->setPosition(CCPoint(0, 0));

    // Run by the action manager with no node: nothing moves until one is set.
    ZEMTargetedAction* pLate = ZEMTargetedAction::create(nullptr, ZEMMoveBy::create(1, CCPoint(40, 0)));
    pRunner->runAction(pLate);
    tick(0.25f);
    tick(0.25f);
    EXPECT_EQ(pRunner->getPosition(), CCPoint(1, 1));
    pLate->setForcedTarget(pNode);
    for (int i = 0; i < 4; ++i)
    {
        tick(0.25f);
    }
    EXPECT_EQ(running(pRunner), 0u);
    EXPECT_NEAR(pNode->getPosition().x, 40, 1e-4f);
    EXPECT_EQ(pRunner->getPosition(), CCPoint(1, 1));

    // The held action is neither started, stepped nor stopped without a node.
    ProbeLog log;
    ProbeInterval* pProbe = ProbeInterval::create(1, "p", &log);
    ZEMTargetedAction* pWaiting = ZEMTargetedAction::create(nullptr, pProbe);
    pWaiting->startWithTarget(pRunner);
    pWaiting->update(0.25f);
    pWaiting->stop();
    EXPECT_TRUE(log.empty());
    pWaiting->startWithTarget(pRunner);
    pWaiting->setForcedTarget(pNode);
    pWaiting->update(0.5f);
    EXPECT_EQ(pProbe->getTarget(), pNode);
    // Dropping the node again makes it wait once more.
    pWaiting->setForcedTarget(nullptr);
    pWaiting->update(0.75f);
    pWaiting->stop();
    ExpectLog(log, {{"p", 'S', 0}, {"p", 'U', 0.5f}});
    endFrame();
}

TEST_F(ActionTest, TargetedActionMovesOnToAReplacedTarget)
{
    CCNode* pRunner = makeNode();
    CCNode* pNode = makeNode();
    pNode->setPosition(CCPoint(0, 5));
    // A node that only the targeted action keeps alive.
    CCNode* pLoose = CCNode::create();
    ZEMTargetedAction* pTargeted = ZEMTargetedAction::create(pLoose, ZEMMoveBy::create(1, CCPoint(0, 20)));
    pTargeted->retain();
    pTargeted->startWithTarget(pRunner);
    pTargeted->update(0.5f);
    EXPECT_NEAR(pLoose->getPosition().y, 10, 1e-4f);
    endFrame();

    // The old node goes with the replacement; the held action carries on with the new one.
    pTargeted->setForcedTarget(pNode);
    pTargeted->update(1.0f);
    EXPECT_NEAR(pNode->getPosition().y, 25, 1e-4f);
    pTargeted->stop();
    pTargeted->release();
}
