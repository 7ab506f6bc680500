/*
 * Reads and writes settings in an INI file. Each call works on the file itself with no cache:
 * ReadLines fetches the lines, SectionOf and EntryOf interpret them, and a write builds a new list
 * of lines that ReplaceFileAtomically puts in place. The calls without a file argument ask
 * GetProfilePath for the path and pass it to their named-file counterparts. One mutex covers the
 * path override and all file access made here, so threads of this process cannot interleave their
 * updates.
 */
#include "win/Profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <vector>

#include "win/Debug.h"
#include "win/FileSystem.h"
#include "win/Module.h"

namespace win
{
namespace
{

// Not recursive: code that holds it must not call GetProfilePath or the public read and write
// functions, which lock it themselves.
std::mutex g_profileMutex;
std::string g_profilePathOverride;

bool SameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// A '\n' is not trimmed, so a name ending in one still reaches the check in
// WritePrivateProfileString and is refused.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Larger profiles are no profile this code wrote: they read as empty and are
// never rewritten (a sparse file of terabytes would not even fit in memory).
const std::size_t kMaxProfileBytes = 1024 * 1024;

// The profile's lines. Anything but a regular file at the path reads as a
// missing file (no lines). False, with a message naming the file, when a file
// is there but too large, unreadable or cut while being read: then nothing of
// it may be trusted, nor written back.
bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    std::string text;
    const FileRead read = ReadRegularFile(path, kMaxProfileBytes, text);
    struct stat info
    {
    };
    // NotAFile covers a missing path as well as a file that cannot be opened. The stat below tells
    // them apart; without it an unreadable profile would pass for an empty one and the next write
    // would replace it.
    const char* fault = nullptr;
    if (read == FileRead::TooLarge)
        fault = "is larger than 1 MiB";
    else if (read == FileRead::Failed)
        fault = "could not be read to its end";
    else if (read == FileRead::NotAFile && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        fault = "cannot be opened";
    if (fault)
    {
        std::fprintf(stderr, "profile: %s %s; its settings read as unset and are not written\n", path.c_str(), fault);
        return false;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        // Accepts files with CRLF line ends; a rewrite then stores them with plain '\n'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// "[name]" -> name; false for any other line.
bool SectionOf(const std::string& line, std::string& name)
{
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    name = Trim(t.substr(1, t.size() - 2));
    return true;
}

// "key=value" -> key, value; false for any other line.
bool EntryOf(const std::string& line, std::string& key, std::string& value)
{
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(line.substr(0, eq));
    if (key.empty() || key[0] == ';')
        return false;
    value = Trim(line.substr(eq + 1));
    return true;
}

// "/a/p.ini" gives "/a", "/p.ini" gives "/", and "p.ini" gives ".", so the result is never empty
// for a plain file name.
std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

// Writes the whole file beside itself, flushes it, then renames it over the old one.
bool ReplaceFileAtomically(const std::string& path, const std::string& contents)
{
    const std::string folder = ParentOf(path);
    if (!CreateDirectories(folder))
    {
        TRACE("profile: cannot create %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // mkstemp fills in the X's in place, so temp holds the real name afterwards.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0)
    {
        TRACE("profile: cannot create a temporary file beside %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < contents.size())
    {
        const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        // A signal can interrupt the write before any byte is taken; that is retried. A result of
        // 0 counts as a failure, or the loop could spin forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the profile's name on
    // a file whose contents were never stored.
    if (ok && fsync(fd) != 0)
        ok = false;
    // Closes on the failure path too; a delayed write error may show up only here, and it must
    // stop the rename.
    if (close(fd) != 0)
        ok = false;
    if (ok && rename(temp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
    {
        TRACE("profile: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        unlink(temp.c_str());
    }
    return ok;
}

std::string DefaultProfilePath()
{
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, as it would make the profile depend on the current directory.
    // The same test is applied to HOME, with the user database as the next choice.
    if (xdg != nullptr && xdg[0] == '/')
    {
        base = xdg;
    }
    else
    {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
        {
            const passwd* pw = getpwuid(getuid());
            home = pw != nullptr ? pw->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.config";
    }
    std::string program = "tavrel";
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n > 0)
    {
        const std::string exe(buffer.data(), static_cast<std::size_t>(n));
        // "/opt/bin/client" gives "client", hence "client.ini"; the name set above stays when the
        // link cannot be read.
        program = exe.substr(exe.rfind('/') + 1);
    }
    return base + "/tavrel/" + program + ".ini";
}

// Section and entry names are matched with their blanks at either end
// trimmed, as the lines are read.
bool LookUp(const std::string& file, const std::string& section, const std::string& entry, std::string& value)
{
    std::vector<std::string> lines;
    if (!ReadLines(file, lines))
        return false;
    bool inSection = false;
    for (const std::string& line : lines)
    {
        std::string name, key, v;
        if (SectionOf(line, name))
        {
            // Each header switches the state anew, so a section that appears twice is searched in
            // both places and the first matching entry wins.
            inSection = SameName(name, section.c_str());
        }
        else if (inSection && EntryOf(line, key, v) && SameName(key, entry.c_str()))
        {
            value = v;
            return true;
        }
    }
    return false;
}

} // namespace

std::string GetProfilePath()
{
    std::lock_guard<std::mutex> lock(g_profileMutex);
    // The default is worked out at each call, so it follows changes to the environment while no
    // override is set.
    return g_profilePathOverride.empty() ? DefaultProfilePath() : g_profilePathOverride;
}

void SetProfilePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_profileMutex);
    g_profilePathOverride = path;
}

// Copies the old lines to a new list, changing only what the call is about, so comments, blank
// lines and other sections survive. Arguments are checked before the file is touched.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR entry, LPCSTR value, LPCSTR file)
{
    if (section == nullptr || file == nullptr || *file == '\0')
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Names are written as the reader reads them, blanks at either end
    // trimmed. Anything that would break the line structure (and so write
    // other entries), or that no reader could match again, is refused.
    const std::string sectionName = Trim(section);
    // A null entry asks for the whole section to go, while a blank one is refused below; entry
    // itself must therefore be tested, not entryName.
    const std::string entryName = entry != nullptr ? Trim(entry) : std::string();
    const bool badValue = value != nullptr && std::strpbrk(value, "\r\n") != nullptr;
    const bool badEntry = entry != nullptr && (entryName.empty() || entryName[0] == ';' ||
                                               entryName.find_first_of("=[]\r\n") != std::string::npos);
    const bool badSection = sectionName.empty() || sectionName.find_first_of("[]\r\n") != std::string::npos;
    if (badValue || badEntry || badSection)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Held from the read to the rename, or two threads could start from the same lines and one
    // would lose its change.
    std::lock_guard<std::mutex> lock(g_profileMutex);
    std::vector<std::string> lines;
    // Going on after a failed read would replace the user's file with little more than this one
    // entry.
    if (!ReadLines(file, lines))
    {
        SetLastError(ERROR_FILE_INVALID);
        return FALSE;
    }
    std::vector<std::string> out;
    // Room for a new header and a new entry, the most a call can add.
    out.reserve(lines.size() + 2);
    bool inSection = false, sectionFound = false, done = false;
    std::size_t insertAt = 0; // after the last entry of the section
    for (const std::string& line : lines)
    {
        std::string name, key, v;
        if (SectionOf(line, name))
        {
            inSection = SameName(name, sectionName.c_str());
            if (inSection)
            {
                sectionFound = true;
                if (entry == nullptr)
                    continue; // removing the whole section
                out.push_back(line);
                // A section without entries takes the new one right under its header. With
                // repeated sections, the last one sets the place.
                insertAt = out.size();
                continue;
            }
        }
        else if (inSection)
        {
            if (entry == nullptr)
                continue;
            // The line is rewritten with the key as spelled in the file: writing "volume" over
            // "Volume=3" keeps "Volume".
            if (EntryOf(line, key, v) && SameName(key, entryName.c_str()))
            {
                // The first copy is replaced; any later one, which no reader
                // sees, is dropped, so the entry is held once.
                if (!done && value != nullptr)
                    out.push_back(key + "=" + value);
                // Set for a removal as well, where nothing was pushed and the line simply
                // disappears.
                done = true;
                insertAt = out.size();
                continue;
            }
            // The line is pushed only below, hence the + 1. Blank lines do not move the mark: with
            // "[A]", "x=1", "", "[B]" it stays at 2, so a new entry goes after "x=1" and before
            // the blank line.
            if (!Trim(line).empty())
                insertAt = out.size() + 1;
        }
        out.push_back(line);
    }
    // Reached with done still false only when no line of the section held the entry.
    if (entry != nullptr && value != nullptr && !done)
    {
        const std::string newLine = entryName + "=" + value;
        if (sectionFound)
        {
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
        }
        else
        {
            out.push_back("[" + sectionName + "]");
            out.push_back(newLine);
        }
    }
    std::string contents;
    for (const std::string& line : out)
        contents += line + "\n";
    // The file is rewritten even when nothing changed, so removing an absent entry from a missing
    // file creates an empty one.
    return ReplaceFileAtomically(file, contents) ? TRUE : FALSE;
}

std::string GetPrivateProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPCSTR file)
{
    std::string value;
    if (section != nullptr && entry != nullptr && file != nullptr)
    {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        // An entry that is present but empty is returned as an empty string; the default is for a
        // missing entry or an unreadable file.
        if (LookUp(file, Trim(section), Trim(entry), value))
            return value;
    }
    return defaultValue != nullptr ? defaultValue : "";
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR entry, int defaultValue, LPCSTR file)
{
    // The null default turns a missing entry into an empty text, so missing and empty entries both
    // give defaultValue.
    const std::string text = GetPrivateProfileString(section, entry, nullptr, file);
    if (text.empty())
        return static_cast<UINT>(defaultValue);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Only text without leading digits gives the default: "12abc" reads as 12, "abc" as the
    // default. A negative number comes back in unsigned form, to be cast to int by the caller.
    if (end == text.c_str())
        return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(value);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    // GetProfilePath has released the mutex by the time the next call locks it again.
    const std::string path = GetProfilePath();
    return WritePrivateProfileString(section, entry, value, path.c_str());
}

BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    // The temporary string lives until the call returns, so its pointer stays valid throughout.
    return WriteProfileString(section, entry, std::to_string(value).c_str());
}

UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    const std::string path = GetProfilePath();
    return GetPrivateProfileInt(section, entry, defaultValue, path.c_str());
}

std::string GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    // Held in a local so that the pointer passed on outlives the call.
    const std::string path = GetProfilePath();
    return GetPrivateProfileString(section, entry, defaultValue, path.c_str());
}

} // namespace win
