#include "WidgetFixture.h"

#include "engine/CCLabelBMFont.h"
#include "engine/CCLabelTTF.h"

// Texts handed to labels are UTF-8 (u8""); plain literals here are GBK, as the font
// names the library passes are.

using LabelTTFTest = WidgetTest;

// With a box instead of a glyph, the one stroke of 一 would show as a frame about as
// tall as it is wide.
TEST_F(LabelTTFTest, ChineseUnderAFaceTheSystemLacksDrawsGlyphsNotBoxes)
{
    CCLabelTTF* label = CCLabelTTF::create(u8"一", "宋体", 48);
    ASSERT_NE(nullptr, label);
    label->setPosition(CCPoint(200, 150));
    scene->addChild(label);
    frame();
    grab();
    Box ink = inkBox();
    ASSERT_FALSE(ink.empty());
    EXPECT_GT(ink.width(), 30);
    EXPECT_LT(ink.height(), ink.width() / 4) << "a frame, not a horizontal stroke";
    // And a second, different character draws differently (boxes would not).
    label->setString(u8"口");
    frame();
    grab();
    EXPECT_GT(inkBox().height(), 25);
}

TEST_F(LabelTTFTest, TextWrapsWithinTheDimensionsWidthAndGrowsInHeight)
{
    const char* text = u8"the quick brown fox jumps over the lazy dog again and again";
    CCLabelTTF* one = CCLabelTTF::create(text, "DejaVu Sans", 16);
    CCLabelTTF* wrapped = CCLabelTTF::create(text, "DejaVu Sans", 16, CCSize(120, 0), kCCTextAlignmentLeft);
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, wrapped);
    const float lineHeight = one->getContentSize().height; // `one` goes with the frame's pool
    EXPECT_GT(one->getContentSize().width, 120);
    EXPECT_EQ(120, wrapped->getContentSize().width);
    EXPECT_GE(wrapped->getContentSize().height, 3 * lineHeight);

    wrapped->setAnchorPoint(CCPoint(0, 0));
    wrapped->setPosition(CCPoint(10, 10));
    scene->addChild(wrapped);
    frame();
    grab();
    Box ink = inkBox();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.x0, 10);
    EXPECT_LE(ink.x1, 130) << "no line runs past the width";
    EXPECT_GT(ink.height(), 2 * lineHeight);
}

TEST_F(LabelTTFTest, StringSizeAndDimensionsFollowEachChange)
{
    CCLabelTTF* label = CCLabelTTF::create("", "no such face", 14, CCSizeZero, kCCTextAlignmentCenter);
    ASSERT_NE(nullptr, label) << "a label never refuses a font name";
    EXPECT_EQ(0, label->getContentSize().width);
    label->setString(u8"你好");
    EXPECT_STREQ(u8"你好", label->getString());
    float width = label->getContentSize().width;
    EXPECT_GT(width, 20);
    label->setDimensions(CCSize(200, 50));
    EXPECT_EQ(CCSize(200, 50), label->getContentSize());
    label->setDimensions(CCSize(0, 0));
    EXPECT_EQ(width, label->getContentSize().width);
    EXPECT_EQ(nullptr, CCLabelTTF::create(nullptr, "宋体", 14));
}

// The renderer's copy is the only one once drawn; when the renderer lets it go the
// label draws its text again, and the picture stays the same.
TEST_F(LabelTTFTest, PixelsAreKeptOnceAndDrawnAgainWhenTheRendererLetsThemGo)
{
    CCLabelTTF* label = CCLabelTTF::create(u8"你好 hello", "宋体", 20);
    ASSERT_NE(nullptr, label);
    label->setPosition(CCPoint(200, 150));
    scene->addChild(label);
    CCTexture2D* texture = label->getTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_TRUE(texture->hasPixels()) << "not drawn yet";
    frame();
    grab();
    const std::vector<unsigned char> first = pixels;
    ASSERT_FALSE(inkBox().empty());
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_TRUE(texture->isOnlyInRenderer());

    view->getRenderer()->textureReleased(texture);
    frame();
    grab();
    EXPECT_TRUE(first == pixels) << "drawn again from the text";
    ASSERT_NE(nullptr, label->getTexture());
    EXPECT_TRUE(label->getTexture()->isOnlyInRenderer());
}

class LabelBMFontTest : public WidgetTest
{
protected:
    // Ten digit cells of 10 x 20, each in its own colour.
    static ccColor4B digitColour(int d) { return ccc4(50 + 20 * d, 255 - 20 * d, 100, 255); }
    std::string writeDigitFont(const std::string& name, bool withPage = true)
    {
        if (withPage)
            writeImage(name + ".png", 100, 20, [](int x, int) { return digitColour(x / 10); });
        std::string fnt = "info face=\"digits\" size=20\n"
                          "common lineHeight=20 base=16 scaleW=100 scaleH=20 pages=1 packed=0\n"
                          "page id=0 file=\"" +
                          name + ".png\"\nchars count=10\n";
        for (int d = 0; d < 10; ++d)
            fnt += "char id=" + std::to_string(48 + d) + " x=" + std::to_string(10 * d) +
                   " y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=0\n";
        return writeFile(name + ".fnt", fnt);
    }
};

TEST_F(LabelBMFontTest, DigitsAreCutFromThePageAndCentredOnTheNode)
{
    std::string fnt = writeDigitFont("digits");
    CCLabelBMFont* label = CCLabelBMFont::create("", fnt.c_str(), kCCLabelAutomaticWidth, kCCTextAlignmentCenter);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(0, label->getContentSize().width);
    label->setString("15");
    EXPECT_EQ(CCSize(20, 20), label->getContentSize());
    label->setScale(2);
    label->setPosition(CCPoint(200, 150));
    scene->addChild(label);
    frame();
    grab();
    // Scaled by 2 about the centre: "1" covers x 180..199, "5" 200..219.
    Pixel one = at(190, 150), five = at(210, 150);
    EXPECT_EQ(digitColour(1).r, one.r);
    EXPECT_EQ(digitColour(1).g, one.g);
    EXPECT_EQ(digitColour(5).r, five.r);
    EXPECT_EQ(digitColour(5).g, five.g);
    EXPECT_FALSE(lit(176, 150));
    EXPECT_FALSE(lit(223, 150));
}

TEST_F(LabelBMFontTest, MissingOrMalformedFontFilesGiveNull)
{
    std::string noPage = writeDigitFont("nopage", false);
    std::string malformed = writeFile("bad.fnt", "common lineHeight=abc\npage id=0 file=\"x.png\"\n");
    for (const std::string& file : {dir + "absent.fnt", noPage, malformed, std::string()})
        EXPECT_EQ(nullptr, CCLabelBMFont::create("15", file.c_str())) << file;
}
