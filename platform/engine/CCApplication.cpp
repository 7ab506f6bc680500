#include "engine/CCApplication.h"

#include "engine/CCDirector.h"
#include "win/Waitable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CCApplication* CCApplication::sm_pSharedApplication = nullptr;

CCApplication::CCApplication()
{
    if (sm_pSharedApplication)
        std::fprintf(stderr, "engine: a second application object replaces the shared one\n");
    sm_pSharedApplication = this;
}

CCApplication::~CCApplication()
{
    if (sm_pSharedApplication == this)
        sm_pSharedApplication = nullptr;
}

CCApplication* CCApplication::sharedApplication()
{
    return sm_pSharedApplication;
}

void CCApplication::setAnimationInterval(double interval)
{
    CCDirector::sharedDirector()->setAnimationInterval(interval);
}

ccLanguageType CCApplication::getCurrentLanguage()
{
    const char* lang = std::getenv("LANG");
    if (lang && std::strncmp(lang, "zh", 2) == 0)
        return kLanguageChinese;
    return kLanguageEnglish;
}

namespace
{

using LoopClock = std::chrono::steady_clock;

// Serves the waitable descriptors until the frame is due, as messages arrive, and at
// least one round however late the frame is. Once the frame is due, what is already
// pending is served for at most `budget` more, so that a flood cannot hold back the
// frame; the rest waits for the next gap between frames. Each round serves every ready
// descriptor once, so nothing is skipped or reordered, only left for later.
void ServeUntilDue(CCDirector* director, LoopClock::time_point due, LoopClock::duration budget)
{
    LoopClock::time_point drainEnd{};
    bool draining = false;
    int served = -1; // nothing pumped yet
    for (;;)
    {
        const LoopClock::time_point now = LoopClock::now();
        int timeoutMs = 0;
        if (now < due)
        {
            timeoutMs = static_cast<int>(std::ceil(std::chrono::duration<double, std::milli>(due - now).count()));
        }
        else if (served == 0)
        {
            break; // nothing more is pending
        }
        else if (!draining)
        {
            draining = true;
            drainEnd = now + budget;
        }
        else if (now >= drainEnd)
        {
            break;
        }
        served = win::PumpWaitables(timeoutMs);
        if (director->isEnded() || director->isEndPending())
            break; // finish without waiting
    }
}

} // namespace

int CCApplication::run()
{
    if (!applicationDidFinishLaunching())
        return 0;
    CCDirector* director = CCDirector::sharedDirector();
    director->startAnimation();
    // Frames are paced on real time; the director's own clock (a manual one in tests)
    // only decides the dt it hands out.
    LoopClock::time_point due = LoopClock::now();
    const auto slice =
        std::chrono::duration_cast<LoopClock::duration>(std::chrono::duration<double>(kDrainSliceSeconds));
    while (!director->isEnded())
    {
        const auto interval = std::chrono::duration_cast<LoopClock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        ServeUntilDue(director, due, std::min(interval, slice));
        if (director->isEnded())
            break;
        director->mainLoop();
        due += interval;
        const LoopClock::time_point now = LoopClock::now();
        if (due < now)
            due = now; // late: no burst of frames to catch up
    }
    return 0;
}
