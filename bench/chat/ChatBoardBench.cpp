// The table's chat board after 100, 1,000 and 10,000 lines, on the headless stage of
// the reference window (1286 x 753) with the resource pack as the current directory:
// - AddLine: CPU time of one more addChatText and its layout (what the board's
//   timer does 0.1 s later), a frame drawn between two lines; target 1 ms.
// - Frame: CPU time of one drawn frame with the long board shown, beside the same
//   frame with an empty board (its welcome notice alone) shown instead; the two are
//   drawn in turn, so that load on the machine falls on both. Target 1.2x. A third
//   board holding only the last eight lines (one view of text) is drawn in the same
//   turns: the long board against it is what the history itself costs. On a bare
//   window (frame_scene:0) the boards are all that is drawn; with frame_scene:1 the
//   frame scene (skin, message box, settings, tips) is drawn around them, as at a table.
// - Memory: heap bytes per line that lies outside the view, between a board of 50
//   lines and one of N; target 2 KB.
// - RemoveElement: CPU time of removing the first or the last element of a board of
//   10,000 lines and laying the text out again (the element is put back untimed).
// - Flood: 2,000, 10,000 and 50,000 chat lines sent at once over a socket, read one
//   datagram per call-back by the application's own loop at 60 frames a second, each
//   handed to the board as the kernel sink does; the gaps between frames from the
//   first line to the board settled (its 0.1 s timer run after the last line), worst
//   and median of each flood, over five floods. Target: no gap over 50 ms. Every line is
//   checked to arrive once and in order.
// Run with SDL_VIDEODRIVER=dummy.
//
// Recorded (Release, headless, on a machine shared with other builds; medians of three
// runs) at 10,000 lines: a line added in 0.12 ms; a frame of 0.65 ms against the empty
// board's 0.53 ms (1.22x) on a bare window, 1.13x with the frame scene, 1.00x against a
// board of one view of lines; 579 bytes per line outside the view (644 since each
// element keeps its layout mark). What is over 1.2x on the bare window is the colour
// modulation of the labels in view in SDL's software blitter (1.07x with it off), not
// the history. Laying the whole board out again for
// each line and drawing every line, as it was, gave at 1,000 lines 78 ms a line, a
// frame of 2.18x the empty board's and 53 KB a line.
// Floods (worst gap between frames, median and worst of five floods): 17.3/17.4 ms at
// 2,000 lines, 17.1/17.5 ms at 10,000, 17.1/18.5 ms at 50,000, against 34-57/58-70,
// 77-103/105-119 and 92-105/111-141 ms when the loop drained for a whole interval once
// the frame was due and each frame laid out every line read before it. Removing the
// first element of 10,000 lines: 0.87 ms, the last 0.29 ms, against 155 ms for either
// when every line was laid out again.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "frame/GameFrameScene.h"
#include "frame/GlobalBoard.h"
#include "widgets/Director.h"
#include "win/Waitable.h"

namespace
{

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The engine on a hand-stepped clock, a scene placed as the game places it.
class Stage
{
public:
    Stage()
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(TAVREL_RESOURCE_DIR);
        director = CCDirector::sharedDirector();
        director->restart();
        director->setClock(&m_clock);
        director->startAnimation();
        director->resume();
        CCEGLView::setScreenSize(1920, 1080);
        ZEMDirector::getInstance()->init(1280, 720, "chat board");
        scene = CCScene::create();
        ZEMDirector::getInstance()->startGame(scene);
        frame(0);
    }
    ~Stage()
    {
        director->end();
        director->stepFrame(0);
        director->setClock(nullptr);
        CCAutoreleasePool::sharedPool()->clear();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCEGLView::clearScreenSize();
        std::filesystem::current_path(m_previous);
    }
    bool drawn() { return CCEGLView::sharedOpenGLView()->getRenderer() != nullptr; }
    void frame(float dt = 1.0f / 60) { director->stepFrame(dt); }
    ZEMGlobalBoard* addBoard()
    {
        ZEMGlobalBoard* board = ZEMGlobalBoard::create();
        scene->addChild(board);
        frame(0.125f);
        return board;
    }

    CCDirector* director = nullptr;
    CCScene* scene = nullptr;

private:
    CCManualClock m_clock;
    std::filesystem::path m_previous;
};

// Chat lines as the kernel sink hands them over (ANSI text); every third wraps.
void AddLine(ZEMGlobalBoard* board, int i)
{
    const std::string name = "玩家" + std::to_string(i % 7);
    std::string text = "第" + std::to_string(i) + "句 hello, 大家好，今天手气不错";
    if (i % 3 == 0)
        text += "，再来一局吧，这一句长一些，会折成两行";
    board->addChatText(name.c_str(), ccc3(0, 255, 0), 255, text.c_str(), "宋体", 14);
}

// Lines in bursts, the board settling (0.1 s) between them as it does at a table.
void AddLines(Stage& stage, ZEMGlobalBoard* board, int from, int to)
{
    for (int i = from; i < to; ++i)
    {
        AddLine(board, i);
        if (i % 20 == 19)
            stage.frame(0.125f);
    }
    stage.frame(0.125f);
    stage.frame(0);
}

const int kLineCounts[] = {100, 1000, 10000};

// The rich text of a board, found in its subtree.
ui::RichText* RichTextOf(CCNode* node)
{
    if (auto* text = dynamic_cast<ui::RichText*>(node))
        return text;
    if (node->getChildrenCount() > 0)
        for (CCObject* child : *node->getChildren())
            if (ui::RichText* text = RichTextOf(static_cast<CCNode*>(child)))
                return text;
    return nullptr;
}

void BM_ChatBoardAddLine(benchmark::State& state)
{
    Stage stage;
    if (!stage.drawn())
    {
        state.SkipWithError("no renderer: run with SDL_VIDEODRIVER=dummy");
        return;
    }
    ZEMGlobalBoard* board = stage.addBoard();
    const int lines = static_cast<int>(state.range(0));
    AddLines(stage, board, 0, lines);
    std::vector<double> samples;
    int next = lines;
    for (auto _ : state)
    {
        const double start = ThreadCpuSeconds();
        AddLine(board, next++);
        board->callBackSetPos(0);
        const double seconds = ThreadCpuSeconds() - start;
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        stage.frame(0.125f);
    }
    state.counters["median_ms"] = Median(samples) * 1e3;
    state.counters["target_ms"] = 1.0;
}
BENCHMARK(BM_ChatBoardAddLine)
    ->ArgName("lines")
    ->Arg(kLineCounts[0])
    ->Arg(kLineCounts[1])
    ->Arg(kLineCounts[2])
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

void BM_ChatBoardFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.drawn())
    {
        state.SkipWithError("no renderer: run with SDL_VIDEODRIVER=dummy");
        return;
    }
    ZEMGlobalBoard* empty = nullptr;
    if (state.range(1) != 0)
    {
        // The frame scene's own board is the empty one.
        stage.scene->addChild(CGameFrameScene::create());
        stage.frame(0.125f);
        empty = ZEMGlobalBoard::getInstance();
    }
    else
    {
        empty = stage.addBoard();
    }
    const int lines = static_cast<int>(state.range(0));
    ZEMGlobalBoard* board = stage.addBoard();
    AddLines(stage, board, 0, lines);
    ZEMGlobalBoard* screen = stage.addBoard();
    AddLines(stage, screen, lines - 8, lines);
    ZEMGlobalBoard* boards[] = {board, empty, screen};
    auto timedFrame = [&](ZEMGlobalBoard* shown)
    {
        for (ZEMGlobalBoard* b : boards)
            b->setVisible(b == shown);
        const double start = ThreadCpuSeconds();
        stage.frame();
        return ThreadCpuSeconds() - start;
    };
    for (int i = 0; i < 30; ++i)
        timedFrame(boards[i % 3]);
    std::vector<double> full, bare, view;
    for (auto _ : state)
    {
        full.push_back(timedFrame(board));
        bare.push_back(timedFrame(empty));
        view.push_back(timedFrame(screen));
        state.SetIterationTime(full.back());
    }
    const double fullMs = Median(full) * 1e3, bareMs = Median(bare) * 1e3, viewMs = Median(view) * 1e3;
    state.counters["frame_ms"] = fullMs;
    state.counters["empty_board_ms"] = bareMs;
    state.counters["ratio"] = bareMs > 0 ? fullMs / bareMs : 0;
    state.counters["target_ratio"] = 1.2;
    state.counters["view_board_ms"] = viewMs;
    state.counters["ratio_to_view"] = viewMs > 0 ? fullMs / viewMs : 0;
}
BENCHMARK(BM_ChatBoardFrame)
    ->ArgNames({"lines", "frame_scene"})
    ->ArgsProduct({{kLineCounts[0], kLineCounts[1], kLineCounts[2]}, {0, 1}})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

void BM_ChatBoardRemoveElement(benchmark::State& state)
{
    Stage stage;
    if (!stage.drawn())
    {
        state.SkipWithError("no renderer: run with SDL_VIDEODRIVER=dummy");
        return;
    }
    ZEMGlobalBoard* board = stage.addBoard();
    AddLines(stage, board, 0, 10000);
    ui::RichText* text = RichTextOf(board);
    const bool last = state.range(0) != 0;
    std::vector<double> samples;
    for (auto _ : state)
    {
        const int index = last ? static_cast<int>(text->getElementCount()) - 1 : 0;
        const double start = ThreadCpuSeconds();
        text->removeElement(index);
        text->formatText();
        const double seconds = ThreadCpuSeconds() - start;
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        // As many elements again: a line of two at the end, one of them taken off where
        // the timed one was.
        AddLine(board, 0);
        text->removeElement(last ? static_cast<int>(text->getElementCount()) - 1 : 0);
        text->formatText();
        stage.frame();
    }
    state.counters["median_ms"] = Median(samples) * 1e3;
}
BENCHMARK(BM_ChatBoardRemoveElement)
    ->ArgName("last")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

void BM_ChatBoardMemory(benchmark::State& state)
{
    Stage stage;
    if (!stage.drawn())
    {
        state.SkipWithError("no renderer: run with SDL_VIDEODRIVER=dummy");
        return;
    }
    ZEMGlobalBoard* board = stage.addBoard();
    // Both boards are several views long: the lines in and near the view are as many.
    const int base = 50;
    const int lines = static_cast<int>(state.range(0));
    AddLines(stage, board, 0, base);
    const size_t before = mallinfo2().uordblks;
    AddLines(stage, board, base, lines);
    const size_t after = mallinfo2().uordblks;
    for (auto _ : state)
        stage.frame();
    state.counters["bytes_per_line"] = after > before ? double(after - before) / (lines - base) : 0;
    state.counters["target_bytes"] = 2048;
}
BENCHMARK(BM_ChatBoardMemory)
    ->ArgName("lines")
    ->Arg(kLineCounts[0])
    ->Arg(kLineCounts[1])
    ->Arg(kLineCounts[2])
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The chat line `i` of AddLine, as the link carries it: its number, then its text.
std::string FloodDatagram(unsigned i)
{
    std::string text = "第" + std::to_string(i) + "句 hello, 大家好，今天手气不错";
    if (i % 3 == 0)
        text += "，再来一局吧，这一句长一些，会折成两行";
    std::string datagram(sizeof(i), '\0');
    std::memcpy(datagram.data(), &i, sizeof(i));
    return datagram + text;
}

// The application's loop serving a socket that a writer thread floods with chat lines,
// the board drawn at 60 frames a second; frame times are taken from a per-frame timer.
// Each flood goes to a board of its own, made some frames before it starts.
struct FloodApp : CCApplication
{
    struct Ticker : CCNode
    {
        FloodApp* app = nullptr;
        void tick(float) { app->onFrame(); }
    };

    CCScene* scene = nullptr;
    std::vector<unsigned> sizes; // lines of each flood, in turn
    int floodsOfEachSize = 5;
    std::vector<std::vector<double>> worst, median; // of each flood, by size
    std::string fault;

    unsigned lines = 0;

    ZEMGlobalBoard* board = nullptr;
    ui::RichText* text = nullptr;
    unsigned elementsBefore = 0;
    int framesToStart = 0;
    int fds[2] = {-1, -1};
    std::thread writer;
    std::atomic<bool> stop{false};
    unsigned delivered = 0;
    std::vector<Clock::time_point> frames;
    Clock::time_point lastDelivery{};
    Clock::time_point started{};
    std::vector<char> buffer = std::vector<char>(4096);

    ~FloodApp() override
    {
        stopWriter();
        if (fds[0] >= 0)
            win::UnregisterWaitable(fds[0]);
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }

    void stopWriter()
    {
        stop = true;
        if (writer.joinable())
            writer.join();
        stop = false;
    }

    void onReadable(int fd)
    {
        const ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n < static_cast<ssize_t>(sizeof(unsigned)))
            return;
        unsigned number = 0;
        std::memcpy(&number, buffer.data(), sizeof(number));
        if (number != delivered)
            fault = "line " + std::to_string(number) + " came as " + std::to_string(delivered);
        ++delivered;
        const std::string line(buffer.data() + sizeof(number), static_cast<size_t>(n) - sizeof(number));
        const std::string name = "玩家" + std::to_string(number % 7);
        board->addChatText(name.c_str(), ccc3(0, 255, 0), 255, line.c_str(), "宋体", 14);
        lastDelivery = Clock::now();
    }

    void newBoard()
    {
        if (board)
            board->removeFromParentAndCleanup(true);
        board = ZEMGlobalBoard::create();
        scene->addChild(board);
        text = RichTextOf(board);
        framesToStart = 10;
    }

    void startFlood()
    {
        elementsBefore = text->getElementCount();
        delivered = 0;
        frames.clear();
        started = lastDelivery = Clock::now();
        writer = std::thread(
            [this]
            {
                for (unsigned i = 0; i < lines && !stop; ++i)
                {
                    const std::string datagram = FloodDatagram(i);
                    while (!stop && send(fds[1], datagram.data(), datagram.size(), MSG_DONTWAIT) < 0)
                        std::this_thread::yield(); // the queue is full
                }
            });
    }

    void endFlood()
    {
        stopWriter();
        if (text->getElementCount() != elementsBefore + 2 * lines)
            fault = "the board holds " + std::to_string(text->getElementCount() - elementsBefore) + " elements";
        std::vector<double> gaps;
        for (size_t i = 1; i < frames.size(); ++i)
            gaps.push_back(Ms(frames[i] - frames[i - 1]));
        const size_t size = worst.size() - 1;
        worst[size].push_back(gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end()));
        median[size].push_back(Median(gaps));
    }

    void onFrame()
    {
        const Clock::time_point now = Clock::now();
        if (framesToStart > 0)
        {
            if (--framesToStart == 0)
                startFlood();
            return;
        }
        frames.push_back(now);
        const bool settled = delivered == lines && now - lastDelivery > std::chrono::milliseconds(300);
        if (now - started > std::chrono::seconds(120))
            fault = "the flood did not settle in two minutes";
        if (!settled && fault.empty())
            return;
        endFlood();
        if (static_cast<int>(worst.back().size()) == floodsOfEachSize)
        {
            if (worst.size() == sizes.size() || !fault.empty())
            {
                CCDirector::sharedDirector()->end();
                return;
            }
            nextSize();
        }
        newBoard();
    }

    void nextSize()
    {
        lines = sizes[worst.size()];
        worst.emplace_back();
        median.emplace_back();
    }

    bool applicationDidFinishLaunching() override
    {
        if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0)
            return false;
        CCDirector::sharedDirector()->setAnimationInterval(1.0 / 60);
        win::RegisterWaitable(fds[0], [this](int fd) { onReadable(fd); });
        Ticker* ticker = new Ticker();
        ticker->init();
        ticker->autorelease();
        ticker->app = this;
        ticker->schedule(schedule_selector(Ticker::tick));
        scene->addChild(ticker);
        nextSize();
        newBoard();
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Five floods of each size, one after the other, in one run of the loop (a loop that
// ends closes the window, and the event it leaves would close the next one).
void BM_ChatBoardFlood(benchmark::State& state)
{
    const unsigned sizes[] = {2000, 10000, 50000};
    for (auto _ : state)
    {
        Stage stage;
        if (!stage.drawn())
        {
            state.SkipWithError("no renderer: run with SDL_VIDEODRIVER=dummy");
            return;
        }
        stage.director->setClock(nullptr); // the loop paces on real time
        FloodApp app;
        app.scene = stage.scene;
        app.sizes.assign(std::begin(sizes), std::end(sizes));
        const Clock::time_point start = Clock::now();
        app.run();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!app.fault.empty())
        {
            state.SkipWithError(app.fault.c_str());
            return;
        }
        for (size_t i = 0; i < app.worst.size(); ++i)
        {
            const std::string name = "lines" + std::to_string(sizes[i]);
            state.counters[name + "_worst_gap_median_ms"] = Median(app.worst[i]);
            state.counters[name + "_worst_gap_max_ms"] = *std::max_element(app.worst[i].begin(), app.worst[i].end());
            state.counters[name + "_gap_median_ms"] = Median(app.median[i]);
        }
        state.counters["target_ms"] = 50;
    }
}
BENCHMARK(BM_ChatBoardFlood)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
