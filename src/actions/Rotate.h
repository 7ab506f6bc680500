// The rotate and skew actions, by an amount or to a value.
#pragma once

#include "actions/ActionBase.h"

// Turns or shears a node on its X and Y angle separately, in degrees.

// To absolute angles, by the shorter turn.
class ZEM_ACTIONS_API ZEMRotateTo : public ZEMActionInterval
{
public:
    ZEMRotateTo();
    virtual ~ZEMRotateTo();
    static ZEMRotateTo* create(float duration, float angle);
    static ZEMRotateTo* create(float duration, float angleX, float angleY);
    bool initWithDuration(float duration, float angle);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;

    virtual bool initWithDuration(float duration, float angleX, float angleY);

protected:
    float m_dstAngleX;
    float m_startAngleX;
    float m_diffAngleX;
    float m_dstAngleY;
    float m_startAngleY;
    float m_diffAngleY;
};

// By given angles, from wherever the node stands (no wrapping).
class ZEM_ACTIONS_API ZEMRotateBy : public ZEMActionInterval
{
public:
    ZEMRotateBy();
    virtual ~ZEMRotateBy();
    static ZEMRotateBy* create(float duration, float deltaAngle);
    static ZEMRotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    bool initWithDuration(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual ZEMActionInterval* reverse() override;

protected:
    float m_angleX;
    float m_startAngleX;
    float m_angleY;
    float m_startAngleY;
};

// To absolute skew angles. The X start is wrapped by 180, the Y start by 360.
class ZEM_ACTIONS_API ZEMSkewTo : public ZEMActionInterval
{
public:
    ZEMSkewTo();
    virtual ~ZEMSkewTo();
    static ZEMSkewTo* create(float t, float sx, float sy);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;

    virtual bool initWithDuration(float t, float sx, float sy);

protected:
    float m_skewX;
    float m_skewY;
    float m_startSkewX;
    float m_startSkewY;
    float m_endSkewX;
    float m_endSkewY;
    float m_deltaX;
    float m_deltaY;
};

// By given skew angles; the end skew is worked out again at every start.
class ZEM_ACTIONS_API ZEMSkewBy : public ZEMSkewTo
{
public:
    ZEMSkewBy();
    virtual ~ZEMSkewBy();
    static ZEMSkewBy* create(float t, float deltaSkewX, float deltaSkewY);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual ZEMActionInterval* reverse() override;

    virtual bool initWithDuration(float t, float deltaSkewX, float deltaSkewY) override;
};
