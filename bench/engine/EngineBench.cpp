// Frame costs of the engine: the scheduler and action manager with many running
// actions, and drawing many textured sprites on the software renderer.
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<long long> g_allocations{0};
}

// Counts every allocation of the process, so a frame's count can be read. The
// replacement pairs malloc with free by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n)
{
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace
{

// 10,000 nodes on stage, each with one interval action for ever; one tick per iteration.
void BM_TickTenThousandActions(benchmark::State& state)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = CCScene::create();
    scene->retain();
    scene->onEnter();
    for (int i = 0; i < 10000; ++i)
    {
        CCNode* n = CCNode::create();
        scene->addChild(n);
        n->runAction(CCRepeatForever::create(CCRotateBy::create(1.0f + (i % 7) * 0.1f, 360)));
    }
    CCAutoreleasePool::sharedPool()->clear();
    CCScheduler* scheduler = director->getScheduler();
    for (int i = 0; i < 3; ++i)
        scheduler->update(1.0f / 60); // warm up: past every first tick

    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state)
    {
        scheduler->update(1.0f / 60);
        ++frames;
    }
    const long long allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
    scene->onExit();
    scene->cleanup();
    scene->release();
    CCAutoreleasePool::sharedPool()->clear();
}
BENCHMARK(BM_TickTenThousandActions)->Unit(benchmark::kMicrosecond);

// 2,000 textured 64 x 64 sprites drawn and presented at 1286 x 753 (software
// renderer; set SDL_VIDEODRIVER=dummy to run it headless). Argument 1: rotated.
// Measured on the 15-core development machine, Release, dummy driver: about 90 ms per
// frame for axis-aligned sprites (SDL's blending blits, ~11 ns per covered pixel,
// 8.2 Mpx) and about 300 ms rotated (triangle rasterisation). The tick of 10,000
// actions: about 0.3 ms with no allocation per frame.
void BM_DrawTwoThousandSprites(benchmark::State& state)
{
    const bool rotated = state.range(0) != 0;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setFrameSize(1286, 753);
    view->setDesignResolutionSize(1286, 753, kResolutionExactFit);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    if (!view->getRenderer())
    {
        state.SkipWithError("no window: set SDL_VIDEODRIVER=dummy");
        return;
    }
    std::vector<unsigned char> rgba(64 * 64 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        rgba[i] = static_cast<unsigned char>(i % 251);
        rgba[i + 1] = 128;
        rgba[i + 2] = 200;
        rgba[i + 3] = 255;
    }
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, 64, 64, CCSize(64, 64));
    CCScene* scene = CCScene::create();
    for (int i = 0; i < 2000; ++i)
    {
        CCSprite* s = CCSprite::createWithTexture(texture);
        s->setPosition(float((i * 37) % 1286), float((i * 53) % 753));
        if (rotated)
            s->setRotation(float(i % 360));
        s->setOpacity(static_cast<GLubyte>(128 + i % 128));
        scene->addChild(s);
    }
    director->runWithScene(scene);
    director->stepFrame(0);
    for (auto _ : state)
        director->drawScene();
    director->end();
    director->stepFrame(0);
    director->restart();
    texture->release();
}
BENCHMARK(BM_DrawTwoThousandSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
