// Copies into fixed text fields. A cut never splits a GBK double-byte character:
// lead bytes 0x81-0xFE take the following byte with them.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "win/ExecCharset.h"

// Length of the longest prefix of text[0..length) that ends on a character boundary and
// is no longer than limit bytes.
inline std::size_t AnsiPrefixLength(const char* text, std::size_t length, std::size_t limit)
{
    std::size_t pos = 0;
    while (pos < length)
    {
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        const std::size_t unit = (lead >= 0x81 && lead <= 0xFE && pos + 1 < length) ? 2 : 1;
        if (pos + unit > limit)
            break;
        pos += unit;
    }
    return pos;
}

// Copies src into dst[capacity], cut to fit and always terminated.
inline void CopyAnsiText(char* dst, std::size_t capacity, const char* src)
{
    if (capacity == 0)
        return;
    if (src == nullptr)
        src = "";
    const std::size_t n = AnsiPrefixLength(src, std::strlen(src), capacity - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

template <std::size_t N>
inline void CopyAnsiText(char (&dst)[N], const char* src)
{
    CopyAnsiText(dst, N, src);
}

// printf into dst[capacity], cut to fit on a character boundary.
inline void FormatAnsiText(char* dst, std::size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
inline void FormatAnsiText(char* dst, std::size_t capacity, const char* format, ...)
{
    if (capacity == 0)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0)
    {
        va_end(args);
        dst[0] = '\0';
        return;
    }
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    va_end(args);
    text.resize(static_cast<std::size_t>(needed));
    CopyAnsiText(dst, capacity, text.c_str());
}
