/*
 * Provides three interval actions: a pause, a player of another action in reverse, and a player of
 * another action on a chosen node. The two players retain the action they hold, read its duration
 * once at init, and forward start, stop and update to it. Their create functions give null when
 * init refuses a null action, which is why start and stop forward without a check of their own.
 */
#include "actions/DelayTime.h"

#include "actions/CopyHelper.h"
#include "engine/CCNode.h"

// ---- ZEMDelayTime ----------------------------------------------------------

ZEMDelayTime::ZEMDelayTime() {}
ZEMDelayTime::~ZEMDelayTime() {}

ZEMDelayTime* ZEMDelayTime::create(float d)
{
    ZEMDelayTime* pAction = new ZEMDelayTime();
    pAction->initWithDuration(d);
    pAction->autorelease();
    return pAction;
}

// The base class is given c.zone() and not pZone: pZone may be null, while c.zone() leads to the
// object being filled, so the base writes into the same copy.
CCObject* ZEMDelayTime::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMDelayTime> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    return c.copy();
}

void ZEMDelayTime::update(float) {}

ZEMActionInterval* ZEMDelayTime::reverse()
{
    return ZEMDelayTime::create(m_fDuration);
}

// ---- ZEMReverseTime --------------------------------------------------------

ZEMReverseTime::ZEMReverseTime() : m_pOther(nullptr) {}

ZEMReverseTime::~ZEMReverseTime()
{
    CCSafeRelease(m_pOther);
}

ZEMReverseTime* ZEMReverseTime::create(CCFiniteTimeAction* pAction)
{
    ZEMReverseTime* pRet = new ZEMReverseTime();
    if (pRet->initWithAction(pAction))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool ZEMReverseTime::initWithAction(CCFiniteTimeAction* pAction)
{
    if (!pAction)
    {
        return false;
    }
    ZEMActionInterval::initWithDuration(pAction->getDuration());
    // The new action is retained before the old one is released. Passing the action already held
    // only refreshes the duration and leaves its count alone.
    if (pAction != m_pOther)
    {
        pAction->retain();
        CCSafeRelease(m_pOther);
        m_pOther = pAction;
    }
    return true;
}

CCObject* ZEMReverseTime::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMReverseTime> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // The held action is copied too, since two wrappers sharing one would overwrite each other's
    // target and progress.
    c.copy()->initWithAction(zemAutoreleasedCopy(m_pOther));
    return c.copy();
}

void ZEMReverseTime::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    m_pOther->startWithTarget(pTarget);
}

void ZEMReverseTime::stop()
{
    m_pOther->stop();
    CCAction::stop();
}

void ZEMReverseTime::update(float t)
{
    if (m_pOther)
    {
        // At t = 0.25 the held action is given 0.75, so it begins in its end state and finishes in
        // its start state.
        m_pOther->update(1.0f - t);
    }
}

// Null when the held action is not a ZEMActionInterval, so the result needs a test. The copy is
// already autoreleased by then and is not leaked.
ZEMActionInterval* ZEMReverseTime::reverse()
{
    // The interval family's signature can only hand back an interval action;
    // a held action of another family has no forward copy to give here.
    return dynamic_cast<ZEMActionInterval*>(zemAutoreleasedCopy(m_pOther));
}

// ---- ZEMTargetedAction -----------------------------------------------------

ZEMTargetedAction::ZEMTargetedAction() : m_pForcedTarget(nullptr), m_pAction(nullptr) {}

ZEMTargetedAction::~ZEMTargetedAction()
{
    CCSafeRelease(m_pForcedTarget);
    CCSafeRelease(m_pAction);
}

ZEMTargetedAction* ZEMTargetedAction::create(CCNode* pTarget, CCFiniteTimeAction* pAction)
{
    ZEMTargetedAction* pRet = new ZEMTargetedAction();
    if (pRet->initWithTarget(pTarget, pAction))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool ZEMTargetedAction::initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction)
{
    // The held action is used unchecked by every start and update.
    if (!pAction)
    {
        return false;
    }
    ZEMActionInterval::initWithDuration(pAction->getDuration());
    CCSafeRetain(pTarget);
    m_pForcedTarget = pTarget;
    pAction->retain();
    m_pAction = pAction;
    return true;
}

CCObject* ZEMTargetedAction::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMTargetedAction> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // Original and copy share the forced target, but each drives its own copy of the held action.
    c.copy()->initWithTarget(m_pForcedTarget, zemAutoreleasedCopy(m_pAction));
    return c.copy();
}

// The held action only ever runs on the forced target held now: without one it
// waits, and a target set or replaced while running takes it over at the next
// update, so the held action never touches a node this action has let go.
bool ZEMTargetedAction::runsOnForcedTarget()
{
    return m_pForcedTarget != nullptr && m_pAction->getTarget() == m_pForcedTarget;
}

void ZEMTargetedAction::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    if (m_pForcedTarget != nullptr)
    {
        m_pAction->startWithTarget(m_pForcedTarget);
    }
}

void ZEMTargetedAction::stop()
{
    // If the forced target was replaced and no update has followed, the held action still refers
    // to the earlier node, which may be gone; stop is then not forwarded.
    if (runsOnForcedTarget())
    {
        m_pAction->stop();
    }
}

void ZEMTargetedAction::update(float t)
{
    if (m_pForcedTarget == nullptr)
    {
        return;
    }
    // With a new target set at t = 0.4 and the next update at 0.5, the held action starts on the
    // new node and goes straight to 0.5.
    if (!runsOnForcedTarget())
    {
        m_pAction->startWithTarget(m_pForcedTarget);
    }
    m_pAction->update(t);
}

CCNode* ZEMTargetedAction::getForcedTarget() const
{
    return m_pForcedTarget;
}

void ZEMTargetedAction::setForcedTarget(CCNode* pForcedTarget)
{
    if (m_pForcedTarget == pForcedTarget)
    {
        return;
    }
    // Only the reference changes here; the next update() notices the mismatch and restarts the
    // held action.
    CCSafeRetain(pForcedTarget);
    CCSafeRelease(m_pForcedTarget);
    m_pForcedTarget = pForcedTarget;
}
