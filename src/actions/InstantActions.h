// The instant actions: visibility, removal, flips and position, each set in one step.
#pragma once

#include "actions/ActionBase.h"

// One-step actions that change one property of their target. Each acts in
// update() and ignores t, so it acts once per run and once per update() call
// when a container drives it.

class ZEM_ACTIONS_API ZEMShow : public ZEMActionInstant
{
public:
    ZEMShow();
    virtual ~ZEMShow();
    static ZEMShow* create();

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual CCFiniteTimeAction* reverse() override;
};

class ZEM_ACTIONS_API ZEMHide : public ZEMActionInstant
{
public:
    ZEMHide();
    virtual ~ZEMHide();
    static ZEMHide* create();

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual CCFiniteTimeAction* reverse() override;
};

// Toggles visibility; its reverse is another toggle.
class ZEM_ACTIONS_API ZEMChangeVisable : public ZEMActionInstant
{
public:
    ZEMChangeVisable();
    virtual ~ZEMChangeVisable();
    static ZEMChangeVisable* create();

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
};

// Takes the target out of its parent; reversing removes again.
class ZEM_ACTIONS_API ZEMRemoveSelf : public ZEMActionInstant
{
public:
    ZEMRemoveSelf();
    virtual ~ZEMRemoveSelf();
    static ZEMRemoveSelf* create(bool cleanup);
    bool init(bool cleanup);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual CCFiniteTimeAction* reverse() override;

protected:
    bool m_cleanup;
};

// The target must be a sprite.
class ZEM_ACTIONS_API ZEMFlipX : public ZEMActionInstant
{
public:
    ZEMFlipX();
    virtual ~ZEMFlipX();
    static ZEMFlipX* create(bool flipX);
    bool initWithFlipX(bool flipX);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual CCFiniteTimeAction* reverse() override;

protected:
    bool m_flipX;
};

// The target must be a sprite.
class ZEM_ACTIONS_API ZEMFlipY : public ZEMActionInstant
{
public:
    ZEMFlipY();
    virtual ~ZEMFlipY();
    static ZEMFlipY* create(bool flipY);
    bool initWithFlipY(bool flipY);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual CCFiniteTimeAction* reverse() override;

protected:
    bool m_flipY;
};

// Places the target; its reverse places it at the same point again.
class ZEM_ACTIONS_API ZEMSetPosition : public ZEMActionInstant
{
public:
    ZEMSetPosition();
    virtual ~ZEMSetPosition();
    static ZEMSetPosition* create(const CCPoint& position);
    bool initWithPosition(const CCPoint& position);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;

protected:
    CCPoint m_position;
};
