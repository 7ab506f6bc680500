// GUIDs and interface identifiers: comparison and the registry text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <cstring>
#include <string>

#include "win/WinTypes.h"

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const IID& REFIID;
typedef const GUID& REFGUID;

static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");

inline bool IsEqualGUID(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool IsEqualIID(const IID& a, const IID& b)
{
    return IsEqualGUID(a, b);
}
inline bool operator==(const GUID& a, const GUID& b)
{
    return IsEqualGUID(a, b);
}
inline bool operator!=(const GUID& a, const GUID& b)
{
    return !IsEqualGUID(a, b);
}

namespace win
{
// Registry form, upper-case hex, with braces.
std::string GuidToString(const GUID& guid);
// Accepts the registry form with or without braces, hex digits of either case.
// Returns false (and leaves `guid` untouched) on anything else.
bool GuidFromString(const char* text, GUID& guid);
} // namespace win
