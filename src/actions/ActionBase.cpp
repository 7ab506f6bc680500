/*
 * Implements the stepping that the library's actions share. Instant actions call update(1) on
 * every step, interval actions turn the accumulated dt into a fraction for update, and the extra
 * action does nothing. A rerun has to go through startWithTarget, which resets the elapsed time
 * that isDone compares with the duration.
 */
#include "actions/ActionBase.h"

#include <cfloat>

#include "actions/CopyHelper.h"

// ---- ZEMActionInstant ------------------------------------------------------

ZEMActionInstant::ZEMActionInstant() {}
ZEMActionInstant::~ZEMActionInstant() {}

CCObject* ZEMActionInstant::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMActionInstant> c(pZone);
    CCAction::copyWithZone(c.zone());
    return c.copy();
}

void ZEMActionInstant::update(float) {}

bool ZEMActionInstant::isDone()
{
    return true;
}

void ZEMActionInstant::step(float)
{
    update(1.0f);
}

CCFiniteTimeAction* ZEMActionInstant::reverse()
{
    return zemAutoreleasedCopy(this);
}

// ---- ZEMActionInterval -----------------------------------------------------

// Set here too, so that an action that never ran its init (a repeat-forever)
// never reads them uninitialised.
ZEMActionInterval::ZEMActionInterval() : m_elapsed(0.0f), m_firstTick(true) {}
ZEMActionInterval::~ZEMActionInterval() {}

ZEMActionInterval* ZEMActionInterval::create(float d)
{
    ZEMActionInterval* pAction = new ZEMActionInterval();
    pAction->initWithDuration(d);
    pAction->autorelease();
    return pAction;
}

bool ZEMActionInterval::initWithDuration(float d)
{
    m_fDuration = d;
    // A zero duration would divide by zero in step(); a negative one is kept
    // and simply ends the action after its first step.
    if (m_fDuration == 0.0f)
    {
        m_fDuration = FLT_EPSILON;
    }
    m_elapsed = 0.0f;
    m_firstTick = true;
    return true;
}

CCObject* ZEMActionInterval::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMActionInterval> c(pZone);
    CCAction::copyWithZone(c.zone());
    // Besides setting the duration this clears the elapsed time, so the copy of a half-run action
    // starts from the beginning.
    c.copy()->initWithDuration(m_fDuration);
    return c.copy();
}

bool ZEMActionInterval::isDone()
{
    return m_elapsed >= m_fDuration;
}

void ZEMActionInterval::startWithTarget(CCNode* pTarget)
{
    CCAction::startWithTarget(pTarget);
    m_elapsed = 0.0f;
    m_firstTick = true;
}

void ZEMActionInterval::step(float dt)
{
    if (m_firstTick)
    {
        // The first dt is not counted, so update sees t = 0 first: with duration 2 and steps of
        // 0.5, t runs 0, 0.25, 0.5, 0.75, 1 and the action is done after the fifth step.
        m_firstTick = false;
        m_elapsed = 0.0f;
    }
    else
    {
        m_elapsed += dt;
    }
    // Needed for a negative duration, which initWithDuration keeps: dividing by it would give t
    // the wrong sign.
    const float d = m_fDuration > FLT_EPSILON ? m_fDuration : FLT_EPSILON;
    float t = m_elapsed / d;
    if (t > 1.0f)
    {
        t = 1.0f;
    }
    if (t < 0.0f)
    {
        t = 0.0f;
    }
    update(t);
}

// Callers must be ready for null here; ZEMAnimate and ZEMBlink override this with a real reverse.
ZEMActionInterval* ZEMActionInterval::reverse()
{
    return nullptr;
}

// ---- ZEMExtraAction --------------------------------------------------------

ZEMExtraAction::ZEMExtraAction() {}
ZEMExtraAction::~ZEMExtraAction() {}

ZEMExtraAction* ZEMExtraAction::create()
{
    ZEMExtraAction* pAction = new ZEMExtraAction();
    pAction->autorelease();
    return pAction;
}

CCObject* ZEMExtraAction::copyWithZone(CCZone*)
{
    return new ZEMExtraAction();
}

void ZEMExtraAction::update(float) {}

void ZEMExtraAction::step(float) {}

ZEMExtraAction* ZEMExtraAction::reverse()
{
    return ZEMExtraAction::create();
}
