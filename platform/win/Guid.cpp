/*
 * Converts GUIDs to and from text. Formatting is a single snprintf. Parsing checks length, braces
 * and hyphens first, then reads each field at its fixed offset through ReadHex, where
 * HexDigitValue makes signs, blanks and prefixes fail. The result is built in a local and assigned
 * only when every field has been read.
 */
#include "win/Guid.h"

#include <cstdio>

#include "win/HexDigit.h"

namespace win
{

std::string GuidToString(const GUID& guid)
{
    // 32 digits, 4 hyphens and 2 braces make 38 characters, plus the terminator.
    char text[39];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

namespace
{
// Reads exactly `digits` hex digits at text[pos].
bool ReadHex(const std::string& text, std::size_t pos, int digits, unsigned long long& value)
{
    if (pos + digits > text.size())
        return false;
    value = 0;
    for (int i = 0; i < digits; ++i)
    {
        const int v = HexDigitValue(text[pos + i]);
        if (v < 0)
            return false;
        // The callers ask for at most 8 digits, so this cannot overflow; "1F" gives 1, then 1 * 16
        // + 15 = 31.
        value = value * 16 + static_cast<unsigned>(v);
    }
    return true;
}
} // namespace

bool GuidFromString(const char* text, GUID& guid)
{
    if (text == nullptr)
        return false;
    std::string s(text);
    if (!s.empty() && s.front() == '{')
    {
        if (s.size() != 38 || s.back() != '}')
            return false;
        s = s.substr(1, 36);
    }
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
        return false;
    GUID result{};
    unsigned long long v = 0;
    if (!ReadHex(s, 0, 8, v))
        return false;
    result.Data1 = static_cast<DWORD>(v);
    if (!ReadHex(s, 9, 4, v))
        return false;
    result.Data2 = static_cast<WORD>(v);
    if (!ReadHex(s, 14, 4, v))
        return false;
    result.Data3 = static_cast<WORD>(v);
    // The offsets step over the hyphens at 18 and 23.
    static const std::size_t bytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i)
    {
        if (!ReadHex(s, bytePos[i], 2, v))
            return false;
        result.Data4[i] = static_cast<BYTE>(v);
    }
    guid = result;
    return true;
}

} // namespace win
