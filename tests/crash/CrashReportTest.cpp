/*
 * Checks the crash reporter by its effects: the report left behind by a SIGSEGV, the signal
 * handlers before and after an install, and the mail settings it loads. A crash happens in a
 * forked child that writes into a temporary folder made by the parent, which reads the reports
 * once the child has ended. Handlers and environment variables belong to the whole process, so an
 * install is either confined to such a child or undone, and the variables a test sets are cleared
 * after the load.
 */
#include "crash/CrashReport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// Removes its folder with everything in it on leaving scope, so reports have to be read before
// that. A forked child ends by a signal or _exit, which run no destructors, and so leaves the
// folder to the parent.
struct TempDir
{
    fs::path path;
    TempDir()
    {
        char tmpl[] = "/tmp/tavrel-crash-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
};

// The record only borrows dir and password: both must outlive its use, which is why callers keep
// the folder in a named string instead of passing a temporary.
CR_INSTALL_INFOA makeInfo(const std::string& dir, const char* password)
{
    CR_INSTALL_INFOA info{};
    info.cb = sizeof(info);
    info.pszEmailTo = "ops@example.invalid";
    info.pszSmtpProxy = "mail.example.invalid";
    info.pszSmtpLogin = "ops@example.invalid";
    info.pszSmtpPassword = password;
    info.pszErrorReportSaveDir = dir.c_str();
    info.uPriorities[CR_TRANSPORT_HTTP] = 3;
    info.uPriorities[CR_TRANSPORT_SMTP] = 2;
    info.uPriorities[CR_TRANSPORT_MAPI] = 1;
    info.dwFlags = CR_INST_ALL_HANDLERS | CR_INST_NO_GUI;
    return info;
}

// File names go into the text along with the contents, so a search covers both. An empty folder
// gives an empty string, in which a check that something is absent passes by itself; pair it with
// one for text that must be there.
std::string readAllReports(const fs::path& dir)
{
    std::string all;
    for (const auto& entry : fs::directory_iterator(dir))
    {
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        all += entry.path().filename().string() + "\n" + ss.str();
    }
    return all;
}

void dummyHandler(int) {}

// Killed by the signal, as it would be without us; a sanitizer build's own
// handler runs last instead and exits with its failure code.
bool diedOfTheSignal(int status)
{
    // Exit code 1 is the sanitizer's. The children use 3, 4 and 5 for their own failures, so a
    // refused install is not mistaken for a death by the signal.
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) || (WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

} // namespace

TEST(CrashReport, FatalSignalSavesReportWithoutPasswordAndStillKills)
{
    TempDir dir;
    const std::string saveDir = dir.path.string() + "/";
    // Forked, not re-executed: the child must see this test's folder.
    ::testing::FLAGS_gtest_death_test_style = "fast";
    // Exit code 3 means the install was refused, 4 that the process survived the signal; the
    // predicate rejects both.
    EXPECT_EXIT(
        {
            CR_INSTALL_INFOA info = makeInfo(saveDir, "s3cret-word");
            if (crashInstallA(&info) != 0)
                _exit(3);
            ::raise(SIGSEGV);
            _exit(4);
        },
        diedOfTheSignal, "");

    std::string reports = readAllReports(dir.path);
    EXPECT_NE(reports.find("crash-"), std::string::npos);
    EXPECT_NE(reports.find("signal: SIGSEGV"), std::string::npos);
    EXPECT_NE(reports.find("backtrace:"), std::string::npos);
    EXPECT_EQ(reports.find("s3cret-word"), std::string::npos);
}

TEST(CrashReport, UninstallRestoresPreviousHandlers)
{
    struct sigaction mine
    {
    }, seen{};
    mine.sa_handler = dummyHandler;
    sigemptyset(&mine.sa_mask);
    struct sigaction saved
    {
    };
    // Puts a recognisable handler in place first, so that the uninstall has something other than
    // the default to bring back. The one found here returns at the end of the test.
    ASSERT_EQ(::sigaction(SIGFPE, &mine, &saved), 0);

    TempDir dir;
    const std::string folder = dir.path.string();
    CR_INSTALL_INFOA info = makeInfo(folder, "");
    ASSERT_EQ(crashInstallA(&info), 0);
    EXPECT_TRUE(crashIsInstalled());
    EXPECT_EQ(crashSaveFolder(), dir.path.string());
    ::sigaction(SIGFPE, nullptr, &seen);
    EXPECT_NE(seen.sa_handler, dummyHandler);

    EXPECT_EQ(crashUninstall(), 0);
    EXPECT_FALSE(crashIsInstalled());
    ::sigaction(SIGFPE, nullptr, &seen);
    EXPECT_EQ(seen.sa_handler, dummyHandler);
    // With nothing left to uninstall the result is 1, not 0.
    EXPECT_EQ(crashUninstall(), 1);
    ::sigaction(SIGFPE, &saved, nullptr);
}

TEST(CrashReport, UnusableRecordsAreRefused)
{
    const std::string folder = "/tmp";
    // A usable record, from which each copy below spoils one field; a refusal is then due to that
    // field alone.
    CR_INSTALL_INFOA info = makeInfo(folder, "");
    CR_INSTALL_INFOA wrongSize = info;
    wrongSize.cb = 104 + 1;
    CR_INSTALL_INFOA noFolder = info;
    noFolder.pszErrorReportSaveDir = "";
    CR_INSTALL_INFOA noHandlers = info;
    noHandlers.dwFlags = CR_INST_NO_GUI;
    const CR_INSTALL_INFOA* bads[] = {nullptr, &wrongSize, &noFolder, &noHandlers};
    for (const CR_INSTALL_INFOA* bad : bads)
    {
        EXPECT_EQ(crashInstallA(bad), -1);
        EXPECT_FALSE(crashIsInstalled());
    }
}

TEST(CrashReport, MailSettingsComeFromFileAndEnvironmentWins)
{
    TempDir dir;
    fs::path conf = dir.path / "crash.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded. Its lines cover a comment and keys with and without spaces around the equals
    // sign.
    std::ofstream(conf)
        << "# deployment\nmail_to = a@example.invalid\nsmtp_host=smtp.example.invalid\nsmtp_password = from-file\n";
    ::setenv("TAVREL_CRASH_CONFIG", conf.c_str(), 1);
    ::unsetenv("TAVREL_CRASH_MAIL_TO");
    ::unsetenv("TAVREL_CRASH_SMTP_HOST");
    ::setenv("TAVREL_CRASH_SMTP_PASSWORD", "from-env", 1);
    // The host is unset in the environment, so the file's value stands; the password is in both,
    // and from-env wins over from-file.
    CrashMailSettings s = crashLoadMailSettings();
    ::unsetenv("TAVREL_CRASH_CONFIG");
    ::unsetenv("TAVREL_CRASH_SMTP_PASSWORD");
    EXPECT_EQ(s.strMailTo, "a@example.invalid");
    EXPECT_EQ(s.strSmtpHost, "smtp.example.invalid");
    EXPECT_EQ(s.strSmtpPassword, "from-env");
}

// The line after the signal says where it came from: the sender of a signal that
// a process sent, the address of a fault the kernel found.
TEST(CrashReport, ReportSaysWhoSentTheSignalOrWhereTheFaultWas)
{
    enum Origin
    {
        SentByParent,
        RaisedByItself,
        Fault
    };
    // Built before the fork, so getpid() here is the parent, the sender in the first case. The
    // child's pid is not known yet, so the second case matches only the words after it.
    const struct
    {
        Origin origin;
        std::string expected;
    } cases[] = {
        {SentByParent,
         "sent by: process " + std::to_string(::getpid()) + ", user " + std::to_string(::getuid()) + "\n"},
        {RaisedByItself, " (this process), user "},
        {Fault, "address: 0x10\n"},
    };
    for (const auto& c : cases)
    {
        TempDir dir;
        const std::string folder = dir.path.string();
        // Lets the parent hold its signal back until the child has its handlers installed; sent
        // earlier, it would kill the child without a report.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            CR_INSTALL_INFOA info = makeInfo(folder, "");
            if (crashInstallA(&info) != 0)
                _exit(3);
            if (c.origin == RaisedByItself)
                ::raise(SIGSEGV);
            // Address 16 is not mapped, so the store itself raises SIGSEGV and the report shows
            // 0x10; volatile keeps the compiler from dropping the store.
            if (c.origin == Fault)
                *reinterpret_cast<volatile int*>(0x10) = 1;
            char go = 1;
            if (::write(ready[1], &go, 1) != 1)
                _exit(5);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char go = 0;
        // Only the first case waits for the byte. If the child exits before writing it, read
        // returns 0, as the parent has closed its own write end, and no signal is sent.
        if (c.origin == SentByParent && ::read(ready[0], &go, 1) == 1)
            ::kill(child, SIGSEGV);
        ::close(ready[0]);
        int status = 0;
        // Once the child is reaped its report is no longer being written.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(diedOfTheSignal(status)) << status;

        const std::string report = readAllReports(dir.path);
        EXPECT_NE(report.find("signal: SIGSEGV (11)\n"), std::string::npos) << report;
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        if (c.origin == Fault)
            EXPECT_EQ(report.find("sent by:"), std::string::npos) << report;
        else
            EXPECT_EQ(report.find("address:"), std::string::npos) << report;
        // The leading newline ties the match to the start of a line, and the pid must be that of
        // the child that crashed, not of the sender.
        EXPECT_NE(report.find("\npid: " + std::to_string(child) + "\n"), std::string::npos) << report;
    }
}

TEST(CrashReport, MailSettingsFileThatIsNoRegularFileReadsAsMissing)
{
    // A FIFO without a writer would block the game's start for good.
    TempDir dir;
    fs::path conf = dir.path / "crash.conf";
    ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
    ::setenv("TAVREL_CRASH_CONFIG", conf.c_str(), 1);
    ::unsetenv("TAVREL_CRASH_MAIL_TO");
    ::unsetenv("TAVREL_CRASH_SMTP_HOST");
    ::unsetenv("TAVREL_CRASH_SMTP_PASSWORD");
    // Returning at all is part of the check, since a plain blocking open for reading would wait
    // here for a writer.
    CrashMailSettings s = crashLoadMailSettings();
    ::unsetenv("TAVREL_CRASH_CONFIG");
    EXPECT_EQ(s.strMailTo, "");
    EXPECT_EQ(s.strSmtpHost, "");
    EXPECT_EQ(s.strSmtpPassword, "");
}

TEST(CrashReport, MailSettingsFileTooLargeIsNotUsedAndSaysSo)
{
    TempDir dir;
    fs::path conf = dir.path / "crash.conf";
    std::ofstream(conf) << "mail_to = a@example.invalid\n";
    // Extends the file with zero bytes to 1048577, one more than 1 MiB. The valid mail_to line is
    // still at its start, so an empty result shows that the file is refused whole, not read up to
    // a limit.
    ASSERT_EQ(::truncate(conf.c_str(), 1024 * 1024 + 1), 0);
    ::setenv("TAVREL_CRASH_CONFIG", conf.c_str(), 1);
    ::unsetenv("TAVREL_CRASH_MAIL_TO");
    testing::internal::CaptureStderr();
    CrashMailSettings s = crashLoadMailSettings();
    const std::string said = testing::internal::GetCapturedStderr();
    ::unsetenv("TAVREL_CRASH_CONFIG");
    EXPECT_EQ(s.strMailTo, "");
    EXPECT_NE(said.find(conf.string()), std::string::npos) << said;
}
