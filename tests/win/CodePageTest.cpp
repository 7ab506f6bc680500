/*
 * Checks conversion between GBK, UTF-8 and wide text at two levels: string functions that return
 * an optional result, and calls shaped like the Windows API that fill caller buffers and report
 * through GetLastError. The same two characters, held in three hand-written forms, serve as input
 * and expected output throughout. Later tests cover bad input, size rules, and converters that are
 * kept between calls, which must carry nothing over from a failure, a long text or another thread.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "win/CodePage.h"

namespace
{

// "提示" in each form, written out by hand.
const std::string kGbk("\xCC\xE1\xCA\xBE", 4);
const std::string kUtf8("\xE6\x8F\x90\xE7\xA4\xBA", 6);
const std::wstring kWide = {wchar_t(0x63D0), wchar_t(0x793A)};

TEST(CodePage, ConvertsBetweenGbkUtf8AndWide)
{
    // An empty optional never equals a string, so each comparison also checks that the conversion
    // succeeded.
    EXPECT_EQ(win::AnsiToUtf8(kGbk), kUtf8);
    EXPECT_EQ(win::Utf8ToAnsi(kUtf8), kGbk);
    EXPECT_EQ(win::AnsiToWide(kGbk), kWide);
    EXPECT_EQ(win::WideToAnsi(kWide), kGbk);
    EXPECT_EQ(win::Utf8ToWide(kUtf8), kWide);
    EXPECT_EQ(win::WideToUtf8(kWide), kUtf8);
    // Literals of the sources are GBK at run time, so they convert the same way.
    EXPECT_EQ(win::AnsiToUtf8("提示"), kUtf8);
    // ASCII and embedded zeros pass through unchanged.
    const std::string mixed("a\0b", 3);
    // The explicit length of 3 keeps the zero byte and the b after it in the test.
    EXPECT_EQ(win::AnsiToUtf8(mixed), mixed);
}

TEST(CodePage, InvalidInputIsReported)
{
    struct Case
    {
        const char* what;
        // Filled while the table is built, so every conversion has already run before the loop
        // reports.
        bool ok;
    } cases[] = {
        {"GBK lead byte without trail", win::AnsiToUtf8(std::string("a\xCC", 2)).has_value()},
        {"GBK 0xFF", win::AnsiToWide(std::string("\xFF", 1)).has_value()},
        {"UTF-8 bad continuation", win::Utf8ToAnsi(std::string("\xC3\x28", 2)).has_value()},
        {"UTF-8 cut sequence", win::Utf8ToWide(std::string("\xE6\x8F", 2)).has_value()},
        {"emoji has no GBK form", win::WideToAnsi(std::wstring(1, wchar_t(0x1F600))).has_value()},
        {"lone surrogate", win::WideToUtf8(std::wstring(1, wchar_t(0xD800))).has_value()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.ok) << c.what;
    // The lossy form puts a question mark in place of the bad byte, unlike MultiByteToWideChar
    // below, which gives U+FFFD.
    EXPECT_EQ(win::AnsiToUtf8Lossy(std::string("a\xFF"
                                               "b",
                                               3)),
              "a?b");
}

TEST(CodePage, WindowsCallsFollowTheirSizeRules)
{
    // -1 counts the terminator; 0 output units asks for the size.
    EXPECT_EQ(win::MultiByteToWideChar(CP_ACP, 0, kGbk.c_str(), -1, nullptr, 0), 3);
    wchar_t wide[3];
    // Four GBK bytes make two characters, and the terminator is the third unit. With room for only
    // two, the call fails instead of cutting the text.
    ASSERT_EQ(win::MultiByteToWideChar(CP_ACP, 0, kGbk.c_str(), -1, wide, 3), 3);
    EXPECT_EQ(std::wstring(wide), kWide);
    EXPECT_EQ(win::MultiByteToWideChar(CP_ACP, 0, kGbk.c_str(), -1, wide, 2), 0);
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    char utf8[16];
    // An explicit input length of 2 leaves the terminator out, so the output is not terminated and
    // the string must be built from n.
    const int n = win::WideCharToMultiByte(CP_UTF8, 0, kWide.c_str(), 2, utf8, sizeof(utf8), nullptr, nullptr);
    EXPECT_EQ(std::string(utf8, n), kUtf8);

    // A character GBK cannot hold becomes the default character unless errors are asked for.
    const wchar_t emoji[] = {L'a', wchar_t(0x1F600), 0};
    BOOL usedDefault = FALSE;
    char ansi[8];
    EXPECT_EQ(win::WideCharToMultiByte(CP_ACP, 0, emoji, -1, ansi, sizeof(ansi), nullptr, &usedDefault), 3);
    EXPECT_STREQ(ansi, "a?");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(win::WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, emoji, -1, ansi, sizeof(ansi), nullptr, nullptr),
              0);
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));

    const char badGbk[] = "\xFF";
    EXPECT_EQ(win::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, badGbk, 1, wide, 3), 0);
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    // Without the error flag the same byte counts as one converted unit, the replacement
    // character.
    EXPECT_EQ(win::MultiByteToWideChar(CP_ACP, 0, badGbk, 1, wide, 3), 1);
    EXPECT_EQ(wide[0], wchar_t(0xFFFD));

    EXPECT_EQ(win::MultiByteToWideChar(1252, 0, "a", 1, wide, 3), 0);
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(CodePage, KeptConvertersStartCleanAfterAFailureAndOnEveryThread)
{
    // A sequence cut short, then whole text on the same thread's handles.
    EXPECT_FALSE(win::Utf8ToWide(std::string("\xE6\x8F", 2)).has_value());
    EXPECT_EQ(win::Utf8ToWide(kUtf8), kWide);
    // Each byte of the cut sequence becomes its own question mark, and the whole text behind it
    // must still be recognised.
    EXPECT_EQ(win::Utf8ToAnsiLossy(std::string("\xE6\x8F", 2) + kUtf8), "??" + kGbk);
    EXPECT_EQ(win::Utf8ToAnsi(kUtf8), kGbk);

    // Long text grows the output past what a call keeps; short text after it is whole.
    std::string longGbk;
    std::string longUtf8;
    for (int i = 0; i < 40000; ++i)
    {
        // Reaches 160000 bytes of GBK input and 240000 bytes of UTF-8 output.
        longGbk += kGbk;
        longUtf8 += kUtf8;
    }
    EXPECT_EQ(win::AnsiToUtf8(longGbk), longUtf8);
    EXPECT_EQ(win::AnsiToUtf8(kGbk), kUtf8);

    // Each thread writes only its own element, and the vector is sized before the threads start,
    // so no lock is needed. The counts are read after all joins.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t, &wrong]
            {
                for (int i = 0; i < 200; ++i)
                {
                    if (win::AnsiToUtf8(kGbk) != kUtf8)
                        ++wrong[t];
                    if (win::WideToAnsi(kWide) != kGbk)
                        ++wrong[t];
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

} // namespace
