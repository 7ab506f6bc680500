/*
 * Checks the node tree and its geometry: the order of children, refused changes, conversion
 * between node and world space, and drawing of hidden subtrees. Most tests build a small tree,
 * change it and compare the result with values worked out by hand. Sorting, refusal and conversion
 * need no running scene; only the drawing test runs one and steps a frame. Tests that depend on
 * the size of a layer or scene set the view up first.
 */
#include "EngineFixture.h"

#include <cmath>
#include <vector>

using NodeTest = EngineTest;

namespace
{
// Lists the tags in stored order. The child array is dereferenced unchecked, so the parent must
// have one.
std::vector<int> childTags(CCNode* parent)
{
    std::vector<int> tags;
    for (CCObject* o : *parent->getChildren())
        tags.push_back(static_cast<CCNode*>(o)->getTag());
    return tags;
}
} // namespace

TEST_F(NodeTest, ChildrenAreSortedByZThenByArrival)
{
    CCNode* parent = CCNode::create();
    struct Add
    {
        int z;
        int tag;
    } adds[] = {{0, 1}, {-1, 2}, {0, 3}, {5, 4}, {-1, 5}, {0, 6}};
    for (const Add& a : adds)
        parent->addChild(CCNode::create(), a.z, a.tag);
    // Tags 2 and 5 have z -1, then 1, 3 and 6 have z 0 in the order they were added, and 4 has z
    // 5.
    EXPECT_EQ(childTags(parent), (std::vector<int>{2, 5, 1, 3, 6, 4}));

    // A reordered child arrives anew among its new equals.
    parent->reorderChild(parent->getChildByTag(1), 0);
    // The z was 0 before and after, yet tag 1 moves behind 3 and 6.
    EXPECT_EQ(childTags(parent), (std::vector<int>{2, 5, 3, 6, 1, 4}));
    parent->getChildByTag(4)->setZOrder(-1);
    // Setting the z on the child itself sorts the parent's list as well: tag 4 goes behind 2 and
    // 5, the older children at -1.
    EXPECT_EQ(childTags(parent), (std::vector<int>{2, 5, 4, 3, 6, 1}));
}

TEST_F(NodeTest, BadTreeChangesAreRefusedAndLeaveTheTreeAsItWas)
{
    // These nodes are held only by the autorelease pool, which is enough because the test steps no
    // frame.
    CCNode* a = CCNode::create();
    CCNode* b = CCNode::create();
    CCNode* child = CCNode::create();
    a->addChild(child);
    a->addChild(nullptr);
    b->addChild(child);          // already has a parent
    a->addChild(child);          // added twice
    child->addChild(a);          // a cycle
    b->removeChild(child, true); // not b's child
    b->removeChild(nullptr, true);
    // A count of one shows that the second add made no duplicate and that the removal through the
    // wrong parent took nothing away.
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, WorldConversionAppliesPositionAnchorScaleRotationAndSkew)
{
    struct Case
    {
        const char* what;
        CCPoint position;
        CCPoint anchor;
        float scaleX, scaleY, rotation, skewX, skewY;
        // The same point in both spaces; each row is checked in both directions.
        CCPoint local;
        CCPoint world;
    } cases[] = {
        {"position only", {100, 50}, {0, 0}, 1, 1, 0, 0, 0, {10, 0}, {110, 50}},
        {"anchor at centre", {100, 50}, {0.5f, 0.5f}, 1, 1, 0, 0, 0, {0, 0}, {80, 30}},
        {"separate scales about the anchor", {100, 50}, {0.5f, 0.5f}, 2, 3, 0, 0, 0, {40, 40}, {140, 110}},
        {"90 degrees clockwise", {0, 0}, {0, 0}, 1, 1, 90, 0, 0, {10, 0}, {0, -10}},
        {"skew x shears x by y", {0, 0}, {0, 0}, 1, 1, 0, 45, 0, {0, 10}, {10, 10}},
        {"skew y shears y by x", {0, 0}, {0, 0}, 1, 1, 0, 0, 45, {10, 0}, {10, 10}},
    };
    for (const Case& c : cases)
    {
        CCNode* n = CCNode::create();
        // The anchor is a fraction of this size: 0.5 puts it at (20, 20). For separate scales, the
        // corner (40, 40) lies 20 beyond it on each axis and lands at 100 + 2 * 20 = 140 and 50 +
        // 3 * 20 = 110.
        n->setContentSize(CCSize(40, 40));
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->setSkewX(c.skewX);
        n->setSkewY(c.skewY);
        const CCPoint w = n->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-3) << c.what;
        EXPECT_NEAR(w.y, c.world.y, 1e-3) << c.what;
        // The way back needs the inverse of the whole transform, so a wrong order of its parts
        // shows here too.
        const CCPoint back = n->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.what;
        EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.what;
    }
}

TEST_F(NodeTest, ParentsTransformsComposeAndTouchesConvertIntoNodeSpace)
{
    useView(200, 100);
    CCScene* scene = CCScene::create();
    scene->setPosition(3, -30);
    CCNode* parent = CCNode::create();
    parent->setPosition(50, 50);
    parent->setScale(2);
    CCSprite* child = CCSprite::create();
    child->setContentSize(CCSize(10, 10)); // anchor (0.5, 0.5) by default for sprites
    child->setPosition(5, 5);
    scene->addChild(parent);
    parent->addChild(child);

    EXPECT_EQ(child->getAnchorPoint(), CCPoint(0.5f, 0.5f));
    CCTouch touch;
    // In the parent the corner is at 5 - 0.5 * 10 = 0, which the scale of 2 leaves at 0. Adding
    // the parent's (50, 50) and the scene's (3, -30) gives (53, 20).
    touch.setTouchInfo(0, 53 + 0, 20 + 0); // the world point of the child's bottom-left corner
    const CCPoint local = child->convertTouchToNodeSpace(&touch);
    EXPECT_NEAR(local.x, 0, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);
    const CCRect box = child->boundingBox();
    // The box is in the parent's space, so neither the parent's scale nor the offsets above show
    // in it.
    EXPECT_TRUE(box.equals(CCRect(0, 0, 10, 10)));
}

TEST_F(NodeTest, LayersIgnoreTheAnchorForPositionButScaleAboutTheirCentre)
{
    // Set before the layer is created, because the layer takes its size from it.
    useView(200, 100);
    CCLayer* layer = CCLayer::create();
    EXPECT_EQ(layer->getContentSize(), CCSize(200, 100));
    EXPECT_EQ(layer->convertToWorldSpace(CCPointZero), CCPointZero);
    layer->setScale(0.5f);
    const CCPoint centre = layer->convertToWorldSpace(CCPoint(100, 50));
    EXPECT_NEAR(centre.x, 100, 1e-4);
    EXPECT_NEAR(centre.y, 50, 1e-4);
    const CCPoint corner = layer->convertToWorldSpace(CCPointZero);
    // The centre (100, 50) stays fixed and the corner moves half the way towards it: 100 - 50 = 50
    // and 50 - 25 = 25.
    EXPECT_NEAR(corner.x, 50, 1e-4);
    EXPECT_NEAR(corner.y, 25, 1e-4);
}

TEST_F(NodeTest, AHiddenNodeHidesItsSubtreeWhenDrawn)
{
    struct Counting : CCNode
    {
        int draws = 0;
        // Counts its own draws; a child of a hidden parent must not get this call.
        void draw() override { ++draws; }
    };
    CCScene* scene = CCScene::create();
    Counting* parent = new Counting();
    parent->autorelease();
    Counting* child = new Counting();
    child->autorelease();
    scene->addChild(parent);
    parent->addChild(child);
    run(scene);
    // The frame inside run() may have drawn the child already, so the test compares with this
    // count and not with zero.
    const int before = child->draws;
    parent->setVisible(false);
    director->stepFrame(0.1f);
    EXPECT_EQ(child->draws, before);
    EXPECT_TRUE(child->isVisible()); // the node's own flag
}
