// Hands touches to delegates.
//
// Targeted delegates are offered a new touch by priority, lower values first; at
// equal priority the one registered later is offered it first. A delegate that
// claims the touch (ccTouchBegan answers true) gets its moves and its end; a claim by
// a swallowing delegate hides the touch from those after it. Standard delegates then
// get, by the same order, the touches no targeted delegate swallowed.
// Delegates added or removed during a dispatch take effect after it. Delegates that
// are CCObjects are retained while registered.
#pragma once

#include "engine/CCObject.h"
#include "engine/CCGeometry.h"

#include <vector>

class CCSet;
class CCTouch;
class CCTouchDelegate;

enum
{
    kCCTouchBegan,
    kCCTouchMoved,
    kCCTouchEnded,
    kCCTouchCancelled,
    kCCTouchMax,
};

class CCTouchDispatcher : public CCObject
{
public:
    CCTouchDispatcher();
    ~CCTouchDispatcher() override;
    bool init();

    bool isDispatchEvents() { return m_bDispatchEvents; }
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    void addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority);
    void addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    // A delegate registered twice (of either kind) keeps its first registration.
    void removeDelegate(CCTouchDelegate* pDelegate);
    void removeAllDelegates();
    void setPriority(int nPriority, CCTouchDelegate* pDelegate);
    // Registered (or pending registration) and not pending removal.
    bool hasDelegate(CCTouchDelegate* pDelegate) const;
    // The priority of a registered delegate, or 0.
    int getPriority(CCTouchDelegate* pDelegate) const;

    // Dispatches one phase of a set of touches.
    void touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);
    void touchesBegan(CCSet* touches, CCEvent* pEvent);
    void touchesMoved(CCSet* touches, CCEvent* pEvent);
    void touchesEnded(CCSet* touches, CCEvent* pEvent);
    void touchesCancelled(CCSet* touches, CCEvent* pEvent);

    // One pointer as one touch (id 0), location in design points (bottom-left
    // origin). Moves and ends without a preceding press are ignored.
    void pointerDown(const CCPoint& location);
    void pointerMove(const CCPoint& location);
    void pointerUp(const CCPoint& location);
    void pointerCancel();
    bool isPointerDown() const { return m_pPointerTouch != nullptr; }

private:
    struct Handler
    {
        CCTouchDelegate* delegate;
        int priority;
        bool targeted;
        bool swallows;
        unsigned long long order;      // registration order
        std::vector<CCTouch*> claimed; // targeted: touches it claimed
    };
    struct Pending
    {
        bool add;
        Handler handler;
    };

    void applyAdd(const Handler& h);
    void applyRemove(CCTouchDelegate* d);
    void applyPending();
    void sortHandlers();
    Handler* findHandler(CCTouchDelegate* d);
    const Handler* findHandler(CCTouchDelegate* d) const;

    std::vector<Handler> m_targeted;
    std::vector<Handler> m_standard;
    std::vector<Pending> m_pending;
    bool m_bDispatchEvents = true;
    bool m_bLocked = false;
    bool m_bToRemoveAll = false;
    unsigned long long m_nextOrder = 0;
    CCTouch* m_pPointerTouch = nullptr;
};
