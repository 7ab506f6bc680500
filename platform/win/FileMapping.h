// Named file mappings on POSIX shared memory.
//
// A name is 1 to 64 letters, digits, '_', '-' or '.', and neither "." nor "..";
// anything else is refused before the system is asked. The opening side (the game
// client) never creates the object: it opens an existing one, checks that the caller
// owns it, that neither group nor others may read or write it, and that its real size
// is at least 16 bytes, and maps all of it. The
// creating side (the plaza) creates it new with mode 0600 and unlinks it when done.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "win/WinTypes.h"

#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

namespace win
{

constexpr std::size_t kMaxMappingNameLength = 64;
constexpr std::size_t kMinMappingSize = 16;

enum class MappingError
{
    None,
    BadName,    // not a permitted name
    NotFound,   // no such object
    Exists,     // create: the name is taken
    NotOwner,   // owned by another user
    NotPrivate, // group or others may read or write it
    TooSmall,   // real size below 16 bytes
    System,     // any other system failure (errno in the text)
};
const char* MappingErrorText(MappingError error);

bool IsValidMappingName(const char* name);

// Decides whether a mapping whose object belongs to `ownerUid` may be opened.
// The default accepts only the effective user id; tests may install their own.
// Passing null restores the default.
using MappingOwnerCheck = bool (*)(unsigned ownerUid);
void SetMappingOwnerCheck(MappingOwnerCheck check);

class SharedMapping
{
public:
    ~SharedMapping();
    SharedMapping(const SharedMapping&) = delete;
    SharedMapping& operator=(const SharedMapping&) = delete;

    // Opens and maps an existing object (client side). Null on failure, reason in *error.
    static std::unique_ptr<SharedMapping> Open(const char* name, MappingError* error = nullptr);
    // Creates a new object of `size` bytes (zero-filled), mode 0600, and maps it (plaza side).
    static std::unique_ptr<SharedMapping> Create(const char* name, std::size_t size, MappingError* error = nullptr);

    void* Data() const { return m_pData; }
    std::size_t Size() const { return m_Size; }
    const std::string& Name() const { return m_Name; }
    // Removes the name; the mapping stays usable until destroyed.
    bool Unlink();

private:
    SharedMapping(std::string name, void* data, std::size_t size) : m_Name(std::move(name)), m_pData(data), m_Size(size)
    {
    }
    std::string m_Name;
    void* m_pData;
    std::size_t m_Size;
};

// Windows-shaped calls over SharedMapping for code written that way. The handle owns
// the object; a view stays valid after its handle is closed until it is unmapped.
// OpenFileMapping never creates; failure gives null and sets GetLastError()
// (ERROR_INVALID_NAME, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED for a foreign or
// shared object, ERROR_FILE_INVALID).
HANDLE OpenFileMapping(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// Maps the whole object whatever the offset and length asked for (only 0 is supported).
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);
// Size in bytes of a view made by MapViewOfFile, 0 for anything else.
SIZE_T GetViewSize(LPCVOID view);
// Closes a handle of OpenFileMapping.
BOOL CloseHandle(HANDLE handle);

// Removes a shared-memory name (plaza side clean-up); false when it was not there.
bool UnlinkSharedMemory(const char* name);

} // namespace win
