// A chat board's rich text: 200 chat lines (a red name run and a text run each, as
// the board appends them) laid out in a 300-point-wide area, and the same drawn in a
// clipped frame on the headless renderer. Run with SDL_VIDEODRIVER=dummy.
//
// Recorded (Release, one AMD EPYC core, software renderer): layout 28.7 ms for the
// 400 runs; one drawn frame 0.74 ms. Since the text draws and keeps only the lines
// near its clip: layout 18.0 ms (every label still made, the text never drawn); one
// drawn frame 0.44 ms. bench_chat has the board after thousands of lines.

#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

void AddChatLines(ui::RichText* text, int lines)
{
    for (int i = 0; i < lines; ++i)
    {
        std::string name = u8"\n[玩家" + std::to_string(i % 7) + "]:";
        std::string line = u8"第" + std::to_string(i) + u8"句 hello, 大家好，今天手气不错，再来一局吧\n";
        text->pushBackElement(ui::RichElementText::create(1, ccc3(255, 0, 0), 255, name.c_str(), "宋体", 14));
        text->pushBackElement(ui::RichElementText::create(1, ccc3(0, 255, 0), 255, line.c_str(), "宋体", 14));
    }
}

ui::RichText* ChatText()
{
    ui::RichText* text = ui::RichText::create();
    text->ignoreContentAdaptWithSize(false);
    text->setSize(CCSize(300, 80));
    text->setVerticalSpace(3);
    text->setAnchorPoint(CCPoint(0, 1));
    return text;
}

void BM_RichTextLayout200ChatLines(benchmark::State& state)
{
    for (auto _ : state)
    {
        ui::RichText* text = ChatText();
        AddChatLines(text, 200);
        benchmark::DoNotOptimize(text->getElementHeight());
        CCAutoreleasePool::sharedPool()->clear();
    }
}
BENCHMARK(BM_RichTextLayout200ChatLines)->Unit(benchmark::kMillisecond);

// One frame with the 200 lines already laid out, clipped to the board's area, as
// the board draws it every frame.
void BM_RichTextDraw200ChatLines(benchmark::State& state)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setFrameSize(1286, 753);
    view->setDesignResolutionSize(1286, 753, kResolutionExactFit);
    director->setOpenGLView(view);
    CCScene* scene = CCScene::create();
    CCClippingNode* clip = CCClippingNode::create();
    CCDrawNode* stencil = CCDrawNode::create();
    CCPoint rect[] = {CCPoint(0, 0), CCPoint(340, 0), CCPoint(340, 75), CCPoint(0, 75)};
    stencil->drawPolygon(rect, 4, ccColor4F{1, 1, 1, 1}, 1, ccColor4F{1, 1, 1, 1});
    clip->setStencil(stencil);
    clip->setPosition(CCPoint(892, 75));
    ui::RichText* text = ChatText();
    AddChatLines(text, 200);
    text->setPosition(CCPoint(20, text->getElementHeight()));
    clip->addChild(text);
    scene->addChild(clip);
    director->runWithScene(scene);
    director->stepFrame(0);
    if (!view->getRenderer())
        state.SkipWithError("no renderer: run with SDL_VIDEODRIVER=dummy");
    for (auto _ : state)
        director->stepFrame(1.0f / 60);
    director->end();
    director->stepFrame(0);
}
BENCHMARK(BM_RichTextDraw200ChatLines)->Unit(benchmark::kMillisecond);

} // namespace
