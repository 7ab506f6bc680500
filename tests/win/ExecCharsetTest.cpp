#include <gtest/gtest.h>

#include <cstring>

// The whole code base relies on narrow literals being GBK at run time.
TEST(ExecCharset, NarrowLiteralsAreGbk)
{
    const char* text = "提示";
    const unsigned char expected[] = {0xCC, 0xE1, 0xCA, 0xBE};
    ASSERT_EQ(std::strlen(text), sizeof expected);
    EXPECT_EQ(0, std::memcmp(text, expected, sizeof expected));
}
