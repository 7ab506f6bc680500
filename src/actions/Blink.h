// The blink action: a node hidden and shown in turns for a duration.
#pragma once

#include "actions/ActionBase.h"

// Hides the node in the first half of every slice and shows it in the second;
// stopping (at the end or earlier) puts back the visibility read at start.
class ZEM_ACTIONS_API ZEMBlink : public ZEMActionInterval
{
public:
    ZEMBlink();
    virtual ~ZEMBlink();
    static ZEMBlink* create(float duration, unsigned int uBlinks);
    bool initWithDuration(float duration, unsigned int uBlinks);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual void stop() override;
    virtual ZEMActionInterval* reverse() override;

protected:
    unsigned int m_times;
    bool m_visibleAtStart;
};
