#include "engine/CCApplication.h"

#include "engine/CCDirector.h"
#include "win/Waitable.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CCApplication* CCApplication::sm_pSharedApplication = nullptr;

CCApplication::CCApplication() {
    if (sm_pSharedApplication)
        std::fprintf(stderr, "engine: a second application object replaces the shared one\n");
    sm_pSharedApplication = this;
}

CCApplication::~CCApplication() {
    if (sm_pSharedApplication == this) sm_pSharedApplication = nullptr;
}

CCApplication* CCApplication::sharedApplication() { return sm_pSharedApplication; }

void CCApplication::setAnimationInterval(double interval) {
    CCDirector::sharedDirector()->setAnimationInterval(interval);
}

ccLanguageType CCApplication::getCurrentLanguage() {
    const char* lang = std::getenv("LANG");
    if (lang && std::strncmp(lang, "zh", 2) == 0) return kLanguageChinese;
    return kLanguageEnglish;
}

int CCApplication::run() {
    if (!applicationDidFinishLaunching()) return 0;
    CCDirector* director = CCDirector::sharedDirector();
    director->startAnimation();
    using clock = std::chrono::steady_clock;
    // Frames are paced on real time; the director's own clock (a manual one in tests)
    // only decides the dt it hands out.
    clock::time_point due = clock::now();
    while (!director->isEnded()) {
        for (;;) {
            const auto left = std::chrono::duration<double, std::milli>(due - clock::now()).count();
            if (left <= 0) break;
            win::PumpWaitables(static_cast<int>(std::ceil(left)));
            if (director->isEnded() || director->isEndPending()) break;  // finish without waiting
        }
        if (director->isEnded()) break;
        director->mainLoop();
        due += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(director->getAnimationInterval()));
        const clock::time_point now = clock::now();
        if (due < now) due = now;  // late: no burst of frames to catch up
    }
    return 0;
}
