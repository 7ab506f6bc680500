/*
 * Checks the moving actions: straight, sine, jump and bezier, both by a displacement and to a
 * point. A move adds its progress to wherever the node is instead of writing a fixed path, so
 * several moves on one node add up and a shift made from outside survives. Moves to a point work
 * out their displacement at startWithTarget, which means the node's position must be set before
 * that call and the reverse depends on the latest start. Path tests call update directly with a
 * fraction of the duration; the test of combined moves steps through the manager.
 */
#include "ActionTestKit.h"

namespace
{

void ExpectPoint(const CCPoint& actual, float x, float y)
{
    // Positions are built up from many float additions, so an exact comparison would fail on
    // rounding.
    EXPECT_NEAR(actual.x, x, 1e-3f);
    EXPECT_NEAR(actual.y, y, 1e-3f);
}

// Both control points coincide above the middle, so the curve is symmetric and looks the same
// walked from either end. From the origin, halfway is x = 0.75 * 50 + 0.125 * 100 = 50 and y =
// 0.75 * 100 = 75.
_ZEMBezierConfig archCurve()
{
    _ZEMBezierConfig curve;
    curve.endPosition = CCPoint(100, 0);
    curve.controlPoint_1 = CCPoint(50, 100);
    curve.controlPoint_2 = CCPoint(50, 100);
    return curve;
}

} // namespace

TEST_F(ActionTest, MovesOnOneNodeAddUp)
{
    struct Case
    {
        const char* name;
        // Factories, because endFrame closes each pass and autoreleased actions created in the
        // table would not survive the first one.
        CCFiniteTimeAction* (*first)();
        CCFiniteTimeAction* (*second)();
        CCPoint start;
        CCPoint end;
    };
    // Each end is the start plus both displacements. The absolute move covers (200, 100) from
    // (100, 100), and the relative one adds 40 to y, giving (300, 240). The last case is (5, 5) +
    // (120, 0) + (0, 60) = (125, 65); hop height and control points shape the way but not the end.
    const Case cases[] = {
        {"two relative moves", [] { return static_cast<CCFiniteTimeAction*>(ZEMMoveBy::create(1, CCPoint(100, 0))); },
         [] { return static_cast<CCFiniteTimeAction*>(ZEMMoveBy::create(1, CCPoint(0, 50))); }, CCPoint(0, 0),
         CCPoint(100, 50)},
        {"absolute and relative",
         [] { return static_cast<CCFiniteTimeAction*>(ZEMMoveTo::create(1, CCPoint(300, 200))); },
         [] { return static_cast<CCFiniteTimeAction*>(ZEMMoveBy::create(1, CCPoint(0, 40))); }, CCPoint(100, 100),
         CCPoint(300, 240)},
        {"sine and relative", [] { return static_cast<CCFiniteTimeAction*>(ZEMSinBy::create(1, CCPoint(100, 0))); },
         [] { return static_cast<CCFiniteTimeAction*>(ZEMMoveBy::create(1, CCPoint(0, 50))); }, CCPoint(0, 0),
         CCPoint(100, 50)},
        {"jump and bezier",
         [] { return static_cast<CCFiniteTimeAction*>(ZEMJumpBy::create(1, CCPoint(120, 0), 30, 2)); },
         []
         {
             _ZEMBezierConfig c;
             c.endPosition = CCPoint(0, 60);
             c.controlPoint_1 = CCPoint(40, 20);
             c.controlPoint_2 = CCPoint(-40, 40);
             return static_cast<CCFiniteTimeAction*>(ZEMBezierBy::create(1, c));
         },
         CCPoint(5, 5), CCPoint(125, 65)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* pNode = makeNode();
        pNode->setPosition(c.start);
        pNode->runAction(c.first());
        pNode->runAction(c.second());
        // Six frames: one to start the clock and 1.25 s for actions of 1 s.
        for (int i = 0; i < 6; ++i)
        {
            tick(0.25f);
        }
        EXPECT_EQ(running(pNode), 0u);
        ExpectPoint(pNode->getPosition(), c.end.x, c.end.y);
        endFrame();
    }
}

TEST_F(ActionTest, MovePathsAtGivenTimes)
{
    struct Sample
    {
        // A fraction of the duration, not seconds: the 2 s move at 0.25 has covered a quarter of
        // its way.
        float t;
        float x, y;
    };
    struct Case
    {
        const char* name;
        ZEMActionInterval* action;
        CCPoint start;
        std::vector<Sample> samples;
    };
    // With two hops, t = 0.25 is the top of the first (y = 30) and 0.5 the landing between them.
    // Bezier by takes the curve relative to the start, so halfway is (10 + 50, 10 + 75). Bezier to
    // takes its points as absolute: from (10, 10) they lie (40, 90) and (90, -10) away, so halfway
    // x is 10 + 0.75 * 40 + 0.125 * 90 = 51.25. The sine move halfway is 100 * sin(45 degrees) =
    // 70.7107.
    const Case cases[] = {
        {"jump by in two hops",
         ZEMJumpBy::create(1, CCPoint(120, 0), 30, 2),
         CCPoint(0, 0),
         {{0.25f, 30, 30}, {0.5f, 60, 0}, {0.75f, 90, 30}, {1, 120, 0}}},
        {"jump without hops is a line",
         ZEMJumpBy::create(1, CCPoint(100, 20), 30, 0),
         CCPoint(0, 0),
         {{0.25f, 25, 5}, {0.5f, 50, 10}}},
        {"jump to", ZEMJumpTo::create(1, CCPoint(200, 50), 10, 1), CCPoint(20, 50), {{0.5f, 110, 60}, {1, 200, 50}}},
        {"bezier by", ZEMBezierBy::create(1, archCurve()), CCPoint(10, 10), {{0.5f, 60, 85}, {1, 110, 10}}},
        {"bezier to ends on its point",
         ZEMBezierTo::create(1, archCurve()),
         CCPoint(10, 10),
         {{0.5f, 51.25f, 76.25f}, {1, 100, 0}}},
        {"sine by", ZEMSinBy::create(1, CCPoint(100, 0)), CCPoint(0, 0), {{0, 0, 0}, {0.5f, 70.7107f, 0}, {1, 100, 0}}},
        {"move by", ZEMMoveBy::create(2, CCPoint(-40, 80)), CCPoint(40, 0), {{0.25f, 30, 20}, {1, 0, 80}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* pNode = makeNode();
        pNode->setPosition(c.start);
        c.action->startWithTarget(pNode);
        for (const Sample& s : c.samples)
        {
            SCOPED_TRACE(s.t);
            c.action->update(s.t);
            ExpectPoint(pNode->getPosition(), s.x, s.y);
        }
    }
    endFrame();
}

TEST_F(ActionTest, MoveShiftedByTheGameEndsShiftedToo)
{
    CCNode* pNode = makeNode();
    ZEMSinBy* pSin = ZEMSinBy::create(1, CCPoint(100, 0));
    pSin->startWithTarget(pNode);
    pSin->update(0.5f);
    // The node stands at x = 70.7107 here. The second half adds the remaining 29.2893 on top of
    // the shift, ending at 110.
    pNode->setPosition(pNode->getPosition() + CCPoint(10, 10));
    pSin->update(1);
    ExpectPoint(pNode->getPosition(), 110, 10);
    endFrame();
}

TEST_F(ActionTest, AbsoluteMovesWorkTheirWayOutAtEveryStart)
{
    struct Leg
    {
        CCPoint from;
        CCPoint reverseDelta; // what the reverse moves by after this start
    };
    CCNode* pNode = makeNode();

    // Before any start a sine-to has no displacement to reverse.
    ZEMSinTo* pSinTo = ZEMSinTo::create(1, CCPoint(300, 200));
    ZEMActionInterval* pNeverStarted = pSinTo->reverse();
    pNeverStarted->startWithTarget(pNode);
    pNeverStarted->update(1);
    ExpectPoint(pNode->getPosition(), 0, 0);

    ZEMMoveTo* pMoveTo = ZEMMoveTo::create(1, CCPoint(300, 200));
    ZEMJumpTo* pJumpTo = ZEMJumpTo::create(1, CCPoint(300, 200), 25, 3);
    const Leg legs[] = {{CCPoint(100, 100), CCPoint(-200, -100)}, {CCPoint(250, 250), CCPoint(-50, 50)}};
    // The same objects are started twice on purpose. A displacement kept from the first leg, (200,
    // 100), would carry the second from (250, 250) to (450, 350) instead of (300, 200).
    for (ZEMActionInterval* pAction : std::vector<ZEMActionInterval*>{pSinTo, pMoveTo, pJumpTo})
    {
        for (const Leg& leg : legs)
        {
            pNode->setPosition(leg.from);
            pAction->startWithTarget(pNode);
            pAction->update(1);
            ExpectPoint(pNode->getPosition(), 300, 200);
            // The reverse moves back by the displacement of the last start.
            ZEMActionInterval* pBack = pAction->reverse();
            pBack->startWithTarget(pNode);
            pBack->update(1);
            // Starting from (300, 200), the reverse ends where this leg began: (100, 100) for the
            // first, (250, 250) for the second.
            ExpectPoint(pNode->getPosition(), 300 + leg.reverseDelta.x, 200 + leg.reverseDelta.y);
        }
    }

    // A copy made after a start still aims at the point given to create.
    pNode->setPosition(CCPoint(0, 0));
    // The jump last started at (250, 250), with a displacement of (50, -50). A copy that kept it
    // as its goal would end there from the origin.
    ZEMActionInterval* pJumpCopy = static_cast<ZEMActionInterval*>(pJumpTo->copy());
    pJumpCopy->startWithTarget(pNode);
    pJumpCopy->update(1);
    ExpectPoint(pNode->getPosition(), 300, 200);
    pJumpCopy->release();

    // Started from the same place, a copy of a bezier-to walks the same curve.
    ZEMBezierTo* pBezierTo = ZEMBezierTo::create(1, archCurve());
    ZEMActionInterval* pBezierCopy = static_cast<ZEMActionInterval*>(pBezierTo->copy());
    for (ZEMActionInterval* pAction : {static_cast<ZEMActionInterval*>(pBezierTo), pBezierCopy})
    {
        // Reset for each run, because the shape of the curve depends on where it starts.
        pNode->setPosition(CCPoint(10, 10));
        pAction->startWithTarget(pNode);
        pAction->update(0.5f);
        ExpectPoint(pNode->getPosition(), 51.25f, 76.25f);
        pAction->update(1);
        ExpectPoint(pNode->getPosition(), 100, 0);
    }
    pBezierCopy->release();
    endFrame();
}

TEST_F(ActionTest, MoveReversesGoBackTheSameWay)
{
    ZEMActionInterval* pBack = ZEMBezierBy::create(1, archCurve())->reverse();
    CCNode* pNode = makeNode();
    pNode->setPosition(CCPoint(100, 0));
    pBack->startWithTarget(pNode);
    pBack->update(0.5f);
    ExpectPoint(pNode->getPosition(), 50, 75); // the same curve, from its end
    pBack->update(1);
    ExpectPoint(pNode->getPosition(), 0, 0);

    struct Case
    {
        ZEMActionInterval* action;
        CCPoint end;
    };
    const Case cases[] = {
        {ZEMMoveBy::create(1, CCPoint(30, -20))->reverse(), CCPoint(-30, 20)},
        {ZEMJumpBy::create(1, CCPoint(30, -20), 50, 4)->reverse(), CCPoint(-30, 20)},
        {ZEMSinBy::create(1, CCPoint(100, 40))->reverse(), CCPoint(-100, -40)},
    };
    // A reversed jump also ends on the negated displacement, since its hops add nothing to y at
    // the end.
    for (const Case& c : cases)
    {
        pNode->setPosition(CCPoint(0, 0));
        EXPECT_FLOAT_EQ(c.action->getDuration(), 1.0f);
        c.action->startWithTarget(pNode);
        c.action->update(1);
        ExpectPoint(pNode->getPosition(), c.end.x, c.end.y);
    }

    // The reverse of a sine move is eased out again: fast at its start.
    ZEMActionInterval* pSinBack = ZEMSinBy::create(1, CCPoint(100, 0))->reverse();
    pNode->setPosition(CCPoint(0, 0));
    pSinBack->startWithTarget(pNode);
    pSinBack->update(0.5f);
    // Halfway it has covered 70.7 of the 100. Playing the forward move backwards would have
    // covered 29.3 by then.
    ExpectPoint(pNode->getPosition(), -70.7107f, 0);
    endFrame();
}
