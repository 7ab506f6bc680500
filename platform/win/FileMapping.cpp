/*
 * Opens, creates and maps named POSIX shared-memory objects, through an owning class and through
 * Windows-style handles. Both opening routes go through OpenChecked, which validates the name and
 * then checks owner, mode and size on the open descriptor; MapAll maps the full length.
 * SharedMapping keeps only the mapping and unmaps it in its destructor. The Windows-style calls
 * record handles and views in two registries under one mutex, so a pointer they do not know is
 * refused before it is used.
 */
#include "win/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "win/Debug.h"
#include "win/FdGuard.h"

namespace win
{
namespace
{

bool DefaultOwnerCheck(unsigned ownerUid)
{
    return ownerUid == static_cast<unsigned>(geteuid());
}

// Holds a callable function at all times, because the setter turns null into the default;
// OpenChecked therefore calls it without a test.
std::atomic<MappingOwnerCheck> g_ownerCheck{&DefaultOwnerCheck};

std::string SystemName(const char* name)
{
    // shm_open expects one leading slash and no other. The name rule admits no slash, so "table1"
    // becomes "/table1" and cannot reach into another path.
    return std::string("/") + name;
}

void SetError(MappingError* out, MappingError error)
{
    if (out != nullptr)
        *out = error;
}

// A block refused for its owner or mode is said in every build: the caller only
// sees that the link failed.
void Refuse(const char* name, MappingError error, const struct stat& info)
{
    std::fprintf(stderr, "FileMapping: refused the shared block %s: %s (owner %u, mode %04o)\n", name,
                 MappingErrorText(error), static_cast<unsigned>(info.st_uid),
                 static_cast<unsigned>(info.st_mode & 07777));
}

// Opens an existing object and runs the owner and size checks. Returns the descriptor
// (caller closes) or -1.
int OpenChecked(const char* name, std::size_t& size, MappingError& error)
{
    if (!IsValidMappingName(name))
    {
        error = MappingError::BadName;
        return -1;
    }
    // The mode is 0 because nothing is created here. The guard closes the descriptor on each early
    // return below; only release() at the end lets it out.
    FdGuard fd(shm_open(SystemName(name).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0));
    if (fd.get() < 0)
    {
        // With EACCES the system has refused before the owner could be read, so it shares the
        // NotOwner answer but prints no Refuse line.
        error = (errno == ENOENT)   ? MappingError::NotFound
                : (errno == EACCES) ? MappingError::NotOwner
                                    : MappingError::System;
        TRACE("shm_open(%s): %s\n", name, std::strerror(errno));
        return -1;
    }
    struct stat info
    {
    };
    // The checks look at the open descriptor, not the name, so they describe the very object that
    // will be mapped even if the name is removed and created again meanwhile.
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        error = MappingError::System;
        return -1;
    }
    const MappingOwnerCheck check = g_ownerCheck.load();
    if (!check(static_cast<unsigned>(info.st_uid)))
    {
        error = MappingError::NotOwner;
        Refuse(name, error, info);
        return -1;
    }
    // Anyone else who may write the block could feed the client a forged peer.
    if ((info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0)
    {
        // Mode 0640 ends here because of its group-read bit, while 0600 passes.
        error = MappingError::NotPrivate;
        Refuse(name, error, info);
        return -1;
    }
    if (info.st_size < static_cast<off_t>(kMinMappingSize))
    {
        error = MappingError::TooSmall;
        return -1;
    }
    // Size is set only once the checks have passed; the callers use it as the mapping length.
    size = static_cast<std::size_t>(info.st_size);
    error = MappingError::None;
    return fd.release();
}

void* MapAll(int fd, std::size_t size)
{
    // MAP_SHARED makes writes visible to the other processes that map the object; a private
    // mapping would keep them local. Failure comes back as MAP_FAILED, which is not null, so it is
    // translated for the callers.
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED)
    {
        TRACE("mmap: %s\n", std::strerror(errno));
        return nullptr;
    }
    return data;
}

// Windows-shaped handles and views.
struct MappingHandle
{
    // Owned by the handle: OpenFileMapping stores it and CloseHandle closes it.
    int fd;
    std::size_t size;
};

// Never destroyed: views may be unmapped by other libraries' exit-time destructors.
std::mutex& g_registryMutex = *new std::mutex;
// Lets a handle be checked by its address alone, before the pointer is followed.
std::set<MappingHandle*>& g_handles = *new std::set<MappingHandle*>;
// Keeps the length of each view by its start address, since munmap needs the length and
// UnmapViewOfFile is given only the address.
std::map<const void*, std::size_t>& g_views = *new std::map<const void*, std::size_t>;

DWORD LastErrorOf(MappingError error)
{
    // Owner and mode refusals share one Windows code, so callers of the handle functions cannot
    // tell them apart by GetLastError().
    switch (error)
    {
    case MappingError::None:
        return ERROR_SUCCESS;
    case MappingError::BadName:
        return ERROR_INVALID_NAME;
    case MappingError::NotFound:
        return ERROR_FILE_NOT_FOUND;
    case MappingError::Exists:
        return ERROR_ALREADY_EXISTS;
    case MappingError::NotOwner:
        return ERROR_ACCESS_DENIED;
    case MappingError::NotPrivate:
        return ERROR_ACCESS_DENIED;
    case MappingError::TooSmall:
        return ERROR_FILE_INVALID;
    case MappingError::System:
        return ERROR_INVALID_HANDLE;
    }
    return ERROR_INVALID_HANDLE;
}

} // namespace

const char* MappingErrorText(MappingError error)
{
    switch (error)
    {
    case MappingError::None:
        return "no error";
    case MappingError::BadName:
        return "not a permitted shared-memory name";
    case MappingError::NotFound:
        return "no shared-memory object of that name";
    case MappingError::Exists:
        return "a shared-memory object of that name exists";
    case MappingError::NotOwner:
        return "the shared-memory object belongs to another user";
    case MappingError::NotPrivate:
        return "the shared-memory object may be read or written by other users";
    case MappingError::TooSmall:
        return "the shared-memory object is smaller than 16 bytes";
    case MappingError::System:
        return "the system refused the shared-memory object";
    }
    return "unknown error";
}

bool IsValidMappingName(const char* name)
{
    if (name == nullptr)
        return false;
    const std::size_t length = std::strlen(name);
    if (length == 0 || length > kMaxMappingNameLength)
        return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    for (std::size_t i = 0; i < length; ++i)
    {
        const char c = name[i];
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-' || c == '.';
        if (!allowed)
            return false;
    }
    // Goes further than the whole-name tests above: "a.b" passes, but "a..b" is refused.
    return std::strstr(name, "..") == nullptr;
}

void SetMappingOwnerCheck(MappingOwnerCheck check)
{
    g_ownerCheck.store(check ? check : &DefaultOwnerCheck);
}

SharedMapping::~SharedMapping()
{
    if (m_pData != nullptr)
        munmap(m_pData, m_Size);
}

std::unique_ptr<SharedMapping> SharedMapping::Open(const char* name, MappingError* error)
{
    MappingError reason = MappingError::None;
    std::size_t size = 0;
    // The guard closes the descriptor when this function returns. The mapping does not depend on
    // it and lasts until munmap.
    FdGuard fd(OpenChecked(name, size, reason));
    if (fd.get() < 0)
    {
        SetError(error, reason);
        return nullptr;
    }
    void* data = MapAll(fd.get(), size);
    if (data == nullptr)
    {
        SetError(error, MappingError::System);
        return nullptr;
    }
    SetError(error, MappingError::None);
    return std::unique_ptr<SharedMapping>(new SharedMapping(name, data, size));
}

std::unique_ptr<SharedMapping> SharedMapping::Create(const char* name, std::size_t size, MappingError* error)
{
    if (!IsValidMappingName(name))
    {
        SetError(error, MappingError::BadName);
        return nullptr;
    }
    // mmap refuses a length of zero, so this is caught before a name is created that would have to
    // be removed again.
    if (size == 0)
    {
        SetError(error, MappingError::System);
        return nullptr;
    }
    const std::string systemName = SystemName(name);
    // O_EXCL makes the existence test and the creation one step, so a taken name fails with
    // EEXIST. The clean-up below can therefore unlink the name knowing that this call created it.
    FdGuard fd(shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0)
    {
        SetError(error, errno == EEXIST ? MappingError::Exists : MappingError::System);
        return nullptr;
    }
    // The umask may only narrow 0600; make it exact anyway.
    if (fchmod(fd.get(), 0600) != 0 || ftruncate(fd.get(), static_cast<off_t>(size)) != 0)
    {
        shm_unlink(systemName.c_str());
        SetError(error, MappingError::System);
        return nullptr;
    }
    void* data = MapAll(fd.get(), size);
    if (data == nullptr)
    {
        shm_unlink(systemName.c_str());
        SetError(error, MappingError::System);
        return nullptr;
    }
    SetError(error, MappingError::None);
    return std::unique_ptr<SharedMapping>(new SharedMapping(name, data, size));
}

bool SharedMapping::Unlink()
{
    return shm_unlink(SystemName(m_Name.c_str()).c_str()) == 0;
}

bool UnlinkSharedMemory(const char* name)
{
    if (!IsValidMappingName(name))
        return false;
    return shm_unlink(SystemName(name).c_str()) == 0;
}

HANDLE OpenFileMapping(DWORD /*desiredAccess*/, BOOL /*inheritHandle*/, LPCSTR name)
{
    MappingError reason = MappingError::None;
    std::size_t size = 0;
    // No guard holds this descriptor: it goes straight into the MappingHandle, which owns it from
    // then on.
    const int fd = OpenChecked(name, size, reason);
    if (fd < 0)
    {
        SetLastError(LastErrorOf(reason));
        return nullptr;
    }
    auto* handle = new MappingHandle{fd, size};
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_handles.insert(handle);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD /*desiredAccess*/, DWORD offsetHigh, DWORD offsetLow, SIZE_T /*bytes*/)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto* handle = static_cast<MappingHandle*>(mapping);
    // A null, unknown or already closed handle is not in the set, so it fails here before
    // handle->fd is read.
    if (g_handles.count(handle) == 0 || offsetHigh != 0 || offsetLow != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Each call makes a new mapping at its own address, so two views of one handle are separate
    // entries and need separate unmapping.
    void* data = MapAll(handle->fd, handle->size);
    if (data == nullptr)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    g_views[data] = handle->size;
    return data;
}

BOOL UnmapViewOfFile(LPCVOID view)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Only the exact start address matches; a pointer into the middle of a view is refused.
    auto it = g_views.find(view);
    if (it == g_views.end())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Unmapping and erasing share the lock with MapViewOfFile. Otherwise a new view could get the
    // freed address at once, and the erase would then drop the new view's entry.
    munmap(const_cast<void*>(it->first), it->second);
    g_views.erase(it);
    return TRUE;
}

SIZE_T GetViewSize(LPCVOID view)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = g_views.find(view);
    return it == g_views.end() ? 0 : it->second;
}

BOOL CloseHandle(HANDLE object)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto* handle = static_cast<MappingHandle*>(object);
    // The erase is both the test and the removal, so a second close of the same handle finds
    // nothing and never reaches the delete. Views already mapped stay in their own registry.
    if (g_handles.erase(handle) == 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    close(handle->fd);
    delete handle;
    return TRUE;
}

} // namespace win
