// The fade actions: a node's opacity changed over a duration.
#pragma once

#include "actions/ActionBase.h"

// Opacity actions. They act only on targets that offer CCRGBAProtocol, tested
// afresh at every start and update; any other target is left alone.

// Always from 0 to 255, whatever the opacity was.
class ZEM_ACTIONS_API ZEMFadeIn : public ZEMActionInterval
{
public:
    ZEMFadeIn();
    virtual ~ZEMFadeIn();
    static ZEMFadeIn* create(float d);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual ZEMActionInterval* reverse() override;
};

// Always from 255 to 0.
class ZEM_ACTIONS_API ZEMFadeOut : public ZEMActionInterval
{
public:
    ZEMFadeOut();
    virtual ~ZEMFadeOut();
    static ZEMFadeOut* create(float d);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual ZEMActionInterval* reverse() override;
};

// From the opacity at start to a given one.
class ZEM_ACTIONS_API ZEMFadeTo : public ZEMActionInterval
{
public:
    ZEMFadeTo();
    virtual ~ZEMFadeTo();
    static ZEMFadeTo* create(float duration, GLubyte opacity);
    bool initWithDuration(float duration, GLubyte opacity);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;

protected:
    GLubyte m_toOpacity;
    GLubyte m_fromOpacity;
};
