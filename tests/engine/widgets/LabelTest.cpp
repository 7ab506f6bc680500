#include "WidgetFixture.h"

#include "engine/CCLabelBMFont.h"
#include "engine/CCLabelTTF.h"
#include "engine/CCTextFieldTTF.h"
#include "engine/backend/LabelTextCheck.h"
#include "engine/ui/UIRichText.h"

#include <cstdlib>
#include <functional>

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

// Labels take UTF-8. Given GBK text (here a plain literal), every kind of label
// says so on stderr, once per process. Each case runs in a process of its own,
// where nothing has been reported yet, and exits with the number of reports.
class LabelTextCheckTest : public LabelBMFontTest
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        LabelBMFontTest::SetUp();
    }

    static int reportsWhile(const std::function<void()>& use)
    {
        testing::internal::CaptureStderr();
        use();
        const std::string said = testing::internal::GetCapturedStderr();
        std::fputs(said.c_str(), stderr);
        int reports = 0;
        for (size_t at = said.find(kReport); at != std::string::npos; at = said.find(kReport, at + 1))
            ++reports;
        return reports;
    }

    static constexpr const char* kReport = "tavrel: a label was given text that is not UTF-8";
};

TEST_F(LabelTextCheckTest, TextThatIsNotUtf8IsReportedOncePerProcess)
{
    const std::string fnt = writeDigitFont("digits");
    const char* gbk = "等待发牌 waiting";
    const char* utf8 = u8"等待发牌 waiting";
    auto allKinds = [&fnt](const char* text)
    {
        CCLabelTTF::create(text, "宋体", 20);
        CCLabelTTF::create("", "宋体", 20)->setString(text);
        CCTextFieldTTF::textFieldWithPlaceHolder(text, "宋体", 13);
        CCTextFieldTTF::textFieldWithPlaceHolder("", "宋体", 13)->setString(text);
        ui::RichText* rich = ui::RichText::create();
        rich->pushBackElement(ui::RichElementText::create(1, ccWHITE, 255, text, "黑体", 16));
        rich->formatText();
        CCLabelBMFont::create(text, fnt.c_str());
    };
    struct Case
    {
        const char* name;
        std::function<void()> use;
        int reports;
    } cases[] = {
        {"TrueType label, twice", [&] { CCLabelTTF::create(gbk, "宋体", 20)->setString("等待 again"); }, 1},
        {"text field", [&] { CCTextFieldTTF::textFieldWithPlaceHolder(gbk, "宋体", 13); }, 1},
        {"rich text",
         [&]
         {
             ui::RichText* rich = ui::RichText::create();
             rich->pushBackElement(ui::RichElementText::create(1, ccWHITE, 255, gbk, "黑体", 16));
             rich->formatText();
         },
         1},
        {"bitmap-font label", [&] { CCLabelBMFont::create("1", fnt.c_str())->setString(gbk); }, 1},
        {"every kind", [&] { allKinds(gbk); }, 1},
        {"every kind in UTF-8", [&] { allKinds(utf8); }, 0},
    };
    // The text as GBK, so that the reader sees what was meant, and the helper.
    const std::string said =
        std::string(u8"\"等待发牌 waiting\" read as GBK.*") + "AnsiToLabelText\\(\\) from widgets/LabelText\\.h";
    for (const Case& c : cases)
        EXPECT_EXIT(std::_Exit(reportsWhile(c.use)), testing::ExitedWithCode(c.reports), c.reports ? said : "")
            << c.name;
}

TEST(LabelText, Utf8IsToldFromEverythingElse)
{
    struct Case
    {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {u8"é 等待 😀", true},
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"等待", false},             // GBK
        {"\x80", false},             // a continuation byte alone
        {"\xE7\xAD", false},         // cut short
        {"\xC0\x80", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"ok\xE7\x41\x89", false}, // a lead without its continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(textbackend::IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}
