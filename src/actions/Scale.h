// The scale actions, by a factor or to a value.
#pragma once

#include "actions/ActionBase.h"

// Scales to absolute factors; X is always set before Y.
class ZEM_ACTIONS_API ZEMScaleTo : public ZEMActionInterval
{
public:
    ZEMScaleTo();
    virtual ~ZEMScaleTo();
    static ZEMScaleTo* create(float duration, float s);
    static ZEMScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;

protected:
    float m_startScaleX;
    float m_startScaleY;
    float m_endScaleX;
    float m_endScaleY;
    float m_deltaX;
    float m_deltaY;
};

// Multiplies the scale at start; the end fields hold the factors.
class ZEM_ACTIONS_API ZEMScaleBy : public ZEMScaleTo
{
public:
    ZEMScaleBy();
    virtual ~ZEMScaleBy();
    static ZEMScaleBy* create(float duration, float s);
    static ZEMScaleBy* create(float duration, float sx, float sy);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual ZEMActionInterval* reverse() override;
};
