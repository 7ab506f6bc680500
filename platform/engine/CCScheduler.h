// The scheduler: one tick per frame.
//
// Order within a tick: update targets by priority (the action manager first, at
// kCCPrioritySystem), equal priorities in order of scheduling; then per-frame
// selectors (interval 0, for ever, no delay), then the other timers, each in order
// of scheduling. Targets are not retained: a node unschedules itself on cleanup and
// destruction. Anything may be scheduled or unscheduled from inside a call-back;
// what is added during a tick first runs on the next one.
#pragma once

#include "engine/CCObject.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CCScheduler : public CCObject
{
public:
    CCScheduler();
    ~CCScheduler() override;

    // Scales the dt handed to everything (1 by default).
    float getTimeScale() { return m_fTimeScale; }
    void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }

    // One tick with dt seconds.
    void update(float dt) override;

    // `selector` every `interval` seconds (0: every tick), repeat + 1 times
    // (kCCRepeatForever: for ever), the first call `delay` seconds from now. The
    // call-back receives the time since its previous call. A selector already scheduled
    // on the target is updated (interval, repeat and delay restart), never doubled.
    // `paused` is the target's state when the target is new to the scheduler.
    void scheduleSelector(SEL_SCHEDULE selector, CCObject* target, float interval, unsigned int repeat, float delay,
                          bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, CCObject* target, float interval, bool paused);
    // target->update(dt) every tick; lower priority values run first.
    void scheduleUpdateForTarget(CCObject* target, int priority, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, CCObject* target);
    void unscheduleUpdateForTarget(const CCObject* target);
    void unscheduleAllForTarget(CCObject* target);
    void unscheduleAll();
    bool isScheduledForTarget(SEL_SCHEDULE selector, CCObject* target);

    void pauseTarget(CCObject* target);
    void resumeTarget(CCObject* target);
    bool isTargetPaused(CCObject* target);

    // Number of live timers and update entries (for tests and statistics).
    unsigned int timerCount() const;

private:
    struct TargetState
    {
        bool paused = false;
        unsigned int users = 0; // live timers and update entries of the target
    };
    struct Timer
    {
        CCObject* target;
        TargetState* state;
        SEL_SCHEDULE selector;
        float interval;
        float delay;
        unsigned int repeat;
        unsigned int timesExecuted;
        float elapsed;
        bool useDelay;
        bool dead;
        unsigned long long addedTick;
        unsigned long long seenTick;
    };
    struct UpdateEntry
    {
        CCObject* target;
        TargetState* state;
        int priority;
        bool dead;
        unsigned long long addedTick;
    };

    TargetState* stateFor(CCObject* target, bool paused);
    void releaseState(CCObject* target, TargetState* state);
    void insertUpdate(const UpdateEntry& e);
    void compact();

    std::vector<Timer> m_timers;
    std::vector<UpdateEntry> m_updates;
    std::vector<UpdateEntry> m_pendingUpdates; // scheduled during a tick
    std::unordered_map<const CCObject*, std::unique_ptr<TargetState>> m_targets;
    float m_fTimeScale = 1;
    bool m_bInTick = false;
    bool m_bDirty = false;
    unsigned long long m_tickId = 0;
};
