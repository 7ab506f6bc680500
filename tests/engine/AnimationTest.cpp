/*
 * Checks how animations are built from sprite frames or from frame records, and how a touch keeps
 * its earlier positions. The animation test builds one from each kind of input and compares
 * counts, delays and durations, then copies one to see what the copy shares. The touch test feeds
 * two positions in turn and reads the difference.
 */
#include "EngineFixture.h"

namespace
{
// Makes an opaque white texture, four bytes of 255 per pixel. The size is widened to size_t before
// multiplying, so the product is not computed in 32 bits on a 64-bit build. The caller gets an
// autoreleased object.
CCTexture2D* solidTexture(unsigned int w, unsigned int h)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 255);
    CCTexture2D* t = new CCTexture2D();
    t->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, w, h, CCSize(float(w), float(h)));
    t->autorelease();
    return t;
}
} // namespace

using EngineAnimationTest = EngineTest;

TEST_F(EngineAnimationTest, SpriteFramesBecomeOneUnitRecordsWithOneLoopAndNoRestoreByDefault)
{
    CCTexture2D* t = solidTexture(40, 10);
    CCArray* frames = CCArray::create();
    for (int i = 0; i < 4; ++i)
        frames->addObject(CCSpriteFrame::createWithTexture(t, CCRect(i * 10.0f, 0, 10, 10)));
    frames->addObject(nullptr); // walked past harmlessly
    CCAnimation* a = CCAnimation::createWithSpriteFrames(frames, 0.1f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getLoops(), 1u);
    EXPECT_FALSE(a->getRestoreOriginalFrame());
    // Four frames of one unit each at 0.1 s per unit last 0.4 s; the null entry adds no unit.
    EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 4);
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.1f);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
    ASSERT_EQ(a->getFrames()->count(), 4u);
    CCAnimationFrame* record = static_cast<CCAnimationFrame*>(a->getFrames()->objectAtIndex(2));
    // Index 2 was cut at x = 2 * 10 = 20, which shows that the order is kept.
    EXPECT_TRUE(record->getSpriteFrame()->getRect().equals(CCRect(20, 0, 10, 10)));
    EXPECT_FLOAT_EQ(record->getDelayUnits(), 1);

    // From records with their own units; a copy shares the records, owned by the caller.
    CCAnimationFrame* copyOfRecord = static_cast<CCAnimationFrame*>(record->copy());
    copyOfRecord->setDelayUnits(3);
    copyOfRecord->autorelease();
    // The nullptr ends the argument list and is not an element.
    CCArray* records = CCArray::create(record, copyOfRecord, nullptr);
    CCAnimation* b = CCAnimation::create(records, 0.5f, 2);
    // Units 1 + 3 at 0.5 s each make 2.0 s. The two loops are not counted in.
    EXPECT_FLOAT_EQ(b->getDuration(), 2.0f);
    EXPECT_EQ(b->getLoops(), 2u);
    b->setRestoreOriginalFrame(true);
    CCAnimation* c = static_cast<CCAnimation*>(b->copy());
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_FLOAT_EQ(c->getDuration(), 2.0f);
    EXPECT_TRUE(c->getRestoreOriginalFrame());
    EXPECT_EQ(c->getFrames()->objectAtIndex(1), copyOfRecord);
    c->release();
    EXPECT_EQ(copyOfRecord->getSpriteFrame(), record->getSpriteFrame());

    // Sprite frames given where records are expected count one unit each.
    CCAnimation* fromFrames = CCAnimation::create(frames, 0.25f);
    EXPECT_EQ(fromFrames->getFrames()->count(), 4u);
    EXPECT_FLOAT_EQ(fromFrames->getDuration(), 1.0f);
}

TEST_F(EngineAnimationTest, TouchesReportTheirDeltaAndPreviousLocation)
{
    CCTouch t;
    t.setTouchInfo(0, 10, 20);
    // The first report has no earlier point, so the previous location equals the current one and
    // the delta is zero.
    EXPECT_EQ(t.getDelta(), CCPointZero);
    t.setTouchInfo(0, 15, 18);
    EXPECT_EQ(t.getPreviousLocation(), CCPoint(10, 20));
    // From (10, 20) to (15, 18) is 5 to the right and 2 down; the start location stays at the
    // first report.
    EXPECT_EQ(t.getDelta(), CCPoint(5, -2));
    EXPECT_EQ(t.getStartLocation(), CCPoint(10, 20));
}
