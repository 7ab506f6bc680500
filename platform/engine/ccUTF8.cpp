/*
 * Converts text between UTF-8 and UTF-16 by way of a wide string, with the UTF-8 side left to the
 * win code page helpers. Surrogate pairs are split and joined here. Both converters zero their
 * counts first and set them only on success, so a null result comes with counts of 0.
 */
#include "engine/ccUTF8.h"

#include "win/CodePage.h"

#include <cstring>
#include <string>
#include <vector>

unsigned short* cc_utf8_to_utf16(const char* str_old, int length, int* rUtf16Size)
{
    if (rUtf16Size)
        *rUtf16Size = 0;
    if (!str_old)
        return nullptr;
    const size_t bytes = length < 0 ? std::strlen(str_old) : static_cast<size_t>(length);
    const auto wide = win::Utf8ToWide(std::string_view(str_old, bytes));
    if (!wide)
        return nullptr;
    std::vector<unsigned short> units;
    units.reserve(wide->size() + 1);
    for (wchar_t w : *wide)
    {
        const unsigned long cp = static_cast<unsigned long>(w);
        // Needed where wchar_t is 32 bits wide. U+1F600 leaves v = 0xF600, which splits into
        // 0xD83D and 0xDE00.
        if (cp >= 0x10000)
        {
            const unsigned long v = cp - 0x10000;
            units.push_back(static_cast<unsigned short>(0xD800 + (v >> 10)));
            units.push_back(static_cast<unsigned short>(0xDC00 + (v & 0x3FF)));
        }
        else
        {
            units.push_back(static_cast<unsigned short>(cp));
        }
    }
    unsigned short* out = new unsigned short[units.size() + 1];
    std::memcpy(out, units.data(), units.size() * sizeof(unsigned short));
    out[units.size()] = 0;
    if (rUtf16Size)
        *rUtf16Size = static_cast<int>(units.size());
    return out;
}

char* cc_utf16_to_utf8(const unsigned short* str, int len, long* items_read, long* items_written)
{
    if (items_read)
        *items_read = 0;
    if (items_written)
        *items_written = 0;
    if (!str)
        return nullptr;
    // An explicit len is taken as it is, so zero units inside the range are converted too.
    const int n = len < 0 ? cc_wcslen(str) : len;
    std::wstring wide;
    for (int i = 0; i < n; ++i)
    {
        const unsigned int u = str[i];
        if (u >= 0xD800 && u <= 0xDBFF)
        {
            // A high surrogate must be followed by a low one within the n units; the length test
            // comes first so that nothing past them is read.
            if (i + 1 >= n || str[i + 1] < 0xDC00 || str[i + 1] > 0xDFFF)
                return nullptr;
            // The reverse of the split above: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra ++i skips the low half.
            wide.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (str[i + 1] - 0xDC00)));
            ++i;
        }
        else if (u >= 0xDC00 && u <= 0xDFFF)
        {
            return nullptr;
        }
        else
        {
            wide.push_back(static_cast<wchar_t>(u));
        }
    }
    const auto utf8 = win::WideToUtf8(wide);
    if (!utf8)
        return nullptr;
    char* out = new char[utf8->size() + 1];
    std::memcpy(out, utf8->data(), utf8->size());
    out[utf8->size()] = 0;
    if (items_read)
        *items_read = n;
    // Counts bytes, not characters, and leaves out the terminator.
    if (items_written)
        *items_written = static_cast<long>(utf8->size());
    return out;
}

int cc_wcslen(const unsigned short* str)
{
    int n = 0;
    // A null pointer counts as length 0.
    while (str && str[n])
        ++n;
    return n;
}
