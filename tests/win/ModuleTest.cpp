#include <gtest/gtest.h>

#include <string>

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

TEST(Module, MissingModuleAndSymbolAreReported)
{
    EXPECT_EQ(win::LoadLibrary("NoSuchModuleAnywhere.dll"), nullptr);
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_NE(win::GetModuleErrorText().find("libNoSuchModuleAnywhere.so"), std::string::npos);

    // The program itself is a module; the executable's folder is where test modules sit.
    HMODULE self = win::GetModuleHandle(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(win::GetProcAddress(self, "NoSuchExportedFunction"), nullptr);
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_FALSE(win::GetExecutableDirectory().empty());
}

} // namespace
