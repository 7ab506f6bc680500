/*
 * Checks how CTools cuts textures into animations and menu buttons, and how a button finds the
 * object that handles its press. The tests build plain textures in memory, pass them to the static
 * builders and read back the rectangles of the resulting frames. Bad arguments and missing files
 * are tested through null results and recorded message boxes. Objects come from autorelease
 * factories, so a test releases by hand only a reference it asked for.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "frame/FrameTools.h"

namespace
{

CCTexture2D* makeTexture(unsigned w, unsigned h)
{
    // Four bytes per pixel. The cast comes first so that the multiplication runs in size_t and not
    // in unsigned.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 0x80);
    CCTexture2D* pTexture = new CCTexture2D();
    pTexture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, w, h, CCSize(float(w), float(h)));
    // The caller does not own the result; whatever needs the texture for longer must retain it.
    pTexture->autorelease();
    return pTexture;
}

CCRect frameRect(CCAnimation* pAnimation, unsigned i)
{
    // The array holds animation frames that wrap the sprite frames, hence the extra step to reach
    // the rectangle. The cast is unchecked and i must be below the frame count.
    auto* pFrame = static_cast<CCAnimationFrame*>(pAnimation->getFrames()->objectAtIndex(i));
    return pFrame->getSpriteFrame()->getRect();
}

CCRect imageRect(CCNode* pImage)
{
    // Valid only while the button images are sprites, because static_cast does not check the type.
    return static_cast<CCSprite*>(pImage)->getTextureRect();
}

void expectRect(const CCRect& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

// A node whose handler the item must find through its menu.
class Holder : public CCNode
{
public:
    int nHits = 0;
    CCObject* pSender = nullptr;
    void onPress(CCObject* sender)
    {
        ++nHits;
        pSender = sender;
    }
};

} // namespace

// A cell is 256 / 4 = 64 wide and 128 / 2 = 64 high. Frames run along a row before moving down, so
// frame 5 is column 1 of row 1, at (64, 64).
TEST(FrameTools, SheetIsCutRowByRowUpToTheCount)
{
    CCAnimation* pAnimation = CTools::GetAnimation(makeTexture(256, 128), 4, 2, 6, 0.1f, false);
    ASSERT_NE(pAnimation, nullptr);
    ASSERT_EQ(pAnimation->getFrames()->count(), 6u);
    const float expected[6][2] = {{0, 0}, {64, 0}, {128, 0}, {192, 0}, {0, 64}, {64, 64}};
    for (unsigned i = 0; i < 6; ++i)
        expectRect(frameRect(pAnimation, i), expected[i][0], expected[i][1], 64, 64);
    EXPECT_FLOAT_EQ(pAnimation->getDelayPerUnit(), 0.1f);

    // Asking for 20 frames yields 8, because the grid has only 4 * 2 cells.
    EXPECT_EQ(CTools::GetAnimation(makeTexture(256, 128), 4, 2, 20, 0.1f, false)->getFrames()->count(), 8u);
    // A width that does not divide drops the remainder.
    CCAnimation* pOdd = CTools::GetAnimation(makeTexture(100, 10), 3, 1, 3, 0.1f, false);
    // 100 / 3 is cut to 33, so the third frame starts at 66 and ends at 99, leaving the last pixel
    // column out.
    expectRect(frameRect(pOdd, 2), 66, 0, 33, 10);
}

TEST(FrameTools, AnimationBuildersRefuseWhatHasNoFrames)
{
    CCMessageBoxRecorder boxes;
    CCTexture2D* pTexture = makeTexture(64, 64);
    EXPECT_EQ(CTools::GetAnimation(pTexture, 0, 1, 1, 0.1f, false), nullptr);
    EXPECT_EQ(CTools::GetAnimation(pTexture, 1, 0, 1, 0.1f, false), nullptr);
    EXPECT_EQ(CTools::GetAnimation(pTexture, 1, 1, 0, 0.1f, false), nullptr);
    // The cast picks the overload, as a bare nullptr would fit both the texture and the array
    // version.
    EXPECT_EQ(CTools::GetAnimation(static_cast<CCTexture2D*>(nullptr), 1, 1, 1, 0.1f, false), nullptr);
    EXPECT_EQ(CTools::GetAnimation(static_cast<CCArray*>(nullptr), 0.1f, false), nullptr);
    CTools* pTools = CTools::GetInstance();
    // The file is missing here too, yet no box appears: the zero column count is refused before
    // the file matters. An empty path is refused just as quietly.
    EXPECT_EQ(pTools->GetAnimation(std::string("no/such/sheet.png"), 0, 1, 1, 0.1f, false), nullptr);
    EXPECT_EQ(pTools->GetAnimation(std::string(), 1, 1, 1, 0.1f, false), nullptr);
    EXPECT_TRUE(boxes.records().empty());

    // With a usable grid the missing file is what fails, and this time the user is told, with the
    // path in the message.
    EXPECT_EQ(pTools->GetAnimation(std::string("no/such/sheet.png"), 1, 1, 1, 0.1f, false), nullptr);
    EXPECT_EQ(pTools->GetButton(std::string("no/such/button.png"), nullptr), nullptr);
    ASSERT_EQ(boxes.records().size(), 2u);
    EXPECT_EQ(boxes.records()[0].text, "GetAnimation file failed! can not find the file:[no/such/sheet.png]");
    EXPECT_EQ(boxes.records()[1].text, "GetButton file failed! can not find the file:[no/such/button.png]");
    EXPECT_EQ(boxes.records()[1].title, "load file error!");
}

TEST(FrameTools, RetainFlagAddsOneReference)
{
    CCArray* pFrames = CCArray::create();
    pFrames->addObject(CCSpriteFrame::createWithTexture(makeTexture(8, 8), CCRect(0, 0, 8, 8)));
    CCAnimation* pPlain = CTools::GetAnimation(pFrames, 0.2f, false);
    CCAnimation* pKept = CTools::GetAnimation(pFrames, 0.2f, true);
    ASSERT_NE(pPlain, nullptr);
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(pKept->retainCount(), pPlain->retainCount() + 1);
    // Gives back the extra reference that the true flag added; without it the animation would
    // outlive its autorelease pool.
    pKept->release();
}

// The strip is four frames wide, 400 / 4 = 100. Normal, selected and disabled take frames 0, 1 and
// 3, so the frame at x = 200 goes unused.
TEST(FrameTools, ButtonsCutFramesZeroOneAndThree)
{
    CCTexture2D* pTexture = makeTexture(400, 50);
    CCMenuItemSprite* pPlain = CTools::GetButton(pTexture, nullptr);
    ASSERT_NE(pPlain, nullptr);
    expectRect(imageRect(pPlain->getNormalImage()), 0, 0, 100, 50);
    expectRect(imageRect(pPlain->getSelectedImage()), 100, 0, 100, 50);
    ASSERT_NE(pPlain->getDisabledImage(), nullptr);
    expectRect(imageRect(pPlain->getDisabledImage()), 300, 0, 100, 50);

    // The rectangle version cuts inside the given area: the frame width is 400 / 4 = 100 and the
    // origin is added, so the selected image starts at 10 + 100 = 110. It sets no disabled image.
    CCMenuItemSprite* pInRect = CTools::GetButton(makeTexture(512, 128), CCRect(10, 20, 400, 50), nullptr);
    ASSERT_NE(pInRect, nullptr);
    expectRect(imageRect(pInRect->getNormalImage()), 10, 20, 100, 50);
    expectRect(imageRect(pInRect->getSelectedImage()), 110, 20, 100, 50);
    EXPECT_EQ(pInRect->getDisabledImage(), nullptr);

    EXPECT_EQ(CTools::GetButton(static_cast<CCTexture2D*>(nullptr), nullptr), nullptr);
}

TEST(FrameTools, HandlerRunsOnTheNodeHoldingTheMenu)
{
    // No target object is passed, only the method. The item looks for the target when it is
    // activated, by going from its menu to the menu's parent.
    CCMenuItemSprite* pItem = CTools::GetButton(makeTexture(400, 50), menu_selector(Holder::onPress));
    ASSERT_NE(pItem, nullptr);
    pItem->activate(); // no menu yet: nothing to call
    Holder* pHolder = new Holder();
    pHolder->autorelease();
    CCMenu* pMenu = CCMenu::create();
    pMenu->addChild(pItem);
    pHolder->addChild(pMenu);
    pItem->activate();
    EXPECT_EQ(pHolder->nHits, 1);
    EXPECT_EQ(pHolder->pSender, pItem);
    pItem->setEnabled(false);
    // A disabled item must not call its handler, so the count stays at 1.
    pItem->activate();
    EXPECT_EQ(pHolder->nHits, 1);
}
