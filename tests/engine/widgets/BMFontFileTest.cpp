/*
 * Checks the reader of textual BMFont descriptors from both sides: what it stores from a good text
 * and what it refuses. ParseBMFont works on text plus a directory prefix for the page images,
 * while LoadBMFont starts from a path. Both answer with a bool and explain a failure through the
 * error string. The malformed texts are built from small valid lines, and a companion test pins
 * the largest values that still pass.
 */
#include "engine/backend/BMFontFile.h"

#include <gtest/gtest.h>

using textbackend::BMFontFile;
using textbackend::ParseBMFont;

namespace
{

// Two glyphs, codes 48 and 49 for '0' and '1', side by side on one page. Only the last line ends
// in a carriage return and newline, so the kerning amount must be read correctly with the extra
// character behind it.
const char* kDigits = "info face=\"futura\" size=48 bold=0 italic=0 charset=\"\" unicode=1\n"
                      "common lineHeight=48 base=40 scaleW=300 scaleH=48 pages=1 packed=0\n"
                      "page id=0 file=\"futura-48.png\"\n"
                      "chars count=2\n"
                      "char id=48 x=0 y=0 width=30 height=48 xoffset=0 yoffset=0 xadvance=30 page=0 chnl=0\n"
                      "char id=49 x=30 y=0 width=30 height=48 xoffset=1 yoffset=-2 xadvance=28 page=0 chnl=0\n"
                      "kernings count=1\n"
                      "kerning first=48 second=49 amount=-3\r\n";

} // namespace

TEST(BMFontFile, ReadsMetricsGlyphsKerningAndPageBesideTheDescriptor)
{
    BMFontFile font;
    std::string error;
    ASSERT_TRUE(ParseBMFont(kDigits, "fonts/", font, &error)) << error;
    EXPECT_EQ(48, font.lineHeight);
    EXPECT_EQ(40, font.base);
    ASSERT_EQ(1u, font.pages.size());
    // The prefix is put before the file name as given, slash included, and the quotes are gone.
    EXPECT_EQ("fonts/futura-48.png", font.pages[0]);
    ASSERT_EQ(2u, font.glyphs.size());
    const auto& one = font.glyphs.at('1');
    EXPECT_EQ(30, one.x);
    EXPECT_EQ(-2, one.yoffset);
    EXPECT_EQ(28, one.xadvance);
    // Kerning is keyed by the pair in order, first glyph then second. A missing pair would make
    // at() throw and fail the test.
    EXPECT_EQ(-3, (font.kernings.at({'0', '1'})));
}

TEST(BMFontFile, MalformedDescriptorsAreRefused)
{
    // Rows append a bad line to these two, or leave out or replace one of them, to keep the cause
    // of each refusal narrow.
    const std::string common = "common lineHeight=48 base=40 scaleW=300 scaleH=48 pages=1\n";
    const std::string page = "page id=0 file=\"p.png\"\n";
    // The limit rows use 16385, one more than the next test accepts. 2147483647 still fits an int,
    // so those rows need a range check and not merely a failed conversion; 99999999999 does not
    // fit 32 bits at all.
    struct Case
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"binary form", std::string("BMF\x03\x01", 5)},
        {"no common line", page + "char id=48 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"zero line height", "common lineHeight=0 base=0\n" + page},
        {"no page", common},
        {"page without file", common + "page id=0\n"},
        {"page ids with a gap", common + "page id=1 file=\"p.png\"\n"},
        {"char without x", common + page + "char id=48 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"char with text for a number",
         common + page + "char id=48 x=a y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"char on a missing page",
         common + page + "char id=48 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=3\n"},
        {"negative width", common + page + "char id=48 x=0 y=0 width=-1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"unknown line", common + page + "glyph id=48\n"},
        {"number out of range",
         common + page + "char id=48 x=99999999999 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        // Beyond what a page can hold: the label adds these up in ints.
        {"offset past a page",
         common + page + "char id=48 x=0 y=0 width=1 height=1 xoffset=2147483647 yoffset=0 xadvance=1\n"},
        {"negative offset past a page",
         common + page + "char id=48 x=0 y=0 width=1 height=1 xoffset=0 yoffset=-16385 xadvance=1\n"},
        {"advance past a page",
         common + page + "char id=48 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=16385\n"},
        {"rectangle past a page",
         common + page + "char id=48 x=0 y=16385 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"width past a page",
         common + page + "char id=48 x=0 y=0 width=2147483647 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"kerning past a page", common + page + "kerning first=48 second=49 amount=-2147483648\n"},
        {"line height past a page", "common lineHeight=2147483647 base=0\n" + page},
        {"base past a page", "common lineHeight=48 base=-16385\n" + page},
        {"page size past a page", "common lineHeight=48 base=40 scaleW=16385 scaleH=48\n" + page},
    };
    for (const Case& c : cases)
    {
        // Both are new for each row, so a message left by an earlier row cannot satisfy the check
        // that this one was explained.
        BMFontFile font;
        std::string error;
        EXPECT_FALSE(ParseBMFont(c.text, "", font, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(BMFontFile, MetricsUpToAPageAreAccepted)
{
    // The limit itself is allowed: 16384 for sizes and positions, and down to -16384 for base,
    // offsets and advance. The glyph starts at x 16384 and is 16384 wide, so it would end at 32768
    // on a page of 16384. It is accepted all the same, which shows that each number is held to the
    // limit by itself and not the sum.
    const std::string text = "common lineHeight=16384 base=-16384 scaleW=16384 scaleH=16384\n"
                             "page id=0 file=\"p.png\"\n"
                             "char id=48 x=16384 y=0 width=16384 height=16384 xoffset=-16384 yoffset=16384 "
                             "xadvance=-16384\n"
                             "kerning first=48 second=48 amount=16384\n";
    BMFontFile font;
    std::string error;
    ASSERT_TRUE(ParseBMFont(text, "", font, &error)) << error;
    EXPECT_EQ(-16384, font.glyphs.at('0').xoffset);
    EXPECT_EQ(16384, (font.kernings.at({'0', '0'})));
}

TEST(BMFontFile, MissingFileIsReportedNotThrown)
{
    BMFontFile font;
    std::string error;
    // A file that cannot be opened comes back as false, and the message must contain the path so
    // that a user can tell which font is absent.
    EXPECT_FALSE(textbackend::LoadBMFont("no/such/font.fnt", font, &error));
    EXPECT_NE(std::string::npos, error.find("no/such/font.fnt"));
}
