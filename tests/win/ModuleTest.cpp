#include <gtest/gtest.h>

#include <string>

#include "win/Module.h"

namespace {

TEST(Module, DllNamesMapToSharedObjects) {
    struct Case {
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
    for (const Case& c : cases) EXPECT_EQ(win::MapModuleFileName(c.name), c.mapped) << c.name;
}

TEST(Module, MissingModuleAndSymbolAreReported) {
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

}  // namespace
