/*
 * Routes touch phases to registered delegates and keeps the registrations steady meanwhile. A
 * pointer call or a per-phase wrapper ends in touches(), which locks the lists, offers the touches
 * to the targeted handlers, hands what is left to the standard ones, then unlocks and replays the
 * changes queued during the run. Claims made in the began phase are stored in the handler and
 * decide who gets the later phases. References are counted by hand: a handler owns one on its
 * delegate, if that is a CCObject, and one on each touch it has claimed.
 */
#include "engine/CCTouchDispatcher.h"

#include "engine/CCDirector.h"
#include "engine/CCSet.h"
#include "engine/CCTouch.h"
#include "engine/CCTouchDelegateProtocol.h"

#include <algorithm>

namespace
{
// The cast finds the counted object behind the delegate, if there is one. A delegate that is no
// CCObject is not kept alive here, so its owner must unregister it before destroying it.
void retainDelegate(CCTouchDelegate* d)
{
    if (CCObject* o = dynamic_cast<CCObject*>(d))
        o->retain();
}
void releaseDelegate(CCTouchDelegate* d)
{
    if (CCObject* o = dynamic_cast<CCObject*>(d))
        o->release();
}
} // namespace

// --- CCTouch

void CCTouch::setTouchInfo(int id, float x, float y)
{
    m_nId = id;
    m_prevPoint = m_point;
    m_point = CCPoint(x, y);
    // The first call has no earlier point to remember, so start and previous both become the new
    // point. Calls with (10,20) and then (15,20) leave start and previous at (10,20) and the point
    // at (15,20).
    if (!m_startPointCaptured)
    {
        m_startPoint = m_point;
        m_prevPoint = m_point;
        m_startPointCaptured = true;
    }
}

CCPoint CCTouch::getLocationInView() const
{
    return CCDirector::sharedDirector()->convertToUI(m_point);
}

CCPoint CCTouch::getPreviousLocationInView() const
{
    return CCDirector::sharedDirector()->convertToUI(m_prevPoint);
}

// --- CCTouchDispatcher

CCTouchDispatcher::CCTouchDispatcher() = default;

CCTouchDispatcher::~CCTouchDispatcher()
{
    for (Handler& h : m_targeted)
    {
        for (CCTouch* t : h.claimed)
            t->release();
        releaseDelegate(h.delegate);
    }
    for (Handler& h : m_standard)
        releaseDelegate(h.delegate);
    // A queued add took its reference when it was requested; a queued removal holds none, so there
    // is nothing to give back for it.
    for (Pending& p : m_pending)
        if (p.add)
            releaseDelegate(p.handler.delegate);
    CCSafeRelease(m_pPointerTouch);
}

bool CCTouchDispatcher::init()
{
    m_targeted.reserve(16);
    m_standard.reserve(8);
    return true;
}

// The result points into a vector and goes stale with the next add, removal or sort.
CCTouchDispatcher::Handler* CCTouchDispatcher::findHandler(CCTouchDelegate* d)
{
    for (Handler& h : m_targeted)
        if (h.delegate == d)
            return &h;
    for (Handler& h : m_standard)
        if (h.delegate == d)
            return &h;
    return nullptr;
}

const CCTouchDispatcher::Handler* CCTouchDispatcher::findHandler(CCTouchDelegate* d) const
{
    return const_cast<CCTouchDispatcher*>(this)->findHandler(d);
}

bool CCTouchDispatcher::hasDelegate(CCTouchDelegate* pDelegate) const
{
    bool present = findHandler(pDelegate) != nullptr;
    // Replays the queue in order, so the last request for the delegate decides: add then remove
    // answers false, remove then add answers true.
    for (const Pending& p : m_pending)
        if (p.handler.delegate == pDelegate)
            present = p.add;
    return present;
}

int CCTouchDispatcher::getPriority(CCTouchDelegate* pDelegate) const
{
    const Handler* h = findHandler(pDelegate);
    return h ? h->priority : 0;
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    if (!pDelegate)
        return;
    // The order number is drawn at the request, not when a queued add is applied, so equal
    // priorities rank by the time of asking.
    Handler h{pDelegate, nPriority, false, false, m_nextOrder++, {}};
    retainDelegate(pDelegate);
    if (m_bLocked)
        m_pending.push_back(Pending{true, h});
    else
        applyAdd(h);
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches)
{
    if (!pDelegate)
        return;
    Handler h{pDelegate, nPriority, true, bSwallowsTouches, m_nextOrder++, {}};
    retainDelegate(pDelegate);
    if (m_bLocked)
        m_pending.push_back(Pending{true, h});
    else
        applyAdd(h);
}

// Takes over the reference its caller obtained: it passes to the stored handler, or is dropped for
// a duplicate. Must run unlocked, since push_back and sorting move the handlers that touches()
// refers to.
void CCTouchDispatcher::applyAdd(const Handler& h)
{
    if (findHandler(h.delegate))
    {
        releaseDelegate(h.delegate); // already registered: the first registration holds
        return;
    }
    (h.targeted ? m_targeted : m_standard).push_back(h);
    sortHandlers();
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate)
{
    if (!pDelegate)
        return;
    if (m_bLocked)
    {
        m_pending.push_back(Pending{false, Handler{pDelegate, 0, false, false, 0, {}}});
        return;
    }
    applyRemove(pDelegate);
}

void CCTouchDispatcher::applyRemove(CCTouchDelegate* d)
{
    for (std::vector<Handler>* list : {&m_targeted, &m_standard})
    {
        for (auto it = list->begin(); it != list->end(); ++it)
        {
            if (it->delegate != d)
                continue;
            for (CCTouch* t : it->claimed)
                t->release();
            // The entry goes before the reference does: the release may destroy the delegate, and
            // a destructor that calls removeDelegate must then find nothing left to remove.
            list->erase(it);
            releaseDelegate(d);
            return;
        }
    }
}

void CCTouchDispatcher::removeAllDelegates()
{
    if (m_bLocked)
    {
        m_bToRemoveAll = true;
        return;
    }
    // Empties the members before releasing the delegates, because a delegate's destructor may call
    // back into the dispatcher and would otherwise change a vector being walked.
    std::vector<Handler> targeted, standard;
    targeted.swap(m_targeted);
    standard.swap(m_standard);
    for (Handler& h : targeted)
    {
        for (CCTouch* t : h.claimed)
            t->release();
        releaseDelegate(h.delegate);
    }
    for (Handler& h : standard)
        releaseDelegate(h.delegate);
}

void CCTouchDispatcher::setPriority(int nPriority, CCTouchDelegate* pDelegate)
{
    if (Handler* h = findHandler(pDelegate))
    {
        // While locked just the number changes: the running loop goes by index, so the handlers
        // must stay in their slots until touches() sorts at its end.
        h->priority = nPriority;
        if (!m_bLocked)
            sortHandlers();
    }
}

void CCTouchDispatcher::sortHandlers()
{
    // Lower priority first; at equal priority the later registration first.
    auto less = [](const Handler& a, const Handler& b)
    {
        // Example: (priority 0, order 3), (0, 5) and (-1, 4) sort to (-1, 4), (0, 5), (0, 3).
        if (a.priority != b.priority)
            return a.priority < b.priority;
        return a.order > b.order;
    };
    std::stable_sort(m_targeted.begin(), m_targeted.end(), less);
    std::stable_sort(m_standard.begin(), m_standard.end(), less);
}

void CCTouchDispatcher::applyPending()
{
    if (m_bToRemoveAll)
    {
        m_bToRemoveAll = false;
        removeAllDelegates();
    }
    // Walks a swapped-out queue: a release below can run delegate code that adds or removes, and
    // with the lock off that acts on the lists at once.
    std::vector<Pending> pending;
    pending.swap(m_pending);
    for (Pending& p : pending)
    {
        if (p.add)
            applyAdd(p.handler);
        else
            applyRemove(p.handler.delegate);
    }
}

void CCTouchDispatcher::touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    if (!m_bDispatchEvents || !pTouches || uIndex >= kCCTouchMax)
        return;
    if (m_bLocked)
        return; // a dispatch from inside a handler is dropped
    m_bLocked = true;
    // Keeps the dispatcher alive if a handler drops the last outside reference to it.
    retain();

    // The touches left for the standard delegates.
    CCSet remaining(*pTouches);

    const size_t targetedCount = m_targeted.size();
    for (CCObject* o : *pTouches)
    {
        CCTouch* touch = static_cast<CCTouch*>(o);
        for (size_t i = 0; i < targetedCount && i < m_targeted.size(); ++i)
        {
            Handler& h = m_targeted[i];
            bool claimed = false;
            if (uIndex == kCCTouchBegan)
            {
                claimed = h.delegate->ccTouchBegan(touch, pEvent);
                Handler& hh = m_targeted[i]; // handlers do not move while locked
                if (claimed)
                {
                    // The claim owns a reference, so the pointer kept between phases stays valid;
                    // it is given back at end or cancel, or when the handler is removed.
                    touch->retain();
                    hh.claimed.push_back(touch);
                }
            }
            else
            {
                // A delegate that did not claim this touch when it began is passed over, and its
                // swallow flag then has no effect on it.
                auto it = std::find(h.claimed.begin(), h.claimed.end(), touch);
                if (it == h.claimed.end())
                    continue;
                claimed = true;
                if (uIndex == kCCTouchMoved)
                {
                    h.delegate->ccTouchMoved(touch, pEvent);
                }
                else
                {
                    // Forget the claim before the call: the handler may unregister.
                    Handler& hh = m_targeted[i];
                    auto jt = std::find(hh.claimed.begin(), hh.claimed.end(), touch);
                    if (jt != hh.claimed.end())
                    {
                        hh.claimed.erase(jt);
                        touch->release();
                    }
                    touch->retain();
                    if (uIndex == kCCTouchEnded)
                        hh.delegate->ccTouchEnded(touch, pEvent);
                    else
                        hh.delegate->ccTouchCancelled(touch, pEvent);
                    touch->release();
                }
            }
            // With touches A and B, a swallowing delegate that claims A takes it out of the set,
            // so later targeted delegates are not offered A and the standard ones get just B. A
            // claim without swallowing lets the touch travel on, and several delegates can then
            // hold it.
            if (claimed && m_targeted[i].swallows)
            {
                remaining.removeObject(touch);
                break;
            }
        }
    }

    if (remaining.count() > 0)
    {
        const size_t standardCount = m_standard.size();
        for (size_t i = 0; i < standardCount && i < m_standard.size(); ++i)
        {
            CCTouchDelegate* d = m_standard[i].delegate;
            switch (uIndex)
            {
            case kCCTouchBegan:
                d->ccTouchesBegan(&remaining, pEvent);
                break;
            case kCCTouchMoved:
                d->ccTouchesMoved(&remaining, pEvent);
                break;
            case kCCTouchEnded:
                d->ccTouchesEnded(&remaining, pEvent);
                break;
            case kCCTouchCancelled:
                d->ccTouchesCancelled(&remaining, pEvent);
                break;
            }
        }
    }

    // Unlock first: while locked, the removeAllDelegates call in applyPending would just set its
    // flag again.
    m_bLocked = false;
    applyPending();
    sortHandlers(); // priorities changed during the dispatch
    remaining.removeAllObjects();
    // Stays last, since it may destroy this object; no member may be used after it.
    release();
}

void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* pEvent)
{
    this->touches(touches, pEvent, kCCTouchBegan);
}
void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* pEvent)
{
    this->touches(touches, pEvent, kCCTouchMoved);
}
void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* pEvent)
{
    this->touches(touches, pEvent, kCCTouchEnded);
}
void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* pEvent)
{
    this->touches(touches, pEvent, kCCTouchCancelled);
}

namespace
{
// The set and the event live on the stack for this one call, so delegates must not keep pointers
// to them.
void dispatchOne(CCTouchDispatcher* d, CCTouch* touch, unsigned int phase)
{
    CCSet set;
    set.addObject(touch);
    CCEvent event;
    d->touches(&set, &event, phase);
    set.removeAllObjects();
}
} // namespace

void CCTouchDispatcher::pointerDown(const CCPoint& location)
{
    if (m_pPointerTouch)
        pointerCancel(); // a press without a release: end the old one
    m_pPointerTouch = new CCTouch();
    m_pPointerTouch->setTouchInfo(0, location.x, location.y);
    dispatchOne(this, m_pPointerTouch, kCCTouchBegan);
}

void CCTouchDispatcher::pointerMove(const CCPoint& location)
{
    if (!m_pPointerTouch)
        return;
    m_pPointerTouch->setTouchInfo(0, location.x, location.y);
    dispatchOne(this, m_pPointerTouch, kCCTouchMoved);
}

void CCTouchDispatcher::pointerUp(const CCPoint& location)
{
    if (!m_pPointerTouch)
        return;
    // The member is cleared before the dispatch, so isPointerDown() already answers false inside
    // the handlers and a nested pointerUp or pointerCancel does nothing. The reference moves to
    // the local pointer.
    CCTouch* touch = m_pPointerTouch;
    m_pPointerTouch = nullptr;
    touch->setTouchInfo(0, location.x, location.y);
    dispatchOne(this, touch, kCCTouchEnded);
    touch->release();
}

void CCTouchDispatcher::pointerCancel()
{
    if (!m_pPointerTouch)
        return;
    CCTouch* touch = m_pPointerTouch;
    m_pPointerTouch = nullptr;
    dispatchOne(this, touch, kCCTouchCancelled);
    touch->release();
}
