/*
 * Combines finite-time actions into one, played either in turn or side by side. Lists and arrays
 * are folded by the two chain templates into nested pairs, so the classes themselves deal with
 * exactly two children. A pair retains its children from init until its destructor.
 * startWithTarget() has to come before update(), which maps the pair's own 0 to 1 progress onto
 * the children. The sequence starts a child when progress reaches it and remembers the running one
 * in m_last, while the spawn starts both at once.
 */
#include "actions/Sequence.h"

#include "actions/CopyHelper.h"
#include "actions/DelayTime.h"
#include "engine/CCArray.h"

namespace
{

// Chains a null-terminated list into pairs nested to the left; a lone action
// is paired with an extra action that does nothing.
template <class T>
T* chainList(CCFiniteTimeAction* pFirst, va_list args)
{
    if (!pFirst)
    {
        return nullptr;
    }
    CCFiniteTimeAction* pPrev = pFirst;
    CCFiniteTimeAction* pNext = va_arg(args, CCFiniteTimeAction*);
    // Noted before the loop, because pNext is null after it whatever the length of the list.
    const bool bOne = (pNext == nullptr);
    while (pNext)
    {
        // For (a, b, c) the first pass makes (a, b) and the second ((a, b), c).
        pPrev = T::createWithTwoActions(pPrev, pNext);
        pNext = va_arg(args, CCFiniteTimeAction*);
    }
    if (bOne)
    {
        pPrev = T::createWithTwoActions(pFirst, ZEMExtraAction::create());
    }
    // The cast holds because both paths above leave the result of T::createWithTwoActions() in
    // pPrev; the bare first action is not returned.
    return static_cast<T*>(pPrev);
}

// Same left nesting as chainList(), fed from an array. The elements are cast unchecked, so each
// must be a CCFiniteTimeAction.
template <class T>
T* chainArray(CCArray* pArray)
{
    if (!pArray || pArray->count() == 0)
    {
        return nullptr;
    }
    const unsigned int count = pArray->count();
    if (count == 1)
    {
        return T::createWithTwoActions(static_cast<CCFiniteTimeAction*>(pArray->objectAtIndex(0)),
                                       ZEMExtraAction::create());
    }
    CCFiniteTimeAction* pPrev = static_cast<CCFiniteTimeAction*>(pArray->objectAtIndex(0));
    for (unsigned int i = 1; i < count; ++i)
    {
        pPrev = T::createWithTwoActions(pPrev, static_cast<CCFiniteTimeAction*>(pArray->objectAtIndex(i)));
    }
    return static_cast<T*>(pPrev);
}

} // namespace

// ---- ZEMSequence -----------------------------------------------------------

ZEMSequence::ZEMSequence() : m_pActions{nullptr, nullptr}, m_split(0.0f), m_last(-1) {}

ZEMSequence::~ZEMSequence()
{
    CCSafeRelease(m_pActions[0]);
    CCSafeRelease(m_pActions[1]);
}

ZEMSequence* ZEMSequence::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    ZEMSequence* pRet = createWithVariableList(pAction1, args);
    // The list is consumed by the callee but must be ended here, in the function that called
    // va_start.
    va_end(args);
    return pRet;
}

ZEMSequence* ZEMSequence::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return chainList<ZEMSequence>(pAction1, args);
}

ZEMSequence* ZEMSequence::create(CCArray* arrayOfActions)
{
    return chainArray<ZEMSequence>(arrayOfActions);
}

ZEMSequence* ZEMSequence::createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    ZEMSequence* pRet = new ZEMSequence();
    if (pRet->initWithTwoActions(pActionOne, pActionTwo))
    {
        pRet->autorelease();
        return pRet;
    }
    // A failed init returns before it stores anything, so the destructor finds both pointers still
    // null.
    delete pRet;
    return nullptr;
}

bool ZEMSequence::initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    // A missing half would be dereferenced on the first update.
    if (!pActionOne || !pActionTwo)
    {
        return false;
    }
    ZEMActionInterval::initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    m_pActions[0] = pActionOne;
    // Balanced by the release in the destructor; the caller keeps its own reference.
    pActionOne->retain();
    m_pActions[1] = pActionTwo;
    pActionTwo->retain();
    return true;
}

// The copy gets its own copies of both children, since a child carries running state of its own.
// They are passed autoreleased because initWithTwoActions() retains them. m_split and m_last are
// not handed over; startWithTarget() sets them.
CCObject* ZEMSequence::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMSequence> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    c.copy()->initWithTwoActions(zemAutoreleasedCopy(m_pActions[0]), zemAutoreleasedCopy(m_pActions[1]));
    return c.copy();
}

void ZEMSequence::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    // The share of the total time that belongs to the first action: 1 s followed by 3 s gives
    // 0.25.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    // -1 means that neither child has been started, so a repeated run starts both afresh.
    m_last = -1;
}

void ZEMSequence::stop()
{
    // At most one child is running, because update() stops the one it leaves. With -1 there is
    // nothing to stop, and the value would be a bad index.
    if (m_last != -1)
    {
        m_pActions[m_last]->stop();
    }
    CCAction::stop();
}

// Picks the child that t falls in, finishes or rewinds the one being left, then drives the chosen
// child with its own progress. With a split of 0.25, t = 0.125 gives the first child 0.5 and t =
// 0.625 gives the second 0.5.
void ZEMSequence::update(float t)
{
    int found = 0;
    float newT = 0.0f;

    if (t < m_split)
    {
        found = 0;
        newT = (m_split != 0.0f) ? t / m_split : 1.0f;
    }
    else
    {
        // Also taken when t is not a number.
        found = 1;
        // A split of 1 leaves the second action no time of its own; it goes straight to its end,
        // which avoids dividing by zero.
        newT = (m_split == 1.0f) ? 1.0f : (t - m_split) / (1.0f - m_split);
    }

    if (found == 1)
    {
        if (m_last == -1)
        {
            // The first action never ran since the start: play it out whole.
            m_pActions[0]->startWithTarget(getTarget());
            // A long frame can jump over the first action entirely. Its end state must still be
            // applied, as the second action starts from what it leaves on the node.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
        else if (m_last == 0)
        {
            // The last update probably fell short of the end, so the final state is forced before
            // stopping.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    }
    else if (m_last == 1)
    {
        // Time went back across the split.
        m_pActions[1]->update(0.0f);
        // m_last is still 1 here, so the first action is started again below, not resumed.
        m_pActions[1]->stop();
    }

    // An instant action held here reports itself done and acts once only.
    if (found == m_last && m_pActions[found]->isDone())
    {
        return;
    }
    if (found != m_last)
    {
        // Started only now, after the other child was stopped, so that it reads the node as that
        // child left it.
        m_pActions[found]->startWithTarget(getTarget());
    }
    m_pActions[found]->update(newT);
    m_last = found;
}

ZEMActionInterval* ZEMSequence::reverse()
{
    return ZEMSequence::createWithTwoActions(m_pActions[1]->reverse(), m_pActions[0]->reverse());
}

// ---- ZEMSpawn --------------------------------------------------------------

ZEMSpawn::ZEMSpawn() : m_pOne(nullptr), m_pTwo(nullptr) {}

ZEMSpawn::~ZEMSpawn()
{
    CCSafeRelease(m_pOne);
    CCSafeRelease(m_pTwo);
}

ZEMSpawn* ZEMSpawn::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    ZEMSpawn* pRet = createWithVariableList(pAction1, args);
    va_end(args);
    return pRet;
}

ZEMSpawn* ZEMSpawn::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return chainList<ZEMSpawn>(pAction1, args);
}

ZEMSpawn* ZEMSpawn::create(CCArray* arrayOfActions)
{
    return chainArray<ZEMSpawn>(arrayOfActions);
}

ZEMSpawn* ZEMSpawn::createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    ZEMSpawn* pRet = new ZEMSpawn();
    if (pRet->initWithTwoActions(pAction1, pAction2))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool ZEMSpawn::initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    if (!pAction1 || !pAction2)
    {
        return false;
    }
    const float d1 = pAction1->getDuration();
    const float d2 = pAction2->getDuration();
    // The pair lasts as long as its longer child.
    ZEMActionInterval::initWithDuration(d2 < d1 ? d1 : d2);

    m_pOne = pAction1;
    m_pTwo = pAction2;
    if (d1 > d2)
    {
        // With 3 s and 1 s the second becomes a sequence of 1 s and a 2 s delay. Both children
        // then last 3 s, and one progress value fits both.
        m_pTwo = ZEMSequence::createWithTwoActions(pAction2, ZEMDelayTime::create(d1 - d2));
    }
    else if (d1 < d2)
    {
        m_pOne = ZEMSequence::createWithTwoActions(pAction1, ZEMDelayTime::create(d2 - d1));
    }
    // Retained after the padding step, so that an autoreleased wrapper is what gets held; the
    // wrapper in turn retains the action passed in.
    m_pOne->retain();
    m_pTwo->retain();
    return true;
}

CCObject* ZEMSpawn::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMSpawn> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    c.copy()->initWithTwoActions(zemAutoreleasedCopy(m_pOne), zemAutoreleasedCopy(m_pTwo));
    return c.copy();
}

void ZEMSpawn::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

// Both children were started together, so both are stopped, unlike in the sequence.
void ZEMSpawn::stop()
{
    m_pOne->stop();
    m_pTwo->stop();
    CCAction::stop();
}

void ZEMSpawn::update(float t)
{
    if (m_pOne)
    {
        m_pOne->update(t);
    }
    if (m_pTwo)
    {
        m_pTwo->update(t);
    }
}

// A padded child is a sequence, whose reverse swaps its halves. The delay then comes first, and
// the shorter action still ends together with the longer one.
ZEMActionInterval* ZEMSpawn::reverse()
{
    return ZEMSpawn::createWithTwoActions(m_pOne->reverse(), m_pTwo->reverse());
}
