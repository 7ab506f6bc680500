// From process start to the first frame drawn with the kernel connected: the
// plaza stand-in starts the windowed example headless, and the time runs until
// the game reports that frame. The figure includes the plaza's own set-up, so
// it is an upper bound for the game.
//
// Recorded on the build machine (headless, 10 runs): Release 94.5 ms, Debug
// about 700 ms. In a Debug build almost all of it is the engine opening the
// labels' font file before the first frame; the target is under 150 ms.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

const char* kSession = "config user=7 table=12 chair=1 kind=3001 chairs=4\n"
                       "enter user=7 table=12 chair=1 status=2 name=Ann\n"
                       "expect \"relay 2/3 leave\" within=5000\n";

void FirstFrameWithKernel(benchmark::State& state)
{
    fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    char tmpl[] = "/tmp/tavrel-bench-XXXXXX";
    fs::path dir = ::mkdtemp(tmpl);
    std::ofstream(dir / "session.plaza") << kSession;
    std::string command = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                          (bin / "plaza").string() + "' --script session.plaza -- '" + (bin / "table_game").string() +
                          "' --quit-on-first-frame --screenshot '' 2>&1";
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
        {
            state.SkipWithError("cannot start the plaza");
            break;
        }
        char line[4096];
        bool bSeen = false;
        double seconds = 0;
        while (std::fgets(line, sizeof(line), pipe) != nullptr)
        {
            if (!bSeen && std::string(line).find("frame first") != std::string::npos)
            {
                bSeen = true;
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        }
        ::pclose(pipe);
        if (!bSeen)
        {
            state.SkipWithError("the game never drew a connected frame");
            break;
        }
        state.SetIterationTime(seconds);
    }
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(FirstFrameWithKernel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
