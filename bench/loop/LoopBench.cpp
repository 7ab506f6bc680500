// The main loop with frames slower than the interval, next to a bare loop that
// drains its socket between the same slow frames; the allocations of one waitable
// pump, of one channel round trip and of the code-page conversions, next to bare
// poll and iconv calls.
//
// Targets: with frames of 2x and 10x the interval every message queued before a
// frame ends is delivered before the next one (frames_with_pending_left 0, as many
// delivered per frame as arrived); 0 allocations per pump, per channel read and per
// conversion into a caller's buffer (a conversion that returns a string allocates
// that string only).
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../support/BenchSink.h"
#include "../support/ConnectedKernel.h"
#include "engine/Engine.h"
#include "frame/ClientKernel.h"
#include "win/CodePage.h"
#include "win/Waitable.h"

// Every allocation of the process, operator new and the C library's own (iconv_open)
// included, is counted here.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void __libc_free(void*);
}

namespace
{
std::atomic<unsigned long long> g_allocations{0};
}

extern "C"
{
    void* malloc(std::size_t size)
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_malloc(size);
    }
    void* calloc(std::size_t count, std::size_t size)
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_realloc(p, size);
    }
    void free(void* p)
    {
        __libc_free(p);
    }
}

namespace
{

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A plaza on a thread: one numbered, time-stamped datagram every `gapUs` on a
// SOCK_SEQPACKET pair until stopped.
struct Plaza
{
    struct Datagram
    {
        unsigned number;
        Clock::rep sentAt;
    };
    int fds[2] = {-1, -1};
    std::atomic<unsigned> sent{0};
    std::atomic<bool> stop{false};
    std::thread thread;

    explicit Plaza(int gapUs)
    {
        if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0)
            return;
        thread = std::thread(
            [this, gapUs]
            {
                for (unsigned i = 0; !stop; ++i)
                {
                    Datagram d{i, Clock::now().time_since_epoch().count()};
                    while (!stop && send(fds[1], &d, sizeof(d), MSG_DONTWAIT) != static_cast<ssize_t>(sizeof(d)))
                        std::this_thread::yield();
                    ++sent;
                    std::this_thread::sleep_for(std::chrono::microseconds(gapUs));
                }
            });
    }
    ~Plaza()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    int readEnd() const { return fds[0]; }
};

// What a loop under slow frames saw, frame by frame.
struct FrameLog
{
    unsigned delivered = 0;
    unsigned outOfOrder = 0;
    double latestMs = 0; // longest time from send to delivery
    unsigned framesWithPendingLeft = 0;
    unsigned drawn = 0;
    unsigned sentAtFrameEnd = 0;
    unsigned sentAtFirstFrameEnd = 0;
    unsigned deliveredAtFirstFrameEnd = 0;

    void onDatagram(const Plaza::Datagram& d)
    {
        if (d.number != delivered)
            ++outOfOrder;
        ++delivered;
        latestMs = std::max(latestMs, Ms(Clock::now() - Clock::time_point(Clock::duration(d.sentAt))));
    }
    // Called at the start of a frame, before it spends `frameMs`.
    void frame(const Plaza& plaza, int frameMs)
    {
        if (drawn > 0 && delivered < sentAtFrameEnd)
            ++framesWithPendingLeft;
        std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
        ++drawn;
        sentAtFrameEnd = plaza.sent;
        if (drawn == 1)
        {
            sentAtFirstFrameEnd = sentAtFrameEnd;
            deliveredAtFirstFrameEnd = delivered;
        }
    }
    void report(benchmark::State& state) const
    {
        const double frames = drawn > 1 ? drawn - 1 : 1;
        state.counters["frames"] = drawn;
        state.counters["arrived_per_frame"] = (sentAtFrameEnd - sentAtFirstFrameEnd) / frames;
        state.counters["delivered_per_frame"] = (delivered - deliveredAtFirstFrameEnd) / frames;
        state.counters["frames_with_pending_left"] = framesWithPendingLeft;
        state.counters["out_of_order"] = outOfOrder;
        state.counters["latest_delivery_ms"] = latestMs;
    }
};

constexpr double kInterval = 1.0 / 60;
constexpr int kGapUs = 1000;

int FrameMs(int factor)
{
    return static_cast<int>(factor * kInterval * 1000 + 0.5);
}
unsigned FramesFor(int factor)
{
    return factor <= 1 ? 60 : std::max(8, 60 / factor);
}

struct SlowFrameApp : CCApplication
{
    struct Frame : CCLayer
    {
        SlowFrameApp* app = nullptr;
        void tick(float)
        {
            app->log.frame(*app->plaza, app->frameMs);
            if (app->log.drawn == app->frames)
                CCDirector::sharedDirector()->end();
        }
    };
    Plaza* plaza = nullptr;
    int frameMs = 0;
    unsigned frames = 0;
    FrameLog log;

    bool applicationDidFinishLaunching() override
    {
        CCDirector* director = CCDirector::sharedDirector();
        director->setAnimationInterval(kInterval);
        win::RegisterWaitable(plaza->readEnd(),
                              [this](int fd)
                              {
                                  Plaza::Datagram d{};
                                  if (recv(fd, &d, sizeof(d), MSG_DONTWAIT) == static_cast<ssize_t>(sizeof(d)))
                                      log.onDatagram(d);
                              });
        CCScene* scene = CCScene::create();
        Frame* frame = new Frame();
        frame->init();
        frame->autorelease();
        frame->app = this;
        frame->schedule(schedule_selector(Frame::tick));
        scene->addChild(frame);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The engine's main loop; argument: the frame's cost in frame intervals (0: on time).
void BM_MainLoopSlowFrames(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        Plaza plaza(kGapUs);
        CCDirector* director = CCDirector::sharedDirector();
        director->restart();
        director->startAnimation();
        director->resume();
        SlowFrameApp app;
        app.plaza = &plaza;
        app.frameMs = FrameMs(factor);
        app.frames = FramesFor(factor);
        app.run();
        win::UnregisterWaitable(plaza.readEnd());
        app.log.report(state);
    }
}
BENCHMARK(BM_MainLoopSlowFrames)->Arg(0)->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// The bare loop: the same slow frames, and between two of them everything the
// socket holds, read until it is empty.
void BM_BareLoopSlowFrames(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        Plaza plaza(kGapUs);
        FrameLog log;
        const unsigned frames = FramesFor(factor);
        Clock::time_point due = Clock::now();
        while (log.drawn < frames)
        {
            for (;;)
            {
                const double left = Ms(due - Clock::now());
                pollfd pfd{plaza.readEnd(), POLLIN, 0};
                if (poll(&pfd, 1, left > 0 ? static_cast<int>(left + 1) : 0) <= 0)
                {
                    if (left <= 0)
                        break;
                    continue;
                }
                Plaza::Datagram d{};
                if (recv(plaza.readEnd(), &d, sizeof(d), MSG_DONTWAIT) == static_cast<ssize_t>(sizeof(d)))
                    log.onDatagram(d);
            }
            log.frame(plaza, FrameMs(factor));
            due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kInterval));
            if (due < Clock::now())
                due = Clock::now();
        }
        log.report(state);
    }
}
BENCHMARK(BM_BareLoopSlowFrames)->Arg(0)->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// One pump serving one of three registered pipes, next to a bare poll and read of them.
void BM_WaitablePump(benchmark::State& state)
{
    int pipes[3][2];
    for (auto& p : pipes)
        if (pipe(p) != 0)
        {
            state.SkipWithError("no pipe");
            return;
        }
    char byte = 0;
    for (auto& p : pipes)
        win::RegisterWaitable(p[0],
                              [](int fd)
                              {
                                  char c;
                                  benchmark::DoNotOptimize(read(fd, &c, 1));
                              });
    // Warm: the pump's list reaches its size.
    (void)!write(pipes[0][1], &byte, 1);
    win::PumpWaitables(0);

    unsigned long long allocations = 0;
    double pumpNs = 0, bareNs = 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
        auto& p = pipes[i++ % 3];
        (void)!write(p[1], &byte, 1);
        const unsigned long long before = g_allocations.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(win::PumpWaitables(0));
        const auto t1 = Clock::now();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;

        (void)!write(p[1], &byte, 1);
        const auto t2 = Clock::now();
        pollfd fds[3] = {{pipes[0][0], POLLIN, 0}, {pipes[1][0], POLLIN, 0}, {pipes[2][0], POLLIN, 0}};
        if (poll(fds, 3, 0) > 0)
            for (const pollfd& f : fds)
                if (f.revents & POLLIN)
                {
                    char c;
                    benchmark::DoNotOptimize(read(f.fd, &c, 1));
                }
        const auto t3 = Clock::now();
        pumpNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
    for (auto& p : pipes)
    {
        win::UnregisterWaitable(p[0]);
        close(p[0]);
        close(p[1]);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_pump"] = allocations / n;
    state.counters["pump_ns"] = pumpNs / n;
    state.counters["bare_poll_read_ns"] = bareNs / n;
}
BENCHMARK(BM_WaitablePump);

// One relayed game message read by the real channel module and handed to the kernel,
// pumped as the main loop pumps; the allocations are the client's (the plaza's side
// sends from its own buffer).
void BM_ChannelReadPath(benchmark::State& state)
{
    BenchSink sink;
    ConnectedKernel table("loop-bench", 0x00BE4C41, &sink);
    if (!table.error().empty())
    {
        state.SkipWithError(table.error().c_str());
        return;
    }
    plaza::PlazaLink& link = table.link;
    // A game message (main 100) of 64 bytes, as the game server relays it.
    std::vector<BYTE> relay(sizeof(tagSocketCommand) + 64, 0x22);
    const WORD wAnyGameSub = 9;
    const tagSocketCommand command{MDM_GF_GAME, wAnyGameSub};
    std::memcpy(relay.data(), &command, sizeof(command));
    // Warm.
    link.Send(IPC_MAIN_SOCKET, IPC_SUB_SOCKET_RECV, relay.data(), relay.size());
    while (sink.events == 0)
        win::PumpWaitables(100);

    unsigned long long allocations = 0;
    for (auto _ : state)
    {
        link.Send(IPC_MAIN_SOCKET, IPC_SUB_SOCKET_RECV, relay.data(), relay.size());
        const std::size_t seen = sink.events;
        const unsigned long long before = g_allocations.load(std::memory_order_relaxed);
        while (sink.events == seen)
            win::PumpWaitables(100);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_message"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChannelReadPath);

// "提示：欢迎来到牌桌" (9 characters) and a short name, as the frame converts them.
const std::string kGbkText("\xCC\xE1\xCA\xBE\xA3\xBA\xBB\xB6\xD3\xAD\xC0\xB4\xB5\xBD\xC5\xC6\xD7\xC0", 18);
const std::string kGbkName("Bob");

enum ConversionKind
{
    kAnsiToWideBuffer,
    kWideToUtf8Buffer,
    kAnsiToUtf8Name,
    kAnsiToUtf8Text,
    kUtf8ToWideText
};
const char* const kConversionNames[] = {"MultiByteToWideChar into a buffer", "WideCharToMultiByte into a buffer",
                                        "AnsiToUtf8Lossy of a short name", "AnsiToUtf8 of a line",
                                        "Utf8ToWide of a line"};

// One conversion per iteration, next to a bare iconv on a kept handle and to the
// open-convert-close of a handle per call.
void BM_CodePage(benchmark::State& state)
{
    const auto kind = static_cast<ConversionKind>(state.range(0));
    state.SetLabel(kConversionNames[kind]);
    const std::wstring wide = win::AnsiToWide(kGbkText).value_or(std::wstring());
    const std::string utf8 = win::AnsiToUtf8(kGbkText).value_or(std::string());
    wchar_t wideOut[64];
    char bytesOut[128];
    auto convert = [&]
    {
        switch (kind)
        {
        case kAnsiToWideBuffer:
            benchmark::DoNotOptimize(win::MultiByteToWideChar(CP_ACP, 0, kGbkText.c_str(), -1, wideOut, 64));
            break;
        case kWideToUtf8Buffer:
            benchmark::DoNotOptimize(
                win::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, bytesOut, sizeof(bytesOut), nullptr, nullptr));
            break;
        case kAnsiToUtf8Name:
            benchmark::DoNotOptimize(win::AnsiToUtf8Lossy(kGbkName));
            break;
        case kAnsiToUtf8Text:
            benchmark::DoNotOptimize(win::AnsiToUtf8(kGbkText));
            break;
        case kUtf8ToWideText:
            benchmark::DoNotOptimize(win::Utf8ToWide(utf8));
            break;
        }
    };
    convert(); // warm: the thread's handle and buffer
    const unsigned long long before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state)
        convert();
    const unsigned long long allocations = g_allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());

    // The bare baselines on the same GBK text to UTF-8.
    constexpr int kBare = 20000;
    iconv_t kept = iconv_open("UTF-8", "GBK");
    auto t0 = Clock::now();
    for (int i = 0; i < kBare; ++i)
    {
        char* in = const_cast<char*>(kGbkText.data());
        std::size_t inLeft = kGbkText.size();
        char* out = bytesOut;
        std::size_t outLeft = sizeof(bytesOut);
        iconv(kept, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(iconv(kept, &in, &inLeft, &out, &outLeft));
    }
    auto t1 = Clock::now();
    iconv_close(kept);
    const unsigned long long beforeOpen = g_allocations.load(std::memory_order_relaxed);
    for (int i = 0; i < kBare; ++i)
    {
        iconv_t cd = iconv_open("UTF-8", "GBK");
        char* in = const_cast<char*>(kGbkText.data());
        std::size_t inLeft = kGbkText.size();
        char* out = bytesOut;
        std::size_t outLeft = sizeof(bytesOut);
        benchmark::DoNotOptimize(iconv(cd, &in, &inLeft, &out, &outLeft));
        iconv_close(cd);
    }
    auto t2 = Clock::now();
    state.counters["bare_kept_iconv_ns"] = std::chrono::duration<double, std::nano>(t1 - t0).count() / kBare;
    state.counters["bare_open_per_call_ns"] = std::chrono::duration<double, std::nano>(t2 - t1).count() / kBare;
    state.counters["bare_open_per_call_allocs"] =
        static_cast<double>(g_allocations.load(std::memory_order_relaxed) - beforeOpen) / kBare;
}
BENCHMARK(BM_CodePage)->DenseRange(kAnsiToWideBuffer, kUtf8ToWideText);

} // namespace
