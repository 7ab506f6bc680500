/*
 * Runs timers and per-frame updates from flat vectors whose entries share one TargetState per
 * target, holding the pause flag and a count of live entries. Removing an entry only marks it dead
 * and lowers that count; compact() erases dead entries and unused states later, and does not run
 * during a tick. update() walks the vectors by index while call-backs may change the schedule: new
 * timers are appended, new update entries wait in m_pendingUpdates, and both are held back until
 * the next tick by the tick number they carry.
 */
#include "engine/CCScheduler.h"

#include "engine/CCNode.h"

#include <algorithm>

CCScheduler::CCScheduler()
{
    m_timers.reserve(64);
    m_updates.reserve(16);
}

CCScheduler::~CCScheduler() = default;

// Counts one more user with each call, so each call needs one matching releaseState(). `paused` is
// taken only when the target has no live entry: adding a timer with paused = false to a paused
// target leaves it paused. The state sits behind a unique_ptr, so the pointers kept in entries
// survive a rehash of the map.
CCScheduler::TargetState* CCScheduler::stateFor(CCObject* target, bool paused)
{
    auto it = m_targets.find(target);
    if (it == m_targets.end())
    {
        auto state = std::make_unique<TargetState>();
        state->paused = paused;
        it = m_targets.emplace(target, std::move(state)).first;
    }
    else if (it->second->users == 0)
    {
        // A leftover of a freed target at the same address: start afresh.
        it->second->paused = paused;
    }
    ++it->second->users;
    return it->second.get();
}

// Leaves a state with no users in the map, because dead entries may still point to it; compact()
// removes both together.
void CCScheduler::releaseState(CCObject* target, TargetState* state)
{
    (void)target;
    if (state->users > 0)
        --state->users;
    m_bDirty = true;
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE selector, CCObject* target, float interval, unsigned int repeat,
                                   float delay, bool paused)
{
    if (!selector || !target)
        return;
    // Interval, repeat and delay (re)start; one made or restarted during a tick
    // counts from now and first runs on the next tick.
    auto start = [&](Timer& t)
    {
        t.interval = interval;
        t.delay = delay;
        t.repeat = repeat;
        t.timesExecuted = 0;
        t.elapsed = 0;
        // A delay replaces the first interval: with interval 1 and delay 3, the calls fall due at
        // about 3, 4 and 5 seconds.
        t.useDelay = delay > 0;
        // Zero never matches a running tick, as update() raises m_tickId before its walk, so a
        // timer made between ticks takes part in the next one.
        t.addedTick = m_bInTick ? m_tickId : 0;
    };
    for (Timer& t : m_timers)
    {
        if (!t.dead && t.target == target && t.selector == selector)
        {
            // The timer keeps its place in the order and its target's pause state; `paused` is not
            // used here.
            start(t);
            return;
        }
    }
    Timer t;
    t.target = target;
    t.state = stateFor(target, paused);
    t.selector = selector;
    t.dead = false;
    t.seenTick = 0;
    start(t);
    m_timers.push_back(t);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE selector, CCObject* target, float interval, bool paused)
{
    scheduleSelector(selector, target, interval, kCCRepeatForever, 0.0f, paused);
}

void CCScheduler::scheduleUpdateForTarget(CCObject* target, int priority, bool paused)
{
    if (!target)
        return;
    for (UpdateEntry& u : m_pendingUpdates)
    {
        if (!u.dead && u.target == target)
        {
            // Pending entries are not sorted yet, so the priority can be changed in place.
            u.priority = priority;
            return;
        }
    }
    for (UpdateEntry& u : m_updates)
    {
        if (!u.dead && u.target == target)
        {
            if (u.priority == priority)
                return;
            u.dead = true; // re-inserted at its new priority below
            releaseState(target, u.state);
            break;
        }
    }
    UpdateEntry e;
    e.target = target;
    e.state = stateFor(target, paused);
    e.priority = priority;
    e.dead = false;
    e.addedTick = m_bInTick ? m_tickId : 0;
    if (m_bInTick)
    {
        m_pendingUpdates.push_back(e); // inserting now would shift the entries being walked
        return;
    }
    insertUpdate(e);
}

void CCScheduler::insertUpdate(const UpdateEntry& e)
{
    // upper_bound places the entry after those of equal priority, which keeps them in order of
    // scheduling: a new 0 among 0, 5, 5 goes to index 1.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), e.priority,
                                [](int p, const UpdateEntry& u) { return p < u.priority; });
    m_updates.insert(pos, e);
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE selector, CCObject* target)
{
    for (Timer& t : m_timers)
    {
        if (!t.dead && t.target == target && t.selector == selector)
        {
            t.dead = true;
            releaseState(target, t.state);
            break;
        }
    }
    // Erasing during a tick would shift the entries that update() is walking by index; update()
    // compacts when it ends.
    if (!m_bInTick)
        compact();
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* target)
{
    for (UpdateEntry& u : m_pendingUpdates)
    {
        if (!u.dead && u.target == target)
        {
            u.dead = true;
            releaseState(const_cast<CCObject*>(target), u.state);
        }
    }
    for (UpdateEntry& u : m_updates)
    {
        if (!u.dead && u.target == target)
        {
            u.dead = true;
            releaseState(const_cast<CCObject*>(target), u.state);
        }
    }
    if (!m_bInTick)
        compact();
}

void CCScheduler::unscheduleAllForTarget(CCObject* target)
{
    // Each live entry has a state in m_targets, so a target not found there has nothing to remove.
    if (!target || m_targets.find(target) == m_targets.end())
        return;
    for (Timer& t : m_timers)
    {
        if (!t.dead && t.target == target)
        {
            t.dead = true;
            releaseState(target, t.state);
        }
    }
    // Also compacts when no tick is running, which covers the timers marked above.
    unscheduleUpdateForTarget(target);
}

void CCScheduler::unscheduleAll()
{
    for (Timer& t : m_timers)
    {
        if (!t.dead)
        {
            t.dead = true;
            releaseState(t.target, t.state);
        }
    }
    for (std::vector<UpdateEntry>* list : {&m_updates, &m_pendingUpdates})
    {
        for (UpdateEntry& u : *list)
        {
            if (!u.dead)
            {
                u.dead = true;
                releaseState(u.target, u.state);
            }
        }
    }
    if (!m_bInTick)
        compact();
}

bool CCScheduler::isScheduledForTarget(SEL_SCHEDULE selector, CCObject* target)
{
    for (const Timer& t : m_timers)
        if (!t.dead && t.target == target && t.selector == selector)
            return true;
    return false;
}

// The flag is shared by all of the target's timers and updates. A target that is not in the map is
// left alone, so pausing it before its first scheduling has no effect.
void CCScheduler::pauseTarget(CCObject* target)
{
    auto it = m_targets.find(target);
    if (it != m_targets.end())
        it->second->paused = true;
}

void CCScheduler::resumeTarget(CCObject* target)
{
    auto it = m_targets.find(target);
    if (it != m_targets.end())
        it->second->paused = false;
}

bool CCScheduler::isTargetPaused(CCObject* target)
{
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second->paused;
}

unsigned int CCScheduler::timerCount() const
{
    unsigned int n = 0;
    for (const Timer& t : m_timers)
        n += t.dead ? 0 : 1;
    for (const UpdateEntry& u : m_updates)
        n += u.dead ? 0 : 1;
    for (const UpdateEntry& u : m_pendingUpdates)
        n += u.dead ? 0 : 1;
    return n;
}

// States with no users are referred to only by dead entries, so dropping those entries in the same
// call leaves no entry with a dangling state pointer.
void CCScheduler::compact()
{
    if (!m_bDirty)
        return;
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const Timer& t) { return t.dead; }),
                   m_timers.end());
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), [](const UpdateEntry& u) { return u.dead; }),
                    m_updates.end());
    for (auto it = m_targets.begin(); it != m_targets.end();)
    {
        if (it->second->users == 0)
            it = m_targets.erase(it);
        else
            ++it;
    }
    m_bDirty = false;
}

void CCScheduler::update(float dt)
{
    if (m_bInTick)
        return; // a tick from inside a call-back would step things twice
    dt *= m_fTimeScale;
    m_bInTick = true;
    ++m_tickId;

    // Index walks over sizes taken now: entries added by call-backs wait for the next
    // tick; removed ones are only marked dead until compact().
    const size_t updates = m_updates.size();
    for (size_t i = 0; i < updates; ++i)
    {
        // The reference stays valid because nothing is inserted into or erased from m_updates
        // during a tick. A target unscheduled by an earlier call-back is already marked dead and
        // is skipped here without being touched.
        UpdateEntry& u = m_updates[i];
        if (u.dead || u.state->paused || u.addedTick == m_tickId)
            continue;
        CCObject* target = u.target;
        target->update(dt);
    }

    // Per-frame selectors (every tick, for ever) first, then the other timers; each
    // pass in order of scheduling.
    const size_t timers = m_timers.size();
    for (int pass = 0; pass < 2; ++pass)
    {
        for (size_t i = 0; i < timers; ++i)
        {
            Timer* t = &m_timers[i];
            if (t->dead || t->state->paused || t->addedTick == m_tickId)
                continue;
            const bool perFrame = t->interval == 0 && !t->useDelay && t->repeat == kCCRepeatForever;
            // Pass 0 takes the per-frame timers and pass 1 the rest. Without the seenTick test, a
            // timer restarted with another interval by its own call-back could be looked at in
            // both passes.
            if (perFrame != (pass == 0) || t->seenTick == m_tickId)
                continue;
            t->seenTick = m_tickId; // once per tick, even if a call-back changes its kind
            t->elapsed += dt;
            bool fire = false;
            if (t->useDelay)
            {
                if (t->elapsed >= t->delay)
                {
                    fire = true;
                    t->useDelay = false;
                }
            }
            else if (t->elapsed >= t->interval)
            {
                fire = true;
            }
            if (!fire)
                continue;
            const float elapsed = t->elapsed;
            // Time beyond the interval is not carried over: with interval 0.5 and ticks of 0.2,
            // the call comes on the third tick with about 0.6, and counting restarts from 0. A
            // tick longer than several intervals still makes one call.
            t->elapsed = 0;
            ++t->timesExecuted;
            // timesExecuted already includes this call, so repeat = 2 ends with the third one (3 >
            // 2).
            const bool last = t->repeat != kCCRepeatForever && t->timesExecuted > t->repeat;
            CCObject* target = t->target;
            SEL_SCHEDULE selector = t->selector;
            if (last)
            {
                // Marked before the call, so that a call-back scheduling the same selector again
                // gets a new timer instead of restarting this finished one.
                t->dead = true;
                releaseState(target, t->state);
            }
            // The call-back may schedule (m_timers may grow and move): t is not used after.
            (target->*selector)(elapsed);
        }
    }

    m_bInTick = false;
    // The walk is over, so entries may shift now. Those unscheduled again before the tick ended
    // are dropped.
    for (const UpdateEntry& e : m_pendingUpdates)
        if (!e.dead)
            insertUpdate(e);
    m_pendingUpdates.clear();
    compact();
}
