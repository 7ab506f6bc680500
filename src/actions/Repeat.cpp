/*
 * Runs an inner action repeatedly, either a set number of times or without end. The counted repeat
 * works in normalised time: an update finishes the repetitions whose end has passed, restarting
 * the inner action after each, and then gives the current one its progress. The endless repeat
 * passes frame time straight to the inner action's step instead. Both hold a reference to the
 * inner action and need one set before they are started.
 */
#include "actions/Repeat.h"

#include <cmath>

#include "actions/CopyHelper.h"

// ---- ZEMRepeat -------------------------------------------------------------

ZEMRepeat::ZEMRepeat() : m_uTimes(0), m_uTotal(0), m_fNextDt(0.0f), m_bActionInstant(false), m_pInnerAction(nullptr) {}

ZEMRepeat::~ZEMRepeat()
{
    CCSafeRelease(m_pInnerAction);
}

ZEMRepeat* ZEMRepeat::create(CCFiniteTimeAction* pAction, unsigned int times)
{
    ZEMRepeat* pRet = new ZEMRepeat();
    if (pRet->initWithAction(pAction, times))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool ZEMRepeat::initWithAction(CCFiniteTimeAction* pAction, unsigned int times)
{
    if (!pAction)
    {
        return false;
    }
    const float d = pAction->getDuration() * static_cast<float>(times);
    ZEMActionInterval::initWithDuration(d);

    m_uTimes = times;
    // The pointer is overwritten without a release, so this expects an object that has no inner
    // action yet.
    m_pInnerAction = pAction;
    pAction->retain();

    // Only the engine's own instant actions count as instant here; the
    // library's derive from ZEMActionInstant and repeat like any other.
    m_bActionInstant = dynamic_cast<CCActionInstant*>(pAction) != nullptr;
    // The lowered count must stay at least 1: lowering a count of 1 or 0
    // would leave an action that never acts (0) or one that wraps to 2^32-1
    // repetitions and spins in the catch-up loop.
    if (m_bActionInstant && m_uTimes > 1)
    {
        m_uTimes -= 1;
    }
    m_uTotal = 0;
    return true;
}

void ZEMRepeat::setInnerAction(CCFiniteTimeAction* pAction)
{
    if (m_pInnerAction == pAction)
    {
        return;
    }
    // Retained before the old action is released, in case that release drops the last other
    // reference to the new one.
    CCSafeRetain(pAction);
    CCSafeRelease(m_pInnerAction);
    m_pInnerAction = pAction;
}

CCObject* ZEMRepeat::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMRepeat> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // The copy gets its own inner action, so original and copy can run at once without sharing
    // progress.
    c.copy()->initWithAction(zemAutoreleasedCopy(m_pInnerAction), m_uTimes);
    return c.copy();
}

void ZEMRepeat::startWithTarget(CCNode* pTarget)
{
    // A finished run leaves the count full, and isDone would then end a second run at once.
    m_uTotal = 0;
    // Normalised time at which the first repetition ends: a 1 s action repeated 4 times gives
    // 0.25.
    m_fNextDt = m_pInnerAction->getDuration() / m_fDuration;
    ZEMActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void ZEMRepeat::stop()
{
    m_pInnerAction->stop();
    CCAction::stop();
}

void ZEMRepeat::update(float t)
{
    if (t >= m_fNextDt)
    {
        const float slice = m_pInnerAction->getDuration() / m_fDuration;
        // With 4 repetitions and a jump to t = 0.6, this passes the ends at 0.25 and 0.5 and stops
        // at 0.75. The count is also tested because an inner duration of 0 never moves m_fNextDt
        // forward.
        while (t > m_fNextDt && m_uTotal < m_uTimes)
        {
            // Brought to its full end before the restart, so an inner action that reads its start
            // value from the node continues from there.
            m_pInnerAction->update(1.0f);
            m_uTotal++;
            m_pInnerAction->stop();
            m_pInnerAction->startWithTarget(getTarget());
            m_fNextDt += m_pInnerAction->getDuration() / m_fDuration;
        }

        // The last repetition counts once time has reached its end.
        if (t >= 1.0f && m_uTotal < m_uTimes)
        {
            m_uTotal++;
        }

        // An instant action has already acted in the loop, and another update here would fire it
        // once more.
        if (!m_bActionInstant)
        {
            if (m_uTotal == m_uTimes)
            {
                m_pInnerAction->update(1.0f);
                m_pInnerAction->stop();
            }
            else
            {
                // t less the normalised time at which this repetition began.
                m_pInnerAction->update(t - (m_fNextDt - slice));
            }
        }
    }
    else
    {
        // Progress within the current repetition: 4 repetitions at t = 0.62 give 2.48, so the
        // inner action gets 0.48.
        m_pInnerAction->update(fmodf(t * m_uTimes, 1.0f));
    }
}

bool ZEMRepeat::isDone()
{
    // Decided by the count, not by elapsed time; a count of 0 is done from the outset.
    return m_uTotal == m_uTimes;
}

ZEMActionInterval* ZEMRepeat::reverse()
{
    return ZEMRepeat::create(m_pInnerAction->reverse(), m_uTimes);
}

// ---- ZEMRepeatForever ------------------------------------------------------

ZEMRepeatForever::ZEMRepeatForever() : m_pInnerAction(nullptr) {}

ZEMRepeatForever::~ZEMRepeatForever()
{
    CCSafeRelease(m_pInnerAction);
}

ZEMRepeatForever* ZEMRepeatForever::create(ZEMActionInterval* pAction)
{
    ZEMRepeatForever* pRet = new ZEMRepeatForever();
    if (pRet->initWithAction(pAction))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool ZEMRepeatForever::initWithAction(ZEMActionInterval* pAction)
{
    if (!pAction)
    {
        return false;
    }
    pAction->retain();
    m_pInnerAction = pAction;
    return true;
}

void ZEMRepeatForever::setInnerAction(ZEMActionInterval* pAction)
{
    // Without this test, releasing a sole reference would destroy the very action about to be
    // stored.
    if (m_pInnerAction == pAction)
    {
        return;
    }
    CCSafeRelease(m_pInnerAction);
    m_pInnerAction = pAction;
    CCSafeRetain(m_pInnerAction);
}

CCObject* ZEMRepeatForever::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMRepeatForever> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    c.copy()->initWithAction(zemAutoreleasedCopy(m_pInnerAction));
    return c.copy();
}

void ZEMRepeatForever::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void ZEMRepeatForever::step(float dt)
{
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone())
    {
        // Read before the restart, which begins the inner timing anew. A 1 s action at 1.05 s
        // carries 0.05 s over.
        const float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(getTarget());
        // The first step after a start drops its dt; the second carries the overshoot.
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(diff);
    }
}

bool ZEMRepeatForever::isDone()
{
    return false;
}

ZEMActionInterval* ZEMRepeatForever::reverse()
{
    return ZEMRepeatForever::create(m_pInnerAction->reverse());
}
