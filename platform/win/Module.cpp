/*
 * Maps Windows module calls onto dlopen, dlsym and dlclose. A name is first mapped to a file name,
 * then SearchModule tries the program's folder and this library's folder, and the resulting path
 * goes to dlopen; with no match there, the bare name leaves the search to the loader. LoadLibrary
 * keeps the whole search record so that a failure can be described place by place. Failure texts
 * are stored per thread, next to the last-error code.
 */
#include "win/Module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "win/Debug.h"

namespace win
{
namespace
{

// Written on failure and not cleared by a later success, so it means something only right after a
// call that failed.
thread_local std::string t_moduleError;

// One place looked at. The role is a string literal that ends up in the failure text, so the
// pointer needs no owner.
struct ModuleCandidate
{
    std::string path;
    const char* role;
    bool exists;
};

// Where LoadLibrary looks for a name: the candidates tried in order, up to the
// first that exists, and the path it hands to dlopen.
struct ModuleSearch
{
    std::string fileName; // the mapped name
    std::vector<ModuleCandidate> candidates;
    std::string path;
};

bool EndsWithDll(const std::string& name)
{
    if (name.size() < 4)
        return false;
    const std::string tail = name.substr(name.size() - 4);
    return (tail[0] == '.') && (tail[1] == 'd' || tail[1] == 'D') && (tail[2] == 'l' || tail[2] == 'L') &&
           (tail[3] == 'l' || tail[3] == 'L');
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives an empty string, which
// SearchModule takes as no folder.
std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Folder of this stand-in library, found through one of its own symbols.
std::string LibraryDirectory()
{
    Dl_info info{};
    // dladdr names the file that holds the given address, so the function passed must be one
    // compiled into this library.
    if (dladdr(reinterpret_cast<void*>(&MapModuleFileName), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string path = info.dli_fname;
    if (path.find('/') == std::string::npos)
        return {};
    char resolved[4096];
    // Follows symbolic links, so the search uses the folder of the real file; if that fails the
    // path stays as dladdr gave it.
    if (realpath(path.c_str(), resolved) != nullptr)
        path = resolved;
    return DirectoryOf(path);
}

bool FileExists(const std::string& path)
{
    // Tests existence only. A file that is there but cannot be loaded still counts, and is later
    // reported as "found, not loadable".
    return access(path.c_str(), F_OK) == 0;
}

ModuleSearch SearchModule(const char* moduleFile)
{
    ModuleSearch search;
    search.fileName = MapModuleFileName(moduleFile);
    search.path = search.fileName;
    // No candidates are recorded here: a name with a folder goes to dlopen exactly as mapped.
    if (search.fileName.empty() || search.fileName.find('/') != std::string::npos)
        return search;
    const std::pair<std::string, const char*> folders[] = {{GetExecutableDirectory(), "beside the program"},
                                                           {LibraryDirectory(), "beside the library"}};
    for (const auto& [folder, role] : folders)
    {
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + search.fileName;
        // Both folders are the same when the library lies beside the program; the place is then
        // listed once.
        if (!search.candidates.empty() && search.candidates.back().path == candidate)
            continue;
        search.candidates.push_back({candidate, role, FileExists(candidate)});
        if (search.candidates.back().exists)
        {
            search.path = candidate;
            // The first existing file settles the search: if dlopen refuses it, the next folder is
            // not tried.
            break;
        }
    }
    return search;
}

// What a failed load tried, one place a line, so that a missing file can be
// put where the loader looks.
std::string DescribeFailedSearch(const char* moduleFile, const ModuleSearch& search, const std::string& reason)
{
    std::string text = "cannot load the module " + std::string(moduleFile) + " (file " + search.fileName + ").";
    if (search.fileName.find('/') != std::string::npos)
        return text + " A name with a folder is loaded from that path only:\n  " + reason;
    text += " Searched:";
    for (const ModuleCandidate& candidate : search.candidates)
    {
        text += "\n  " + candidate.path + " (" + candidate.role + "): ";
        // An existing candidate is the last in the list, and the loader's path was not used, so
        // the text ends here.
        if (candidate.exists)
            return text + "found, not loadable: " + reason;
        text += "not there";
    }
    const char* ldPath = std::getenv("LD_LIBRARY_PATH");
    text += "\n  the loader's path (";
    if (ldPath != nullptr && *ldPath != '\0')
        text += "LD_LIBRARY_PATH=" + std::string(ldPath) + ", ";
    return text + "the program's run path, the system's library folders): " + reason;
}

} // namespace

std::string GetExecutableDirectory()
{
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminator, so the length must come from n.
    return DirectoryOf(std::string(buffer.data(), static_cast<std::size_t>(n)));
}

std::string MapModuleFileName(const char* moduleFile)
{
    if (moduleFile == nullptr)
        return {};
    const std::string name = moduleFile;
    if (!EndsWithDll(name))
        return name;
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    // For "plugins/Foo.dll" the folder has 8 characters, so the base is 15 - 8 - 4 = 3 characters
    // long and the result is "plugins/libFoo.so".
    const std::string base = name.substr(folder.size(), name.size() - folder.size() - 4);
    return folder + "lib" + base + ".so";
}

std::string ResolveModulePath(const char* moduleFile)
{
    return SearchModule(moduleFile).path;
}

HMODULE LoadLibrary(LPCSTR moduleFile)
{
    if (moduleFile == nullptr || *moduleFile == '\0')
    {
        t_moduleError = "no module name";
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const ModuleSearch search = SearchModule(moduleFile);
    // Clears an older error, so that the text fetched below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here and not at their first call; RTLD_LOCAL keeps
    // the module's symbols from resolving references in modules loaded later.
    void* handle = dlopen(search.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        t_moduleError = DescribeFailedSearch(moduleFile, search, reason ? reason : "dlopen gave no reason");
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (module == nullptr || procName == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(reinterpret_cast<void*>(module), procName);
    if (symbol == nullptr)
    {
        const char* reason = dlerror();
        t_moduleError = reason ? reason : (std::string("no symbol ") + procName);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC proc = nullptr;
    static_assert(sizeof(proc) == sizeof(symbol), "function and data pointers have one width here");
    // Copies the bits because standard C++ does not guarantee a cast between data and function
    // pointers.
    std::memcpy(&proc, &symbol, sizeof(proc));
    return proc;
}

BOOL FreeLibrary(HMODULE module)
{
    if (module == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (dlclose(reinterpret_cast<void*>(module)) != 0)
    {
        const char* reason = dlerror();
        t_moduleError = reason ? reason : "dlclose failed";
        TRACE("FreeLibrary: %s\n", t_moduleError.c_str());
        return FALSE;
    }
    return TRUE;
}

HMODULE GetModuleHandle(LPCSTR moduleFile)
{
    if (moduleFile == nullptr)
    {
        // The program image; dlopen(nullptr) adds a reference that never matters.
        return reinterpret_cast<HMODULE>(dlopen(nullptr, RTLD_NOW));
    }
    const std::string path = ResolveModulePath(moduleFile);
    // RTLD_NOLOAD yields a handle only when the module is already loaded; it never loads one.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Windows does not add a reference here; undo the one RTLD_NOLOAD took.
    dlclose(handle);
    // The handle carries no reference of its own, so it is good only while something else keeps
    // the module loaded.
    return reinterpret_cast<HMODULE>(handle);
}

std::string GetModuleErrorText()
{
    return t_moduleError;
}

} // namespace win
