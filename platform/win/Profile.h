// The application profile: an INI file under the user's configuration folder.
//
// The file is $XDG_CONFIG_HOME/tavrel/<program>.ini (else ~/.config/tavrel/<program>.ini),
// where <program> is the running executable's file name. Every write rewrites the file
// through a temporary file and a rename, so a crash never leaves it half-written. Sections
// and keys match without regard to ASCII case and to blanks at either end, as on Windows;
// values are bytes (ANSI text) kept as they are. A file larger than 1 MiB, or one that is
// there but cannot be read, reads as empty and is not written (a message on stderr names
// it); a write then returns FALSE with ERROR_FILE_INVALID.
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

// The same on a named file. A null value removes the entry; a null entry, the section. An
// entry name that is empty, starts with ';' or holds '=', '[' or ']' is refused
// (ERROR_INVALID_PARAMETER), since no reader could find it again.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR entry, LPCSTR value, LPCSTR file);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR entry, int defaultValue, LPCSTR file);
std::string GetPrivateProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPCSTR file);

} // namespace win
