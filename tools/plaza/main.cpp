// plaza: the plaza process stand-in. Creates the shared block and the
// channel socket, starts the game program with "/RoomToken:<name>", plays a
// session script, answers game heartbeats like a game server, and prints
// every message the client sends as one decoded line ("client ...").
//
// Exit status: 0 when every expected client message came and the game ended
// normally; 1 when an expected message is missing or a message could not be
// sent; 2 on a usage, script or set-up fault (a usage or script fault starts
// no game); 3 when the game failed (non-zero exit or killed by a signal) or
// had to be stopped; 128 + N when signal N (SIGTERM, SIGINT) stopped the plaza.

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <getopt.h>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Decode.h"
#include "PlazaLink.h"
#include "Script.h"
#include "common/GameProtocol.h"
#include "common/PlazaProtocol.h"

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

// Set by SIGTERM or SIGINT: the plaza stops its game, removes its names and exits.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int sig)
{
    g_stopSignal = sig;
}

bool Stopping()
{
    return g_stopSignal != 0;
}

// Without SA_RESTART, so that a signal cuts a wait short.
void InstallStopSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Sleeps up to ms, waking early when the plaza is being stopped.
void Nap(int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!Stopping() && Clock::now() < deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(left < 20 ? left : 20));
    }
}

void Say(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Usage()
{
    std::fprintf(stderr, "usage: plaza [--script FILE|-] [--block NAME] [--peer ID] [--connect-timeout MS]\n"
                         "             [--linger MS] [--exit-timeout MS] [--send-timeout MS]\n"
                         "             [--block-size N] [--size-word N]\n"
                         "             [--] PROGRAM [ARGS...]\n");
}

struct Session
{
    plaza::PlazaLink link;
    std::vector<std::string> received; // decoded client lines
    std::vector<bool> matched;
    bool closedSaid = false;
    int failedSends = 0;

    // Says why a send failed (errno as the link left it) and counts it.
    void SendFailed(const std::string& what)
    {
        const std::string reason =
            link.ClientStalled() ? "the game stopped reading; hung up" : std::string(std::strerror(errno));
        Say("plaza: could not send " + what + ": " + reason);
        ++failedSends;
    }

    // Takes what the client sent for up to timeoutMs (0: only what is there).
    void Drain(int timeoutMs)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left < 0)
                left = 0;
            // Stopping: what is queued is still taken, but nothing waited for.
            if (Stopping() && left > 0)
                return;
            if (!link.Connected())
            {
                Nap(left);
                return;
            }
            plaza::Message message;
            switch (link.Receive(&message, left))
            {
            case plaza::PlazaLink::Recv::kTimeout:
                if (left == 0 || Clock::now() >= deadline)
                    return;
                break; // a signal cut the wait short
            case plaza::PlazaLink::Recv::kClosed:
                if (!closedSaid)
                    Say("plaza: the client closed the link");
                closedSaid = true;
                link.DropClient();
                break;
            case plaza::PlazaLink::Recv::kMalformed:
                Record("malformed datagram");
                break;
            case plaza::PlazaLink::Recv::kMessage:
                Record(plaza::DescribeClientMessage(message));
                if (plaza::IsHeartbeat(message))
                {
                    const tagSocketCommand answer{MDM_GF_FRAME, SUB_GF_HEARTBEAT_ANSWER};
                    const std::string what = std::to_string(answer.wMainCmdID) + "/" + std::to_string(answer.wSubCmdID);
                    if (link.Send(IPC_MAIN_SOCKET, IPC_SUB_SOCKET_RECV, &answer, sizeof(answer)))
                        Say("plaza: answered heartbeat with " + what);
                    else if (errno == EPIPE || errno == ECONNRESET)
                        Say("plaza: the client left before the heartbeat answer " + what); // a game that leaves
                    else
                        SendFailed("the heartbeat answer " + what);
                }
                break;
            }
        }
    }

    void Record(const std::string& line)
    {
        Say("client " + line);
        received.push_back(line);
        matched.push_back(false);
    }

    // Waits for a client line holding pattern that no earlier expect took.
    bool Expect(const std::string& pattern, int timeoutMs)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::size_t checked = 0;
        for (;;)
        {
            for (; checked < received.size(); ++checked)
            {
                if (!matched[checked] && received[checked].find(pattern) != std::string::npos)
                {
                    matched[checked] = true;
                    return true;
                }
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || Stopping())
                return false;
            Drain(static_cast<int>(left > 50 ? 50 : left));
        }
    }
};

bool ReadFile(const std::string& path, std::string* text)
{
    std::ostringstream all;
    if (path == "-")
    {
        all << std::cin.rdbuf();
    }
    else
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        all << in.rdbuf();
    }
    *text = all.str();
    return true;
}

// Waits up to timeoutMs for the game to end; true with its status when it did.
bool WaitGame(pid_t pid, int timeoutMs, int* status)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 && errno != EINTR)
            return true;
        if (Clock::now() >= deadline || Stopping())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// For a game that did not end on SIGTERM.
void KillGame(pid_t game, int* status)
{
    Say("plaza: the game did not end on SIGTERM, killing it");
    kill(game, SIGKILL);
    while (waitpid(game, status, 0) < 0 && errno == EINTR)
    {
    }
}

// Sends the game SIGTERM, waits up to timeoutMs, then kills it.
void StopGame(pid_t game, int timeoutMs, int* status)
{
    kill(game, SIGTERM);
    if (!WaitGame(game, timeoutMs, status))
        KillGame(game, status);
}

struct Options
{
    std::string scriptPath;
    std::string blockName = "tavrel-plaza-" + std::to_string(getpid());
    std::uint32_t peer = static_cast<std::uint32_t>(getpid());
    int connectTimeout = 5000;
    int linger = 500;
    int exitTimeout = 5000;
    int sendTimeout = plaza::PlazaLink::kDefaultSendTimeoutMs;
    std::size_t blockSize = 16;
    long sizeWord = -1;               // -1: the block's size
    std::vector<std::string> program; // the game and its arguments, possibly none
};

// A whole number from 0 to max, or a usage fault that names the option.
long OptionNumber(const char* option, const char* text, long max)
{
    unsigned long long value = 0;
    if (!plaza::ReadNumber(text, &value) || value > static_cast<unsigned long long>(max))
        throw std::runtime_error(std::string("--") + option + " wants a number from 0 to " + std::to_string(max) +
                                 ", got \"" + text + "\"");
    return static_cast<long>(value);
}

enum OptionId
{
    kScript = 1,
    kBlock,
    kPeer,
    kConnectTimeout,
    kLinger,
    kExitTimeout,
    kSendTimeout,
    kBlockSize,
    kSizeWord,
    kHelp
};

const option kOptions[] = {
    {"script", required_argument, nullptr, kScript},
    {"block", required_argument, nullptr, kBlock},
    {"peer", required_argument, nullptr, kPeer},
    {"connect-timeout", required_argument, nullptr, kConnectTimeout},
    {"linger", required_argument, nullptr, kLinger},
    {"exit-timeout", required_argument, nullptr, kExitTimeout},
    {"send-timeout", required_argument, nullptr, kSendTimeout},
    {"block-size", required_argument, nullptr, kBlockSize},
    {"size-word", required_argument, nullptr, kSizeWord},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// False when only the usage was asked for. The program's words start at the
// first word that is no option, or after "--".
bool ParseOptions(int argc, char** argv, Options* options)
{
    opterr = 0; // our own message names the option
    optind = 1;
    for (;;)
    {
        int index = -1;
        // "+": stop at the program, so that its own options stay its own; ":": a
        // missing value is told apart from an unknown option.
        const int id = getopt_long(argc, argv, "+:h", kOptions, &index);
        if (id == -1)
            break;
        const char* name = index >= 0 ? kOptions[index].name : "";
        switch (id)
        {
        case kScript:
            options->scriptPath = optarg;
            break;
        case kBlock:
            options->blockName = optarg;
            break;
        case kPeer:
            options->peer = static_cast<std::uint32_t>(OptionNumber(name, optarg, 0xFFFFFFFFL));
            break;
        case kConnectTimeout:
            options->connectTimeout = static_cast<int>(OptionNumber(name, optarg, INT_MAX));
            break;
        case kLinger:
            options->linger = static_cast<int>(OptionNumber(name, optarg, INT_MAX));
            break;
        case kExitTimeout:
            options->exitTimeout = static_cast<int>(OptionNumber(name, optarg, INT_MAX));
            break;
        case kSendTimeout:
            options->sendTimeout = static_cast<int>(OptionNumber(name, optarg, INT_MAX));
            break;
        case kBlockSize:
            options->blockSize = static_cast<std::size_t>(OptionNumber(name, optarg, INT_MAX));
            break;
        case kSizeWord:
            options->sizeWord = OptionNumber(name, optarg, 0xFFFF);
            break;
        case kHelp:
        case 'h':
            return false;
        case ':':
            throw std::runtime_error(std::string(argv[optind - 1]) + " wants a value");
        default:
            throw std::runtime_error("unknown option " + (optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                                                      : std::string(argv[optind - 1])));
        }
    }
    options->program.assign(argv + optind, argv + argc);
    return true;
}

// Starts the game with the block's name appended; 0 without a program.
pid_t StartGame(const Options& options)
{
    if (options.program.empty())
    {
        Say("plaza: waiting for a game started with /RoomToken:" + options.blockName);
        return 0;
    }
    std::vector<std::string> args = options.program;
    args.push_back("/RoomToken:" + options.blockName);
    std::vector<char*> cargs;
    for (auto& a : args)
        cargs.push_back(&a[0]);
    cargs.push_back(nullptr);
    pid_t game = 0;
    const int spawned = posix_spawnp(&game, cargs[0], nullptr, nullptr, cargs.data(), environ);
    if (spawned != 0)
    {
        std::fprintf(stderr, "plaza: cannot start %s: %s\n", cargs[0], std::strerror(spawned));
        return -1;
    }
    Say("plaza: started " + args[0] + " (pid " + std::to_string(game) + ") with /RoomToken:" + options.blockName);
    return game;
}

// Waits for the game's channel, giving up when the game ends first (its
// status then in *status and *gameEnded set).
bool AwaitGame(Session& session, pid_t game, int timeoutMs, int* status, bool* gameEnded)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!session.link.Accept(50))
    {
        if (Stopping())
            return false;
        if (game > 0 && waitpid(game, status, WNOHANG) == game)
        {
            *gameEnded = true;
            break;
        }
        if (Clock::now() >= deadline)
            break;
    }
    if (!session.link.Connected())
    {
        Say(*gameEnded ? "plaza: the game ended without connecting" : "plaza: no game connected in time");
        if (game > 0 && !*gameEnded)
            StopGame(game, 1000, status);
        return false;
    }
    char window[16];
    std::snprintf(window, sizeof(window), "0x%08x", session.link.WindowHandle());
    Say("plaza: game connected (pid " + std::to_string(session.link.ClientPid()) + ", window " + window + ")");
    return true;
}

// Plays the script; returns how many expected client messages were missing.
int PlaySteps(Session& session, const std::vector<plaza::Step>& steps)
{
    int missing = 0;
    const std::string at = " (script line ";
    for (const plaza::Step& step : steps)
    {
        session.Drain(0);
        // A session that could not be played as written is not played on.
        if (Stopping() || session.failedSends > 0)
            break;
        switch (step.kind)
        {
        case plaza::Step::Kind::kSend:
            for (const plaza::Message& m : step.messages)
            {
                if (session.link.Send(m.main, m.sub, m.data.data(), m.data.size()))
                    Say("plaza: sent " + std::to_string(m.main) + "/" + std::to_string(m.sub) + " " + step.text);
                else
                    session.SendFailed(step.text + at + std::to_string(step.line) + ")");
            }
            break;
        case plaza::Step::Kind::kRaw:
            if (session.link.SendRaw(step.raw.data(), step.raw.size()))
                Say("plaza: sent raw datagram of " + std::to_string(step.raw.size()) + " bytes");
            else
                session.SendFailed("raw datagram" + at + std::to_string(step.line) + ")");
            break;
        case plaza::Step::Kind::kPause:
            session.Drain(step.milliseconds);
            break;
        case plaza::Step::Kind::kExpect:
            if (session.Expect(step.pattern, step.milliseconds))
            {
                Say("plaza: got expected \"" + step.pattern + "\"");
            }
            else if (!Stopping()) // a stop cut the wait short: nothing is missing
            {
                Say("plaza: MISSING expected client message \"" + step.pattern + "\" (script line " +
                    std::to_string(step.line) + ")");
                ++missing;
            }
            break;
        case plaza::Step::Kind::kHangUp:
            session.link.DropClient();
            Say("plaza: hung up");
            break;
        case plaza::Step::Kind::kDie:
            // A plaza that crashes: no farewell, no waiting for the game.
            Say("plaza: dies");
            session.link.Close();
            _exit(0);
        }
    }
    return missing;
}

// The exit status the game's end gives: 3 when it failed or had to be
// stopped, else 0.
int FinishGame(pid_t game, bool gameEnded, int status)
{
    if (!gameEnded)
    {
        Say("plaza: the game did not end, stopping it");
        StopGame(game, 1000, &status);
        return 3;
    }
    if (WIFSIGNALED(status))
    {
        Say("plaza: the game was killed by signal " + std::to_string(WTERMSIG(status)));
        return 3;
    }
    Say("plaza: the game exited with status " + std::to_string(WEXITSTATUS(status)));
    return WEXITSTATUS(status) != 0 ? 3 : 0;
}

// After SIGTERM or SIGINT: no new game finds the block or the socket, the
// game is stopped (what it says meanwhile is still printed), then the link
// closes. The exit status names the signal.
int StopSession(Session& session, pid_t game, bool gameEnded, int exitTimeout)
{
    const int sig = g_stopSignal;
    Say(std::string("plaza: stopped by ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
    session.link.RemoveNames();
    int status = 0;
    if (game > 0 && !gameEnded && waitpid(game, &status, WNOHANG) != game)
    {
        Say("plaza: stopping the game");
        kill(game, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::milliseconds(exitTimeout);
        bool ended = false;
        while (!ended && Clock::now() < deadline)
        {
            session.Drain(0);
            ended = waitpid(game, &status, WNOHANG) == game;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ended)
        {
            Say("plaza: the game ended");
        }
        else
        {
            KillGame(game, &status);
        }
    }
    session.link.Close();
    return 128 + sig;
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    InstallStopSignals();
    Options options;
    try
    {
        if (!ParseOptions(argc, argv, &options))
        {
            Usage();
            return 0;
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "plaza: %s\n", e.what());
        Usage();
        return 2;
    }

    // The whole script is read before anything starts: a fault in it starts no game.
    std::vector<plaza::Step> steps;
    if (!options.scriptPath.empty())
    {
        std::string text, error;
        if (!ReadFile(options.scriptPath, &text))
        {
            std::fprintf(stderr, "plaza: cannot read %s\n", options.scriptPath.c_str());
            return 2;
        }
        if (!plaza::ParseScript(text, &steps, &error))
        {
            std::fprintf(stderr, "plaza: %s: %s\n", options.scriptPath.c_str(), error.c_str());
            return 2;
        }
    }

    if (Stopping())
        return 128 + g_stopSignal;
    Session session;
    std::string error;
    const std::uint16_t word = options.sizeWord >= 0 ? static_cast<std::uint16_t>(options.sizeWord)
                                                     : static_cast<std::uint16_t>(options.blockSize);
    if (!session.link.Open(options.blockName, options.peer, &error, options.blockSize, word))
    {
        std::fprintf(stderr, "plaza: %s\n", error.c_str());
        return 2;
    }
    session.link.SetSendTimeout(options.sendTimeout);

    const pid_t game = StartGame(options);
    if (game < 0)
        return 2;
    int status = 0;
    bool gameEnded = false;
    if (!AwaitGame(session, game, options.connectTimeout, &status, &gameEnded))
        return Stopping() ? StopSession(session, game, gameEnded, options.exitTimeout) : 2;

    const int missing = PlaySteps(session, steps);
    session.Drain(options.linger);
    if (Stopping())
        return StopSession(session, game, gameEnded, options.exitTimeout);
    if (session.link.Connected())
    {
        session.link.DropClient();
        Say("plaza: hung up");
    }

    int code = missing > 0 || session.failedSends > 0 ? 1 : 0;
    if (game > 0)
    {
        if (!gameEnded)
            gameEnded = WaitGame(game, options.exitTimeout, &status);
        if (Stopping())
            return StopSession(session, game, gameEnded, options.exitTimeout);
        const int gameCode = FinishGame(game, gameEnded, status);
        if (code == 0)
            code = gameCode;
    }
    if (missing > 0)
        Say("plaza: " + std::to_string(missing) + " expected client message(s) missing");
    return code;
}
