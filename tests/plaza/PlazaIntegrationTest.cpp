// The plaza stand-in and the console game over a real shared block and socket:
// each test writes a session script, runs tools/plaza with console_game and
// reads what both printed.

#include <gtest/gtest.h>
#include "../support/RemoveTree.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// What one finished plaza run left: its exit status and all it printed. The exit code stays -1
// when the run could not be started. Where returns npos, the largest size_t, for text that is not
// there, so an order check of the form EXPECT_LT(Where(a), Where(b)) fails when a is missing.
struct Outcome
{
    int exitCode = -1;
    std::string output;
    bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
    std::size_t Where(const std::string& text) const { return output.find(text); }
};

// Opens in binary and copies the stream buffer, so the bytes arrive as written. A file that cannot
// be opened gives an empty string, which lets a log be polled before its writer has created it.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    struct stat st
    {
    };
    // lstat looks at the name itself and follows no link, and it works for sockets and shared
    // blocks as well as for plain files.
    return lstat(path.c_str(), &st) == 0;
}

class PlazaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's inside m_Runtime itself, so the paths built by Home,
        // ConfigHome and SocketFolder are valid only after this step. The folder doubles as
        // XDG_RUNTIME_DIR. SocketFolder is not made here: a test that needs it before a plaza has
        // run makes it itself.
        std::snprintf(m_Runtime, sizeof(m_Runtime), "/tmp/plaza-test-XXXXXX");
        ASSERT_NE(mkdtemp(m_Runtime), nullptr);
        ASSERT_EQ(mkdir(Home().c_str(), 0700), 0);
        ASSERT_EQ(mkdir(ConfigHome().c_str(), 0700), 0);
    }
    void TearDown() override { RemoveTree(m_Runtime); }

    // The games write their profile under these, never under the user's own.
    std::string Home() const { return std::string(m_Runtime) + "/home"; }
    std::string ConfigHome() const { return std::string(m_Runtime) + "/config"; }
    std::string SocketFolder() const { return std::string(m_Runtime) + "/tavrel"; }

    // The shell words that run the plaza on script with options and program
    // (shell words too), through launcher.
    std::string Command(const std::string& launcher, const std::string& script, const std::string& options,
                        const std::string& program)
    {
        // The script goes through a file, so its length is not bound by what a command line may
        // hold; some tests write lines of more than 130,000 characters. The first command of a
        // test writes session1.txt.
        const std::string path = std::string(m_Runtime) + "/session" + std::to_string(++m_Serial) + ".txt";
        std::ofstream(path) << script;
        // Shared blocks live outside the test's own folder, so the name carries the test process's
        // id, which keeps test programs running side by side apart, and the serial, which keeps
        // the runs of one test apart.
        const std::string block = "plaza-test-" + std::to_string(getpid()) + "-" + std::to_string(m_Serial);
        // The variables stand before the launcher, so the plaza inherits them, and so does a game
        // it starts. The caller's options follow --linger 200, and everything after the bare -- is
        // the program. Nothing is quoted here: options and program must already be valid shell
        // words.
        return "XDG_RUNTIME_DIR=" + std::string(m_Runtime) + " HOME=" + Home() + " XDG_CONFIG_HOME=" + ConfigHome() +
               " " + launcher + " ./plaza --script " + path + " --block " + block + " --linger 200 " + options +
               " -- " + program;
    }

    // Runs a whole session and returns when it is over. The limit of 60 seconds turns a hang into
    // a failed exit code, since timeout reports 124 when it has to step in. Both output streams
    // are joined into one pipe, so the plaza's and the game's lines can be compared by position.
    Outcome Play(const std::string& script, const std::string& options = "",
                 const std::string& program = "./console_game")
    {
        const std::string command = Command("timeout 60", script, options, program) + " 2>&1";
        Outcome run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return run;
        char buffer[4096];
        std::size_t n;
        // Reads until end of file, which comes only when every process holding the pipe's write
        // end has closed it, a game included.
        while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            run.output.append(buffer, n);
        int status = pclose(pipe);
        // Death by a signal is folded into the exit code as a shell does it: signal 9 gives 137.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }

    // A plaza run in the background, its output in a file, so that a test can
    // signal it or start another beside it.
    struct Background
    {
        pid_t pid = -1;
        std::string log;
        std::string Output() const { return ReadAll(log); }
        // Waits up to 30 s for text in its output.
        bool Says(const std::string& text) const
        {
            // 3000 rounds of 10 ms make the 30 seconds. The whole log is read again each round, so
            // text that was written in two pieces is still found.
            for (int i = 0; i < 3000; ++i)
            {
                if (Output().find(text) != std::string::npos)
                    return true;
                usleep(10000);
            }
            return false;
        }
        // Waits up to 30 s for it to end; its exit code, or -1 when it did not.
        int Wait()
        {
            // WNOHANG keeps each look from blocking, so the time limit holds. A pid of -1, from a
            // failed fork or an earlier successful Wait, ends the loop at once with -1.
            for (int i = 0; i < 3000 && pid > 0; ++i)
            {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid)
                {
                    // Once reaped, the number may be given to another process; clearing it keeps
                    // the destructor from killing a stranger.
                    pid = -1;
                    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                }
                usleep(10000);
            }
            return -1;
        }
        // Covers a test that leaves early through a failed ASSERT: the plaza is killed, then
        // waited for so that no zombie stays. After a successful Wait there is nothing left to do.
        ~Background()
        {
            if (pid > 0)
            {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    };

    void Start(Background& run, const std::string& script, const std::string& options,
               const std::string& program = "./console_game")
    {
        // Command raises the serial itself, a line further down, so the log takes the number it is
        // about to use: plaza1.log goes with session1.txt.
        run.log = std::string(m_Runtime) + "/plaza" + std::to_string(m_Serial + 1) + ".log";
        // With exec as the launcher the shell turns into the plaza, so run.pid is the plaza's own
        // process id. Signals sent to it reach the plaza directly, waitpid yields the plaza's
        // status, and the socket named after that id can be found.
        const std::string command = Command("exec", script, options, program) + " >" + run.log + " 2>&1";
        run.pid = fork();
        if (run.pid == 0)
        {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            // Reached only when the shell could not be run. _exit skips the exit handlers and
            // stream flushing that the child copied from the test program, which would otherwise
            // print buffered test output twice.
            _exit(127);
        }
    }

    char m_Runtime[64];
    // Starts from 0 again in each test, because gtest builds a new fixture for every one.
    int m_Serial = 0;
};

const char kRoom[] = u8"config user=1001 table=3 chair=1 kind=3001 chairs=4 mode=0 text1=\"第一桌\"\n"
                     u8"enter user=1001 table=3 chair=1 status=2 name=\"小明\"\n";

} // namespace

TEST_F(PlazaTest, SessionStartsConfiguresAndFollowsUsers)
{
    // The sizes in the expected lines can be worked out. The chat text is three characters of two
    // GBK bytes plus a terminator, length 7, after 16 bytes of fixed fields, size 23. The head
    // message is two 4-byte values and "head" with its terminator, 4 + 4 + 5 = 13.
    Outcome run =
        Play(std::string(kRoom) +
             "enter user=1002 table=3 chair=2 status=2 name=\"Bob\" score2=50\n"
             "control 1\n"
             "expect \"relay 101/1 lookon-option allow=0\"\n"
             "expect \"relay 101/2 ready size=0\"\n"
             u8"expect \"relay 101/200 chat from=1001 to=0 color=0x00ff0000 length=7 size=23 text=\\\"大家好\\\"\"\n"
             "status user=1002 status=5\n"
             "score user=1002 score1=9\n"
             "attribute user=1002 attribute=3\n"
             "goods 7:70\n"
             "playing\n"
             "status user=1002 status=0\n"
             "vuno 4 hex=0102\n"
             "head 2 value1=5 value2=6 text=\"head\"\n"
             "status user=1001 status=1\n"
             "pause 200\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const char* lines[] = {
        "plaza: game connected",
        "event OnGetServerInfoFinish kind=3001 chairs=4 mode=0 mychair=1",
        u8"event OnEventUserEnter user=1001(小明) chair=1 lookon=0 status=2",
        "event OnEventUserEnter user=1002(Bob) chair=2 lookon=0 status=2",
        "event OnNetInitFinish",
        "event OnEventUserStatus user=1002(Bob) chair=2 lookon=0 status=5",
        "event OnEventUserScore user=1002(Bob) chair=2 lookon=0 status=5",
        "event OnEventUserAttribute user=1002(Bob) chair=2 lookon=0 status=5",
        "event OnEventUpdateGoods goods=7 value=70",
        u8"event OnEventUserStatus user=1001(小明) chair=1 lookon=0 status=5",
        "event OnEventUserLeave user=1002(Bob) chair=2 lookon=0 status=5",
        "event OnEventVUNO sub=4 size=2",
        "event OnEventSetHeadImage sub=2 size=13 value1=5 value2=6 text=\"head\"",
        "event ResetGameFrame",
        "console: the link to the plaza is closed",
        "plaza: the game exited with status 0",
    };
    // Each search starts where the last hit was, so the lines must appear in this order, with
    // anything in between. A missing line is reported but leaves the position alone, so the lines
    // after it are still checked.
    std::size_t at = 0;
    for (const char* line : lines)
    {
        std::size_t found = run.output.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << run.output;
        if (found != std::string::npos)
            at = found;
    }
}

TEST_F(PlazaTest, RelayedPacketsTravelBothWaysAndHeartbeatsAreAnswered)
{
    // Packet bytes are little-endian 16-bit words: 040006003900 reads as 4, 6 and 57, which the
    // client sends on as 4/6 with action=57. The bytes aabb given to 100/904 must come back
    // unchanged as the payload of 101/2. The heartbeat gets 3000 ms because it comes on the
    // client's own timer and answers no script line.
    Outcome run = Play(std::string(kRoom) + "relay 100/5 hex=010203\n"
                                            "expect \"1/1 relay 100/5 size=3 hex=010203\"\n"
                                            "relay 100/903 hex=040006003900\n"
                                            "expect \"4/6 usage action=57\"\n"
                                            "relay 100/904 hex=aabb\n"
                                            "expect \"relay 101/2 ready size=2 hex=aabb\"\n"
                                            "expect \"relay 100/301 heartbeat\" within=3000\n"
                                            "pause 300\n"
                                            "relay 102/552 hex=00\n"
                                            "send 9/9\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has("plaza: answered heartbeat with 101/302")) << run.output;
    EXPECT_TRUE(run.Has("event OnEventSocket 101/302 size=0")) << run.output;
    // A wrong-sized 102/552 is refused and closes the frame; the link stays up.
    EXPECT_TRUE(run.Has("event CloseGameFrame force=1")) << run.output;
    EXPECT_FALSE(run.Has("plaza: the client closed the link")) << run.output;
}

TEST_F(PlazaTest, ChatFromAMutedUserIsNotShownAndOwnLinesAreSent)
{
    // Three senders, one shown: 1002 entered with chatlimit=2, 4444 never entered, and 1003 is
    // free to talk. The hex ea030000 is 1002 in little-endian order, so the own line goes to the
    // muted user and is still sent. Its size is 16 + 8 letters + terminator = 25.
    Outcome run = Play(std::string(kRoom) +
                       "enter user=1002 table=3 chair=2 status=2 name=\"Mute\" chatlimit=2\n"
                       "enter user=1003 table=3 chair=3 status=2 name=\"Talk\"\n"
                       "chat from=1002 text=\"hidden line\"\n"
                       u8"chat from=1003 to=1001 color=0x112233 text=\"你好\"\n"
                       "chat from=4444 text=\"stranger\"\n"
                       "relay 100/902 hex=ea030000 text=\"hi there\"\n"
                       "expect \"chat from=1001 to=1002 color=0x00ff0000 length=9 size=25 text=\\\"hi there\\\"\"\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has(u8"event OnUserChatMessage from=1003(Talk) to=1001(小明) color=0x00112233 text=\"你好\""))
        << run.output;
    EXPECT_FALSE(run.Has("OnUserChatMessage from=1002")) << run.output;
    EXPECT_FALSE(run.Has("OnUserChatMessage from=4444")) << run.output;
}

TEST_F(PlazaTest, LookonControlReachesALookonClientAndItsOwnOptionGoesOut)
{
    // The user's status=4 makes this client a look-on one, so the same two script lines, lookon
    // and 100/901, have the opposite effect from the seated run below: the event is raised and no
    // control goes out.
    Outcome lookon = Play("config user=1001 table=3 chair=1 chairs=4\n"
                          "enter user=1001 table=3 chair=1 status=4 name=\"Watcher\"\n"
                          "lookon allow=1\n"
                          "relay 100/901 hex=01\n"
                          "pause 200\n");
    EXPECT_EQ(lookon.exitCode, 0) << lookon.output;
    EXPECT_TRUE(lookon.Has("event OnEventLookonChanged value=1 size=0 allowlookon=1")) << lookon.output;
    EXPECT_FALSE(lookon.Has("lookon-control")) << lookon.output; // a look-on client sends none

    // At a seat, 100/901 sends the control out for user 0 and changes the stored option, so the
    // option message that follows control 4 carries allow=1, where the first test sees allow=0
    // after control 1.
    Outcome seated = Play(std::string(kRoom) + "lookon allow=1\n"
                                               "relay 100/901 hex=01\n"
                                               "expect \"relay 101/3 lookon-control user=0 allow=1\"\n"
                                               "control 4\n"
                                               "expect \"relay 101/1 lookon-option allow=1\"\n");
    EXPECT_EQ(seated.exitCode, 0) << seated.output;
    EXPECT_FALSE(seated.Has("OnEventLookonChanged")) << seated.output;
    // The own option is kept in the profile under the scratch configuration home.
    EXPECT_NE(ReadAll(ConfigHome() + "/tavrel/console_game.ini").find("AllowLookon=1"), std::string::npos);
}

TEST_F(PlazaTest, EachClosePathEndsTheLinkItsOwnWay)
{
    struct Case
    {
        const char* name;
        const char* order;
        const char* plazaSees;
        const char* gameSays;
    };
    // The paths differ in what the plaza sees: its own close order ends in a closed link, while a
    // closed room and a leaving game each send a farewell with their reason first.
    const Case cases[] = {
        {"plaza's close order", "control 2\n", "plaza: the client closed the link", "event CloseGameFrame force=1"},
        {"system message closing the room", "system type=0x22 text=\"room closed\"\n",
         "client farewell reason=room-closed", "event CloseGameFrame force=1"},
        {"the game leaves", "relay 100/900\n", "client farewell reason=leave", "console: leaving"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Outcome run = Play(std::string(kRoom) + c.order + "pause 1500\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.Has(c.plazaSees)) << run.output;
        EXPECT_TRUE(run.Has(c.gameSays)) << run.output;
        EXPECT_TRUE(run.Has("console: done")) << run.output;
        // The game left before the plaza hung up.
        EXPECT_LT(run.Where("console: done"),
                  run.Where("plaza: hung up") == std::string::npos ? run.output.size() : run.Where("plaza: hung up"))
            << run.output;
    }
    // Leaving takes two messages in a fixed order: the leave request to the server, then the
    // farewell to the plaza.
    Outcome leave = Play(std::string(kRoom) + "relay 100/900\n");
    EXPECT_LT(leave.Where("client 1/1 relay 2/3 leave"), leave.Where("client farewell reason=leave")) << leave.output;
}

TEST_F(PlazaTest, PlazaThatDiesMidSessionLeavesTheGameEndingCleanly)
{
    // The exit code is the plaza's, so the game's own ending is read from its printed lines: it
    // notices the closed channel, reports the lost link and still reaches "console: done".
    Outcome run = Play(std::string(kRoom) + "pause 100\ndie\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has("plaza: dies")) << run.output;
    EXPECT_TRUE(run.Has("ChannelModule: the plaza closed the channel")) << run.output;
    EXPECT_TRUE(run.Has("console: the link to the plaza is closed")) << run.output;
    EXPECT_TRUE(run.Has("console: done")) << run.output;
}

TEST_F(PlazaTest, MissingExpectationAndBadScriptsFailThePlaza)
{
    Outcome missing = Play(std::string(kRoom) + "expect \"never sent\" within=200\n");
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_TRUE(missing.Has("plaza: MISSING expected client message \"never sent\" (script line 3)")) << missing.output;

    Outcome bad = Play("config user=1001\nenter colour=3\n");
    EXPECT_EQ(bad.exitCode, 2) << bad.output;
    EXPECT_TRUE(bad.Has("line 2: unknown argument colour= for enter")) << bad.output;
}

// A script line the reader cannot take whole, or a bad option, stops the plaza
// before it starts the game, and the message names the line or the option.
TEST_F(PlazaTest, FaultFoundBeforeTheGameNamesItsPlaceAndNoGameStarts)
{
    struct Case
    {
        const char* line; // the script's second line
        const char* options;
        const char* fault;
    };
    const Case cases[] = {
        {"send 1/2 hex=6500 2c01", "", "line 2: extra word 2c01 for send"},
        {"relay 100/5 hex=0a 0b", "", "line 2: extra word 0b for relay"},
        {"control 1 2", "", "line 2: extra word 2 for control"},
        {"playing now", "", "line 2: extra word now for playing"},
        {"expect \"lookon\" within=100 allow=1", "", "line 2: unknown argument allow= for expect"},
        {"chat from=1001 text=hi colour=3", "", "line 2: unknown argument colour= for chat"},
        {"send 1/2 size=3", "", "line 2: unknown argument size= for send"},
        {"head 3 value1=1 hex=00", "", "line 2: value1= is only for head 2"},
        {"lookon allow=1 allow=0", "", "line 2: allow= given twice"},
        {"control 65537", "", "line 2: not a 16-bit number: 65537"},
        {"enter user=1002 table=3 chair=2 chatlimit=256", "", "line 2: value too large for its field: 256"},
        {"pause 3000000000", "", "line 2: too long a time: 3000000000 ms"},
        {"config size=70000", "", "line 2: size= is more than a message carries: 70000"},
        {"", "--linger 1x", "plaza: --linger wants a number from 0 to 2147483647, got \"1x\""},
        {"", "--size-word 65536", "plaza: --size-word wants a number from 0 to 65535"},
        {"", "--colour 3", "plaza: unknown option --colour"},
        {"config user=+8", "", "line 2: not a number: +8"},
        {"config user=0x", "", "line 2: not a number: 0x"},
        {"config user=1e3", "", "line 2: not a number: 1e3"},
        {"relay 100/5 hex=+f", "", "line 2: bad hex digits: +f"},
        {"", "--peer 09x", "plaza: --peer wants a number from 0 to 4294967295, got \"09x\""},
        {"", "--block-size \" 16\"", "plaza: --block-size wants a number from 0 to 2147483647, got \" 16\""},
    };
    for (const Case& c : cases)
    {
        const std::string what = std::string(c.line) + c.options;
        Outcome run = Play(std::string("config user=1001\n") + c.line + "\n", c.options);
        EXPECT_EQ(run.exitCode, 2) << what << "\n" << run.output;
        EXPECT_TRUE(run.Has(c.fault)) << what << "\n" << run.output;
        // Two separate signs that no game ran: the plaza did not announce one, and no console line
        // reached the shared output.
        EXPECT_FALSE(run.Has("plaza: started")) << what << "\n" << run.output;
        EXPECT_FALSE(run.Has("console:")) << what << "\n" << run.output;
    }
}

TEST_F(PlazaTest, BlockTooSmallForTheHeadFailsTheGamesStart)
{
    // 15 is within the range the option accepts, so the plaza goes ahead and it is the game's
    // kernel that refuses to start.
    Outcome run = Play("", "--size-word 15");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_TRUE(run.Has("console: kernel start failed")) << run.output;
}

// Numbers are decimal whatever their leading zeros, or 0x hex: never octal.
TEST_F(PlazaTest, NumbersAreDecimalOrHexNeverOctal)
{
    // Values that would change if read as octal: 010 must be user 10, not 8, and --block-size 016
    // must be 16, not 14. 0008 is no octal number at all, yet must give user 8. Both 0x and 0X
    // mark hex; 0x4d2 is 1234.
    Outcome run = Play("config user=010 table=0x3 chair=01 kind=03001 chairs=04 mode=0X0\n"
                       "enter user=010 table=3 chair=1 status=2 name=\"Ten\"\n"
                       "enter user=0008 table=3 chair=2 status=2 name=\"Eight\"\n",
                       "--block-size 016 --linger 0200 --peer 0x4d2");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has("event OnGetServerInfoFinish kind=3001 chairs=4 mode=0 mychair=1")) << run.output;
    EXPECT_TRUE(run.Has("event OnEventUserEnter user=10(Ten) chair=1")) << run.output;
    EXPECT_TRUE(run.Has("event OnEventUserEnter user=8(Eight) chair=2")) << run.output;
}

// A payload past what one message (or one datagram) carries is a fault of its
// line, found before the game starts; one that just fits is played.
TEST_F(PlazaTest, PayloadPastWhatAMessageCarriesIsAScriptFault)
{
    struct Case
    {
        std::string line;
        std::string fault;
    };
    // 65532 bytes, written as two hex digits each: the most a relay could hold with one byte too
    // many, since its 4-byte command brings the message to 65536. The lambda is called on the spot
    // so that the string can be const.
    const std::string hexBytes = []
    {
        std::string hex;
        for (int i = 0; i < 65532; ++i)
            hex += "ab";
        return hex;
    }();
    // Text counts its terminator, so 65535 letters make 65536 bytes. The chat line adds 4 bytes of
    // command, 16 of fixed fields and the terminator to its 65520 letters: 65541. A datagram may
    // hold 8 bytes more than a message's data, 65543, and 65532 + 12 = 65544 is one too many.
    const Case cases[] = {
        // The relayed packet's own 4-byte command comes first.
        {"relay 100/5 hex=" + hexBytes,
         "line 2: relay makes a message of 65536 data bytes, more than the 65535 a message carries"},
        {"send 100/5 hex=" + hexBytes + "abababab",
         "line 2: send makes a message of 65536 data bytes, more than the 65535 a message carries"},
        {"send 100/5 text=" + std::string(65535, 'x'),
         "line 2: send makes a message of 65536 data bytes, more than the 65535 a message carries"},
        {"chat from=1001 text=" + std::string(65520, 'x'), "line 2: chat makes a message of 65541 data bytes"},
        {"raw hex=" + hexBytes + "abababababababababababab",
         "line 2: raw makes a datagram of 65544 bytes, more than the 65543 a datagram carries"},
    };
    for (const Case& c : cases)
    {
        // The lines run to many thousands of characters, so the trace and the failure messages
        // show only their beginning.
        SCOPED_TRACE(c.line.substr(0, 20));
        Outcome run = Play("config user=1001\n" + c.line + "\n");
        EXPECT_EQ(run.exitCode, 2) << run.output.substr(0, 2000);
        EXPECT_TRUE(run.Has(c.fault)) << run.output.substr(0, 2000);
        EXPECT_FALSE(run.Has("plaza: started")) << run.output.substr(0, 2000);
    }

    // The largest message goes out whole, and the link stays up after it.
    Outcome fits = Play(std::string(kRoom) + "send 9/9 hex=" + hexBytes + "ababab\n" +
                        "relay 100/904 hex=aabb\nexpect \"relay 101/2 ready size=2 hex=aabb\"\n");
    EXPECT_EQ(fits.exitCode, 0) << fits.output.substr(0, 2000);
    EXPECT_TRUE(fits.Has("plaza: sent 9/9 send 9/9")) << fits.output.substr(0, 2000);
}

TEST_F(PlazaTest, SendThatFailsFailsTheRunWithItsReason)
{
    // The game leaves and closes the link; the script still sends.
    Outcome run = Play(std::string(kRoom) + "relay 100/900\n"
                                            "pause 1500\n"
                                            "send 9/9\n"
                                            "send 9/10\n");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.Has("plaza: could not send send 9/9 (script line 5): Transport endpoint is not connected"))
        << run.output;
    EXPECT_FALSE(run.Has("send 9/10")) << run.output; // the script stops at the failed send
    EXPECT_TRUE(run.Has("plaza: the game exited with status 0")) << run.output;
}

// Exit 3: the game failed or had to be stopped, even when the script went well.
TEST_F(PlazaTest, GameThatFailsOrHasToBeStoppedGivesExitThree)
{
    struct Case
    {
        const char* name;
        const char* program; // runs the console game, then ends its own way
        const char* options;
        const char* plazaSays;
    };
    // The word sh after each quoted script becomes its $0, so the arguments the plaza appends land
    // in "$@" and reach the console game. Single quotes keep $$ for the inner shell, which then
    // kills itself. In the last row exec turns that shell into the sleep, so the process the plaza
    // has to stop is the sleep itself.
    const Case cases[] = {
        {"exits non-zero", "sh -c './console_game \"$@\"; exit 4' sh", "", "plaza: the game exited with status 4"},
        {"is killed", "sh -c './console_game \"$@\"; kill -KILL $$' sh", "", "plaza: the game was killed by signal 9"},
        {"never exits", "sh -c './console_game \"$@\"; exec sleep 60' sh", "--exit-timeout 300",
         "plaza: the game did not end, stopping it"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Outcome run = Play(std::string(kRoom) + "relay 100/900\nexpect \"relay 2/3 leave\"\n", c.options, c.program);
        EXPECT_EQ(run.exitCode, 3) << run.output;
        EXPECT_TRUE(run.Has("plaza: got expected \"relay 2/3 leave\"")) << run.output;
        EXPECT_TRUE(run.Has(c.plazaSays)) << run.output;
    }
}

TEST_F(PlazaTest, SecondPlazaOnTheSamePeerIsRefusedWhileTheFirstLives)
{
    Background first;
    // An empty program makes the plaza wait for a game started by hand and print the token for it.
    // The peer is fixed so that both runs want the same socket: 4242 is hex 1092, hence the file
    // name below.
    Start(first, "", "--peer 4242 --connect-timeout 30000", "");
    const std::string waiting = "plaza: waiting for a game started with /RoomToken:";
    ASSERT_TRUE(first.Says(waiting)) << first.Output();
    const std::string socket = SocketFolder() + "/plaza-00001092.sock";
    ASSERT_TRUE(Exists(socket));

    Outcome second = Play(kRoom, "--peer 4242");
    EXPECT_EQ(second.exitCode, 2) << second.output;
    EXPECT_TRUE(second.Has("plaza: another plaza is serving channel id 4242")) << second.output;
    EXPECT_FALSE(second.Has("plaza: started")) << second.output;

    // The first still serves its game.
    const std::string output = first.Output();
    // The awaited text ends in /RoomToken:, so the block's name is what follows it up to the end
    // of the line.
    const std::size_t at = output.find(waiting) + waiting.size();
    const std::string block = output.substr(at, output.find('\n', at) - at);
    // The game needs the same runtime folder as the waiting plaza, since the socket is found under
    // it.
    const std::string game = "XDG_RUNTIME_DIR=" + std::string(m_Runtime) + " HOME=" + Home() +
                             " XDG_CONFIG_HOME=" + ConfigHome() + " ./console_game /RoomToken:" + block +
                             " >/dev/null 2>&1";
    EXPECT_EQ(std::system(game.c_str()), 0);
    EXPECT_EQ(first.Wait(), 0) << first.Output();
    EXPECT_TRUE(first.Output().find("plaza: game connected") != std::string::npos) << first.Output();
    EXPECT_FALSE(Exists(socket));
}

TEST_F(PlazaTest, SocketNobodyListensOnIsReplacedOneSomebodyListensOnIsNot)
{
    ASSERT_EQ(mkdir(SocketFolder().c_str(), 0700), 0);
    // Binds a socket under the name a plaza with this peer id would use, and listens on it if
    // asked. The caller owns the returned descriptor.
    const auto bound = [this](std::uint32_t peer, bool listening)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/plaza-%08x.sock", static_cast<unsigned>(peer));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s%s", SocketFolder().c_str(), name);
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        if (listening)
        {
            EXPECT_EQ(listen(fd, 4), 0);
        }
        return fd;
    };

    // Closing the descriptor does not remove the file that bind made, so the name stays with
    // nobody behind it. 4243 is hex 1093.
    close(bound(4243, false)); // what a crashed plaza leaves
    Outcome stale = Play(kRoom, "--peer 4243");
    EXPECT_EQ(stale.exitCode, 0) << stale.output;
    EXPECT_TRUE(stale.Has("plaza: game connected")) << stale.output;

    // The descriptor must stay open until the run is over, as it is what makes the listener live.
    // The refused plaza must also leave the file in place: 4244 is hex 1094.
    const int listener = bound(4244, true);
    Outcome held = Play(kRoom, "--peer 4244");
    EXPECT_EQ(held.exitCode, 2) << held.output;
    EXPECT_TRUE(held.Has("plaza: a live listener holds")) << held.output;
    EXPECT_TRUE(Exists(SocketFolder() + "/plaza-00001094.sock"));
    close(listener);
}

// SIGTERM or SIGINT (a test's tear-down): the plaza stops its game, removes
// its block and socket, and says with its exit status that it was stopped.
TEST_F(PlazaTest, SignalStopsTheGameAndLeavesNothingBehind)
{
    struct Case
    {
        int signal;
        const char* name;
        const char* options;
        const char* program;
    };
    // The last row's shell ignores SIGTERM, and a command it starts inherits that, so only SIGKILL
    // ends it. The short exit timeout keeps the wait for that to 300 ms.
    const Case cases[] = {
        {SIGTERM, "SIGTERM", "", "./console_game"},
        {SIGINT, "SIGINT", "", "./console_game"},
        // A game that takes no notice of SIGTERM is killed after the exit timeout.
        {SIGTERM, "SIGTERM", "--exit-timeout 300", "sh -c 'trap \"\" TERM; ./console_game \"$@\"; sleep 60' sh"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.program);
        Background run;
        Start(run, std::string(kRoom) + "pause 30000\n", c.options, c.program);
        // The signal must wait until the game is connected: by then the block, the socket and the
        // game exist, and their removal can be seen.
        ASSERT_TRUE(run.Says("plaza: game connected")) << run.Output();
        const std::string started = "plaza: started ";
        const std::string output = run.Output();
        // Reads the game's id from the plaza's own "started" line; 5 is the length of "(pid ", and
        // atol stops at the first character after the digits.
        const std::size_t pidAt = output.find("(pid ", output.find(started)) + 5;
        const pid_t game = static_cast<pid_t>(std::atol(output.c_str() + pidAt));
        ASSERT_GT(game, 0) << output;
        // Builds the name Command gave the block. m_Serial still holds that run's number because
        // no other command has been made since Start.
        const std::string block = "/dev/shm/plaza-test-" + std::to_string(getpid()) + "-" + std::to_string(m_Serial);
        ASSERT_TRUE(Exists(block)) << block;

        char socket[32];
        // Without --peer the socket carries the plaza's process id, in eight hex digits.
        std::snprintf(socket, sizeof(socket), "/plaza-%08x.sock", static_cast<unsigned>(run.pid));
        ASSERT_TRUE(Exists(SocketFolder() + socket));

        kill(run.pid, c.signal);
        // The usual shell form for a stop by signal: 143 for SIGTERM, 130 for SIGINT.
        EXPECT_EQ(run.Wait(), 128 + c.signal) << run.Output();
        EXPECT_NE(run.Output().find(std::string("plaza: stopped by ") + c.name), std::string::npos) << run.Output();
        // Signal 0 delivers nothing and only asks whether the process exists. A zombie still
        // counts as existing, so the plaza must have reaped its game, not just killed it.
        EXPECT_NE(kill(game, 0), 0) << "the game still runs";
        EXPECT_FALSE(Exists(block));
        EXPECT_FALSE(Exists(SocketFolder() + socket));
        // Only after a failed check above: ends the leftover game so that it does not outlive the
        // test.
        if (game > 0 && kill(game, 0) == 0)
            kill(game, SIGKILL);
    }
}
