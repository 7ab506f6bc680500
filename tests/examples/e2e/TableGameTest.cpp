// The plaza stand-in starts the windowed example headless, plays a session,
// and reads back both what reached the game's hooks ("hook ..." lines of the
// game) and what the client sent ("client ..." lines of the plaza).
// Scripts and the lines read back are UTF-8, hence the u8 literals.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct SessionRun
{
    int nStatus = -1;
    std::vector<std::string> lines;

    bool has(const std::string& text) const { return at(text) >= 0; }
    // Index of the first line holding text, or -1.
    int at(const std::string& text) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }
    std::string all() const
    {
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    }
};

// Runs a shell command and keeps its output lines, handing each to onLine as
// it comes; status -1 when it could not start or did not exit.
SessionRun runShell(const std::string& command, const std::function<void(const std::string&)>& onLine = nullptr)
{
    SessionRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        run.lines.push_back(line);
        if (onLine)
            onLine(line);
    }
    int status = ::pclose(pipe);
    run.nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs from a fresh folder (the game writes errRpt and its screenshot there).
class TableGameTest : public ::testing::Test
{
protected:
    fs::path bin = fs::current_path();
    fs::path dir;

    void SetUp() override
    {
        char tmpl[] = "/tmp/tavrel-e2e-XXXXXX";
        dir = ::mkdtemp(tmpl);
        // Under the sanitizer build: fontconfig keeps part of its configuration
        // for the life of the game's process; that is not the game's leak.
        std::ofstream(dir / "lsan.supp") << "leak:libfontconfig.so\n";
        fs::create_directory(dir / "home");
        fs::create_directory(dir / "config");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Links the resource pack's folders into the game's folder, so the game
    // makes the frame and the chat panel.
    void addResourcePack() const
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(bin / "res"))
            fs::create_symlink(entry.path(), dir / entry.path().filename());
    }

    // Changes to the game's folder, headless, with a home of its own for the profile.
    std::string inGameFolder() const
    {
        return "cd '" + dir.string() + "' && HOME='" + (dir / "home").string() + "' XDG_CONFIG_HOME='" +
               (dir / "config").string() + "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions='" +
               (dir / "lsan.supp").string() + "' ";
    }

    SessionRun play(const std::string& script, const std::string& gameArgs = "",
                    const std::function<void(const std::string&)>& onLine = nullptr)
    {
        fs::path file = dir / "session.plaza";
        std::ofstream(file) << script;
        std::string command = inGameFolder() + "'" + (bin / "plaza").string() +
                              "' --connect-timeout 30000 --exit-timeout 30000 --script '" + file.string() + "' -- '" +
                              (bin / "table_game").string() + "' " + gameArgs + " 2>&1";
        return runShell(command, onLine);
    }
};

const char* kSession = u8R"(config user=7 table=12 chair=1 kind=3001 chairs=4
control 1
enter user=7 table=12 chair=1 status=2 name=阿明
enter user=8 table=12 chair=2 status=2 name=Bob
enter user=10 table=12 chair=0 status=4 name=Looker
relay 100/5 hex=010203
relay 101/753 hex=00000000000000000200000000000000
head 2 value1=1 value2=2 text=face.png
pause 300
relay 100/200
expect "relay 2/3 leave" within=30000
)";

} // namespace

TEST_F(TableGameTest, SessionReachesTheHooksAndTheGameLeavesTheTable)
{
    SessionRun run = play(kSession);
    SCOPED_TRACE(run.all());
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_TRUE(run.has("game network started"));
    EXPECT_TRUE(run.has("hook OnGetServerInfoFinish kind=3001 chairs=4"));
    EXPECT_TRUE(run.has("hook OnNetInitFinish"));
    // Own chair 1 of 4 sits at view seat 2; chair 2 at view seat 3.
    EXPECT_TRUE(run.has(u8"hook OnEventUserEnter user=7 name=阿明 status=2 chair=1 lookon=0 view=2"));
    EXPECT_TRUE(run.has("hook OnEventUserEnter user=8 name=Bob status=2 chair=2 lookon=0 view=3"));
    EXPECT_TRUE(run.has("hook OnEventUserEnter user=10 name=Looker status=4 chair=0 lookon=1"));
    EXPECT_TRUE(run.has("hook OnGameMessage sub=5 size=3"));
    EXPECT_TRUE(run.has("hook OnInitTwoChairFinish value=2"));
    EXPECT_TRUE(run.has("hook SetHeadImageResult first=1 second=2 text=face.png"));
    EXPECT_TRUE(run.has("hook OnGameMessage sub=200 size=0"));
    EXPECT_TRUE(run.has("client 1/1 relay 2/3 leave"));
    EXPECT_TRUE(run.has("game ended"));
    EXPECT_LT(run.at("hook OnGameMessage sub=200"), run.at("client 1/1 relay 2/3 leave"));
    // Leave message first, then the kernel closes the channel.
    EXPECT_LT(run.at("client 1/1 relay 2/3 leave"), run.at("client farewell reason=leave"));
    EXPECT_TRUE(fs::is_directory(dir / "errRpt"));
    EXPECT_TRUE(fs::exists(dir / "table.png"));
}

TEST_F(TableGameTest, DemoSessionPassesWithEveryFrameFortyMillisecondsLate)
{
    addResourcePack();
    std::ifstream file(TAVREL_DEMO_SESSION);
    ASSERT_TRUE(file) << TAVREL_DEMO_SESSION;
    std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SessionRun run = play(script, "--frame-delay 40");
    SCOPED_TRACE(run.all());
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_TRUE(run.has("client 4/6 usage action=57"));
    EXPECT_TRUE(run.has("hook OnGameMessage sub=200 size=0"));
    EXPECT_TRUE(run.has("client 1/1 relay 2/3 leave"));
    EXPECT_FALSE(run.has(u8"与服务器断开连接"));
    EXPECT_TRUE(run.has("game ended"));
}

TEST_F(TableGameTest, ClosingTheWindowWhileSeatedLeavesWithoutAsking)
{
    const char* script = u8R"(config user=7 table=12 chair=1 kind=3001 chairs=4
enter user=7 table=12 chair=1 status=2 name=阿明
expect "relay 2/3 leave" within=30000
)";
    SessionRun run = play(script, "--close-when-seated");
    SCOPED_TRACE(run.all());
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_TRUE(run.has("game asks to close the window"));
    EXPECT_TRUE(run.has("client 1/1 relay 2/3 leave"));
    EXPECT_TRUE(run.has("game ended"));
}

TEST_F(TableGameTest, ClosingWhilePlayingInRoom1012GoesToTheGame)
{
    const char* script = u8R"(config user=7 table=12 chair=1 kind=1012 chairs=4
enter user=7 table=12 chair=1 status=5 name=阿明
expect "relay 2/3 leave" within=30000
)";
    SessionRun run = play(script, "--close-when-seated");
    SCOPED_TRACE(run.all());
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_TRUE(run.has("hook OnExitGameRequest"));
    EXPECT_LT(run.at("hook OnExitGameRequest"), run.at("client 1/1 relay 2/3 leave"));
}

// Sends the game a signal once a line holding cue has come: the game's pid is
// on the plaza's "started" line.
class SignalOnCue
{
public:
    SignalOnCue(std::string cue, int signal) : m_cue(std::move(cue)), m_signal(signal) {}
    void operator()(const std::string& line)
    {
        const std::string started = "plaza: started ";
        if (m_game == 0 && line.rfind(started, 0) == 0 && line.find("(pid ") != std::string::npos)
            m_game = std::atoi(line.c_str() + line.find("(pid ") + 5);
        if (!m_sent && m_game > 0 && line.find(m_cue) != std::string::npos)
        {
            m_sent = true;
            ::kill(m_game, m_signal);
        }
    }
    bool sent() const { return m_sent; }

private:
    std::string m_cue;
    int m_signal;
    pid_t m_game = 0;
    bool m_sent = false;
};

// The leave must come within 10 s of the signal: that only catches a game that
// hangs on, asking.
const char* kPlaying = u8R"(config user=7 table=12 chair=1 kind=3001 chairs=4
enter user=7 table=12 chair=1 status=5 name=阿明
expect "relay 2/3 leave" within=10000
)";

TEST_F(TableGameTest, TerminationSignalWhilePlayingLeavesWithoutAsking)
{
    addResourcePack();
    for (int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        SignalOnCue onCue("hook OnEventUserEnter user=7", signal);
        SessionRun run = play(kPlaying, "", std::ref(onCue));
        SCOPED_TRACE(run.all());
        ASSERT_TRUE(onCue.sent());
        EXPECT_EQ(run.nStatus, 0);
        EXPECT_FALSE(run.has("game sees the message box shown"));
        EXPECT_TRUE(run.has("plaza: got expected \"relay 2/3 leave\""));
        EXPECT_LT(run.at("client 1/1 relay 2/3 leave"), run.at("client farewell reason=leave"));
        EXPECT_TRUE(run.has("game ended"));
        EXPECT_TRUE(run.has("plaza: the game exited with status 0"));
    }
}

TEST_F(TableGameTest, CloseRequestWhilePlayingStillAsksAndASignalThenLeaves)
{
    addResourcePack(); // the frame's own message box asks
    SignalOnCue onCue("game sees the message box shown", SIGTERM);
    SessionRun run = play(kPlaying, "--close-when-seated", std::ref(onCue));
    SCOPED_TRACE(run.all());
    ASSERT_TRUE(onCue.sent());
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_LT(run.at("game asks to close the window"), run.at("game sees the message box shown"));
    EXPECT_LT(run.at("game sees the message box shown"), run.at("client 1/1 relay 2/3 leave"));
    EXPECT_TRUE(run.has("plaza: the game exited with status 0"));
}

TEST_F(TableGameTest, BlockThatDoesNotExistIsShownAndTheGameStillCloses)
{
    std::string command =
        inGameFolder() + "'" + (bin / "table_game").string() + "' /RoomToken:no-such-block --close-after 200 2>&1";
    SessionRun run = runShell(command);
    SCOPED_TRACE(run.all());
    EXPECT_EQ(run.nStatus, 0);
    // The engine's message box writes UTF-8 when there is no display.
    EXPECT_TRUE(run.has(u8"游戏框架逻辑模块初始化失败"));
    EXPECT_TRUE(run.has("game network failed"));
    EXPECT_TRUE(run.has("game ended"));
}

TEST_F(TableGameTest, InteractionsRelayedByTheServerShowOnTheChatPanel)
{
    addResourcePack();
    // Game message 100/201 carries kind, id and the sender's chair (LE word).
    const char* script = u8R"(config user=7 table=12 chair=1 kind=3001 chairs=4
control 1
enter user=7 table=12 chair=1 status=2 name=阿明
enter user=8 table=12 chair=2 status=2 name=Bob
relay 100/201 hex=01000200
expect "usage action=58" within=30000
relay 100/201 hex=00000100
expect "usage action=57" within=30000
relay 100/201 hex=000001
pause 300
relay 100/200
expect "relay 2/3 leave" within=30000
)";
    SessionRun run = play(script);
    SCOPED_TRACE(run.all());
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_FALSE(run.has("game sound failed"));
    // A phrase, then an expression; each is reported to the plaza once.
    EXPECT_LT(run.at("client 4/6 usage action=58"), run.at("client 4/6 usage action=57"));
    // A cut-short interaction reaches the hook but shows nothing.
    EXPECT_TRUE(run.has("hook OnGameMessage sub=201 size=3"));
    int nUsage = 0;
    for (const std::string& line : run.lines)
        nUsage += line.find("client 4/6 usage") != std::string::npos ? 1 : 0;
    EXPECT_EQ(nUsage, 2);
    EXPECT_TRUE(run.has("game ended"));
}

TEST_F(TableGameTest, WithoutTheResourcePackInteractionsShowNothing)
{
    const char* script = u8R"(config user=7 table=12 chair=1 kind=3001 chairs=4
enter user=7 table=12 chair=1 status=2 name=阿明
relay 100/201 hex=00000100
pause 300
relay 100/200
expect "relay 2/3 leave" within=30000
)";
    SessionRun run = play(script);
    SCOPED_TRACE(run.all());
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_TRUE(run.has("hook OnGameMessage sub=201 size=4"));
    EXPECT_FALSE(run.has("client 4/6 usage"));
}
