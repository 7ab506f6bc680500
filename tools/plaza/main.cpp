// plaza: the plaza process stand-in. Creates the shared block and the
// channel socket, starts the game program with "/RoomToken:<name>", plays a
// session script, answers game heartbeats like a game server, and prints
// every message the client sends as one decoded line ("client ...").
//
// Exit status: 0 when every expected client message came and the game ended
// normally; 1 when an expected message is missing; 2 on a usage or set-up
// fault; 3 when the game failed (non-zero exit or killed by a signal).

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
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

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void Say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Usage() {
  std::fprintf(stderr,
               "usage: plaza [--script FILE|-] [--block NAME] [--peer ID] [--connect-timeout MS]\n"
               "             [--linger MS] [--exit-timeout MS] [--block-size N] [--size-word N]\n"
               "             [--] PROGRAM [ARGS...]\n");
}

struct Session {
  plaza::PlazaLink link;
  std::vector<std::string> received;  // decoded client lines
  std::vector<bool> matched;
  bool closedSaid = false;

  // Takes what the client sent for up to timeoutMs (0: only what is there).
  void Drain(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (left < 0) left = 0;
      if (!link.Connected()) {
        if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
        return;
      }
      plaza::Message message;
      switch (link.Receive(&message, left)) {
      case plaza::PlazaLink::Recv::kTimeout:
        return;
      case plaza::PlazaLink::Recv::kClosed:
        if (!closedSaid) Say("plaza: the client closed the link");
        closedSaid = true;
        link.DropClient();
        break;
      case plaza::PlazaLink::Recv::kMalformed:
        Record("malformed datagram");
        break;
      case plaza::PlazaLink::Recv::kMessage:
        Record(plaza::DescribeClientMessage(message));
        if (plaza::IsHeartbeat(message)) {
          const unsigned char answer[4] = {101, 0, 0x2e, 0x01};  // relayed 101/302
          if (link.Send(1, 2, answer, sizeof(answer))) Say("plaza: answered heartbeat with 101/302");
        }
        break;
      }
    }
  }

  void Record(const std::string& line) {
    Say("client " + line);
    received.push_back(line);
    matched.push_back(false);
  }

  // Waits for a client line holding pattern that no earlier expect took.
  bool Expect(const std::string& pattern, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t checked = 0;
    for (;;) {
      for (; checked < received.size(); ++checked) {
        if (!matched[checked] && received[checked].find(pattern) != std::string::npos) {
          matched[checked] = true;
          return true;
        }
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      Drain(static_cast<int>(left > 50 ? 50 : left));
    }
  }
};

bool ReadFile(const std::string& path, std::string* text) {
  std::ostringstream all;
  if (path == "-") {
    all << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    all << in.rdbuf();
  }
  *text = all.str();
  return true;
}

// Waits up to timeoutMs for the game to end; true with its status when it did.
bool WaitGame(pid_t pid, int timeoutMs, int* status) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  std::string scriptPath, blockName = "tavrel-plaza-" + std::to_string(getpid());
  std::uint32_t peer = static_cast<std::uint32_t>(getpid());
  int connectTimeout = 5000, linger = 500, exitTimeout = 5000;
  std::size_t blockSize = 16;
  long sizeWord = -1;
  int i = 1;
  try {
    for (; i < argc; ++i) {
      std::string a = argv[i];
      auto next = [&]() -> std::string {
        if (i + 1 >= argc) throw std::runtime_error(a + " wants a value");
        return argv[++i];
      };
      if (a == "--") {
        ++i;
        break;
      } else if (a == "--script") {
        scriptPath = next();
      } else if (a == "--block") {
        blockName = next();
      } else if (a == "--peer") {
        peer = static_cast<std::uint32_t>(std::stoul(next(), nullptr, 0));
      } else if (a == "--connect-timeout") {
        connectTimeout = std::stoi(next());
      } else if (a == "--linger") {
        linger = std::stoi(next());
      } else if (a == "--exit-timeout") {
        exitTimeout = std::stoi(next());
      } else if (a == "--block-size") {
        blockSize = std::stoul(next());
      } else if (a == "--size-word") {
        sizeWord = std::stol(next(), nullptr, 0);
      } else if (a == "--help" || a == "-h") {
        Usage();
        return 0;
      } else if (!a.empty() && a[0] == '-') {
        throw std::runtime_error("unknown option " + a);
      } else {
        break;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plaza: %s\n", e.what());
    Usage();
    return 2;
  }

  std::vector<plaza::Step> steps;
  if (!scriptPath.empty()) {
    std::string text, error;
    if (!ReadFile(scriptPath, &text)) {
      std::fprintf(stderr, "plaza: cannot read %s\n", scriptPath.c_str());
      return 2;
    }
    if (!plaza::ParseScript(text, &steps, &error)) {
      std::fprintf(stderr, "plaza: %s: %s\n", scriptPath.c_str(), error.c_str());
      return 2;
    }
  }

  Session session;
  std::string error;
  const std::uint16_t word = sizeWord >= 0 ? static_cast<std::uint16_t>(sizeWord) : static_cast<std::uint16_t>(blockSize);
  if (!session.link.Open(blockName, peer, &error, blockSize, word)) {
    std::fprintf(stderr, "plaza: %s\n", error.c_str());
    return 2;
  }

  pid_t game = 0;
  if (i < argc) {
    std::vector<std::string> args(argv + i, argv + argc);
    args.push_back("/RoomToken:" + blockName);
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(&a[0]);
    cargs.push_back(nullptr);
    int spawned = posix_spawnp(&game, cargs[0], nullptr, nullptr, cargs.data(), environ);
    if (spawned != 0) {
      std::fprintf(stderr, "plaza: cannot start %s: %s\n", cargs[0], std::strerror(spawned));
      return 2;
    }
    Say("plaza: started " + args[0] + " (pid " + std::to_string(game) + ") with /RoomToken:" + blockName);
  } else {
    Say("plaza: waiting for a game started with /RoomToken:" + blockName);
  }

  // Wait for the game's channel, giving up when the game ends first.
  auto deadline = Clock::now() + std::chrono::milliseconds(connectTimeout);
  int status = 0;
  bool gameEnded = false;
  while (!session.link.Accept(50)) {
    if (game > 0 && waitpid(game, &status, WNOHANG) == game) {
      gameEnded = true;
      break;
    }
    if (Clock::now() >= deadline) break;
  }
  if (!session.link.Connected()) {
    Say(gameEnded ? "plaza: the game ended without connecting" : "plaza: no game connected in time");
    if (game > 0 && !gameEnded) {
      kill(game, SIGTERM);
      WaitGame(game, 1000, &status);
    }
    return 2;
  }
  char window[16];
  std::snprintf(window, sizeof(window), "0x%08x", session.link.WindowHandle());
  Say("plaza: game connected (pid " + std::to_string(session.link.ClientPid()) + ", window " + window + ")");

  int missing = 0;
  for (const plaza::Step& step : steps) {
    session.Drain(0);
    switch (step.kind) {
    case plaza::Step::Kind::kSend:
      for (const plaza::Message& m : step.messages) {
        if (session.link.Send(m.main, m.sub, m.data.data(), m.data.size()))
          Say("plaza: sent " + std::to_string(m.main) + "/" + std::to_string(m.sub) + " " + step.text);
        else
          Say("plaza: could not send " + step.text + " (link closed)");
      }
      break;
    case plaza::Step::Kind::kRaw:
      if (session.link.SendRaw(step.raw.data(), step.raw.size()))
        Say("plaza: sent raw datagram of " + std::to_string(step.raw.size()) + " bytes");
      else
        Say("plaza: could not send raw datagram (link closed)");
      break;
    case plaza::Step::Kind::kPause:
      session.Drain(step.milliseconds);
      break;
    case plaza::Step::Kind::kExpect:
      if (session.Expect(step.pattern, step.milliseconds)) {
        Say("plaza: got expected \"" + step.pattern + "\"");
      } else {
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

  session.Drain(linger);
  if (session.link.Connected()) {
    session.link.DropClient();
    Say("plaza: hung up");
  }

  int code = missing > 0 ? 1 : 0;
  if (game > 0) {
    if (!gameEnded && !WaitGame(game, exitTimeout, &status)) {
      Say("plaza: the game did not end, stopping it");
      kill(game, SIGTERM);
      if (!WaitGame(game, 1000, &status)) {
        kill(game, SIGKILL);
        WaitGame(game, 1000, &status);
      }
      code = code ? code : 3;
    } else if (WIFSIGNALED(status)) {
      Say("plaza: the game was killed by signal " + std::to_string(WTERMSIG(status)));
      code = code ? code : 3;
    } else {
      Say("plaza: the game exited with status " + std::to_string(WEXITSTATUS(status)));
      if (WEXITSTATUS(status) != 0) code = code ? code : 3;
    }
  }
  if (missing > 0) Say("plaza: " + std::to_string(missing) + " expected client message(s) missing");
  return code;
}
