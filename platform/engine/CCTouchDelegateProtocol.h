// What a touch handler implements. Targeted delegates get one touch at a time
// (ccTouch*); standard delegates get sets (ccTouches*).
#pragma once

#include "win/ExecCharset.h"

class CCTouch;
class CCEvent;
class CCSet;

class CCTouchDelegate
{
public:
    CCTouchDelegate() = default;
    virtual ~CCTouchDelegate() = default;

    // Answers whether the delegate claims the touch: only a claimed touch gets moves,
    // the end and cancellation.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
    {
        (void)pTouch;
        (void)pEvent;
        return false;
    }
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
    {
        (void)pTouch;
        (void)pEvent;
    }
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
    {
        (void)pTouch;
        (void)pEvent;
    }
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
    {
        (void)pTouch;
        (void)pEvent;
    }

    virtual void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent)
    {
        (void)pTouches;
        (void)pEvent;
    }
    virtual void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent)
    {
        (void)pTouches;
        (void)pEvent;
    }
    virtual void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent)
    {
        (void)pTouches;
        (void)pEvent;
    }
    virtual void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent)
    {
        (void)pTouches;
        (void)pEvent;
    }
};
