// The plaza stand-in and the console game over a real shared block and socket:
// each test writes a session script, runs tools/plaza with console_game and
// reads what both printed.

#include <gtest/gtest.h>
#include "../support/RemoveTree.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// What one session left behind. The exit code stays -1 when the command could not be started, so a
// check for 0, 1 or 2 fails then.
struct Outcome
{
    int exitCode = -1;
    std::string output;
    bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
    // A text that is absent gives npos, the largest size_t, and so compares as later than any text
    // that was found.
    std::size_t Where(const std::string& text) const { return output.find(text); }
};

// Gives each test a temporary directory that holds its script and serves as XDG_RUNTIME_DIR. The
// programs are started as ./plaza and ./console_game, so the tests must run from the directory
// that contains both.
class PlazaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, which is why the path sits in a writable array.
        // From here on m_Runtime names the real directory.
        std::snprintf(m_Runtime, sizeof(m_Runtime), "/tmp/plaza-test-XXXXXX");
        ASSERT_NE(mkdtemp(m_Runtime), nullptr);
    }
    void TearDown() override { RemoveTree(m_Runtime); }

    // Runs one whole session and blocks until its output ends. The options go in before the "--",
    // so they reach the plaza and not the game.
    Outcome Play(const std::string& script, const std::string& options = "")
    {
        const std::string path = std::string(m_Runtime) + "/session.txt";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the plaza reads it. A second Play in the same test overwrites the
        // script.
        std::ofstream(path) << script;
        // The process id keeps test programs running at the same time apart, and the serial does
        // so for several sessions in one test: process 4321 uses plaza-test-4321-1, then
        // plaza-test-4321-2.
        const std::string block = "plaza-test-" + std::to_string(getpid()) + "-" + std::to_string(++m_Serial);
        // The shell splits this string into words, so "--linger 1x" arrives as two arguments. A
        // session that hangs is ended after 60 seconds, and timeout then returns 124, which no
        // test accepts. Error output is merged in, so one string holds the lines of both programs.
        const std::string command = "XDG_RUNTIME_DIR=" + std::string(m_Runtime) + " timeout 60 ./plaza --script " +
                                    path + " --block " + block + " --linger 200 " + options + " -- ./console_game 2>&1";
        Outcome run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return run;
        char buffer[4096];
        std::size_t n;
        // Reads until the last holder of the pipe closes it, which also keeps the writers from
        // blocking on a full pipe. The buffer has no terminator, so the byte count is passed to
        // append.
        while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            run.output.append(buffer, n);
        int status = pclose(pipe);
        // An ordinary exit gives its own code. Death by a signal gives 128 plus the signal number,
        // as shells report it: signal 11 becomes 139.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }

    char m_Runtime[64];
    int m_Serial = 0;
};

const char kRoom[] = u8"config user=1001 table=3 chair=1 kind=3001 chairs=4 mode=0 text1=\"第一桌\"\n"
                     u8"enter user=1001 table=3 chair=1 status=2 name=\"小明\"\n";

} // namespace

TEST_F(PlazaTest, SessionStartsConfiguresAndFollowsUsers)
{
    // The chat line's length counts the terminator: three characters of two bytes each plus one
    // make 7, and the packet is 16 bytes larger, 23. For the head image, 13 is the 5 bytes of
    // "head" with its terminator plus 8 for the two values.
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
    // These must appear in this order, though other output may stand between them. Status 0 for
    // user 1002 comes out as a leave event that still carries the earlier status 5, and "playing"
    // shows as status 5 for user 1001.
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
    std::size_t at = 0;
    for (const char* line : lines)
    {
        // Each search starts at the previous match, which is what enforces the order. A missing
        // line leaves the position alone, so the lines after it are still checked.
        std::size_t found = run.output.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << run.output;
        if (found != std::string::npos)
            at = found;
    }
}

TEST_F(PlazaTest, RelayedPacketsTravelBothWaysAndHeartbeatsAreAnswered)
{
    // Hex bytes are read as little-endian words: 0400 0600 3900 gives 4, 6 and 57, hence "4/6
    // usage action=57". The two bytes of 100/904 must come back unchanged in the ready packet. The
    // heartbeat gets up to three seconds, because the game sends it in its own time.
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
    // The heartbeat is followed at both ends: the plaza logs its answer, and the game reports the
    // same 101/302 as an event.
    EXPECT_TRUE(run.Has("plaza: answered heartbeat with 101/302")) << run.output;
    EXPECT_TRUE(run.Has("event OnEventSocket 101/302 size=0")) << run.output;
    // A wrong-sized 102/552 is refused and closes the frame; the link stays up.
    EXPECT_TRUE(run.Has("event CloseGameFrame force=1")) << run.output;
    EXPECT_FALSE(run.Has("plaza: the client closed the link")) << run.output;
}

TEST_F(PlazaTest, ChatFromAMutedUserIsNotShownAndOwnLinesAreSent)
{
    // The bytes ea030000 are 1002 in little-endian order, the user the game's own line is
    // addressed to. "hi there" with its terminator has length 9, and 16 more make the size 25.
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
    // User 1002 entered with chatlimit=2 and 4444 never entered at all, so neither line may reach
    // the game's chat event. The line from 1003 shows that chat does get through in this session.
    EXPECT_FALSE(run.Has("OnUserChatMessage from=1002")) << run.output;
    EXPECT_FALSE(run.Has("OnUserChatMessage from=4444")) << run.output;
}

TEST_F(PlazaTest, LookonControlReachesALookonClientAndItsOwnOptionGoesOut)
{
    // kRoom is not used here because it seats user 1001 with status 2, while this client has to
    // enter with status 4 to be a look-on.
    Outcome lookon = Play("config user=1001 table=3 chair=1 chairs=4\n"
                          "enter user=1001 table=3 chair=1 status=4 name=\"Watcher\"\n"
                          "lookon allow=1\n"
                          "relay 100/901 hex=01\n"
                          "pause 200\n");
    EXPECT_EQ(lookon.exitCode, 0) << lookon.output;
    EXPECT_TRUE(lookon.Has("event OnEventLookonChanged value=1 size=0 allowlookon=1")) << lookon.output;
    EXPECT_FALSE(lookon.Has("lookon-control")) << lookon.output; // a look-on client sends none

    // The same two orders now go to a seated client, and the outcome is reversed: it sends the
    // look-on control and gets no change event. The option sent after "control 4" must carry the
    // allow=1 set just before.
    Outcome seated = Play(std::string(kRoom) + "lookon allow=1\n"
                                               "relay 100/901 hex=01\n"
                                               "expect \"relay 101/3 lookon-control user=0 allow=1\"\n"
                                               "control 4\n"
                                               "expect \"relay 101/1 lookon-option allow=1\"\n");
    EXPECT_EQ(seated.exitCode, 0) << seated.output;
    EXPECT_FALSE(seated.Has("OnEventLookonChanged")) << seated.output;
}

TEST_F(PlazaTest, EachClosePathEndsTheLinkItsOwnWay)
{
    // Pairs one way of closing with a line the plaza must print and a line the game must print, so
    // both ends are checked for each path.
    struct Case
    {
        const char* name;
        const char* order;
        const char* plazaSees;
        const char* gameSays;
    };
    const Case cases[] = {
        {"plaza's close order", "control 2\n", "plaza: the client closed the link", "event CloseGameFrame force=1"},
        {"system message closing the room", "system type=0x22 text=\"room closed\"\n",
         "client farewell reason=room-closed", "event CloseGameFrame force=1"},
        {"the game leaves", "relay 100/900\n", "client farewell reason=leave", "console: leaving"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pause keeps the script running after the order, so the game's own exit can be told
        // from the plaza hanging up. If the plaza never reports hanging up, the order check below
        // uses the end of the output instead.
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
    // The leave packet has to go out before the farewell. If it were missing, its position would
    // be npos and the comparison would fail.
    Outcome leave = Play(std::string(kRoom) + "relay 100/900\n");
    EXPECT_LT(leave.Where("client 1/1 relay 2/3 leave"), leave.Where("client farewell reason=leave")) << leave.output;
}

TEST_F(PlazaTest, PlazaThatDiesMidSessionLeavesTheGameEndingCleanly)
{
    // The game must notice the loss by itself: the channel reports the close, the console sees the
    // link gone, and it still finishes. Play keeps collecting these lines because the game holds
    // the pipe open.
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
    // Exit code 2 marks a script that could not be read, as against 1 for a script that ran but
    // missed an expected message.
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
    // Several numbers lie just past a limit: 256 no longer fits a byte, 65536 is one more than
    // 65535, and 3000000000 ms exceeds 2147483647. A space inside hex data ends the argument, so
    // the rest counts as an extra word. The last three cases leave the script line empty, and the
    // fault is in the option.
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
    };
    for (const Case& c : cases)
    {
        const std::string what = std::string(c.line) + c.options;
        Outcome run = Play(std::string("config user=1001\n") + c.line + "\n", c.options);
        EXPECT_EQ(run.exitCode, 2) << what << "\n" << run.output;
        EXPECT_TRUE(run.Has(c.fault)) << what << "\n" << run.output;
        // Exit code 2 alone would not show when the fault was found. The absence of both the start
        // message and any console output shows that the game was not launched.
        EXPECT_FALSE(run.Has("plaza: started")) << what << "\n" << run.output;
        EXPECT_FALSE(run.Has("console:")) << what << "\n" << run.output;
    }
}

TEST_F(PlazaTest, BlockTooSmallForTheHeadFailsTheGamesStart)
{
    // The option itself is in range, so the plaza accepts it and launches the game. It is the game
    // that fails here, which is why a console line is expected, unlike in the test above.
    Outcome run = Play("", "--size-word 15");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_TRUE(run.Has("console: kernel start failed")) << run.output;
}
