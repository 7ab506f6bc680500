/*
 * Checks small replacements for system services: time formatting, directories, whole-file reads,
 * the ASSERT macro and the CString class. The tests are independent of each other but touch
 * process-wide state such as the TZ variable and the assert handler, so each saves the old setting
 * and restores it. File tests work in their own temporary folder and remove it at the end.
 */
#include <gtest/gtest.h>
#include "../support/RemoveTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win/Debug.h"
#include "win/FileSystem.h"
#include "win/Mfc.h"
#include "win/Time.h"

namespace
{

TEST(LocalTime, FormatsTheKernelLogStamp)
{
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    // The C library takes up a changed TZ for certain only after tzset, so it is called here and
    // again after the restore.
    tzset();
    EXPECT_EQ(win::FormatLocalTime(std::time_t(1700000000), "%Y-%m-%d %H:%M:%S "), "2023-11-14 22:13:20 ");
    // strftime returns 0 both for empty output and for a buffer that is too small, so an empty
    // format needs a case of its own.
    EXPECT_EQ(win::FormatLocalTime(std::time_t(0), ""), "");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(FileSystem, CurrentDirectoryFollowsTheWindowsSizeRule)
{
    const std::string cwd = win::GetCurrentDirectoryString();
    ASSERT_FALSE(cwd.empty());
    char small[2];
    EXPECT_EQ(win::GetCurrentDirectory(sizeof(small), small), cwd.size() + 1);
    char buffer[MAX_PATH * 4];
    // On success the result leaves out the terminator, while the too-small case above counts it:
    // for "/tmp" that is 4 against 5.
    EXPECT_EQ(win::GetCurrentDirectory(sizeof(buffer), buffer), cwd.size());
    EXPECT_EQ(cwd, buffer);
}

TEST(FileSystem, DirectoriesAreTestedAndCreated)
{
    char pattern[] = "/tmp/tavrel-fs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string base = pattern;
    const std::string child = base + "/errRpt";
    EXPECT_TRUE(win::PathIsDirectory(base.c_str()));
    EXPECT_FALSE(win::PathIsDirectory(child.c_str()));
    EXPECT_TRUE(win::CreateDirectory(child.c_str(), nullptr));
    EXPECT_TRUE(win::PathIsDirectory((child + "/").c_str()));
    EXPECT_FALSE(win::CreateDirectory(child.c_str(), nullptr));
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // CreateDirectory makes one level only and the parent "a" is missing. This has to run before
    // CreateDirectories, which builds the whole chain.
    EXPECT_FALSE(win::CreateDirectory((base + "/a/b").c_str(), nullptr));
    EXPECT_TRUE(win::CreateDirectories(base + "/a/b/c"));
    EXPECT_TRUE(win::PathIsDirectory((base + "/a/b/c").c_str()));
    RemoveTree(base);
}

TEST(FileSystem, OnlyRegularFilesAreReadWhole)
{
    char pattern[] = "/tmp/tavrel-fs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string base = pattern;
    const std::string file = base + "/list.xml";
    const std::string fifo = base + "/fifo";
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite("ab\0c", 1, 4, out);
    std::fclose(out);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    struct Case
    {
        std::string path;
        // The limit is inclusive: the four-byte file is read at 4 and is too large at 3.
        std::size_t maxBytes;
        win::FileRead result;
        std::string bytes;
    } cases[] = {
        {file, 4, win::FileRead::Ok, std::string("ab\0c", 4)},
        {file, 3, win::FileRead::TooLarge, ""},
        {base, SIZE_MAX, win::FileRead::NotAFile, ""}, // a directory
        {fifo, SIZE_MAX, win::FileRead::NotAFile, ""}, // no writer: must not block
        {"/dev/null", SIZE_MAX, win::FileRead::NotAFile, ""},
        {base + "/missing", SIZE_MAX, win::FileRead::NotAFile, ""},
    };
    for (const Case& c : cases)
    {
        // Old content shows that a failed read empties the output instead of leaving it alone.
        std::string bytes = "old";
        EXPECT_EQ(win::ReadRegularFile(c.path, c.maxBytes, bytes), c.result) << c.path;
        EXPECT_EQ(bytes, c.bytes) << c.path;
    }
    RemoveTree(base);
}

// The handler lambda captures nothing, so it has to count through a global.
int g_asserts = 0;

TEST(Debug, FailedAssertionIsReportedAndExecutionCarriesOn)
{
    win::AssertHandler previous = win::SetAssertHandler([](const char*, const char*, int) { ++g_asserts; });
    g_asserts = 0;
    ASSERT(1 + 1 == 2);
    ASSERT(1 + 1 == 3);
#ifdef NDEBUG
    // With NDEBUG defined, a false condition must not reach the handler.
    EXPECT_EQ(g_asserts, 0);
#else
    EXPECT_EQ(g_asserts, 1);
#endif
    win::SetAssertHandler(previous);
}

TEST(CStringStandIn, FormatsAndSlicesBytes)
{
    CString text;
    text.Format("%s:%d", "提示", 5);
    EXPECT_EQ(text, "提示:5");
    // Lengths and positions count bytes: the two Chinese characters take four, so the colon is at
    // 4 and the digit at 5. Index 6 equals the length and is already out of range for GetAt.
    EXPECT_EQ(text.GetLength(), 6);
    EXPECT_EQ(text.Left(4), "提示");
    EXPECT_EQ(text.Mid(5), "5");
    EXPECT_EQ(text.Find(':'), 4);
    EXPECT_THROW(text.GetAt(6), CInvalidArgException);
}

} // namespace
