// The engine's action bases.
//
// An action is run on a node through CCNode::runAction: the action manager calls
// startWithTarget at once, then once every tick step(dt), then isDone, and when
// done stop and releases it.
#pragma once

#include "engine/CCGeometry.h"
#include "engine/CCObject.h"

class CCAction : public CCObject
{
public:
    CCAction();
    ~CCAction() override;

    static CCAction* create();

    // Copies the base's own part (tag) into the zone's copy object, or makes a
    // new CCAction when there is none. The result is owned by the caller.
    CCObject* copyWithZone(CCZone* pZone) override;

    // Does nothing.
    void update(float time) override;
    // True: a plain action takes no time.
    virtual bool isDone();
    // Records the target (and the original target).
    virtual void startWithTarget(CCNode* pTarget);
    // Clears the target.
    virtual void stop();
    // Does nothing.
    virtual void step(float dt);

    CCNode* getTarget() { return m_pTarget; }
    void setTarget(CCNode* pTarget) { m_pTarget = pTarget; }
    CCNode* getOriginalTarget() { return m_pOriginalTarget; }
    void setOriginalTarget(CCNode* pOriginalTarget) { m_pOriginalTarget = pOriginalTarget; }
    int getTag() { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }

protected:
    CCNode* m_pOriginalTarget = nullptr;
    // The node the action runs on, not retained: the node outlives its actions.
    CCNode* m_pTarget = nullptr;
    int m_nTag;
};

class CCFiniteTimeAction : public CCAction
{
public:
    CCFiniteTimeAction() = default;

    float getDuration() { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }
    // A new autoreleased action that plays this one backwards, or null. The base
    // answers null.
    virtual CCFiniteTimeAction* reverse();

protected:
    float m_fDuration = 0; // seconds
};

// The engine's own instant actions: done before their first step, their effect
// happens in update(1) which step calls.
class CCActionInstant : public CCFiniteTimeAction
{
public:
    CCActionInstant() = default;
    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override { return true; }
    void step(float dt) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
};

// The engine's own interval actions: t = elapsed / duration, clamped to [0, 1]; the
// first step after a start counts no time.
class CCActionInterval : public CCFiniteTimeAction
{
public:
    static CCActionInterval* create(float d);
    CCActionInterval() = default;

    // A zero duration becomes FLT_EPSILON so that t is defined.
    bool initWithDuration(float d);
    float getElapsed() { return m_elapsed; }

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override;
    void startWithTarget(CCNode* pTarget) override;
    void step(float dt) override;
    CCFiniteTimeAction* reverse() override;

protected:
    float m_elapsed = 0;
    bool m_bFirstTick = true;
};

// Repeats an interval action for ever (never done).
class CCRepeatForever : public CCAction
{
public:
    static CCRepeatForever* create(CCActionInterval* pAction);
    CCRepeatForever() = default;
    ~CCRepeatForever() override;
    bool initWithAction(CCActionInterval* pAction);
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void step(float dt) override;
    bool isDone() override { return false; }
    CCActionInterval* getInnerAction() { return m_pInnerAction; }

private:
    CCActionInterval* m_pInnerAction = nullptr;
};

// A few engine interval actions, used by the engine's own widgets and the benchmarks.
class CCMoveBy : public CCActionInterval
{
public:
    static CCMoveBy* create(float duration, const CCPoint& deltaPosition);
    bool initWithDuration(float duration, const CCPoint& deltaPosition);
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;

protected:
    CCPoint m_positionDelta;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

class CCRotateBy : public CCActionInterval
{
public:
    static CCRotateBy* create(float duration, float fDeltaAngle);
    bool initWithDuration(float duration, float fDeltaAngle);
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;

protected:
    float m_fAngle = 0;
    float m_fStartAngle = 0;
};

// Calls a member function of a target once (the engine's call-back action).
class CCCallFunc : public CCActionInstant
{
public:
    static CCCallFunc* create(CCObject* pSelectorTarget, SEL_CallFunc selector);
    CCCallFunc() = default;
    ~CCCallFunc() override;
    bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFunc selector);
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

private:
    CCObject* m_pSelectorTarget = nullptr; // retained
    SEL_CallFunc m_pCallFunc = nullptr;
};
