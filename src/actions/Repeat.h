// The repeat actions: another action run a number of times or for ever.
#pragma once

#include "actions/ActionBase.h"

// Repeats an inner action a number of times as one action whose duration is
// the inner duration times the count. A long frame may finish several
// repetitions in one update.
class ZEM_ACTIONS_API ZEMRepeat : public ZEMActionInterval
{
public:
    ZEMRepeat();
    virtual ~ZEMRepeat();
    // Null when pAction is null.
    static ZEMRepeat* create(CCFiniteTimeAction* pAction, unsigned int times);
    bool initWithAction(CCFiniteTimeAction* pAction, unsigned int times);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual bool isDone() override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual void stop() override;
    virtual ZEMActionInterval* reverse() override;

    CCFiniteTimeAction* getInnerAction() { return m_pInnerAction; }
    void setInnerAction(CCFiniteTimeAction* pAction);

protected:
    unsigned int m_uTimes;
    unsigned int m_uTotal;
    float m_fNextDt;
    bool m_bActionInstant;
    CCFiniteTimeAction* m_pInnerAction;
};

// Restarts its inner action whenever it is done, carrying the time by which
// the frame overshot into the new cycle. Never done; one restart per frame.
class ZEM_ACTIONS_API ZEMRepeatForever : public ZEMActionInterval
{
public:
    ZEMRepeatForever();
    virtual ~ZEMRepeatForever();
    // Null when pAction is null.
    static ZEMRepeatForever* create(ZEMActionInterval* pAction);
    bool initWithAction(ZEMActionInterval* pAction);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual bool isDone() override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual void step(float dt) override;
    virtual ZEMActionInterval* reverse() override;

    ZEMActionInterval* getInnerAction() { return m_pInnerAction; }
    void setInnerAction(ZEMActionInterval* pAction);

protected:
    ZEMActionInterval* m_pInnerAction;
};
