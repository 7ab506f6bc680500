// 10,000 sprites, each running a repeat-forever of a move then a fade, stepped
// through the action manager. Targets: at most 1 ms per frame, and no heap
// allocation per frame once running (reported as allocs_per_frame).
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "actions/Actions.h"
#include "engine/CCActionManager.h"
#include "engine/CCSprite.h"

namespace
{

std::atomic<unsigned long long> g_allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
    {
        return p;
    }
    throw std::bad_alloc();
}

// The replaced new takes its memory from malloc, so free is the matching
// release; g++ cannot see that through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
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

void BM_RepeatForeverOfMoveThenFade(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    CCActionManager* pManager = new CCActionManager();
    std::vector<CCSprite*> sprites;
    sprites.reserve(nodes);
    for (int i = 0; i < nodes; ++i)
    {
        CCSprite* pSprite = CCSprite::create();
        pSprite->retain();
        pSprite->setActionManager(pManager);
        pSprite->onEnter();
        // Offsets spread the cycle boundaries over the frames.
        ZEMSequence* pSeq = ZEMSequence::create(ZEMMoveBy::create(0.5f + (i % 7) * 0.01f, CCPoint(10, 0)),
                                                ZEMFadeOut::create(0.5f), nullptr);
        pSprite->runAction(ZEMRepeatForever::create(pSeq));
        sprites.push_back(pSprite);
    }
    CCAutoreleasePool::sharedPool()->clear();
    const float dt = 1.0f / 60;
    for (int i = 0; i < 120; ++i)
    {
        pManager->update(dt);
    }

    const unsigned long long before = g_allocations.load();
    for (auto _ : state)
    {
        pManager->update(dt);
    }
    const unsigned long long allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));

    for (CCSprite* pSprite : sprites)
    {
        pSprite->stopAllActions();
        pSprite->onExit();
        pSprite->release();
    }
    pManager->release();
    CCAutoreleasePool::sharedPool()->clear();
}

} // namespace

BENCHMARK(BM_RepeatForeverOfMoveThenFade)->Arg(10000)->Unit(benchmark::kMicrosecond);
