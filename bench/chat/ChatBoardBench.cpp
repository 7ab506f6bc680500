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
// Run with SDL_VIDEODRIVER=dummy.
//
// Recorded (Release, headless, on a machine shared with other builds; medians of three
// runs) at 10,000 lines: a line added in 0.12 ms; a frame of 0.65 ms against the empty
// board's 0.53 ms (1.22x) on a bare window, 1.13x with the frame scene, 1.00x against a
// board of one view of lines; 579 bytes per line outside the view. What is over 1.2x on
// the bare window is the colour modulation of the labels in view in SDL's software
// blitter (1.07x with it off), not the history. Laying the whole board out again for
// each line and drawing every line, as it was, gave at 1,000 lines 78 ms a line, a
// frame of 2.18x the empty board's and 53 KB a line.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "frame/GameFrameScene.h"
#include "frame/GlobalBoard.h"
#include "widgets/Director.h"

namespace
{

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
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

} // namespace
