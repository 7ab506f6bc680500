/*
 * Answers current-directory, path and directory-creation requests with POSIX calls, and reads
 * whole regular files under a size bound. The Windows-style calls that change or fetch a directory
 * report failure through SetLastError, while the two path tests just answer FALSE.
 */
#include "win/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "win/FdGuard.h"

namespace win
{

std::string GetCurrentDirectoryString()
{
    std::vector<char> buffer(4096);
    // ERANGE means the path did not fit, so the buffer doubles from 4096 to 8192 and on. Another
    // error gives an empty string, which GetCurrentDirectory takes as failure.
    while (getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer)
{
    const std::string cwd = GetCurrentDirectoryString();
    if (cwd.empty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // For "/home/a", 7 characters long, a buffer of 7 gets the answer 8 and no copy; a buffer of 8
    // gets the copy and the answer 7.
    if (buffer == nullptr || bufferLength < cwd.size() + 1)
        return static_cast<DWORD>(cwd.size() + 1);
    std::memcpy(buffer, cwd.c_str(), cwd.size() + 1);
    return static_cast<DWORD>(cwd.size());
}

BOOL SetCurrentDirectory(LPCSTR path)
{
    if (path == nullptr || chdir(path) != 0)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL PathIsDirectory(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return FALSE;
    struct stat info
    {
    };
    return (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) ? TRUE : FALSE;
}

BOOL PathFileExists(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return FALSE;
    return access(path, F_OK) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectory(LPCSTR path, void* /*securityAttributes*/)
{
    if (path == nullptr || *path == '\0')
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (mkdir(path, 0777) == 0)
        return TRUE;
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    return FALSE;
}

bool CreateDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    if (PathIsDirectory(path.c_str()))
        return true;
    std::size_t pos = 0;
    // Searching from pos + 1 skips a leading slash, so no empty prefix is tried. For "/a/b" the
    // loop makes "/a" and the mkdir after it makes "/a/b".
    while ((pos = path.find('/', pos + 1)) != std::string::npos)
    {
        const std::string part = path.substr(0, pos);
        if (!PathIsDirectory(part.c_str()) && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    // EEXIST is accepted above because another process may have made the directory first, but a
    // plain file gives it too, so the result is checked.
    return PathIsDirectory(path.c_str()) == TRUE;
}

FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out)
{
    out.clear();
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const FdGuard guard(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    const int fd = guard.get();
    if (fd < 0)
        return FileRead::NotAFile;
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return FileRead::NotAFile;
    // The bound is tested before the buffer is allocated.
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes)
        return FileRead::TooLarge;
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size())
    {
        // A read may return fewer bytes than asked for, so the loop continues from done until the
        // measured size is filled.
        const ssize_t n = read(fd, &bytes[done], bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return FileRead::Failed; // cut while being read
        done += static_cast<std::size_t>(n);
    }
    out.swap(bytes);
    return FileRead::Ok;
}

} // namespace win
