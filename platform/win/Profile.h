// The application profile: an INI file under the user's configuration folder.
//
// The file is $XDG_CONFIG_HOME/tavrel/<program>.ini (else ~/.config/tavrel/<program>.ini),
// where <program> is the running executable's file name. Every write rewrites the file
// through a temporary file and a rename, so a crash never leaves it half-written. Sections
// and keys match without regard to ASCII case, as on Windows; values are bytes (ANSI text)
// kept as they are.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace win
{

// The profile file in use; SetProfilePath overrides it (empty restores the default).
std::string GetProfilePath();
void SetProfilePath(const std::string& path);

BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
std::string GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue);

// The same on a named file. A null value removes the entry.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR entry, LPCSTR value, LPCSTR file);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR entry, int defaultValue, LPCSTR file);
std::string GetPrivateProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPCSTR file);

} // namespace win
