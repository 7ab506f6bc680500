// The move actions, by an offset or to a point, which add up on one node.
#pragma once

#include "actions/ActionBase.h"

// Moves along a line, in hops or along a cubic Bezier curve. All of them add
// up with other moves on the same node: whatever moved the node since their
// last update shifts their start point by as much.

class ZEM_ACTIONS_API ZEMMoveBy : public ZEMActionInterval
{
public:
    ZEMMoveBy();
    virtual ~ZEMMoveBy();
    static ZEMMoveBy* create(float duration, const CCPoint& deltaPosition);
    bool initWithDuration(float duration, const CCPoint& deltaPosition);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual ZEMActionInterval* reverse() override;

protected:
    CCPoint m_positionDelta;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

// Works its displacement out at every start, so it always ends at the point.
class ZEM_ACTIONS_API ZEMMoveTo : public ZEMMoveBy
{
public:
    ZEMMoveTo();
    virtual ~ZEMMoveTo();
    static ZEMMoveTo* create(float duration, const CCPoint& position);
    bool initWithDuration(float duration, const CCPoint& position);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void startWithTarget(CCNode* pTarget) override;

protected:
    CCPoint m_endPosition;
};

class ZEM_ACTIONS_API ZEMJumpBy : public ZEMActionInterval
{
public:
    ZEMJumpBy();
    virtual ~ZEMJumpBy();
    static ZEMJumpBy* create(float duration, const CCPoint& position, float height, unsigned int jumps);
    bool initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual ZEMActionInterval* reverse() override;

protected:
    CCPoint m_startPosition;
    CCPoint m_delta;
    float m_height;
    unsigned int m_jumps;
    CCPoint m_previousPosition;
};

// The point given to create is kept apart from the displacement worked out at
// start, so a second start or a copy still aims at the same point.
class ZEM_ACTIONS_API ZEMJumpTo : public ZEMJumpBy
{
public:
    ZEMJumpTo();
    virtual ~ZEMJumpTo();
    static ZEMJumpTo* create(float duration, const CCPoint& position, float height, int jumps);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void startWithTarget(CCNode* pTarget) override;

protected:
    CCPoint m_endPosition;
};

// The curve: in a ZEMBezierBy relative to the start point, in the argument of
// a ZEMBezierTo absolute positions in the node's parent.
struct ZEM_ACTIONS_API _ZEMBezierConfig
{
    CCPoint endPosition;
    CCPoint controlPoint_1;
    CCPoint controlPoint_2;

    _ZEMBezierConfig();
    _ZEMBezierConfig(const _ZEMBezierConfig& other);
    _ZEMBezierConfig& operator=(const _ZEMBezierConfig& other);
};

class ZEM_ACTIONS_API ZEMBezierBy : public ZEMActionInterval
{
public:
    ZEMBezierBy();
    virtual ~ZEMBezierBy();
    static ZEMBezierBy* create(float t, const _ZEMBezierConfig& c);
    bool initWithDuration(float t, const _ZEMBezierConfig& c);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    // The same curve walked backwards from its end.
    virtual ZEMActionInterval* reverse() override;

protected:
    _ZEMBezierConfig m_config;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

class ZEM_ACTIONS_API ZEMBezierTo : public ZEMBezierBy
{
public:
    ZEMBezierTo();
    virtual ~ZEMBezierTo();
    static ZEMBezierTo* create(float t, const _ZEMBezierConfig& c);
    bool initWithDuration(float t, const _ZEMBezierConfig& c);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void startWithTarget(CCNode* pTarget) override;

protected:
    _ZEMBezierConfig m_toConfig;
};
