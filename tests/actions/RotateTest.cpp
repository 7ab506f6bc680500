/*
 * Steps rotation and skew actions by hand, without the action manager, and reads the node's angles
 * back. Angles are set on the node first, then startWithTarget binds the action and update(t)
 * moves it along a time from 0 to 1. The first test fixes how a start angle is wrapped and which
 * way round a turn goes, the second what reverse and copy give.
 */
#include "ActionTestKit.h"

TEST_F(ActionTest, RotateAndSkewTakeTheirWayFromTheStartAngles)
{
    struct Case
    {
        const char* name;
        ZEMActionInterval* action;
        float startX, startY; // rotation or skew at start
        float midX, midY;     // at t = 0.5
        float endX, endY;     // at t = 1
        bool skew;
    };
    // The end angle is the start plus the turn, not the requested number: from 350 to 10 the
    // difference of -340 becomes +20, so the action ends at 370. A start of -450 loses a full turn
    // and counts as -90. The correction is made once, which is why 720 from 0 ends at 360 and not
    // at 0.
    const Case cases[] = {
        {"rotate to 10 from 350 turns +20", ZEMRotateTo::create(1, 10), 350, 350, 360, 360, 370, 370, false},
        {"rotate to 90 from -450 starts at -90", ZEMRotateTo::create(1, 90), -450, -450, 0, 0, 90, 90, false},
        {"rotate to 270 from 0 turns -90", ZEMRotateTo::create(1, 270), 0, 0, -45, -45, -90, -90, false},
        {"exactly 180 stays", ZEMRotateTo::create(1, 180), 0, 0, 90, 90, 180, 180, false},
        {"720 gets one correction", ZEMRotateTo::create(1, 720), 0, 0, 180, 180, 360, 360, false},
        {"rotate to on two axes", ZEMRotateTo::create(1, 30, -30), 0, 0, 15, -15, 30, -30, false},
        {"rotate by is not wrapped", ZEMRotateBy::create(1, 90), 400, 400, 445, 445, 490, 490, false},
        {"rotate by on two axes", ZEMRotateBy::create(1, 10, 20), 0, 5, 5, 15, 10, 25, false},
        // X wraps by 180, Y by 360; -190 on Y is corrected to +170.
        {"skew to from 200", ZEMSkewTo::create(1, 10, 10), 200, 200, 15, 285, 10, 370, true},
        {"skew by", ZEMSkewBy::create(1, 30, -15), 10, 10, 25, 2.5f, 40, -5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* pNode = makeNode();
        if (c.skew)
        {
            pNode->setSkewX(c.startX);
            pNode->setSkewY(c.startY);
        }
        else
        {
            pNode->setRotationX(c.startX);
            pNode->setRotationY(c.startY);
        }
        // Must follow the setters above, since the expected values are worked out from the angles
        // the node has at this moment.
        c.action->startWithTarget(pNode);
        const float expected[2][2] = {{c.midX, c.midY}, {c.endX, c.endY}};
        const float ts[] = {0.5f, 1.0f};
        for (int i = 0; i < 2; ++i)
        {
            c.action->update(ts[i]);
            const float x = c.skew ? pNode->getSkewX() : pNode->getRotationX();
            const float y = c.skew ? pNode->getSkewY() : pNode->getRotationY();
            EXPECT_NEAR(x, expected[i][0], 1e-3f) << "t " << ts[i];
            EXPECT_NEAR(y, expected[i][1], 1e-3f) << "t " << ts[i];
        }
    }
    endFrame();
}

TEST_F(ActionTest, RotateAndSkewReversesAndCopies)
{
    // An action towards an absolute angle doesn't know where it will start, so it has no reverse
    // and the caller must expect null.
    EXPECT_EQ(ZEMRotateTo::create(1, 10)->reverse(), nullptr);
    EXPECT_EQ(ZEMSkewTo::create(1, 10, 10)->reverse(), nullptr);

    CCNode* pNode = makeNode();
    struct Case
    {
        ZEMActionInterval* action;
        float endRotationX, endRotationY, endSkewX, endSkewY;
    };
    const Case cases[] = {
        {ZEMRotateBy::create(1, 30, 60)->reverse(), -30, -60, 0, 0},
        {ZEMSkewBy::create(1, 30, -15)->reverse(), 0, 0, -30, 15},
    };
    for (const Case& c : cases)
    {
        // Both cases share the node. Without the reset, the -30 and -60 left by the rotation would
        // fail the skew case, which expects a rotation of 0.
        pNode->setRotation(0);
        pNode->setSkewX(0);
        pNode->setSkewY(0);
        EXPECT_FLOAT_EQ(c.action->getDuration(), 1.0f);
        c.action->startWithTarget(pNode);
        c.action->update(1);
        EXPECT_NEAR(pNode->getRotationX(), c.endRotationX, 1e-4f);
        EXPECT_NEAR(pNode->getRotationY(), c.endRotationY, 1e-4f);
        EXPECT_NEAR(pNode->getSkewX(), c.endSkewX, 1e-4f);
        EXPECT_NEAR(pNode->getSkewY(), c.endSkewY, 1e-4f);
    }

    // A copy of a skew-by is a skew-by with the same changes.
    CCObject* pCopy = ZEMSkewBy::create(2, 5, 6)->copy();
    // The dynamic cast fails if copy() hands back an object of another class.
    ZEMSkewBy* pSkewCopy = dynamic_cast<ZEMSkewBy*>(pCopy);
    ASSERT_NE(pSkewCopy, nullptr);
    EXPECT_FLOAT_EQ(pSkewCopy->getDuration(), 2.0f);
    // Starting from 1 rather than 0 shows that the copy adds its change: 1 + 5 = 6 and 1 + 6 = 7.
    pNode->setSkewX(1);
    pNode->setSkewY(1);
    pSkewCopy->startWithTarget(pNode);
    pSkewCopy->update(1);
    EXPECT_FLOAT_EQ(pNode->getSkewX(), 6);
    EXPECT_FLOAT_EQ(pNode->getSkewY(), 7);
    // The caller owns what copy() returns and has to release it.
    pCopy->release();

    // Two different angles show that the copy keeps the axes apart.
    ZEMRotateTo* pRotateCopy = static_cast<ZEMRotateTo*>(ZEMRotateTo::create(1, 40, 50)->copy());
    pNode->setRotation(0);
    pRotateCopy->startWithTarget(pNode);
    pRotateCopy->update(1);
    EXPECT_FLOAT_EQ(pNode->getRotationX(), 40);
    EXPECT_FLOAT_EQ(pNode->getRotationY(), 50);
    pRotateCopy->release();
    endFrame();
}
