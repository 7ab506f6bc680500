// The value of one hex digit, for the readers of GUIDs, colours and the plaza's
// scripts: unlike strtol it takes no sign, blank or prefix.
#pragma once

namespace win
{

// 0 to 15, or -1 for a character that is no hex digit.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace win
