/*
 * Checks actions that change how a node looks: opacity, colour, scale and visibility. Most tests
 * call startWithTarget and then update with a chosen fraction of the duration, which pins down
 * exact values without frame timing; a few go through the manager to cover stepping and stopping.
 * Start values are captured at startWithTarget, so a test sets the node up before that call, and
 * running an action again works from whatever the node shows by then. Opacity and colour end up in
 * bytes, which is why the expected numbers are cut off or wrapped.
 */
#include "ActionTestKit.h"
#include "engine/CCSprite.h"

TEST_F(ActionTest, FadesAndTintsTruncateAndWrapToAByte)
{
    struct Sample
    {
        float t;
        int value; // opacity, or the red channel
    };
    struct Case
    {
        const char* name;
        ZEMActionInterval* action;
        int start; // opacity or red at start
        bool tint;
        // Fed in this order after a single start. Times may go back, as in the fades that end on
        // 0, because the value depends on t and not on the previous update.
        std::vector<Sample> samples;
    };
    // Fade in and fade out ignore the start opacity and run between 0 and 255; halfway is 127.5,
    // cut to 127. Fade to works from the start: 200 + (100 - 200) * 0.25 = 175. Tint by can leave
    // the byte range and wraps: 250 + 10 = 260 becomes 4, and 10 - 20 = -10 becomes 246.
    const Case cases[] = {
        {"fade in", ZEMFadeIn::create(1), 200, false, {{0.5f, 127}, {1, 255}, {0, 0}}},
        {"fade out", ZEMFadeOut::create(1), 10, false, {{0.5f, 127}, {1, 0}, {0, 255}}},
        {"fade to down", ZEMFadeTo::create(1, 100), 200, false, {{0.25f, 175}, {0.75f, 125}, {1, 100}}},
        {"fade to up", ZEMFadeTo::create(1, 200), 100, false, {{0.25f, 125}, {1, 200}}},
        {"tint to", ZEMTintTo::create(1, 0, 0, 0), 255, true, {{0.5f, 127}, {1, 0}}},
        {"tint by wraps up", ZEMTintBy::create(1, 10, 0, 0), 250, true, {{0.5f, 255}, {1, 4}}},
        {"tint by wraps down", ZEMTintBy::create(1, -20, 0, 0), 10, true, {{0.5f, 0}, {1, 246}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCSprite* pSprite = makeNode<CCSprite>();
        pSprite->setOpacity(static_cast<GLubyte>(c.start));
        pSprite->setColor(ccc3(static_cast<GLubyte>(c.start), 1, 2));
        c.action->startWithTarget(pSprite);
        for (const Sample& s : c.samples)
        {
            SCOPED_TRACE(s.t);
            c.action->update(s.t);
            EXPECT_EQ(c.tint ? pSprite->getColor().r : pSprite->getOpacity(), s.value);
        }
    }
    // Placed after the loop because the table's autoreleased actions are needed until the last
    // case has run.
    endFrame();
}

TEST_F(ActionTest, TintChangesEveryChannel)
{
    CCSprite* pSprite = makeNode<CCSprite>();
    pSprite->setColor(ccc3(10, 20, 30));
    ZEMTintBy* pBy = ZEMTintBy::create(1, 100, -10, 5);
    pBy->startWithTarget(pSprite);
    pBy->update(1);
    EXPECT_TRUE(ccc3BEqual(pSprite->getColor(), ccc3(110, 10, 35)));

    ZEMTintTo* pTo = ZEMTintTo::create(1, 0, 100, 200);
    pTo->startWithTarget(pSprite);
    pTo->update(0.5f);
    // The tint starts from the colour the previous one left, (110, 10, 35). Halfway to (0, 100,
    // 200) that gives 55, 55 and 117.5, which is cut to 117.
    EXPECT_TRUE(ccc3BEqual(pSprite->getColor(), ccc3(55, 55, 117)));
    endFrame();
}

TEST_F(ActionTest, FadeAndTintLeaveNodesWithoutColourAlone)
{
    // A plain CCNode has no opacity or colour to set, so the actions have to run out their time on
    // it without effect.
    CCNode* pNode = makeNode();
    for (ZEMActionInterval* pAction :
         std::vector<ZEMActionInterval*>{ZEMFadeIn::create(1), ZEMFadeOut::create(1), ZEMFadeTo::create(1, 3),
                                         ZEMTintTo::create(1, 1, 2, 3), ZEMTintBy::create(1, 1, 2, 3)})
    {
        pNode->runAction(pAction);
    }
    // The first tick starts the clock at zero whatever its length. The next two add up to 1.1 s,
    // past the 1 s duration.
    tick(0);
    tick(0.5f);
    tick(0.6f);
    EXPECT_EQ(running(pNode), 0u);
    endFrame();
}

TEST_F(ActionTest, OpacityAndColourReverses)
{
    // Going to an absolute value has no reverse and yields null, so a caller must check before
    // chaining on the result.
    EXPECT_EQ(ZEMFadeTo::create(1, 5)->reverse(), nullptr);
    EXPECT_EQ(ZEMTintTo::create(1, 1, 2, 3)->reverse(), nullptr);
    EXPECT_NE(dynamic_cast<ZEMFadeOut*>(ZEMFadeIn::create(2)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ZEMFadeIn*>(ZEMFadeOut::create(2)->reverse()), nullptr);
    EXPECT_FLOAT_EQ(ZEMFadeIn::create(2)->reverse()->getDuration(), 2.0f);

    CCSprite* pSprite = makeNode<CCSprite>();
    pSprite->setColor(ccc3(100, 100, 100));
    ZEMActionInterval* pBack = ZEMTintBy::create(1, 10, -20, 30)->reverse();
    pBack->startWithTarget(pSprite);
    pBack->update(1);
    // The reverse negates each channel's change: 100 - 10, 100 + 20 and 100 - 30.
    EXPECT_TRUE(ccc3BEqual(pSprite->getColor(), ccc3(90, 120, 70)));

    // A copy fades exactly like its original when started on the same node.
    ZEMFadeTo* pFade = ZEMFadeTo::create(1, 50);
    ZEMActionInterval* pCopy = static_cast<ZEMActionInterval*>(pFade->copy());
    for (ZEMActionInterval* pRun : {static_cast<ZEMActionInterval*>(pFade), pCopy})
    {
        // Both runs need the same start, since the fade reads the opacity when it starts: 250 +
        // (50 - 250) * 0.5 = 150.
        pSprite->setOpacity(250);
        pRun->startWithTarget(pSprite);
        pRun->update(0.5f);
        EXPECT_EQ(pSprite->getOpacity(), 150);
    }
    pCopy->release();
    endFrame();
}

TEST_F(ActionTest, ScaleSetsXThenYFromTheScaleAtStart)
{
    struct Case
    {
        const char* name;
        ZEMActionInterval* action;
        float startX, startY;
        float endX, endY;
    };
    // Scale to ends on the given factors, while scale by multiplies each axis by its own start: 1
    // * 2 = 2 and 0.5 * 3 = 1.5. A single factor applies to both axes.
    const Case cases[] = {
        {"to one factor", ZEMScaleTo::create(1, 2), 1, 0.5f, 2, 2},
        {"to two factors", ZEMScaleTo::create(1, 3, 4), 1, 1, 3, 4},
        {"by two factors", ZEMScaleBy::create(1, 2, 3), 1, 0.5f, 2, 1.5f},
        {"by one factor", ZEMScaleBy::create(1, 2), 0.5f, 3, 1, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* pNode = makeNode();
        pNode->setScaleX(c.startX);
        pNode->setScaleY(c.startY);
        pNode->runAction(c.action);
        // Four frames, because the first starts the clock; the other three cover 1.5 s of a 1 s
        // action.
        for (int i = 0; i < 4; ++i)
        {
            tick(0.5f);
        }
        EXPECT_FLOAT_EQ(pNode->getScaleX(), c.endX);
        EXPECT_FLOAT_EQ(pNode->getScaleY(), c.endY);
    }

    EXPECT_EQ(ZEMScaleTo::create(1, 2)->reverse(), nullptr);
    ZEMActionInterval* pBack = ZEMScaleBy::create(1, 2, 3)->reverse();
    CCNode* pNode = makeNode();
    pNode->setScaleX(2);
    pNode->setScaleY(1.5f);
    pBack->startWithTarget(pNode);
    pBack->update(1);
    // Reversing divides by the factors: 2 / 2 = 1 and 1.5 / 3 = 0.5.
    EXPECT_FLOAT_EQ(pNode->getScaleX(), 1);
    EXPECT_FLOAT_EQ(pNode->getScaleY(), 0.5f);

    // A second run of a scale-by multiplies again; a copy behaves the same.
    ZEMScaleBy* pTwice = ZEMScaleBy::create(1, 2);
    ZEMActionInterval* pCopy = static_cast<ZEMActionInterval*>(pTwice->copy());
    pNode->setScale(1);
    // The second run starts from the scale the first left: 1 * 2 = 2, then 2 * 2 = 4.
    for (ZEMActionInterval* pRun : {static_cast<ZEMActionInterval*>(pTwice), pCopy})
    {
        pRun->startWithTarget(pNode);
        pRun->update(1);
    }
    EXPECT_FLOAT_EQ(pNode->getScaleX(), 4);
    pCopy->release();
    endFrame();
}

TEST_F(ActionTest, BlinkHidesFirstHalfOfEachSliceAndRestoresAtStop)
{
    struct Sample
    {
        float t;
        bool visible;
    };
    // Two blinks in one unit of time make slices of 0.5. The node shows when the time into its
    // slice is greater than 0.25: exactly 0.25 is still hidden, 0.3 is visible, 0.5 opens the next
    // slice hidden, and 0.8 is 0.3 into it.
    const Sample samples[] = {{0, false},    {0.25f, false}, {0.3f, true}, {0.49f, true},
                              {0.5f, false}, {0.75f, false}, {0.8f, true}};
    for (bool visibleAtStart : {true, false})
    {
        SCOPED_TRACE(visibleAtStart);
        CCNode* pNode = makeNode();
        pNode->setVisible(visibleAtStart);
        ZEMBlink* pBlink = ZEMBlink::create(1, 2);
        pBlink->startWithTarget(pNode);
        for (const Sample& s : samples)
        {
            pBlink->update(s.t);
            EXPECT_EQ(pNode->isVisible(), s.visible) << "t " << s.t;
        }
        pBlink->stop();
        // The visibility seen at start comes back, even for a node that was hidden then and that
        // the last sample left visible.
        EXPECT_EQ(pNode->isVisible(), visibleAtStart);
    }

    // Through the manager: the last tick changes nothing, the stop restores.
    CCNode* pNode = makeNode();
    pNode->setVisible(true);
    pNode->runAction(ZEMBlink::create(1, 0)); // no blinks: hidden all along
    // The first frame starts the clock, so the action stands at 0, 0.5 and 0.75 s after these. The
    // 0.25 s tick below completes the second, and the manager then stops the blink.
    const float dts[] = {0, 0.5f, 0.25f};
    for (float dt : dts)
    {
        tick(dt);
        EXPECT_FALSE(pNode->isVisible());
    }
    tick(0.25f);
    EXPECT_EQ(running(pNode), 0u);
    EXPECT_TRUE(pNode->isVisible());

    ZEMBlink* pBack = static_cast<ZEMBlink*>(ZEMBlink::create(3, 4)->reverse());
    EXPECT_FLOAT_EQ(pBack->getDuration(), 3.0f);
    endFrame();
}
