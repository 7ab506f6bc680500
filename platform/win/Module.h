// Module loading on dlopen.
//
// A Windows module name "Name.dll" (any case of ".dll") becomes "libName.so"; other
// names are used as they are. A name without a '/' is looked up beside the running
// executable first, then beside this stand-in library, then on the loader's own search
// path. A name with a '/' is loaded from that path only.
#pragma once

#include <string>

#include "win/WinTypes.h"

typedef void (*FARPROC)();

namespace win
{
// "Name.dll" -> "libName.so"; the folder part, if any, is kept.
std::string MapModuleFileName(const char* moduleFile);
// The path LoadLibrary would load for this name (the first candidate that exists),
// or the mapped name itself when only the loader's path is left to try.
std::string ResolveModulePath(const char* moduleFile);

// Null on failure; GetLastError() is ERROR_MOD_NOT_FOUND and GetModuleErrorText()
// holds the file name, each place searched and the loader's reason, one a line.
HMODULE LoadLibrary(LPCSTR moduleFile);
// Null when the symbol is missing (ERROR_PROC_NOT_FOUND).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
// Null name: the running program itself.
HMODULE GetModuleHandle(LPCSTR moduleFile);
// The loader's text for the last failed LoadLibrary or GetProcAddress of this thread.
std::string GetModuleErrorText();
// Folder of the running executable, without a trailing '/'.
std::string GetExecutableDirectory();
} // namespace win
