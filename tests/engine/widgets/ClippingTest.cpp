#include "WidgetFixture.h"

#include "engine/CCClippingNode.h"
#include "engine/CCDrawNode.h"
#include "engine/CCScale9Sprite.h"

namespace
{

CCDrawNode* RectStencil(float w, float h)
{
    CCDrawNode* stencil = CCDrawNode::create();
    CCPoint rect[] = {CCPoint(0, 0), CCPoint(w, 0), CCPoint(w, h), CCPoint(0, h)};
    // The colours as the chat board writes them: every component 255.0.
    ccColor4F white{255, 255, 255, 255};
    stencil->drawPolygon(rect, 4, white, 1, white);
    return stencil;
}

CCLayerColor* Red(float w, float h)
{
    CCLayerColor* layer = CCLayerColor::create(ccc4(255, 0, 0, 255), w, h);
    return layer;
}

} // namespace

using ClippingTest = WidgetTest;

TEST_F(ClippingTest, ChildIsCutAtTheStencilsEdge)
{
    CCClippingNode* clip = CCClippingNode::create();
    clip->setAnchorPoint(CCPoint(0, 0));
    clip->setPosition(CCPoint(100, 50));
    clip->setStencil(RectStencil(120, 80));
    clip->addChild(Red(300, 300));
    scene->addChild(clip);
    frame();
    grab();
    Box ink = inkBox();
    EXPECT_EQ(100, ink.x0);
    EXPECT_EQ(219, ink.x1);
    EXPECT_EQ(50, ink.y0);
    EXPECT_EQ(129, ink.y1);
    EXPECT_EQ(255, at(150, 100).r);

    // A new stencil shape takes effect on the next frame.
    CCDrawNode* smaller = RectStencil(40, 40);
    clip->setStencil(smaller);
    frame();
    grab();
    EXPECT_EQ(139, inkBox().x1);
    EXPECT_EQ(89, inkBox().y1);
}

TEST_F(ClippingTest, NestedClipsDrawInTheirIntersectionAndRestoreTheOuterClip)
{
    CCClippingNode* outer = CCClippingNode::create(RectStencil(100, 100));
    outer->setPosition(CCPoint(50, 50));
    CCClippingNode* inner = CCClippingNode::create(RectStencil(100, 100));
    inner->setPosition(CCPoint(60, 60)); // in the outer clip's space
    inner->addChild(Red(300, 300));
    outer->addChild(inner);
    CCLayerColor* sibling = Red(20, 20); // after the inner clip, still inside the outer one
    sibling->setPosition(CCPoint(0, 0));
    outer->addChild(sibling);
    scene->addChild(outer);
    frame();
    grab();
    EXPECT_TRUE(lit(115, 115));  // both clips
    EXPECT_FALSE(lit(155, 155)); // inner only
    EXPECT_FALSE(lit(105, 105)); // outer only
    EXPECT_TRUE(lit(55, 55));    // the sibling, clipped by the outer clip alone
}

TEST_F(ClippingTest, DrawNodeFillsConvexPolygons)
{
    CCDrawNode* shape = CCDrawNode::create();
    CCPoint triangle[] = {CCPoint(0, 0), CCPoint(100, 0), CCPoint(0, 100)};
    shape->drawPolygon(triangle, 3, ccColor4F{0, 1, 0, 1}, 0, ccColor4F{0, 0, 0, 0});
    shape->setPosition(CCPoint(100, 100));
    scene->addChild(shape);
    frame();
    grab();
    EXPECT_GT(at(110, 110).g, 200);
    EXPECT_LT(at(190, 190).g, 50) << "the far half of the square stays empty";
    EXPECT_TRUE(CCRect(0, 0, 100, 100).equals(shape->getShapesBoundingBox()));
}

using Scale9Test = WidgetTest;

// A 30 x 40 image: caps of 10 at the left, right and bottom and 20 at the top, the
// four corners in their own colours, edges grey, centre white.
TEST_F(Scale9Test, CornersKeepTheirSizeWhileEdgesAndCentreStretch)
{
    std::string file = writeImage("box.png", 30, 40,
                                  [](int x, int y)
                                  {
                                      bool left = x < 10, right = x >= 20, top = y < 20, bottom = y >= 30;
                                      if (top && left)
                                          return ccc4(255, 0, 0, 255);
                                      if (top && right)
                                          return ccc4(0, 255, 0, 255);
                                      if (bottom && left)
                                          return ccc4(0, 0, 255, 255);
                                      if (bottom && right)
                                          return ccc4(255, 255, 0, 255);
                                      if (!left && !right && !top && !bottom)
                                          return ccc4(255, 255, 255, 255);
                                      return ccc4(128, 128, 128, 255);
                                  });
    // Left 10, bottom 10, a 10 x 10 middle: the top cap is what is left, 20.
    CCScale9Sprite* box = CCScale9Sprite::create(file.c_str(), CCRect(0, 0, 30, 40), CCRect(10, 10, 10, 10));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(CCSize(30, 40), box->getOriginalSize());
    EXPECT_EQ(20, box->getInsetTop());
    EXPECT_EQ(10, box->getInsetBottom());
    box->setContentSize(CCSize(200, 100));
    EXPECT_TRUE(CCRect(10, 10, 10, 10).equals(box->getCapInsets())) << "the centre rectangle is the image's";
    box->setAnchorPoint(CCPoint(0, 0));
    box->setPosition(CCPoint(100, 100)); // covers x 100..299, y 100..199
    scene->addChild(box);
    frame();
    grab();
    struct Probe
    {
        int x, y, r, g, b;
    } probes[] = {
        {105, 195, 255, 0, 0},     // top left corner
        {109, 180, 255, 0, 0},     // ... down to its 20-pixel cap
        {294, 185, 0, 255, 0},     // top right
        {105, 104, 0, 0, 255},     // bottom left
        {105, 109, 0, 0, 255},     // ... up to its 10-pixel cap
        {294, 104, 255, 255, 0},   // bottom right
        {111, 195, 128, 128, 128}, // just past a corner: the stretched top edge
        {105, 150, 128, 128, 128}, // left edge
        {105, 112, 128, 128, 128}, // ... just above the bottom cap
        {200, 150, 255, 255, 255}, // centre
    };
    for (const Probe& p : probes)
    {
        Pixel px = at(p.x, p.y);
        EXPECT_EQ(p.r, px.r) << p.x << "," << p.y;
        EXPECT_EQ(p.g, px.g) << p.x << "," << p.y;
        EXPECT_EQ(p.b, px.b) << p.x << "," << p.y;
    }
}

TEST_F(Scale9Test, MissingImageOrRectangleOutsideItGivesNull)
{
    std::string file = writeImage("small.png", 20, 20, [](int, int) { return ccc4(1, 2, 3, 255); });
    EXPECT_EQ(nullptr, CCScale9Sprite::create((dir + "absent.png").c_str(), CCRectZero, CCRectZero));
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, CCScale9Sprite::create(file.c_str(), CCRect(0, 0, 40, 20), CCRectZero));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("outside the 20x20 texture"))
        << "the refusal is reported";
    CCScale9Sprite* whole = CCScale9Sprite::create(file.c_str(), CCRectZero, CCRectZero);
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(CCSize(20, 20), whole->getContentSize());
}

// At any place, fractions included, a sprite keeps its rows and columns, sprites side by
// side neither leave a gap nor overlap, and a clip covers the pixels a sprite of its
// rectangle covers.
TEST_F(ClippingTest, EdgesAreRoundedTheSameWayAtEveryPlace)
{
    const std::string image = writeImage("bar.png", 10, 24, [](int, int) { return ccc4(255, 255, 255, 255); });
    const CCPoint places[] = {{40, 117.519997f}, {40.5f, 117.5f}, {41.49f, 60.2f}, {12.7f, 33.9f}, {100, 100}};
    for (const CCPoint& p : places)
    {
        SCOPED_TRACE("at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        CCNode* holder = CCNode::create();
        scene->addChild(holder);
        for (int i = 0; i < 3; ++i)
        {
            CCSprite* sprite = CCSprite::create(image.c_str());
            ASSERT_NE(nullptr, sprite);
            sprite->setAnchorPoint(CCPoint(0, 0));
            sprite->setPosition(CCPoint(p.x + 10 * i, p.y));
            holder->addChild(sprite);
        }
        frame();
        grab();
        Box ink = inkBox();
        EXPECT_EQ(30, ink.width());
        EXPECT_EQ(24, ink.height());
        for (int x = ink.x0; x <= ink.x1; ++x)
            EXPECT_TRUE(lit(x, ink.y0 + 12)) << "column " << x << " is a gap";
        holder->removeFromParentAndCleanup(true);

        CCClippingNode* clip = CCClippingNode::create();
        clip->setAnchorPoint(CCPoint(0, 0));
        clip->setPosition(p);
        clip->setStencil(RectStencil(30, 24));
        CCLayerColor* red = Red(300, 300);
        red->setPosition(CCPoint(-100, -100));
        clip->addChild(red);
        scene->addChild(clip);
        frame();
        grab();
        Box cut = inkBox();
        EXPECT_EQ(ink.x0, cut.x0);
        EXPECT_EQ(ink.y0, cut.y0);
        EXPECT_EQ(ink.x1, cut.x1);
        EXPECT_EQ(ink.y1, cut.y1);
        clip->removeFromParentAndCleanup(true);
    }
}
