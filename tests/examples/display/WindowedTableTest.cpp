// Runs the windowed example on a real X server (an Xvfb of its own) and drives
// it with real mouse input through xdotool: the borderless window, the
// renderer picked with a display, mouse events turned into touches and the
// fade-out on leaving are then exercised as a user meets them.
// Each run takes its own display number, scratch folder and (pid-named) shared
// block, so the normal and the sanitizer builds can run it side by side.
//
// The normal build's game draws with the renderer SDL picks on the display, the
// accelerated (OpenGL) one wherever the GL driver is installed, as a user's game
// does. The sanitizer build's game draws with SDL's software renderer onto a
// plain X11 window surface, so that no GL driver is loaded at all: once GL has
// run in it, the leak checker's tracer crashes at the game's exit on some machines
// and not on others, which would fail the run for no fault of the game. Its leaks
// and memory errors are still checked: either ends the game with status 1, which
// the tests see in the plaza's report of the game's exit.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

// Window points of the controls, worked out from the frame's layout: the
// window is the 1280 x 720 table plus the skin (1286 x 753), the frame's scene
// sits at (3, -30), and y runs up in the scene but down in the window.
const int kWindowHeight = 753;
int windowY(double sceneY)
{
    return static_cast<int>(kWindowHeight - sceneY);
}
// The skin's close button: x 1264, y screen height + 15, moved by the scene.
const int kCloseX = 1264 + 3;
const int kCloseY = windowY(kWindowHeight + 15 - 30);
// The message box (420 x 220) is centred on the screen; its Yes and No
// buttons (100 x 40 each, a quarter of their strip) are aligned with a
// padding of a fifth of its width, 0.35 of its height below its centre.
const double kBoxW = 420, kBoxH = 220, kButtonW = 100;
const int kYesX = static_cast<int>(1286 / 2.0 + 3 - (kButtonW + kBoxW / 5) / 2);
const int kYesY = windowY(kWindowHeight / 2.0 - 30 - 0.35 * kBoxH);

// The chat panel rides on the table (lifted 33, so at (3, 3) in the window's
// scene). Its 48 x 48 launcher sits 50 right of and 200 above the bottom left
// of its menu, which is centred on the screen; the panel (anchored at its
// bottom left) hangs 49 right of and 12 above the launcher's own corner.
const double kTableX = 3, kTableY = 33 - 30;
const double kLauncherX = kTableX + 50, kLauncherY = kTableY + 200;
const int kLauncherWindowX = static_cast<int>(kLauncherX);
const int kLauncherWindowY = windowY(kLauncherY);
const double kPanelX = kLauncherX - 24 + 49, kPanelY = kLauncherY - 24 + 12;
// The expression tab's title button, at (43, 228) on the panel.
const int kExpressionTabX = static_cast<int>(kPanelX + 43);
const int kExpressionTabY = windowY(kPanelY + 228);
// Its list (300 x 255, centred at (238, 147)) starts with a row of 80 at the
// top; the first cell is centred an eighth of the width in.
const int kFirstExpressionX = static_cast<int>(kPanelX + 238 - 150 + 300 / 8.0);
const int kFirstExpressionY = windowY(kPanelY + 147 + 255 / 2.0 - 40);

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        if (done())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A child process in a process group of its own; whatever is left of it is
// killed and reaped when it goes, so a failed assertion leaves nothing behind.
class Child
{
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    // Starts argv in dir with env, its output to outFile. keepFd stays open
    // in the child (-1 for none).
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& dir,
               const fs::path& outFile, int keepFd = -1)
    {
        std::vector<char*> args, envp;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::setpgid(0, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            const int in = ::open("/dev/null", O_RDONLY);
            ::dup2(in, 0);
            if (keepFd >= 0)
                ::fcntl(keepFd, F_SETFD, 0);
            if (::chdir(dir.c_str()) != 0)
                ::_exit(126);
            ::execvpe(args[0], args.data(), envp.data());
            std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
            ::_exit(127);
        }
        ::close(out);
        if (m_pid < 0)
            return false;
        ::setpgid(m_pid, m_pid); // either side may win the race; both set the same
        m_pgid = m_pid;
        return true;
    }

    bool running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
            return true;
        m_pid = -1;
        m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }

    // Exit status once it has ended within timeoutMs, -1 if killed, -2 if still running.
    int wait(int timeoutMs)
    {
        if (!waitUntil([this] { return !running(); }, timeoutMs))
            return -2;
        return m_nExit;
    }

    // Ends the whole group: the plaza's game too, which the test process
    // inherits (it is the subreaper) when the plaza goes first.
    void stop()
    {
        if (m_pgid <= 0)
            return;
        if (::kill(-m_pgid, SIGTERM) == 0 && !waitUntil([this] { return reapGroup(); }, 2000))
        {
            ::kill(-m_pgid, SIGKILL);
            while (::waitpid(-m_pgid, nullptr, 0) > 0)
            {
            }
        }
        reapGroup();
        m_pgid = -1;
        m_pid = -1;
    }

private:
    // True once no process of the group is left to reap.
    bool reapGroup()
    {
        int status = 0;
        pid_t pid;
        while ((pid = ::waitpid(-m_pgid, &status, WNOHANG)) > 0)
            if (pid == m_pid)
            {
                m_pid = -1;
                m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        return pid < 0 && errno == ECHILD;
    }

    pid_t m_pid = -1;
    pid_t m_pgid = -1;
    int m_nExit = -1;
};

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs a command and returns its standard output ("" when it failed).
std::string capture(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        out += buffer;
    return ::pclose(pipe) == 0 ? out : std::string();
}

class WindowedTableTest : public ::testing::Test
{
protected:
    fs::path bin = fs::current_path();
    fs::path dir;
    int nDisplay = -1;
    Child xserver;
    Child plaza;

    void SetUp() override
    {
        // Orphans of the children (the game, when the plaza is stopped first)
        // come to this process, so that they are reaped here.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        char tmpl[] = "/tmp/tavrel-display-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The game's folder: the resource pack, linked, so that what the game
        // writes (crash reports) stays in this run's folder.
        for (const fs::directory_entry& entry : fs::directory_iterator(bin / "res"))
            fs::create_symlink(entry.path(), dir / entry.path().filename());
        // Under the sanitizer build: fontconfig keeps part of its configuration
        // for the life of the game's process, and with a display the video
        // system's bus connection does the same; neither is the game's leak.
        std::ofstream(dir / "lsan.supp") << "leak:libfontconfig.so\nleak:libdbus-1.so\n";
        fs::create_directory(dir / "home");
        fs::create_directory(dir / "config");
        ASSERT_TRUE(startXServer()) << readFile(dir / "xvfb.log");
    }

    void TearDown() override
    {
        plaza.stop();
        xserver.stop();
        if (HasFailure())
            std::cerr << "plaza output:\n" << readFile(dir / "plaza.log");
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Takes the first free display from :90 up. The server writes its number
    // to -displayfd once it accepts connections; one that finds the display
    // taken ends without writing, and the next number is tried.
    bool startXServer()
    {
        for (int n = 90; n < 160; ++n)
        {
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0)
                return false;
            const bool bStarted = xserver.start({"Xvfb", ":" + std::to_string(n), "-nolisten", "tcp", "-screen", "0",
                                                 "1600x900x24", "-displayfd", std::to_string(fds[1])},
                                                {"PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin")},
                                                dir, dir / "xvfb.log", fds[1]);
            ::close(fds[1]);
            std::string said;
            if (bStarted)
            {
                pollfd p = {fds[0], POLLIN, 0};
                char buffer[32];
                ssize_t got = 0;
                while (said.find('\n') == std::string::npos && ::poll(&p, 1, 10000) == 1 &&
                       (got = ::read(fds[0], buffer, sizeof(buffer))) > 0)
                    said.append(buffer, static_cast<size_t>(got));
            }
            ::close(fds[0]);
            if (!bStarted)
                return false;
            if (said == std::to_string(n) + "\n")
            {
                nDisplay = n;
                return true;
            }
            xserver.stop();
        }
        return false;
    }

    std::string display() const { return ":" + std::to_string(nDisplay); }

    // The test's environment with this display, the real video driver, a home
    // of its own for the profile and the leak suppression for the child game.
    std::vector<std::string> gameEnvironment() const
    {
        std::vector<std::string> env;
        for (char** p = environ; *p != nullptr; ++p)
        {
            const std::string entry = *p;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "SDL_VIDEODRIVER" && name != "SDL_AUDIODRIVER" && name != "SDL_RENDER_DRIVER" &&
                name != "SDL_FRAMEBUFFER_ACCELERATION" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" &&
                name != "LSAN_OPTIONS" && name != "ASAN_OPTIONS" && name != "HOME" && name != "XDG_CONFIG_HOME")
                env.push_back(entry);
        }
        env.push_back("HOME=" + (dir / "home").string());
        env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
        env.push_back("DISPLAY=" + display());
        env.push_back("SDL_AUDIODRIVER=dummy");
        if (kSanitizerBuild)
        {
            // Without the second, SDL would put the software renderer's window
            // surface on a GL texture.
            env.push_back("SDL_RENDER_DRIVER=software");
            env.push_back("SDL_FRAMEBUFFER_ACCELERATION=0");
            const char* asan = getenv("ASAN_OPTIONS");
            env.push_back(
                "ASAN_OPTIONS=" + std::string(asan != nullptr && *asan != '\0' ? asan + std::string(":") : "") +
                "detect_leaks=1");
        }
        env.push_back("LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string());
        return env;
    }

    // The renderer the game should draw with: the software one in the sanitizer
    // build, else the one SDL gives a window on this display with no renderer
    // asked for, as on a user's machine ("" if it cannot say).
    std::string expectedRenderer()
    {
        if (kSanitizerBuild)
            return "software";
        std::vector<std::string> env;
        for (const std::string& entry : gameEnvironment())
            if (entry.rfind("SDL_RENDER_DRIVER=", 0) != 0 && entry.rfind("SDL_FRAMEBUFFER_ACCELERATION=", 0) != 0)
                env.push_back(entry);
        Child probe;
        if (!probe.start({(bin / "display_renderer_probe").string()}, env, dir, dir / "probe.log") ||
            probe.wait(10000) != 0)
            return "";
        std::istringstream lines(readFile(dir / "probe.log"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("renderer ", 0) == 0)
                return line.substr(9);
        return "";
    }

    // The GL libraries and drivers mapped into the running game, one a line.
    std::string glLibrariesOfTheGame() const
    {
        const std::string log = readFile(dir / "plaza.log");
        const std::string mark = "table_game (pid ";
        const std::size_t at = log.find(mark);
        if (at == std::string::npos)
            return "no game pid in the plaza's output";
        const std::string pid = std::to_string(std::atoi(log.c_str() + at + mark.size()));
        std::istringstream maps(readFile("/proc/" + pid + "/maps"));
        if (maps.str().empty())
            return "cannot read the maps of the game (pid " + pid + ")";
        std::string found;
        for (std::string line; std::getline(maps, line);)
        {
            const std::size_t slash = line.rfind('/');
            if (slash == std::string::npos)
                continue;
            const std::string file = line.substr(slash + 1);
            const bool gl = file.rfind("libGL", 0) == 0 || file.rfind("libEGL", 0) == 0 ||
                            file.find("_dri.so") != std::string::npos;
            if (gl && found.find(file + "\n") == std::string::npos)
                found += file + "\n";
        }
        return found;
    }

    void startSession(const std::string& script)
    {
        std::ofstream(dir / "session.plaza") << script;
        // Generous limits: a loaded machine starts and ends the game slowly,
        // and each ends as soon as the game is there or gone.
        ASSERT_TRUE(plaza.start({(bin / "plaza").string(), "--connect-timeout", "30000", "--exit-timeout", "30000",
                                 "--script", (dir / "session.plaza").string(), "--", (bin / "table_game").string()},
                                gameEnvironment(), dir, dir / "plaza.log"));
    }

    bool plazaSaid(const std::string& text) const
    {
        return readFile(dir / "plaza.log").find(text) != std::string::npos;
    }

    bool waitForPlaza(const std::string& text, int timeoutMs)
    {
        return waitUntil([&] { return plazaSaid(text); }, timeoutMs);
    }

    std::string xdotool(const std::string& args) const
    {
        return capture("DISPLAY=" + display() + " xdotool " + args + " 2>/dev/null");
    }

    // The game's window, "" until it is mapped.
    std::string findWindow(int timeoutMs) const
    {
        std::string window;
        waitUntil(
            [&]
            {
                std::istringstream ids(xdotool("search --onlyvisible --name Tavrel"));
                ids >> window;
                return !window.empty();
            },
            timeoutMs);
        return window;
    }

    void click(const std::string& window, int x, int y) const
    {
        xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }

    // What the game last said of a panel ("game sees the chat panel ..."),
    // "" before it said anything.
    std::string lastSaid(const std::string& prefix) const
    {
        const std::string log = readFile(dir / "plaza.log");
        const std::size_t at = log.rfind(prefix);
        if (at == std::string::npos)
            return "";
        const std::size_t from = at + prefix.size();
        return log.substr(from, log.find('\n', from) - from);
    }

    // Clicks until done holds, within timeoutMs. Only for clicks that do no
    // harm when repeated: a click can be lost, e.g. one that comes with the
    // window's focus, and each try waits longer for the game to take it.
    bool clickUntil(const std::string& window, int x, int y, const std::function<bool()>& done, int timeoutMs) const
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (int waitMs = 3000;; waitMs += 3000)
        {
            click(window, x, y);
            const int leftMs = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (waitUntil(done, std::max(0, std::min(waitMs, leftMs))))
                return true;
            if (Clock::now() >= deadline)
                return false;
        }
    }
};

} // namespace

TEST_F(WindowedTableTest, ClosingThroughTheSkinAndAnsweringYesLeavesTheTable)
{
    const std::string renderer = expectedRenderer();
    ASSERT_FALSE(renderer.empty()) << readFile(dir / "probe.log");
    // Playing in a room of kind 3001: the close button asks before leaving.
    startSession(u8R"(config user=7 table=12 chair=1 kind=3001 chairs=4
enter user=7 table=12 chair=1 status=5 name=阿明
expect "relay 2/3 leave" within=90000
)");
    ASSERT_TRUE(waitForPlaza("hook OnEventUserEnter user=7", 30000));
    // Clicks before the game has taken its window's first events may be lost.
    ASSERT_TRUE(waitForPlaza("game drew its first frame", 30000));
    const std::string window = findWindow(30000);
    ASSERT_FALSE(window.empty());
    const std::string geometry = xdotool("getwindowgeometry " + window);
    EXPECT_NE(geometry.find("Geometry: 1286x753"), std::string::npos) << geometry;
    EXPECT_TRUE(plazaSaid("engine: drawing with the " + renderer + " renderer\n")) << "expected " << renderer;
    if (kSanitizerBuild)
    {
        EXPECT_EQ(glLibrariesOfTheGame(), "");
    }

    // The question grows to its size before Yes can be hit; until answered the
    // game stays. Asking again only shows the same question.
    const auto boxShown = [&] { return lastSaid("game sees the message box ") == "shown"; };
    ASSERT_TRUE(clickUntil(window, kCloseX, kCloseY, boxShown, 30000));
    EXPECT_FALSE(plazaSaid("relay 2/3 leave"));
    EXPECT_TRUE(clickUntil(
        window, kYesX, kYesY, [&] { return plazaSaid("client 1/1 relay 2/3 leave"); }, 30000));
    EXPECT_EQ(plaza.wait(40000), 0);
    EXPECT_TRUE(plazaSaid("plaza: the game exited with status 0"));
}

TEST_F(WindowedTableTest, ExpressionPickedOnTheChatPanelIsSentToTheServer)
{
    startSession(u8R"(config user=7 table=12 chair=1 kind=3001 chairs=4
enter user=7 table=12 chair=1 status=5 name=阿明
expect "relay 100/1" within=120000
relay 100/200
expect "relay 2/3 leave" within=30000
)");
    ASSERT_TRUE(waitForPlaza("hook OnGetServerInfoFinish", 30000));
    ASSERT_TRUE(waitForPlaza("game drew its first frame", 30000));
    const std::string window = findWindow(30000);
    ASSERT_FALSE(window.empty());

    // The panel grows in before its cells can be hit. The launcher also closes
    // it, so it is clicked again only while the game still sees it closed.
    const auto panelOn = [&](const std::string& state)
    { return [this, state] { return lastSaid("game sees the chat panel ").rfind(state, 0) == 0; }; };
    ASSERT_TRUE(clickUntil(window, kLauncherWindowX, kLauncherWindowY, panelOn("open"), 30000));
    ASSERT_TRUE(clickUntil(window, kExpressionTabX, kExpressionTabY, panelOn("open on tab 0"), 30000));
    // A pick closes the panel; a second click then lands on the bare table.
    EXPECT_TRUE(clickUntil(
        window, kFirstExpressionX, kFirstExpressionY, [&] { return plazaSaid("hook SendInteraction kind=0 id=0"); },
        30000));

    // Expression 0, kind 0, to the whole table (chair 0xFFFF).
    EXPECT_TRUE(waitForPlaza("client 1/1 relay 100/1 size=4 hex=0000ffff", 30000));
    EXPECT_EQ(plaza.wait(60000), 0);
    EXPECT_TRUE(plazaSaid("plaza: the game exited with status 0"));
}
