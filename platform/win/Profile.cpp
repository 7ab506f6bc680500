/*
 * Reads and writes INI files as lists of lines. A lookup scans the lines for the section and
 * returns the first matching entry. A write copies the lines to a new list, changing, dropping or
 * adding what was asked, and hands the result to a helper that swaps the file in one step, so
 * comments and unrelated lines survive. Nothing is cached: each call reads the file again. The
 * functions without a file argument fetch the current profile path and forward to those that take
 * one.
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

// Guards the path override and each read or rewrite of a file. It is not recursive, so the path
// must be fetched, which locks and unlocks it, before calling a function that locks it again.
std::mutex g_profileMutex;
std::string g_profilePathOverride;

bool SameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Anything but a regular file at the path reads as a missing file.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::string text;
    ReadRegularFile(path, SIZE_MAX, text);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        // Files with CRLF ends read the same as those with LF; a later rewrite stores LF only.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// "[name]" -> name; false for any other line.
bool SectionOf(const std::string& line, std::string& name)
{
    const std::string t = Trim(line);
    // After trimming, the brackets must be the outermost characters: " [ Main ] " names "Main",
    // while "[Main] ; note" is no section line.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    name = Trim(t.substr(1, t.size() - 2));
    return true;
}

// "key=value" -> key, value; false for any other line.
bool EntryOf(const std::string& line, std::string& key, std::string& value)
{
    // Only the first '=' splits, so "url = a=b" gives key "url" and value "a=b". An empty value
    // still counts as an entry, while an empty key or a leading ';' does not.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(line.substr(0, eq));
    if (key.empty() || key[0] == ';')
        return false;
    value = Trim(line.substr(eq + 1));
    return true;
}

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
    // The temporary file must be in the target's folder, because rename cannot move a file between
    // file systems. mkstemp fills in the X characters in place.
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
        // write may take only part of the data, so the loop continues from done. An interrupted
        // call is retried, and a result of zero counts as failure, which keeps the loop from
        // spinning.
        const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    if (ok && fsync(fd) != 0)
        ok = false;
    // Runs after a failed write too, so the descriptor is not leaked; an error reported only at
    // close also stops the rename.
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
    // A relative path is ignored, as it would depend on the current folder. HOME gets the same
    // test, then the password database is asked, and /tmp is the last resort.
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
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is kept.
        program = exe.substr(exe.rfind('/') + 1);
    }
    return base + "/tavrel/" + program + ".ini";
}

bool LookUp(const std::string& file, const char* section, const char* entry, std::string& value)
{
    std::string current;
    bool inSection = false;
    for (const std::string& line : ReadLines(file))
    {
        std::string name, key, v;
        if (SectionOf(line, name))
        {
            // Every section line sets this anew, so a section that appears twice is searched in
            // both places and the first match wins.
            inSection = SameName(name, section);
        }
        else if (inSection && EntryOf(line, key, v) && SameName(key, entry))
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
    return g_profilePathOverride.empty() ? DefaultProfilePath() : g_profilePathOverride;
}

void SetProfilePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_profileMutex);
    g_profilePathOverride = path;
}

// A null entry removes the whole section, and a null value removes one entry. Removing something
// absent still rewrites the file and can succeed.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR entry, LPCSTR value, LPCSTR file)
{
    if (section == nullptr || file == nullptr || *file == '\0')
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Anything that would break the line structure (and so write other entries) is refused.
    const bool badValue = value != nullptr && std::strpbrk(value, "\r\n") != nullptr;
    // An '=' would move the split: entry "a=b" with value "c" would read back as key "a" with
    // value "b=c".
    const bool badEntry = entry != nullptr && (*entry == '\0' || std::strpbrk(entry, "=[]\r\n") != nullptr);
    const bool badSection = *section == '\0' || std::strpbrk(section, "[]\r\n") != nullptr;
    if (badValue || badEntry || badSection)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Held from the read to the rename, so that two threads writing different entries don't undo
    // each other's change.
    std::lock_guard<std::mutex> lock(g_profileMutex);
    const std::vector<std::string> lines = ReadLines(file);
    std::vector<std::string> out;
    out.reserve(lines.size() + 2);
    bool inSection = false, sectionFound = false, done = false;
    std::size_t insertAt = 0; // after the last entry of the section
    for (const std::string& line : lines)
    {
        std::string name, key, v;
        if (SectionOf(line, name))
        {
            inSection = SameName(name, section);
            if (inSection)
            {
                sectionFound = true;
                if (entry == nullptr)
                    continue; // removing the whole section
                out.push_back(line);
                // An empty section takes its new entry directly below the header.
                insertAt = out.size();
                continue;
            }
        }
        else if (inSection)
        {
            if (entry == nullptr)
                continue;
            if (!done && EntryOf(line, key, v) && SameName(key, entry))
            {
                // Only the first matching entry is changed, the one a lookup would find. Setting
                // this for a removal too leaves later duplicates alone.
                done = true;
                // The key keeps the spelling it has in the file, not the caller's.
                if (value != nullptr)
                    out.push_back(key + "=" + value);
                insertAt = out.size();
                continue;
            }
            // The line is pushed below, hence the + 1. Blank lines don't move the mark: for "[A]",
            // "x=1", "", "[B]" it stays at 2, so a new entry lands before the blank line.
            if (!Trim(line).empty())
                insertAt = out.size() + 1;
        }
        out.push_back(line);
    }
    if (entry != nullptr && value != nullptr && !done)
    {
        const std::string newLine = std::string(entry) + "=" + value;
        if (sectionFound)
        {
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
        }
        else
        {
            // An unknown section is added at the end of the file.
            out.push_back(std::string("[") + section + "]");
            out.push_back(newLine);
        }
    }
    std::string contents;
    for (const std::string& line : out)
        contents += line + "\n";
    return ReplaceFileAtomically(file, contents) ? TRUE : FALSE;
}

std::string GetPrivateProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPCSTR file)
{
    std::string value;
    if (section != nullptr && entry != nullptr && file != nullptr)
    {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        // An entry that exists with an empty value returns that empty value; the default is for a
        // missing entry or a null argument.
        if (LookUp(file, section, entry, value))
            return value;
    }
    return defaultValue != nullptr ? defaultValue : "";
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR entry, int defaultValue, LPCSTR file)
{
    // With a null default, missing and empty entries both come back empty and so both give
    // defaultValue.
    const std::string text = GetPrivateProfileString(section, entry, nullptr, file);
    if (text.empty())
        return static_cast<UINT>(defaultValue);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // No digits were read. "12px" gives 12, "px" gives the default, and "-5" wraps to a large UINT
    // that reads as -5 again once cast to int.
    if (end == text.c_str())
        return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(value);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    const std::string path = GetProfilePath();
    return WritePrivateProfileString(section, entry, value, path.c_str());
}

BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    return WriteProfileString(section, entry, std::to_string(value).c_str());
}

UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    const std::string path = GetProfilePath();
    return GetPrivateProfileInt(section, entry, defaultValue, path.c_str());
}

std::string GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    const std::string path = GetProfilePath();
    return GetPrivateProfileString(section, entry, defaultValue, path.c_str());
}

} // namespace win
