// Current directory and directory calls. Paths are '/'-separated bytes; no separator
// translation is done, because a GBK trail byte may be 0x5C ('\').
#pragma once

#include <cstddef>
#include <string>

#include "win/WinTypes.h"

namespace win
{
// Windows semantics: with room, copies the path and returns its length without the
// terminator; without room, returns the size needed including it; 0 on failure.
DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer);
std::string GetCurrentDirectoryString();
BOOL SetCurrentDirectory(LPCSTR path);
// True for an existing directory (a trailing '/' is allowed).
BOOL PathIsDirectory(LPCSTR path);
BOOL PathFileExists(LPCSTR path);
// Creates one directory (mode 0777 less the umask). False when it exists or fails,
// with GetLastError() ERROR_ALREADY_EXISTS or ERROR_PATH_NOT_FOUND / ERROR_ACCESS_DENIED.
BOOL CreateDirectory(LPCSTR path, void* securityAttributes);
// Creates every missing directory along the path.
bool CreateDirectories(const std::string& path);

enum class FileRead
{
    Ok,
    NotAFile, // missing, unreadable, or no regular file (a directory, a FIFO, a device)
    TooLarge, // larger than the caller's bound
    Failed,   // opened but not read to the end
};
// Reads a whole file for the readers of lists, fonts and settings. Only a
// regular file is read: a directory reports a bogus size and a FIFO blocks, so
// callers treat anything else at the path as a missing file. The file is
// checked once it is open, so a swap between check and read changes nothing.
// out holds the bytes on Ok and is empty otherwise.
FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out);
} // namespace win
