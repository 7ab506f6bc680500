// The tint actions: a node's colour changed over a duration.
#pragma once

#include "actions/ActionBase.h"

// Colour actions; like the fades they act only on CCRGBAProtocol targets.
// Channel values are truncated and wrapped to a byte, never clamped.

class ZEM_ACTIONS_API ZEMTintTo : public ZEMActionInterval
{
public:
    ZEMTintTo();
    virtual ~ZEMTintTo();
    static ZEMTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;

protected:
    ccColor3B m_toColor;
    ccColor3B m_fromColor;
};

class ZEM_ACTIONS_API ZEMTintBy : public ZEMActionInterval
{
public:
    ZEMTintBy();
    virtual ~ZEMTintBy();
    static ZEMTintBy* create(float duration, short deltaRed, short deltaGreen, short deltaBlue);
    bool initWithDuration(float duration, short deltaRed, short deltaGreen, short deltaBlue);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual ZEMActionInterval* reverse() override;

protected:
    short m_deltaR;
    short m_deltaG;
    short m_deltaB;
    short m_fromR;
    short m_fromG;
    short m_fromB;
};
