// Actions about time and target: a pause, an action run backwards, an action run on another node.
#pragma once

#include "actions/ActionBase.h"

// Waits for its duration and changes nothing.
class ZEM_ACTIONS_API ZEMDelayTime : public ZEMActionInterval
{
public:
    ZEMDelayTime();
    virtual ~ZEMDelayTime();
    static ZEMDelayTime* create(float d);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual ZEMActionInterval* reverse() override;
};

// Runs another action backwards: it is updated with 1 - t.
class ZEM_ACTIONS_API ZEMReverseTime : public ZEMActionInterval
{
public:
    ZEMReverseTime();
    virtual ~ZEMReverseTime();
    // Null when pAction is null.
    static ZEMReverseTime* create(CCFiniteTimeAction* pAction);
    bool initWithAction(CCFiniteTimeAction* pAction);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual void stop() override;
    // A forward copy of the held action.
    virtual ZEMActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pOther;
};

// Runs the held action on a node of its own (the forced target) instead of
// the node it is run on, so that one sequence can act on several nodes.
class ZEM_ACTIONS_API ZEMTargetedAction : public ZEMActionInterval
{
public:
    ZEMTargetedAction();
    virtual ~ZEMTargetedAction();
    // Null when the action is null. The forced target may be null and set
    // later with setForcedTarget; until then the held action waits.
    static ZEMTargetedAction* create(CCNode* pTarget, CCFiniteTimeAction* pAction);
    bool initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    // Stops the held action only.
    virtual void stop() override;

    virtual CCNode* getForcedTarget() const;
    virtual void setForcedTarget(CCNode* pForcedTarget);

protected:
    CCNode* m_pForcedTarget;
    CCFiniteTimeAction* m_pAction;

private:
    bool runsOnForcedTarget();
};
