#include "engine/backend/FontResolver.h"
#include "engine/backend/TextRasterizer.h"

#include <gtest/gtest.h>

// Engine texts are UTF-8, while plain literals here are GBK: texts use u8"".

using namespace textbackend;

// Font names that Windows programs use and Debian lacks end on a face that
// draws Chinese; the names arrive as GBK bytes from the library's sources.
TEST(FontResolver, UnknownFacesFallBackToAChineseFace)
{
    FontFace cjk = CjkFallbackFace();
    ASSERT_FALSE(cjk.empty());
    for (const char* name : {"宋体", "黑体", "Arial", "", "no such face"})
    {
        FontFace face = ResolveFont(name);
        EXPECT_EQ(cjk.path, face.path) << name;
    }
    EXPECT_EQ(std::string(u8"宋体"), FontNameToUtf8("宋体"));
    EXPECT_EQ(std::string(u8"宋体"), FontNameToUtf8(u8"宋体"));
}

TEST(FontResolver, InstalledFamilyIsUsedAsNamed)
{
    FontFace face = ResolveFont("DejaVu Sans");
    EXPECT_NE(std::string::npos, face.path.find("DejaVuSans")) << face.path;
}

TEST(TextLayout, LinesWrapAtTheWidthWithoutSplittingWords)
{
    const Font* font = OpenFont("DejaVu Sans", 16);
    ASSERT_NE(nullptr, font);
    const float width = 120;
    auto lines = WrapText(font, "the quick brown fox jumps over the lazy dog", width);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines)
    {
        EXPECT_LE(TextWidth(font, line), width) << line;
        EXPECT_NE(' ', line.front());
        EXPECT_NE(' ', line.back());
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ("the quick brown fox jumps over the lazy dog", joined);
}

TEST(TextLayout, ChineseBreaksBetweenAnyCharactersAndNewlinesBreakHard)
{
    const Font* font = OpenFont("宋体", 16, u8"中文");
    auto lines = WrapText(font, u8"一二三四五六七八九十\n甲", 50);
    ASSERT_GE(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_LE(TextWidth(font, line), 50);
    EXPECT_EQ(std::string(u8"甲"), lines.back());
    // A word longer than the line is cut rather than overflowing or looping.
    auto cut = WrapText(font, "abcdefghijklmnopqrstuvwxyz", 40);
    EXPECT_GT(cut.size(), 1u);
}

TEST(TextLayout, BreakLineLeavesAWordForTheNextLineWhenTheLineIsNotEmpty)
{
    const Font* font = OpenFont("DejaVu Sans", 16);
    size_t next = 99;
    EXPECT_EQ(0u, BreakLine(font, "unbreakable", 0, 20, false, &next));
    EXPECT_EQ(0u, next);
    EXPECT_GT(BreakLine(font, "unbreakable", 0, 20, true, &next), 0u);
}
