/*
 * Checks how sprite-sheet animations are cut, owned, played, reversed, copied and loaded. A blank
 * 250 x 100 sheet is cut into a 4 x 2 grid, and since the frames used for playing differ only in
 * their rectangle, comparing the sprite's texture rectangle with theirs tells which frame is
 * showing. Some tests call update directly with a fraction of the duration, while the looping test
 * goes through the private action manager with real frame times. Animations not asked to be
 * retained live until endFrame drains the pool, so each test finishes with them before that call.
 */
#include <string>

#include "ActionTestKit.h"
#include "engine/CCAnimation.h"
#include "engine/CCMessageBox.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"

namespace
{

// A blank sheet of the given size, owned by the caller.
CCTexture2D* makeSheet(unsigned int w, unsigned int h)
{
    std::vector<unsigned char> pixels(w * h * 4, 0);
    CCTexture2D* pTexture = new CCTexture2D();
    pTexture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, w, h, CCSize(float(w), float(h)));
    return pTexture;
}

// The rectangle serves as the frame's identity: it is compared with the expected grid cell or with
// what a sprite shows.
CCRect frameRect(CCAnimation* pAnimation, unsigned int i)
{
    return static_cast<CCAnimationFrame*>(pAnimation->getFrames()->objectAtIndex(i))->getSpriteFrame()->getRect();
}

// Which frame of the animation the sprite shows, -1 for none of them.
int shownFrame(CCSprite* pSprite, CCAnimation* pAnimation)
{
    // The first match wins, so the answer is unambiguous only while the frames have different
    // rectangles.
    for (unsigned int i = 0; i < pAnimation->getFrames()->count(); ++i)
    {
        if (pSprite->getTextureRect().equals(frameRect(pAnimation, i)))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

// Adds one sheet per test, shared by the animations and the sprites cut from it.
class AnimationTest : public ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        m_pSheet = makeSheet(250, 100);
    }
    void TearDown() override
    {
        // The base goes first: it releases the nodes and drains the pool, so sprites and frames
        // drop their hold on the sheet before the test gives up its own reference.
        ActionTest::TearDown();
        m_pSheet->release();
    }

    // The grid ends at x = 248 and this corner reaches 250, so shownFrame gives -1 until an action
    // has set a frame.
    CCSprite* makeSprite()
    {
        // Shows a corner of the sheet that no cell of the 4 x 2 grid covers exactly.
        return makeNode<CCSprite>(CCSprite::createWithTexture(m_pSheet, CCRect(240, 90, 10, 10)));
    }

    CCTexture2D* m_pSheet = nullptr;
};

TEST_F(AnimationTest, GridCutTakesCellsRowByRowAndDropsTheRemainder)
{
    struct Case
    {
        int count;
        unsigned int frames;
    };
    // Asking for 20 frames yields the 8 the grid holds; a smaller count stops the cut early.
    for (const Case& c : {Case{6, 6}, Case{20, 8}, Case{1, 1}})
    {
        SCOPED_TRACE(c.count);
        ZEMAnimation* pAnimation = ZEMAnimation::GetAnimation(m_pSheet, 4, 2, c.count, 0.1f, false);
        ASSERT_NE(pAnimation, nullptr);
        ASSERT_EQ(pAnimation->getFrames()->count(), c.frames);
        // The width is 250 / 4 = 62.5, cut to 62. Frame 5, for example, is column 1 of row 1 and
        // starts at (62, 50).
        for (unsigned int i = 0; i < c.frames; ++i)
        {
            // 250 x 100 in 4 x 2 cells: 62 x 50, the rightmost 2 pixels unused.
            EXPECT_TRUE(frameRect(pAnimation, i).equals(CCRect(float(i % 4 * 62), float(i / 4 * 50), 62, 50)))
                << "frame " << i;
        }
        EXPECT_FLOAT_EQ(pAnimation->getDelayPerUnit(), 0.1f);
    }

    // Each row spoils one argument, zero or negative, and leaves the other two valid, so a null
    // result can be traced to that argument.
    const struct
    {
        int cols, rows, count;
    } refused[] = {{0, 2, 6}, {4, 0, 6}, {4, 2, 0}, {-1, 2, 6}, {4, 2, -3}};
    for (const auto& r : refused)
    {
        EXPECT_EQ(ZEMAnimation::GetAnimation(m_pSheet, r.cols, r.rows, r.count, 0.1f, false), nullptr);
    }
    EXPECT_EQ(ZEMAnimation::GetAnimation(nullptr, 4, 2, 6, 0.1f, false), nullptr);
    EXPECT_EQ(ZEMAnimation::createWithSpriteFrames(nullptr, 0.1f), nullptr);

    // A sheet smaller than the grid still yields frames, of zero size.
    CCTexture2D* pTiny = makeSheet(3, 1);
    // Integer division gives 3 / 4 = 0 and 1 / 2 = 0 for the cell size, yet the count is still
    // honoured.
    ZEMAnimation* pZero = ZEMAnimation::GetAnimation(pTiny, 4, 2, 8, 0.1f, false);
    ASSERT_NE(pZero, nullptr);
    EXPECT_EQ(pZero->getFrames()->count(), 8u);
    endFrame();
    pTiny->release();
}

TEST_F(AnimationTest, RetainedAnimationOutlivesTheFrame)
{
    ZEMAnimation* pKept = ZEMAnimation::GetAnimation(m_pSheet, 4, 2, 8, 0.1f, true);
    ZEMAnimation* pLoose = ZEMAnimation::GetAnimation(m_pSheet, 4, 2, 8, 0.1f, false);
    // One reference belongs to the pool and, with the last argument true, a second one to the
    // caller.
    EXPECT_EQ(pKept->retainCount(), 2u);
    EXPECT_EQ(pLoose->retainCount(), 1u);
    endFrame();
    // Only pKept may be touched here: the pool held the sole reference to pLoose and has just
    // dropped it.
    EXPECT_EQ(pKept->retainCount(), 1u);
    pKept->release();
}

TEST_F(AnimationTest, AnimateShowsTheFrameWhoseTimeHasCome)
{
    ZEMAnimation* pAnimation = ZEMAnimation::GetAnimation(m_pSheet, 4, 2, 4, 0.1f, false);
    ZEMAnimate* pAnimate = ZEMAnimate::create(pAnimation);
    // Four frames of 0.1 s each.
    EXPECT_FLOAT_EQ(pAnimate->getDuration(), 0.4f);
    EXPECT_EQ(pAnimate->getAnimation(), pAnimation);

    CCSprite* pSprite = makeSprite();
    pAnimate->startWithTarget(pSprite);
    // Times are fractions of the whole, so the four frames begin at 0, 0.25, 0.5 and 0.75. The
    // step from 0.2 to 0.6 passes the start of frame 1 and lands on frame 2; 0.74 and 0.76 lie on
    // either side of the last change.
    const struct
    {
        float t;
        int frame;
    } samples[] = {{0, 0}, {0.2f, 0}, {0.6f, 2}, {0.74f, 2}, {0.76f, 3}, {1, 3}};
    for (const auto& s : samples)
    {
        pAnimate->update(s.t);
        EXPECT_EQ(shownFrame(pSprite, pAnimation), s.frame) << "t " << s.t;
    }

    // A jump to the end shows every frame not yet shown and keeps the last.
    pAnimate->startWithTarget(pSprite);
    pAnimate->update(1);
    EXPECT_EQ(shownFrame(pSprite, pAnimation), 3);
    pAnimate->stop();
    EXPECT_EQ(shownFrame(pSprite, pAnimation), 3) << "no restore unless the animation asks";
    endFrame();
}

TEST_F(AnimationTest, AnimateLoopsAndRestoresTheOriginalFrame)
{
    ZEMAnimation* pAnimation = ZEMAnimation::GetAnimation(m_pSheet, 4, 2, 4, 0.1f, false);
    pAnimation->setLoops(3);
    pAnimation->setRestoreOriginalFrame(true);
    ZEMAnimate* pAnimate = ZEMAnimate::create(pAnimation);
    // 3 loops of 4 frames at 0.1 s; the tolerance allows for float rounding.
    EXPECT_NEAR(pAnimate->getDuration(), 1.2f, 1e-6f);

    CCSprite* pSprite = makeSprite();
    pSprite->runAction(pAnimate);
    // The first step after a start does not count its time, so a zero tick uses it up and the
    // ticks below are measured from 0.
    tick(0);
    EXPECT_EQ(shownFrame(pSprite, pAnimation), 0);
    // Frames a little longer than a cell: one cell per tick, three times round.
    const int expected[] = {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    // Tick k ends at 0.105 * k seconds, which stays within cell k for all eleven: the last gives
    // 1.155 s, inside the cell from 1.1 to 1.2, or frame 3 of the third round.
    for (int frame : expected)
    {
        tick(0.105f);
        EXPECT_EQ(shownFrame(pSprite, pAnimation), frame);
    }
    // The twelfth tick reaches 1.26 s, past the 1.2 s duration, so the manager stops the action
    // and the restore happens.
    tick(0.105f);
    EXPECT_EQ(running(pSprite), 0u);
    EXPECT_TRUE(pSprite->getTextureRect().equals(CCRect(240, 90, 10, 10))) << "the stop puts the old frame back";
    endFrame();
}

TEST_F(AnimationTest, AnimateReversesAndCopies)
{
    ZEMAnimation* pAnimation = ZEMAnimation::GetAnimation(m_pSheet, 4, 2, 4, 0.1f, false);
    pAnimation->setLoops(2);
    pAnimation->setRestoreOriginalFrame(true);
    ZEMAnimate* pAnimate = ZEMAnimate::create(pAnimation);

    ZEMAnimate* pReverse = static_cast<ZEMAnimate*>(pAnimate->reverse());
    ASSERT_NE(pReverse, nullptr);
    CCAnimation* pBackwards = pReverse->getAnimation();
    ASSERT_EQ(pBackwards->getFrames()->count(), 4u);
    for (unsigned int i = 0; i < 4; ++i)
    {
        // Backwards frame 0 must be the original frame 3, and so on down to 0.
        EXPECT_TRUE(frameRect(pBackwards, i).equals(frameRect(pAnimation, 3 - i)));
    }
    EXPECT_FLOAT_EQ(pBackwards->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(pBackwards->getLoops(), 2u);
    EXPECT_TRUE(pBackwards->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(pReverse->getDuration(), pAnimate->getDuration());

    CCSprite* pSprite = makeSprite();
    pAnimate->startWithTarget(pSprite);
    // Leaves the original part-way through, to show that the copy starts from its own beginning.
    pAnimate->update(0.3f);
    ZEMAnimate* pCopy = static_cast<ZEMAnimate*>(pAnimate->copy());
    EXPECT_EQ(pCopy->retainCount(), 1u);
    EXPECT_NE(pCopy->getAnimation(), pAnimation);
    pCopy->startWithTarget(pSprite);
    // With two loops the fraction is doubled: 0.1 becomes 0.2 of the first round, still frame 0,
    // and 0.3 becomes 0.6, frame 2. The copy has its own animation, but its rectangles equal the
    // original's, so shownFrame can compare against pAnimation.
    pCopy->update(0.1f);
    EXPECT_EQ(shownFrame(pSprite, pAnimation), 0);
    pCopy->update(0.3f);
    EXPECT_EQ(shownFrame(pSprite, pAnimation), 2);
    pCopy->release();

    EXPECT_EQ(ZEMAnimate::create(nullptr), nullptr);
    endFrame();
}

TEST_F(AnimationTest, HelperLoadsThroughTheCacheAndReportsMissingFiles)
{
    CCMessageBoxRecorder recorder;
    ZEMAnimationHelper* pHelper = ZEMAnimationHelper::GetInstance();
    EXPECT_EQ(ZEMAnimationHelper::GetInstance(), pHelper);

    // Refused quietly.
    EXPECT_EQ(pHelper->GetAnimation("", 4, 2, 6, 0.1f, false), nullptr);
    // The zero count is refused before the absent file is reported, hence no message.
    EXPECT_EQ(pHelper->GetAnimation("nowhere.png", 4, 2, 0, 0.1f, false), nullptr);
    EXPECT_TRUE(recorder.records().empty());

    // A missing file: its own message, once per call.
    for (size_t call = 1; call <= 2; ++call)
    {
        // A failure is not remembered: the second call reports the same path again.
        EXPECT_EQ(pHelper->GetAnimation("no/such/sheet.png", 4, 2, 6, 0.1f, false), nullptr);
        ASSERT_EQ(recorder.records().size(), call);
    }
    EXPECT_EQ(recorder.records()[0].text, "GetAnimation file failed! can not find the file:[no/such/sheet.png]");
    EXPECT_EQ(recorder.records()[0].title, "load file error!");

    // A path too long for the message is cut, never overrun.
    const std::string longPath(400, 'x');
    EXPECT_EQ(pHelper->GetAnimation(longPath, 4, 2, 6, 0.1f, false), nullptr);
    // The uncut text would be 450 characters: 49 before the path, 400 of path and the closing
    // bracket.
    EXPECT_EQ(recorder.records().back().text.size(), 259u);

    // A sheet in the texture cache is cut like the texture itself.
    CCTextureCache::sharedTextureCache()->addTexture(m_pSheet, "actions-test-sheet.png");
    ZEMAnimation* pAnimation = pHelper->GetAnimation("actions-test-sheet.png", 4, 2, 5, 0.2f, true);
    ASSERT_NE(pAnimation, nullptr);
    EXPECT_EQ(pAnimation->getFrames()->count(), 5u);
    EXPECT_TRUE(frameRect(pAnimation, 4).equals(CCRect(0, 50, 62, 50)));
    // Two records from the missing sheet and one from the long path; the cached sheet adds none.
    EXPECT_EQ(recorder.records().size(), 3u);
    // The cache is shared by the whole process, so the entry is taken out again to keep it from
    // later tests.
    CCTextureCache::sharedTextureCache()->removeTextureForKey("actions-test-sheet.png");
    endFrame();
    // Balances the retain requested by the true argument; the pool's reference went in endFrame.
    pAnimation->release();
}

TEST_F(AnimationTest, AnimateSkipsFramesAddedLaterAndRefusesAnUnsetAnimation)
{
    ZEMAnimation* pAnimation = ZEMAnimation::GetAnimation(m_pSheet, 4, 2, 2, 0.1f, false);
    ZEMAnimate* pAnimate = ZEMAnimate::create(pAnimation);
    // A frame added after the action was made has no split time: never shown.
    pAnimation->addSpriteFrame(CCSpriteFrame::createWithTexture(m_pSheet, CCRect(0, 50, 62, 50)));
    CCSprite* pSprite = makeSprite();
    pAnimate->startWithTarget(pSprite);
    pAnimate->update(1);
    // The late frame is grid cell 4, unlike the first two, so shownFrame would return 2 if it had
    // been displayed.
    EXPECT_EQ(shownFrame(pSprite, pAnimation), 1);

    CCAnimation* pUnset = new CCAnimation(); // no frame array yet
    EXPECT_EQ(ZEMAnimate::create(pUnset), nullptr);
    pUnset->release();
    endFrame();
}
