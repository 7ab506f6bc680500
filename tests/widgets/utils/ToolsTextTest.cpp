/*
 * Checks the text, number, array and singleton helpers of ZEMTools against literal expected
 * values. Most tests build their own ZEMTools on the stack and walk a table of input and result,
 * so a new case is usually a new row. The conversion tests pass GBK or wide text in and compare
 * bytes, while the array tests run both directions and then a round trip. The last test works on
 * the shared instance instead and deletes it, which leaves the static pointer null.
 */
#include <gtest/gtest.h>

#include "widgets/Tools.h"

#include <memory>
#include <string>

// Literals here are GBK at run time, as the library's texts are; expected
// UTF-8 is spelled out in bytes.

namespace
{

// Turns the returned buffer into a std::string and maps a null result to "<null>", so a failed
// conversion shows up as a mismatch instead of a crash.
std::string Utf8Of(ZEMTools& tools, const char* text, unsigned long* length)
{
    // The caller owns the buffer, and it is released with delete[], hence the array form of
    // unique_ptr.
    std::unique_ptr<char[]> utf8(tools.MBCS2Utf8(text, length));
    return utf8 ? std::string(utf8.get()) : std::string("<null>");
}

} // namespace

TEST(ZEMToolsText, AnsiTextBecomesUtf8WithItsLengthCounted)
{
    ZEMTools tools;
    struct Case
    {
        const char* ansi;
        std::string utf8;
        // Counts UTF-8 bytes plus the terminator: "万" takes three bytes, so 4, and empty text
        // still gives 1.
        unsigned long length;
    };
    const Case cases[] = {
        {"", "", 1},
        {"万", "\xE4\xB8\x87", 4},
        {"提示ab",
         "\xE6\x8F\x90\xE7\xA4\xBA"
         "ab",
         9},
        {"a\x81", "a\xEF\xBF\xBD", 5}, // lead byte cut off by the end
        {"\xFF"
         "b",
         "\xEF\xBF\xBD"
         "b",
         5}, // no such byte in the code page
    };
    for (const Case& c : cases)
    {
        unsigned long length = 0;
        EXPECT_EQ(Utf8Of(tools, c.ansi, &length), c.utf8) << c.ansi;
        EXPECT_EQ(length, c.length) << c.ansi;
    }
    // Null text yields null and must not write the length; 77 is a value the call would not
    // produce by chance.
    unsigned long untouched = 77;
    EXPECT_EQ(tools.MBCS2Utf8(nullptr, &untouched), nullptr);
    EXPECT_EQ(untouched, 77u);
    EXPECT_EQ(Utf8Of(tools, "万", nullptr), "\xE4\xB8\x87");
}

TEST(ZEMToolsText, StringConversionsGiveUtf8AndWideText)
{
    ZEMTools tools;
    EXPECT_EQ(tools.WideByte2UTF8(L""), "");
    EXPECT_EQ(tools.WideByte2UTF8(nullptr), "");
    EXPECT_EQ(tools.WideByte2UTF8(L"a\u4E07"), "a\xE4\xB8\x87");

    EXPECT_EQ(tools.WideByte2UTF8_c(""), "");
    EXPECT_EQ(tools.WideByte2UTF8_c("提示"), "\xE6\x8F\x90\xE7\xA4\xBA");
    // The two sides of the limit: 259 characters convert whole, and one more gives an empty
    // string, not a shortened one.
    EXPECT_EQ(tools.WideByte2UTF8_c(std::string(259, 'x').c_str()), std::string(259, 'x'));
    EXPECT_EQ(tools.WideByte2UTF8_c(std::string(260, 'x').c_str()), "") << "past the 259-unit range";

    // The terminator is part of the returned string, so "ab" has size 3 and empty text has size 1.
    // Comparing with a plain L"ab" would fail, which is why the expected strings carry an explicit
    // length.
    std::wstring ab = tools.AnsiToUnicode("ab");
    ASSERT_EQ(ab.size(), 3u);
    EXPECT_EQ(ab, std::wstring(L"ab", 3));
    EXPECT_EQ(tools.AnsiToUnicode("万"), std::wstring(L"\u4E07", 2));
    EXPECT_EQ(tools.AnsiToUnicode(""), std::wstring(1, L'\0'));
    EXPECT_EQ(tools.AnsiToUnicode("\xFF"
                                  "a"),
              std::wstring(L"\uFFFDa", 3))
        << "byte outside the code page";
}

TEST(ZEMToolsNumbers, TenThousandsAreShortenedWithWan)
{
    ZEMTools tools;
    // Values under 10000 stay as they are, and the sign is dropped. Others are divided by 10000
    // and rounded to three decimals: 12346 is 1.2346 and gives 1.235. Exact short fractions lose
    // their trailing zeros (12000 gives 1.2), but 10001 is 1.0001 and keeps the rounded 1.000.
    const std::pair<LONG, std::string> cases[] = {
        {0, "0"},         {9999, "9999"},       {10000, "1万"},     {10001, "1.000万"},
        {12000, "1.2万"}, {12300, "1.23万"},    {12340, "1.234万"}, {12346, "1.235万"},
        {100000, "10万"}, {123456, "12.346万"}, {-12300, "1.23万"}, {-9999, "9999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools.getNumEasyTypeW(c.first), c.second) << c.first;
}

TEST(ZEMToolsNumbers, ThousandsAndTenThousandsAreShortenedWithKAndW)
{
    ZEMTools tools;
    // A fraction is shown only when it is exact within two decimals for k or three for w;
    // otherwise the value is rounded to a whole unit. So 1230 gives 1.23k but 1234 gives 1k, and
    // 12340 gives 1.234w but 12345 gives 1w. The unit is picked before rounding, so 9999 becomes
    // 10k and not 1w.
    const std::pair<LONG, std::string> cases[] = {
        {999, "999"},  {1000, "1k"},      {1200, "1.2k"},  {1230, "1.23k"}, {1234, "1k"},      {1500, "1.5k"},
        {1501, "2k"},  {9990, "9.99k"},   {9999, "10k"},   {10000, "1w"},   {12340, "1.234w"}, {12345, "1w"},
        {15001, "2w"}, {99990, "9.999w"}, {123456, "12w"}, {-1200, "1.2k"}, {-999, "999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools.getNumEasyTypeK(c.first), c.second) << c.first;
}

TEST(ZEMToolsArrays, ArraysBecomeTextWithATrailingSeparator)
{
    ZEMTools tools;
    char out[64];

    const int numbers[] = {1, 2, 3};
    // With no zero byte left in the buffer, the string comparison holds only if the call writes
    // the terminator itself, also for a count of 0.
    std::fill(std::begin(out), std::end(out), '#');
    EXPECT_EQ(tools.iArrayToStr(numbers, 3, out, 10, ',').str(), "1,2,3,");
    EXPECT_STREQ(out, "1,2,3,");

    std::fill(std::begin(out), std::end(out), '#');
    EXPECT_EQ(tools.iArrayToStr(numbers, 0, out, 10, ',').str(), "");
    EXPECT_STREQ(out, "");

    EXPECT_EQ(tools.iArrayToStr(numbers, 3, nullptr, 10, ',').str(), "");

    const int mixed[] = {255, -1};
    // A negative number keeps its sign only in radix 10; in radix 16, -1 is written as its 32-bit
    // pattern.
    EXPECT_EQ(tools.iArrayToStr(mixed, 2, out, 16, ';').str(), "ff;ffffffff;");
    EXPECT_EQ(tools.iArrayToStr(mixed, 2, out, 10, ';').str(), "255;-1;");

    const LONG longs[] = {-2, 35, 0};
    EXPECT_EQ(tools.lArrayToStr(longs, 3, out, 36, ' ').str(), "1z141z2 z 0 ") << "unsigned 32-bit outside radix 10";
    EXPECT_EQ(tools.lArrayToStr(longs, 3, out, 2, '|').str(), std::string(31, '1') + "0|100011|0|");

    const unsigned char bytes[] = {255, 0};
    EXPECT_EQ(tools.cArrayToStr(bytes, 1, out, 10, ',').str(), "255,");
    EXPECT_EQ(tools.cArrayToStr(bytes, 2, out, 16, '-').str(), "ff-0-");
}

TEST(ZEMToolsArrays, TextBecomesArraysInRadixTenOrSixteen)
{
    ZEMTools tools;
    struct Case
    {
        const char* text;
        int radix;
        char separator;
        std::vector<int> values;
    };
    // A trailing separator adds no element, while an empty field between two separators counts as
    // 0. Radix 8 is refused with a count of 0.
    const Case cases[] = {
        {"1,2,3,", 10, ',', {1, 2, 3}},
        {"1,2,3", 10, ',', {1, 2, 3}},
        {"1,,2", 10, ',', {1, 0, 2}},
        {"-7;40", 10, ';', {-7, 40}},
        {"ff,1A", 16, ',', {255, 26}},
        {"ff,1A", 8, ',', {}},
        {"", 10, ',', {}},
        {"5", 10, ',', {5}},
        {"x,2q,", 10, ',', {0, 2}}, // a number ends at the first non-digit
        {"fg,zz", 16, ',', {15, 0}},
    };
    for (const Case& c : cases)
    {
        // StrToArray is not told the size of the array, so a new row must not hold more than eight
        // values.
        int out[8] = {};
        int count = tools.StrToArray(c.text, out, c.radix, c.separator);
        EXPECT_EQ(std::vector<int>(out, out + count), c.values) << c.text << " radix " << c.radix;
    }
    int out[4] = {};
    EXPECT_EQ(tools.StrToArray(nullptr, out, 10, ','), 0);

    // Round trip through the text form.
    const int numbers[] = {0, 17, -300, 65535};
    char text[64];
    tools.iArrayToStr(numbers, 4, text, 10, ',');
    int back[4] = {};
    ASSERT_EQ(tools.StrToArray(text, back, 10, ','), 4);
    EXPECT_EQ(std::vector<int>(back, back + 4), std::vector<int>(numbers, numbers + 4));
}

TEST(ZEMToolsNumbers, HexTextIsReadUpToTheFirstNonDigit)
{
    ZEMTools tools;
    // Eight digits fill the int, so ffffffff reads as -1; 1ffffffff has the same low 32 bits and
    // gives -1 too. In "0x1F" the x ends the number after the first 0.
    const std::pair<const char*, int> cases[] = {
        {"000F", 15}, {"0x1F", 0}, {"7fZ1", 127}, {"", 0}, {"ffffffff", -1}, {"1ffffffff", -1}, {"aB", 171},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools.ConvertStrHex(c.first), c.second) << c.first;
    EXPECT_EQ(tools.ConvertStrHex(nullptr), 0);
}

TEST(ZEMToolsInstance, FirstCallMakesTheSharedObjectAndDestructionClearsIt)
{
    ZEMTools* shared = ZEMTools::getInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(ZEMTools::getInstance(), shared);
    EXPECT_EQ(ZEMTools::sm_pSharedTool, shared);
    // The destructor has to reset the static pointer, or it would go on pointing at freed memory.
    delete shared;
    EXPECT_EQ(ZEMTools::sm_pSharedTool, nullptr);
}
