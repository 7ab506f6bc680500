#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "win/Module.h"

namespace
{

TEST(Module, DllNamesMapToSharedObjects)
{
    struct Case
    {
        const char* name;
        const char* mapped;
    } cases[] = {
        {"TavrelD.dll", "libTavrelD.so"},
        {"ChannelModuleD.DLL", "libChannelModuleD.so"},
        {"dir/Name.dll", "dir/libName.so"},
        {"libplain.so", "libplain.so"},
        {".dll", "lib.so"},
        {"dll", "dll"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::MapModuleFileName(c.name), c.mapped) << c.name;
}

TEST(Module, DllNameIsFoundBesideTheProgramFirst)
{
    // The stand-in library itself sits in the program's folder.
    const std::string beside = win::GetExecutableDirectory() + "/libtavrel_win.so";
    EXPECT_EQ(win::ResolveModulePath("tavrel_win.dll"), beside);
    HMODULE module = win::LoadLibrary("tavrel_win.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(win::FreeLibrary(module));
    // Unknown names are left to the loader's own path; names with a folder are not searched.
    EXPECT_EQ(win::ResolveModulePath("NoSuchModuleAnywhere.dll"), "libNoSuchModuleAnywhere.so");
    EXPECT_EQ(win::ResolveModulePath("./tavrel_win.dll"), "./libtavrel_win.so");
}

// The text of a failed load names the file, every place looked in and the
// loader's own reason, so that whoever installs the module knows where it goes.
TEST(Module, FailedLoadNamesTheFileAndEachPlaceSearched)
{
    const std::string here = win::GetExecutableDirectory();
    // A file where the loader looks first that is no shared object.
    const std::string broken = "ModuleTestBroken" + std::to_string(getpid());
    const std::string brokenPath = here + "/lib" + broken + ".so";
    std::ofstream(brokenPath) << "not a shared object";
    struct Case
    {
        std::string module;
        std::vector<std::string> lines; // each must appear, in this order
    } cases[] = {
        {"NoSuchModuleAnywhere.dll",
         {"cannot load the module NoSuchModuleAnywhere.dll (file libNoSuchModuleAnywhere.so). Searched:",
          // The test's program and libtavrel_win.so share one folder, listed once.
          "\n  " + here + "/libNoSuchModuleAnywhere.so (beside the program): not there\n  the loader's path (",
          "libNoSuchModuleAnywhere.so: cannot open shared object file"}},
        {broken + ".dll",
         {"(file lib" + broken + ".so). Searched:",
          "\n  " + brokenPath + " (beside the program): found, not loadable: " + brokenPath + ":"}},
        {"/no/such/folder/Name.dll",
         {"(file /no/such/folder/libName.so). A name with a folder is loaded from that path only:",
          "/no/such/folder/libName.so: cannot open shared object file"}},
    };
    for (const Case& c : cases)
    {
        win::SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(win::LoadLibrary(c.module.c_str()), nullptr) << c.module;
        EXPECT_EQ(win::GetLastError(), DWORD(ERROR_MOD_NOT_FOUND)) << c.module;
        const std::string text = win::GetModuleErrorText();
        std::size_t at = 0;
        for (const std::string& line : c.lines)
        {
            at = text.find(line, at);
            EXPECT_NE(at, std::string::npos) << "missing: " << line << "\nin: " << text;
        }
    }
    std::remove(brokenPath.c_str());
    // Gone again, the file is reported as not there.
    EXPECT_EQ(win::LoadLibrary((broken + ".dll").c_str()), nullptr);
    EXPECT_NE(win::GetModuleErrorText().find(brokenPath + " (beside the program): not there"), std::string::npos);
}

TEST(Module, MissingSymbolIsReported)
{
    // The program itself is a module; the executable's folder is where test modules sit.
    HMODULE self = win::GetModuleHandle(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(win::GetProcAddress(self, "NoSuchExportedFunction"), nullptr);
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_FALSE(win::GetExecutableDirectory().empty());
}

} // namespace
