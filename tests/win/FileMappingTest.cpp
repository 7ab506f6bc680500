/*
 * Exercises named shared memory as two sides use it: one creates the object and the other opens it
 * by name, through SharedMapping or the Windows-shaped calls. Opening passes a series of checks on
 * name, existence, size, owner and permission bits, and each refusal has its own error code. The
 * tests look at the objects directly under /dev/shm to confirm their mode or to change it. An
 * object outlives the process until its name is removed, so tests unlink what they create.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "win/FileMapping.h"

namespace
{

// Shared-memory names are visible to the whole system, so the process id keeps test runs at the
// same time from meeting each other's objects.
std::string UniqueName(const char* tag)
{
    return std::string("tavrel-test-") + tag + "-" + std::to_string(getpid());
}

TEST(FileMapping, NamesAreCheckedBeforeTheSystemIsAsked)
{
    // A name may have 1 to 64 characters. Two dots in a row are refused even inside a name without
    // a slash, as in "a..b".
    struct Case
    {
        std::string name;
        bool valid;
    } cases[] = {
        {"Room_01-a.b", true},
        {std::string(64, 'x'), true},
        {std::string(65, 'x'), false},
        {"", false},
        {"a/b", false},
        {"/abs", false},
        {"..", false},
        {".", false},
        {"a..b", false},
        {"sp ace", false},
        {"提示", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(win::IsValidMappingName(c.name.c_str()), c.valid) << c.name;
        if (!c.valid)
        {
            // Starts as None, so BadName can only have come from the call.
            win::MappingError error = win::MappingError::None;
            EXPECT_EQ(win::SharedMapping::Open(c.name.c_str(), &error), nullptr);
            EXPECT_EQ(error, win::MappingError::BadName) << c.name;
        }
    }
    EXPECT_FALSE(win::IsValidMappingName(nullptr));
}

TEST(FileMapping, ClientSeesWhatThePlazaWroteAndWritesBack)
{
    const std::string name = UniqueName("share");
    auto plaza = win::SharedMapping::Create(name.c_str(), 16);
    ASSERT_NE(plaza, nullptr);
    struct stat info
    {
    };
    ASSERT_EQ(stat(("/dev/shm/" + name).c_str(), &info), 0);
    // Only the owner has access, which the permission check in Open depends on.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    static_cast<unsigned char*>(plaza->Data())[12] = 0x5A;

    // A second mapping of the same object; the writes below must show up in both directions
    // without any copying.
    auto client = win::SharedMapping::Open(name.c_str());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->Size(), 16u);
    EXPECT_EQ(static_cast<unsigned char*>(client->Data())[12], 0x5A);
    static_cast<unsigned char*>(client->Data())[4] = 0x11;
    EXPECT_EQ(static_cast<unsigned char*>(plaza->Data())[4], 0x11);

    win::MappingError error;
    // Creating never takes over an object that is already there, even one of the same size.
    EXPECT_EQ(win::SharedMapping::Create(name.c_str(), 16, &error), nullptr);
    EXPECT_EQ(error, win::MappingError::Exists);
    EXPECT_TRUE(plaza->Unlink());
}

TEST(FileMapping, OpeningRefusesMissingSmallAndForeignObjects)
{
    win::MappingError error;
    const std::string missing = UniqueName("missing");
    EXPECT_EQ(win::SharedMapping::Open(missing.c_str(), &error), nullptr);
    EXPECT_EQ(error, win::MappingError::NotFound);
    // Opening never creates.
    EXPECT_NE(access(("/dev/shm/" + missing).c_str(), F_OK), 0);

    const std::string small = UniqueName("small");
    // One byte under the minimum: an object of 16 bytes opens in the test above, 15 is too small.
    auto tiny = win::SharedMapping::Create(small.c_str(), 15);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(win::SharedMapping::Open(small.c_str(), &error), nullptr);
    EXPECT_EQ(error, win::MappingError::TooSmall);
    tiny->Unlink();

    const std::string foreign = UniqueName("foreign");
    auto other = win::SharedMapping::Create(foreign.c_str(), 64);
    ASSERT_NE(other, nullptr);
    // Simulates an object of another user without needing a second account. The check is
    // process-wide, so it must be put back with nullptr below, or later opens in this program
    // would fail too.
    win::SetMappingOwnerCheck([](unsigned) { return false; });
    EXPECT_EQ(win::SharedMapping::Open(foreign.c_str(), &error), nullptr);
    EXPECT_EQ(error, win::MappingError::NotOwner);
    EXPECT_EQ(win::OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, foreign.c_str()), nullptr);
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    win::SetMappingOwnerCheck(nullptr);
    // The same object opens once the default check is back, so the owner check alone caused the
    // refusals.
    EXPECT_NE(win::SharedMapping::Open(foreign.c_str(), &error), nullptr);
    other->Unlink();
}

// Whoever else may write the block could hand the client a forged peer.
TEST(FileMapping, OpeningRefusesObjectsThatGroupOrOthersMayReadOrWrite)
{
    const std::string name = UniqueName("mode");
    auto plaza = win::SharedMapping::Create(name.c_str(), 64);
    ASSERT_NE(plaza, nullptr);
    // The owner's own bits do not matter, so 0700 opens. A single read or write bit for group or
    // others is enough to refuse: 0640, 0620, 0604 and 0602 each set just one.
    const struct
    {
        mode_t mode;
        bool opens;
    } cases[] = {
        {0600, true},  {0700, true},  {0666, false}, {0640, false},
        {0620, false}, {0604, false}, {0602, false}, {0660, false},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(chmod(("/dev/shm/" + name).c_str(), c.mode), 0);
        win::MappingError error = win::MappingError::None;
        const bool opened = win::SharedMapping::Open(name.c_str(), &error) != nullptr;
        EXPECT_EQ(opened, c.opens) << std::oct << c.mode;
        if (c.opens)
            continue;
        EXPECT_EQ(error, win::MappingError::NotPrivate) << std::oct << c.mode;
        // The Windows-shaped call folds this case and a wrong owner into the same access-denied
        // code.
        EXPECT_EQ(win::OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
        EXPECT_EQ(win::GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << std::oct << c.mode;
    }
    EXPECT_STREQ(win::MappingErrorText(win::MappingError::NotPrivate),
                 "the shared-memory object may be read or written by other users");
    plaza->Unlink();
}

TEST(FileMapping, WindowsShapedCallsMapTheWholeObject)
{
    const std::string name = UniqueName("win");
    auto plaza = win::SharedMapping::Create(name.c_str(), 100);
    ASSERT_NE(plaza, nullptr);
    std::memcpy(plaza->Data(), "\x10\x00", 2);

    HANDLE handle = win::OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    ASSERT_NE(handle, nullptr);
    void* view = win::MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    // The view reports the object's exact 100 bytes, not a size rounded up to whole pages.
    EXPECT_EQ(win::GetViewSize(view), 100u);
    EXPECT_EQ(static_cast<unsigned char*>(view)[0], 0x10);
    // The view outlives its handle, as on Windows.
    EXPECT_TRUE(win::CloseHandle(handle));
    static_cast<unsigned char*>(view)[99] = 7;
    EXPECT_EQ(static_cast<unsigned char*>(plaza->Data())[99], 7);
    EXPECT_TRUE(win::UnmapViewOfFile(view));
    // A view or handle that was already released is reported as FALSE, so releasing twice has no
    // further effect here.
    EXPECT_FALSE(win::UnmapViewOfFile(view));
    EXPECT_FALSE(win::CloseHandle(handle));

    EXPECT_EQ(win::OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "../etc"), nullptr);
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_INVALID_NAME));
    // Removes the name, after which opening it reports a missing file although plaza still holds
    // its mapping.
    plaza->Unlink();
    EXPECT_EQ(win::OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(win::GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

} // namespace
