// The sine-eased move actions, by an offset or to a point.
#pragma once

#include "actions/ActionBase.h"

// A straight move eased out along a sine: fast at the start, slowing to a
// stop. It adds up with other moves on the same node like ZEMMoveBy.
class ZEM_ACTIONS_API ZEMSinBy : public ZEMActionInterval
{
public:
    ZEMSinBy();
    virtual ~ZEMSinBy();
    static ZEMSinBy* create(float duration, const CCPoint& deltaPosition);
    bool initWithDuration(float duration, const CCPoint& deltaPosition);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    // The opposite displacement, eased out again (not this move played back).
    virtual ZEMActionInterval* reverse() override;

protected:
    CCPoint m_positionDelta;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

// Works its displacement out afresh at every start.
class ZEM_ACTIONS_API ZEMSinTo : public ZEMSinBy
{
public:
    ZEMSinTo();
    virtual ~ZEMSinTo();
    static ZEMSinTo* create(float duration, const CCPoint& position);
    bool initWithDuration(float duration, const CCPoint& position);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void startWithTarget(CCNode* pTarget) override;

protected:
    CCPoint m_endPosition;
};
