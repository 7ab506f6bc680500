/*
 * Runs actions that finish in a single step on nodes and reads the result back: visibility, sprite
 * flips, placement and removal from a parent. An action is handed to the node with runAction and
 * does nothing until tick lets the manager step it. Reverses are checked by running them or by
 * their type, since some give the opposite action and others a plain copy. Each test ends its work
 * with endFrame, after which autoreleased actions must not be touched.
 */
#include <typeinfo>

#include "ActionTestKit.h"
#include "engine/CCSprite.h"

TEST_F(ActionTest, InstantActionRunAloneActsOnceInOneTick)
{
    struct Case
    {
        const char* name;
        // A factory instead of a ready action: endFrame runs in each pass of the loop, so an
        // autoreleased action made up front in the table would not last until the later cases.
        CCFiniteTimeAction* (*make)();
        bool visibleBefore;
        bool visibleAfter;
    };
    const Case cases[] = {
        {"show", [] { return static_cast<CCFiniteTimeAction*>(ZEMShow::create()); }, false, true},
        {"hide", [] { return static_cast<CCFiniteTimeAction*>(ZEMHide::create()); }, true, false},
        {"toggle on", [] { return static_cast<CCFiniteTimeAction*>(ZEMChangeVisable::create()); }, false, true},
        {"toggle off", [] { return static_cast<CCFiniteTimeAction*>(ZEMChangeVisable::create()); }, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* pNode = makeNode();
        pNode->setVisible(c.visibleBefore);
        pNode->runAction(c.make());
        EXPECT_EQ(pNode->isVisible(), c.visibleBefore) << "acts in its step, not at start";
        tick(0.5f);
        EXPECT_EQ(pNode->isVisible(), c.visibleAfter);
        EXPECT_EQ(running(pNode), 0u);
        endFrame();
    }
}

TEST_F(ActionTest, InstantReversesAreFixedOrCopies)
{
    CCSprite* pSprite = makeNode<CCSprite>();

    // Show and hide reverse to each other whatever the node showed before.
    EXPECT_EQ(typeid(*ZEMShow::create()->reverse()), typeid(ZEMHide));
    EXPECT_EQ(typeid(*ZEMHide::create()->reverse()), typeid(ZEMShow));

    // A toggle followed by its reverse restores the visibility.
    pSprite->setVisible(true);
    ZEMChangeVisable* pToggle = ZEMChangeVisable::create();
    CCFiniteTimeAction* pToggleBack = pToggle->reverse();
    // Both toggles go into one sequence, so the reverse has to be an object of its own. From
    // visible, the first hides the node and the second shows it again.
    ASSERT_NE(pToggleBack, pToggle);
    pSprite->runAction(ZEMSequence::create(pToggle, pToggleBack, nullptr));
    tick(0);
    tick(0);
    EXPECT_TRUE(pSprite->isVisible());

    // FlipX(true) reverses to FlipX(false) whatever the sprite's flip was.
    pSprite->setFlipX(false);
    pSprite->runAction(ZEMFlipX::create(true)->reverse());
    tick(0);
    EXPECT_FALSE(pSprite->isFlipX());
    pSprite->runAction(ZEMFlipX::create(true));
    // Reversing twice gives the first value back: true, then false, then true.
    pSprite->runAction(ZEMFlipY::create(true)->reverse()->reverse());
    tick(0);
    EXPECT_TRUE(pSprite->isFlipX());
    EXPECT_TRUE(pSprite->isFlipY());

    // Placement reverses to the same placement, not to the earlier position.
    pSprite->setPosition(CCPoint(1, 2));
    pSprite->runAction(ZEMSetPosition::create(CCPoint(30, 40))->reverse());
    tick(0);
    EXPECT_EQ(pSprite->getPosition(), CCPoint(30, 40));
    endFrame();
}

TEST_F(ActionTest, RemoveSelfTakesNodeOutOfParentAndReverseRemovesAgain)
{
    for (bool cleanup : {true, false})
    {
        SCOPED_TRACE(cleanup);
        CCNode* pParent = makeNode();
        CCNode* pChild = CCNode::create();
        pParent->addChild(pChild);
        // Removal drops the parent's reference, so without this one the reads below could hit a
        // freed node.
        pChild->retain(); // to look at it afterwards
        pChild->setActionManager(m_pManager);
        // A node that has not entered the scene gets its actions added paused, and tick would then
        // not step them.
        pChild->onEnter();

        ZEMRemoveSelf* pRemove = ZEMRemoveSelf::create(cleanup);
        CCFiniteTimeAction* pAgain = pRemove->reverse();
        ASSERT_NE(dynamic_cast<ZEMRemoveSelf*>(pAgain), nullptr);
        ASSERT_NE(pAgain, pRemove);

        // The node removes itself while another of its actions is still due.
        pChild->runAction(ZEMSequence::create(pRemove, ZEMDelayTime::create(1), nullptr));
        tick(0);
        EXPECT_EQ(pChild->getParent(), nullptr);
        EXPECT_EQ(pParent->getChildrenCount(), 0u);
        // Cleanup stops the node's actions, including the sequence doing the removal. Without
        // cleanup the sequence stays registered, with its 1 s delay still to run.
        EXPECT_EQ(running(pChild), cleanup ? 0u : 1u);

        pChild->stopAllActions();
        pChild->release();
        endFrame();
    }
}
