/*
 * Implements actions that change a node over time or call a function once. A driver calls
 * startWithTarget, then step on each tick until isDone; step turns the elapsed time into a
 * progress from 0 to 1 and passes it to update, where the subclass does its work. Copying runs up
 * the class chain: the most derived class makes the object and hands it up in a zone, so that each
 * base fills in its part of the same object. The create functions return autoreleased objects,
 * while copies belong to the caller.
 */
#include "engine/CCAction.h"

#include "engine/CCNode.h"

#include <cfloat>
#include <cstdio>

// --- CCAction

CCAction::CCAction() : m_nTag(kCCActionTagInvalid) {}

CCAction::~CCAction() = default;

CCAction* CCAction::create()
{
    CCAction* a = new CCAction();
    a->autorelease();
    return a;
}

// End of the copy chain. With a zone it writes into the object a subclass has already made, so the
// cast relies on that object being a CCAction.
CCObject* CCAction::copyWithZone(CCZone* pZone)
{
    CCAction* copy = nullptr;
    if (pZone && pZone->m_pCopyObject)
        copy = static_cast<CCAction*>(pZone->m_pCopyObject);
    else
        copy = new CCAction();
    copy->m_nTag = m_nTag;
    return copy;
}

void CCAction::update(float time)
{
    (void)time;
}

bool CCAction::isDone()
{
    return true;
}

// The original target outlives stop, which clears only m_pTarget; the action manager uses it to
// find the action's node.
void CCAction::startWithTarget(CCNode* pTarget)
{
    m_pOriginalTarget = m_pTarget = pTarget;
}

void CCAction::stop()
{
    m_pTarget = nullptr;
}

void CCAction::step(float dt)
{
    (void)dt;
}

// --- CCFiniteTimeAction

CCFiniteTimeAction* CCFiniteTimeAction::reverse()
{
    return nullptr;
}

// --- CCActionInstant

CCObject* CCActionInstant::copyWithZone(CCZone* pZone)
{
    CCZone* newZone = nullptr;
    CCActionInstant* copy = nullptr;
    if (pZone && pZone->m_pCopyObject)
    {
        copy = static_cast<CCActionInstant*>(pZone->m_pCopyObject);
    }
    else
    {
        copy = new CCActionInstant();
        pZone = newZone = new CCZone(copy);
    }
    CCFiniteTimeAction::copyWithZone(pZone);
    delete newZone;
    return copy;
}

void CCActionInstant::step(float dt)
{
    (void)dt;
    // Instant actions have no progress, so they go straight to the end value.
    update(1);
}

void CCActionInstant::update(float time)
{
    (void)time;
}

// There is nothing to play backwards, so the reverse is a copy. It is autoreleased here because
// copy returns an owned object.
CCFiniteTimeAction* CCActionInstant::reverse()
{
    CCObject* c = copy();
    if (c)
        c->autorelease();
    return static_cast<CCFiniteTimeAction*>(c);
}

// --- CCActionInterval

CCActionInterval* CCActionInterval::create(float d)
{
    CCActionInterval* a = new CCActionInterval();
    a->initWithDuration(d);
    a->autorelease();
    return a;
}

bool CCActionInterval::initWithDuration(float d)
{
    m_fDuration = d == 0 ? FLT_EPSILON : d;
    m_elapsed = 0;
    m_bFirstTick = true;
    return true;
}

CCObject* CCActionInterval::copyWithZone(CCZone* pZone)
{
    CCZone* newZone = nullptr;
    CCActionInterval* copy = nullptr;
    if (pZone && pZone->m_pCopyObject)
    {
        copy = static_cast<CCActionInterval*>(pZone->m_pCopyObject);
    }
    else
    {
        copy = new CCActionInterval();
        pZone = newZone = new CCZone(copy);
    }
    CCFiniteTimeAction::copyWithZone(pZone);
    // Sets the duration through the init function, so the copy starts with no elapsed time even if
    // this action is half done.
    copy->initWithDuration(m_fDuration);
    delete newZone;
    return copy;
}

// Compares the unclamped time, so m_elapsed may exceed the duration; CCRepeatForever uses that
// excess.
bool CCActionInterval::isDone()
{
    return m_elapsed >= m_fDuration;
}

void CCActionInterval::startWithTarget(CCNode* pTarget)
{
    CCFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0;
    m_bFirstTick = true;
}

void CCActionInterval::step(float dt)
{
    // The first step drops its dt, so the action shows progress 0 before it moves. With a duration
    // of 2 and steps of 0.5, t runs 0, 0.25, 0.5 and so on.
    if (m_bFirstTick)
    {
        m_bFirstTick = false;
        m_elapsed = 0;
    }
    else
    {
        m_elapsed += dt;
    }
    // setDuration can store a zero or negative duration past the check in initWithDuration, so the
    // divisor is limited again here.
    const float d = m_fDuration > FLT_EPSILON ? m_fDuration : FLT_EPSILON;
    float t = m_elapsed / d;
    if (t > 1)
        t = 1;
    if (t < 0)
        t = 0;
    update(t);
}

// A plain interval has no known opposite. Callers must be ready for null unless the subclass
// overrides this.
CCFiniteTimeAction* CCActionInterval::reverse()
{
    return nullptr;
}

// --- CCRepeatForever

CCRepeatForever* CCRepeatForever::create(CCActionInterval* pAction)
{
    CCRepeatForever* a = new CCRepeatForever();
    if (a->initWithAction(pAction))
    {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

CCRepeatForever::~CCRepeatForever()
{
    CCSafeRelease(m_pInnerAction);
}

bool CCRepeatForever::initWithAction(CCActionInterval* pAction)
{
    if (!pAction)
        return false;
    CCAssignRetained(m_pInnerAction, pAction);
    return true;
}

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone)
{
    CCZone* newZone = nullptr;
    CCRepeatForever* copy = nullptr;
    if (pZone && pZone->m_pCopyObject)
    {
        copy = static_cast<CCRepeatForever*>(pZone->m_pCopyObject);
    }
    else
    {
        copy = new CCRepeatForever();
        pZone = newZone = new CCZone(copy);
    }
    CCAction::copyWithZone(pZone);
    // The inner action is copied, not shared, because it holds the elapsed time and target of its
    // own run. The release gives up the reference from copy, as the new repeat holds its own.
    CCObject* inner = m_pInnerAction->copy();
    copy->initWithAction(static_cast<CCActionInterval*>(inner));
    inner->release();
    delete newZone;
    return copy;
}

void CCRepeatForever::startWithTarget(CCNode* pTarget)
{
    CCAction::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeatForever::step(float dt)
{
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone())
    {
        // Carry the time past the end into the next round, without allocating.
        const float over = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        // The excess had to be read before this restart, which zeroes the elapsed time. The step
        // of 0 uses up the first tick, which would otherwise swallow the excess. With a duration
        // of 1, 0.95 elapsed and a dt of 0.1, the new round begins at 0.05. An excess longer than
        // a round is worked off one round per tick.
        m_pInnerAction->startWithTarget(m_pTarget);
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(over > 0 ? over : 0.0f);
    }
}

// --- CCMoveBy

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& deltaPosition)
{
    CCMoveBy* a = new CCMoveBy();
    a->initWithDuration(duration, deltaPosition);
    a->autorelease();
    return a;
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& deltaPosition)
{
    CCActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

CCObject* CCMoveBy::copyWithZone(CCZone* pZone)
{
    CCZone* newZone = nullptr;
    CCMoveBy* copy = nullptr;
    if (pZone && pZone->m_pCopyObject)
    {
        copy = static_cast<CCMoveBy*>(pZone->m_pCopyObject);
    }
    else
    {
        copy = new CCMoveBy();
        pZone = newZone = new CCZone(copy);
    }
    CCActionInterval::copyWithZone(pZone);
    copy->initWithDuration(m_fDuration, m_positionDelta);
    delete newZone;
    return copy;
}

// The target must not be null, as its position is read here.
void CCMoveBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

void CCMoveBy::update(float time)
{
    if (!m_pTarget)
        return;
    // Moves stack: each adds only its own progress since the last update.
    const CCPoint current = m_pTarget->getPosition();
    // Whatever moved the node since the last update shifts the start point. With a delta of 100
    // from 0, progress 0.25 puts the node at 25. If something else moves it to 35, diff is 10, the
    // start becomes 10, and progress 0.5 gives 60.
    const CCPoint diff = current - m_previousPosition;
    m_startPosition = m_startPosition + diff;
    const CCPoint next = m_startPosition + m_positionDelta * time;
    m_pTarget->setPosition(next);
    m_previousPosition = next;
}

// Relative moves reverse by negating the delta, so the result starts from wherever the node then
// is.
CCFiniteTimeAction* CCMoveBy::reverse()
{
    return CCMoveBy::create(m_fDuration, -m_positionDelta);
}

// --- CCRotateBy

CCRotateBy* CCRotateBy::create(float duration, float fDeltaAngle)
{
    CCRotateBy* a = new CCRotateBy();
    a->initWithDuration(duration, fDeltaAngle);
    a->autorelease();
    return a;
}

bool CCRotateBy::initWithDuration(float duration, float fDeltaAngle)
{
    CCActionInterval::initWithDuration(duration);
    m_fAngle = fDeltaAngle;
    return true;
}

CCObject* CCRotateBy::copyWithZone(CCZone* pZone)
{
    CCZone* newZone = nullptr;
    CCRotateBy* copy = nullptr;
    if (pZone && pZone->m_pCopyObject)
    {
        copy = static_cast<CCRotateBy*>(pZone->m_pCopyObject);
    }
    else
    {
        copy = new CCRotateBy();
        pZone = newZone = new CCZone(copy);
    }
    CCActionInterval::copyWithZone(pZone);
    copy->initWithDuration(m_fDuration, m_fAngle);
    delete newZone;
    return copy;
}

void CCRotateBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_fStartAngle = pTarget->getRotation();
}

// Sets the angle from the start value and not from the current one: start 30, angle 90 and
// progress 0.5 give 75. Rotation set by other code during the run is therefore overwritten, unlike
// with CCMoveBy.
void CCRotateBy::update(float time)
{
    if (m_pTarget)
        m_pTarget->setRotation(m_fStartAngle + m_fAngle * time);
}

CCFiniteTimeAction* CCRotateBy::reverse()
{
    return CCRotateBy::create(m_fDuration, -m_fAngle);
}

// --- CCCallFunc

CCCallFunc* CCCallFunc::create(CCObject* pSelectorTarget, SEL_CallFunc selector)
{
    CCCallFunc* a = new CCCallFunc();
    a->initWithTarget(pSelectorTarget, selector);
    a->autorelease();
    return a;
}

CCCallFunc::~CCCallFunc()
{
    CCSafeRelease(m_pSelectorTarget);
}

bool CCCallFunc::initWithTarget(CCObject* pSelectorTarget, SEL_CallFunc selector)
{
    CCAssignRetained(m_pSelectorTarget, pSelectorTarget);
    m_pCallFunc = selector;
    return true;
}

CCObject* CCCallFunc::copyWithZone(CCZone* pZone)
{
    CCZone* newZone = nullptr;
    CCCallFunc* copy = nullptr;
    if (pZone && pZone->m_pCopyObject)
    {
        copy = static_cast<CCCallFunc*>(pZone->m_pCopyObject);
    }
    else
    {
        copy = new CCCallFunc();
        pZone = newZone = new CCZone(copy);
    }
    CCActionInstant::copyWithZone(pZone);
    // The copy calls the same target object; only the action itself is duplicated.
    copy->initWithTarget(m_pSelectorTarget, m_pCallFunc);
    delete newZone;
    return copy;
}

// Reached once per step through CCActionInstant::step. As isDone is already true, the manager
// drops the action after that step, so the call happens once per run. With a null target or
// selector nothing is called.
void CCCallFunc::update(float time)
{
    (void)time;
    if (m_pSelectorTarget && m_pCallFunc)
        (m_pSelectorTarget->*m_pCallFunc)();
}
