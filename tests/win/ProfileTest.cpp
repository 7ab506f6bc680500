/*
 * Runs the INI profile calls of win/Profile.h against real files and compares both the values read
 * and the bytes on disk. The fixture gives a test its own folder under /tmp and a path in it where
 * no file exists yet. A test then fills that path through the API, or directly when it needs
 * contents or a file type the API would not produce. The path given to SetProfilePath and the
 * environment outlive a single test, so they are put back afterwards.
 */
#include <gtest/gtest.h>
#include "../support/RemoveTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>

#include "win/Profile.h"

namespace
{

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/tavrel-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ + "/app.ini";
    }
    void TearDown() override
    {
        // Comes before the folder goes, because the setting lives outside the fixture and would
        // carry a path in this folder into the next test.
        win::SetProfilePath("");
        RemoveTree(dir_);
    }
    std::string Contents() const
    {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names starting with a dot are left out, which drops the "." and ".." that readdir also
    // returns.
    int EntriesInDir() const
    {
        int n = 0;
        DIR* d = opendir(dir_.c_str());
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
        return n;
    }
    std::string dir_, file_;
};

TEST_F(ProfileTest, WrittenValuesReadBackThroughTheFile)
{
    ASSERT_TRUE(win::WritePrivateProfileString("GameOption", "AllowLookon", "1", file_.c_str()));
    ASSERT_TRUE(win::WritePrivateProfileString("Other", "Name", "提示", file_.c_str()));
    ASSERT_TRUE(win::WritePrivateProfileString("GameOption", "Volume", "7", file_.c_str()));
    ASSERT_TRUE(win::WritePrivateProfileString("GameOption", "AllowLookon", "0", file_.c_str()));
    // The third write lands at the end of its own section although [Other] already follows it, and
    // the fourth changes AllowLookon in place instead of adding a second line.
    EXPECT_EQ(Contents(), "[GameOption]\nAllowLookon=0\nVolume=7\n[Other]\nName=提示\n");

    // Section and entry names match without regard to case. The stored 0 must also win over the
    // default 5, so a zero is not taken for a missing value.
    EXPECT_EQ(win::GetPrivateProfileInt("gameoption", "allowlookon", 5, file_.c_str()), 0u);
    EXPECT_EQ(win::GetPrivateProfileString("Other", "Name", "", file_.c_str()), "提示");
    EXPECT_EQ(win::GetPrivateProfileInt("GameOption", "Missing", 5, file_.c_str()), 5u);
    EXPECT_EQ(win::GetPrivateProfileString("Nowhere", "Name", "dflt", file_.c_str()), "dflt");

    // A null value deletes the entry; the next read then yields its default, -1, as the largest
    // UINT.
    ASSERT_TRUE(win::WritePrivateProfileString("GameOption", "Volume", nullptr, file_.c_str()));
    EXPECT_EQ(win::GetPrivateProfileInt("GameOption", "Volume", -1, file_.c_str()), UINT(-1));
    // Names and values that would break the line structure are refused, and change nothing.
    const std::string before = Contents();
    // Written as it stands, this value would add a section [Evil] holding k=v.
    EXPECT_FALSE(win::WritePrivateProfileString("GameOption", "Bad", "a\n[Evil]\nk=v", file_.c_str()));
    // The line would become K=v=1, which a reader could take for the entry K with the value v=1.
    EXPECT_FALSE(win::WritePrivateProfileString("GameOption", "K=v", "1", file_.c_str()));
    EXPECT_FALSE(win::WritePrivateProfileString("Game]\n[Option", "K", "1", file_.c_str()));
    EXPECT_EQ(Contents(), before);
}

TEST_F(ProfileTest, NoRegularFileAtThePathReadsAsMissing)
{
    // A FIFO without a writer would block the read for good.
    ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
    EXPECT_EQ(win::GetPrivateProfileString("GameOption", "Name", "dflt", file_.c_str()), "dflt");
    EXPECT_EQ(win::GetPrivateProfileInt("GameOption", "AllowLookon", 5, file_.c_str()), 5u);
    ASSERT_EQ(unlink(file_.c_str()), 0);
    // A folder can be opened for reading on Linux and fails at the read itself, so it is a
    // different case from the FIFO.
    ASSERT_EQ(mkdir(file_.c_str(), 0700), 0);
    EXPECT_EQ(win::GetPrivateProfileString("GameOption", "Name", "dflt", file_.c_str()), "dflt");
}

TEST_F(ProfileTest, AWriteReplacesTheFileWholeAndLeavesNoTemporary)
{
    ASSERT_TRUE(win::WritePrivateProfileString("S", "K", "1", file_.c_str()));
    struct stat before
    {
    };
    ASSERT_EQ(stat(file_.c_str(), &before), 0);
    // A reader holding the old file keeps seeing the old contents: the new one is renamed in.
    std::ifstream oldReader(file_);
    ASSERT_TRUE(win::WritePrivateProfileString("S", "K", "2", file_.c_str()));
    struct stat after
    {
    };
    ASSERT_EQ(stat(file_.c_str(), &after), 0);
    // A different inode shows the file was replaced and not rewritten in place. The number cannot
    // be reused by chance, since oldReader still holds the old file open.
    EXPECT_NE(before.st_ino, after.st_ino);
    std::string oldLine;
    // The first line is the header [S]; the second holds the entry.
    std::getline(oldReader, oldLine);
    std::getline(oldReader, oldLine);
    EXPECT_EQ(oldLine, "K=1");
    EXPECT_EQ(EntriesInDir(), 1);
}

TEST_F(ProfileTest, NamesWithBlanksAtEitherEndAreTheTrimmedNames)
{
    // A file written before names were trimmed holds the entry twice.
    std::ofstream(file_, std::ios::binary) << "[GameOption]\n Volume =1\nVolume=2\n[Other]\nK=v\n";
    // With two copies the first one in the file wins: " Volume =1" gives 1, not 2.
    EXPECT_EQ(win::GetPrivateProfileInt(" GameOption\t", " Volume ", 0, file_.c_str()), 1u);
    // The first pass folds both copies into one line; the second shows that repeating the write
    // adds nothing.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(win::WritePrivateProfileString(" GameOption ", "Volume ", "7", file_.c_str()));
    EXPECT_EQ(Contents(), "[GameOption]\nVolume=7\n[Other]\nK=v\n");
    EXPECT_EQ(win::GetPrivateProfileInt("GameOption", "Volume", 0, file_.c_str()), 7u);
    ASSERT_TRUE(win::WritePrivateProfileString(" New ", " Key ", "x", file_.c_str()));
    EXPECT_EQ(win::GetPrivateProfileString("New", "Key", "", file_.c_str()), "x");
    EXPECT_NE(Contents().find("[New]\nKey=x\n"), std::string::npos);

    // Names no reader could match are refused and change nothing.
    const std::string before = Contents();
    // A leading semicolon, also after trimming, would turn the line into a comment, and a blank
    // name trims to nothing.
    for (const char* entry : {";Volume", " ;Volume", " ", ""})
        EXPECT_FALSE(win::WritePrivateProfileString("GameOption", entry, "1", file_.c_str())) << '"' << entry << '"';
    EXPECT_FALSE(win::WritePrivateProfileString(" ", "Volume", "1", file_.c_str()));
    EXPECT_EQ(Contents(), before);

    // A removal removes every copy.
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << "[S]\nK=1\n K=2\n";
    ASSERT_TRUE(win::WritePrivateProfileString("S", " K", nullptr, file_.c_str()));
    EXPECT_EQ(Contents(), "[S]\n");
    EXPECT_EQ(win::GetPrivateProfileInt("S", "K", 9, file_.c_str()), 9u);
}

TEST_F(ProfileTest, AProfileTooLargeReadsAsUnsetAndIsNotWritten)
{
    // A sparse file of 2 TiB costs no disk, but reading it whole cannot work.
    for (const off_t size : {off_t(1024 * 1024 + 1), off_t(2) << 40})
    {
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << "[GameOption]\nAllowLookon=1\n";
        // Growing the file keeps its text and fills the rest with zeros, so AllowLookon=1 is still
        // at the start. Reading 5 therefore shows that the file was turned down as a whole.
        ASSERT_EQ(truncate(file_.c_str(), size), 0);
        win::SetProfilePath(file_);
        testing::internal::CaptureStderr();
        EXPECT_EQ(win::GetProfileInt("GameOption", "AllowLookon", 5), 5u);
        // Had the write gone ahead as if the file were empty, it would have replaced everything in
        // it with one entry.
        EXPECT_FALSE(win::WriteProfileInt("GameOption", "AllowLookon", 0));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(file_), std::string::npos) << said;
        struct stat info
        {
        };
        ASSERT_EQ(stat(file_.c_str(), &info), 0);
        EXPECT_EQ(info.st_size, size) << "left as it was";
        EXPECT_EQ(EntriesInDir(), 1);
    }
}

TEST_F(ProfileTest, ApplicationProfileLivesUnderTheConfigFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    const std::string path = win::GetProfilePath();
    EXPECT_EQ(path, dir_ + "/tavrel/test_win.ini");
    // The tavrel folder was not in the new temporary folder, so it has to be created on the way to
    // this write.
    ASSERT_TRUE(win::WriteProfileInt("GameOption", "AllowLookon", 1));
    EXPECT_EQ(win::GetPrivateProfileInt("GameOption", "AllowLookon", 0, path.c_str()), 1u);
    EXPECT_EQ(win::GetProfileInt("GameOption", "AllowLookon", 0), 1u);
    // A variable that was unset is removed again, as an empty one is not the same state.
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
