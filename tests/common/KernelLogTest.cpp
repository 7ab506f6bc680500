/*
 * Checks the kernel log writer against real files in a temporary folder made fresh for each test.
 * The fixture names a log path inside an errRpt subfolder but does not create that subfolder, so
 * each test decides whether the log can be opened. Tests write through WriteKernelLog and then
 * look at the result on disk.
 */
#include <gtest/gtest.h>
#include "../support/RemoveTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "common/KernelLog.h"

namespace
{

class KernelLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array.
        char pattern[] = "/tmp/tavrel-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ + "/errRpt/CClientKernelLog.txt";
    }
    void TearDown() override { RemoveTree(dir_); }
    std::string Read() const
    {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_, file_;
};

TEST_F(KernelLogTest, AppendsStampedLinesWithoutTruncating)
{
    ASSERT_EQ(mkdir((dir_ + "/errRpt").c_str(), 0755), 0);
    std::ofstream(file_) << "old\n";
    WriteKernelLog(file_.c_str(), FormatSeatConflictText(5, 6, 1, 2, 0xFFFF, 0xFFFF));
    WriteKernelLog(file_.c_str(), "second");
    // The time is matched by shape only. An empty line closes each entry, and 0xFFFF prints as
    // 65535.
    const std::regex expected(
        "old\n"
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d LastID:5 CurrentID:6 TableID1:1 ChairID1:2 TableID2:65535 "
        "ChairID2:65535\n\n"
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d second\n\n");
    EXPECT_TRUE(std::regex_match(Read(), expected)) << Read();
}

TEST_F(KernelLogTest, NothingIsWrittenWhenTheFileCannotBeOpened)
{
    WriteKernelLog(file_.c_str(), "lost"); // no errRpt folder
    EXPECT_NE(access((dir_ + "/errRpt").c_str(), F_OK), 0);
    ASSERT_EQ(mkdir((dir_ + "/errRpt").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(file_.c_str(), 0755), 0); // a folder where the file should be
    WriteKernelLog(file_.c_str(), "lost");
    struct stat info
    {
    };
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

} // namespace
