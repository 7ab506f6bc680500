/*
 * Checks how the toolkit's sprites, buttons and labels are built and what happens when they cannot
 * be. A builder given the name of a missing file returns null and shows one message, recorded in
 * boxes, while a null texture or an empty name returns null without a message. The remaining tests
 * build a widget and read its rectangle, position, scale or alignment back.
 */
#include "ToolkitFixture.h"

#include <functional>

#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/CheckBox.h"
#include "widgets/Font.h"
#include "widgets/NumberFont.h"
#include "widgets/Sprite.h"

using SpriteTest = ToolkitTest;

TEST_F(SpriteTest, BuildersOfMissingFilesTellTheUserAndYieldNull)
{
    struct Case
    {
        const char* what;
        // The builders return different widget types, so each is reduced to whether it returned
        // anything.
        std::function<bool(const std::string&)> build; // true when a widget came back
    } cases[] = {
        {"sprite", [](const std::string& f) { return ZEMSprite::createEx(f, false) != nullptr; }},
        {"sprite part",
         [](const std::string& f) { return ZEMSprite::createEx(f, false, CCRect(0, 0, 4, 4)) != nullptr; }},
        {"button", [](const std::string& f)
         { return ZEMButtonHelper::GetInstance()->GetButton(f, nullptr, nullptr, false) != nullptr; }},
        {"button part",
         [](const std::string& f) {
             return ZEMButtonHelper::GetInstance()->GetButton(f, CCRect(0, 0, 8, 8), nullptr, nullptr, false) !=
                    nullptr;
         }},
        {"number font", [](const std::string& f) { return ZEMNumFont::create(f, enNumFontDir_Left) != nullptr; }},
        {"check box", [](const std::string& f) { return ZEMCheckBox::GetCheckBox(f, false) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so that the single message expected below belongs to this
        // builder.
        boxes.clear();
        const std::string file = std::string("no/") + c.what + ".png";
        EXPECT_FALSE(c.build(file)) << c.what;
        ASSERT_EQ(1u, boxes.records().size()) << c.what;
        EXPECT_EQ(missingText(file), boxes.records()[0].text) << c.what;
        EXPECT_EQ(std::string("系统提示"), boxes.records()[0].title) << c.what;
    }
}

TEST_F(SpriteTest, MissingFileMessageIsCutToItsBuffer)
{
    // Prefix and name together exceed the limit; 259 bytes remain, which with a terminating zero
    // make 260.
    const std::string file(400, 'a');
    EXPECT_EQ(nullptr, ZEMSprite::createEx(file, false));
    ASSERT_EQ(1u, boxes.records().size());
    EXPECT_EQ(259u, boxes.records()[0].text.size());
    // A match at 0 means that the message still begins with the fixed prefix and lost its tail,
    // not its head.
    EXPECT_EQ(0u, boxes.records()[0].text.rfind(missingText("")));
}

TEST_F(SpriteTest, TextureAndFrameBuildersFailSilently)
{
    EXPECT_EQ(nullptr, ZEMSprite::createWithTexture(nullptr, CCRectZero, false));
    EXPECT_EQ(nullptr, ZEMSprite::createWithSpriteFrame(nullptr));
    EXPECT_EQ(nullptr, ZEMButton::GetButton(nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, ZEMButton::GetButton(nullptr, CCRect(0, 0, 8, 8), nullptr, nullptr));
    // The cast picks the texture overload, as create() takes a file name too.
    EXPECT_EQ(nullptr, ZEMNumFont::create(static_cast<CCTexture2D*>(nullptr), enNumFontDir_Left));
    EXPECT_EQ(nullptr, ZEMFont::create(nullptr, "宋体", 12, CCSizeZero, kCCTextAlignmentLeft));
    // An empty name is no file at all: nothing to tell the user.
    EXPECT_EQ(nullptr, ZEMButtonHelper::GetInstance()->GetButton("", nullptr, nullptr, false));
    EXPECT_TRUE(boxes.records().empty());
}

TEST_F(SpriteTest, RectanglesSelectThePartShown)
{
    strip("pic.png", 40, 20);
    ZEMSprite* whole = ZEMSprite::createEx("pic.png", false);
    // A rectangle of zero size stands for the whole picture, so it must give the same 40 x 20 as
    // no rectangle.
    ZEMSprite* zero = ZEMSprite::createEx("pic.png", false, CCRect(0, 0, 0, 0));
    ZEMSprite* part = ZEMSprite::createEx("pic.png", false, CCRect(10, 0, 20, 20));
    ASSERT_TRUE(whole && zero && part);
    EXPECT_TRUE(rectOf(whole).equals(CCRect(0, 0, 40, 20)));
    EXPECT_TRUE(rectOf(zero).equals(CCRect(0, 0, 40, 20)));
    EXPECT_TRUE(rectOf(part).equals(CCRect(10, 0, 20, 20)));
    EXPECT_FLOAT_EQ(20, part->getContentSize().width);

    CCTexture2D* texture = ZEMDirector::getInstance()->addImageToCache("pic.png", false);
    ZEMSprite* a = ZEMSprite::createWithTexture(texture, CCRectZero, true);
    ZEMSprite* b = ZEMSprite::createWithTexture(texture, CCRectZero, false);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(rectOf(a).equals(rectOf(b)));
    EXPECT_TRUE(rectOf(a).equals(CCRect(0, 0, 40, 20)));
    EXPECT_TRUE(boxes.records().empty());
}

TEST_F(SpriteTest, FlipAnchorAndPositionReachTheSprite)
{
    ZEMSprite* sprite = ZEMSprite::create();
    ASSERT_NE(nullptr, sprite);
    sprite->setFlip(true, false);
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_FALSE(sprite->isFlipY());
    sprite->setAnchorPoint(0.0f, 1.0f);
    EXPECT_EQ(CCPoint(0, 1), sprite->getAnchorPoint());
    sprite->setPosition(CCPoint(7, 8));
    EXPECT_EQ(CCPoint(7, 8), sprite->getPosition());
    // Called through the base class to check that the two-number form moves the same sprite.
    CCNode* asNode = sprite;
    asNode->setPosition(3, 4);
    EXPECT_EQ(CCPoint(3, 4), sprite->getPosition());
}

// A new label takes the larger of design / frame in width and height, so 320 x 200 gives 1.5.
// setScale() then adds the part above 1 instead of multiplying: 2 + (1.5 - 1) = 2.5, and with a
// window scale of 2 the result is 3, not 4.
TEST_F(SpriteTest, FontScaleFollowsTheWindowScale)
{
    struct Case
    {
        float frameW, frameH; // design stays 400 x 300
        float created, after2;
    } cases[] = {
        {400, 300, 1.0f, 2.0f}, {200, 150, 2.0f, 3.0f}, {320, 200, 1.5f, 2.5f}, // the larger of 1.25 and 1.5
    };
    for (const Case& c : cases)
    {
        // Set before the label is created, because its first scale is taken from the frame size.
        view->setFrameSize(c.frameW, c.frameH);
        ZEMFont* font = ZEMFont::create("Aa", "宋体", 12, CCSizeZero, kCCTextAlignmentLeft);
        ASSERT_NE(nullptr, font);
        EXPECT_FLOAT_EQ(c.created, font->getScale()) << c.frameW;
        font->setScale(2.0f);
        EXPECT_FLOAT_EQ(c.after2, font->getScale()) << c.frameW;
        // Only the uniform setter follows the window.
        font->setScaleX(0.5f);
        EXPECT_FLOAT_EQ(0.5f, font->getScaleX());
    }
}

// create() is given a horizontal alignment but no vertical one; the label must settle on top with
// all three.
TEST_F(SpriteTest, FontIsTopAlignedWhateverTheHorizontalAlignment)
{
    for (CCTextAlignment a : {kCCTextAlignmentLeft, kCCTextAlignmentCenter, kCCTextAlignmentRight})
    {
        ZEMFont* font = ZEMFont::create("x", "黑体", 14, CCSize(100, 60), a);
        ASSERT_NE(nullptr, font);
        EXPECT_EQ(kCCVerticalTextAlignmentTop, font->getVerticalAlignment());
        EXPECT_EQ(a, font->getHorizontalAlignment());
    }
}
