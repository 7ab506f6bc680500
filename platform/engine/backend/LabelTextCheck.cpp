/*
 * Checks that label text is well-formed UTF-8 and reports the first offender on stderr.
 * CheckLabelText runs the validator on each call; only on a failure does it consult the
 * process-wide flag and have Shown build a readable excerpt.
 */
#include "engine/backend/LabelTextCheck.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "win/CodePage.h"

namespace textbackend
{
namespace
{

std::atomic<bool> g_bReported{false};

// The text as a reader can recognise it: read as GBK when it is GBK, which it
// nearly always is, else its first bytes in hex.
std::string Shown(std::string_view text)
{
    // Bounds the excerpt, so a long text cannot fill the report.
    constexpr std::size_t kShownBytes = 48;
    const std::string_view head = text.substr(0, kShownBytes);
    const char* more = text.size() > head.size() ? "..." : "";
    if (const auto gbk = win::AnsiToUtf8(head))
        return "\"" + *gbk + more + "\" read as GBK";
    std::string hex = "bytes";
    // Room for a space, two hex digits and the terminating zero.
    char byte[4];
    for (unsigned char c : head.substr(0, 16))
    {
        std::snprintf(byte, sizeof(byte), " %02x", c);
        hex += byte;
    }
    return hex + (text.size() > 16 ? " ..." : "");
}

} // namespace

// Walks one character at a time and stops at the first bad one; empty text is valid. GBK 中 is D6
// D0: D6 announces two bytes, but D0 lies outside 80 to BF, so the result is false.
bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // The lead byte gives the length and the range its second byte may take.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
        {
            length = 3;
            // Narrowing the second byte is enough to exclude bad code points: after E0 it bars
            // overlong forms, after ED surrogates. The F0 and F4 limits below likewise bar
            // overlong forms and values above U+10FFFF.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        }
        // Length 0 means a byte that cannot lead, such as a stray continuation, C0 or F5. The size
        // test keeps the reads below inside the text.
        if (length == 0 || text.size() - i < length)
            return false;
        const unsigned char second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

bool CheckLabelText(std::string_view text)
{
    if (IsValidUtf8(text))
        return true;
    // exchange sets the flag and returns its old value in one step, so of several threads failing
    // together just one prints.
    if (!g_bReported.exchange(true))
        std::fprintf(stderr,
                     "tavrel: a label was given text that is not UTF-8, so it draws as marks: %s. Engine labels, "
                     "text fields and rich text take UTF-8; convert GBK text (a game's literals, the frame's texts) "
                     "with AnsiToLabelText() from widgets/LabelText.h. Only the first such text is reported.\n",
                     Shown(text).c_str());
    return false;
}

} // namespace textbackend
