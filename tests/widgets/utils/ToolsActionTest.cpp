/*
 * Steps the pop-up bounce by hand and checks the node's scale, visibility and end at each stage.
 */
#include <gtest/gtest.h>

#include "actions/Sequence.h"
#include "engine/CCNode.h"
#include "engine/CCObject.h"
#include "widgets/Tools.h"

TEST(ZEMToolsAction, PopUpBounceSnapsShowsOvershootsAndSettles)
{
    ZEMTools tools;
    CCNode* node = CCNode::create();
    node->retain();
    node->setVisible(false);

    ZEMSequence* bounce = tools.getSBSAction(0.08f);
    ASSERT_NE(bounce, nullptr);
    bounce->retain();
    // 0.001 s for the snap plus three scalings of 0.1 s.
    EXPECT_NEAR(bounce->getDuration(), 0.301f, 1e-5f);

    bounce->startWithTarget(node);
    bounce->step(0.0f); // the first tick starts the clock
    bounce->step(0.001f);
    // With 0.08 the scale snaps to 1 - 0.08, then runs to 1.08, 0.92 and 1.
    EXPECT_NEAR(node->getScaleX(), 0.92f, 1e-3f);
    for (float scale : {1.08f, 0.92f, 1.0f})
    {
        bounce->step(0.1f);
        EXPECT_TRUE(node->isVisible());
        EXPECT_NEAR(node->getScaleX(), scale, 1e-3f);
        EXPECT_NEAR(node->getScaleY(), scale, 1e-3f);
    }
    EXPECT_TRUE(bounce->isDone());

    bounce->release();
    node->release();
    CCAutoreleasePool::sharedPool()->clear();
}
