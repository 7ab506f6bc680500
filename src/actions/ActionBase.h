// The bases every action of the library derives from.
#pragma once

#include "engine/CCAction.h"

#include "actions/ActionsExport.h"

// The three bases of the action library. They are siblings of the engine's
// own instant and interval actions under CCFiniteTimeAction, so containers
// accept engine actions and library actions alike.

// Finishes in one step: step() calls update(1) and isDone() is always true.
class ZEM_ACTIONS_API ZEMActionInstant : public CCFiniteTimeAction
{
public:
    ZEMActionInstant();
    virtual ~ZEMActionInstant();

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual bool isDone() override;
    virtual void step(float dt) override;
    // An autoreleased copy of itself, unless the subclass knows better.
    virtual CCFiniteTimeAction* reverse() override;
};

// Runs over a duration; step() turns elapsed time into t in [0, 1].
class ZEM_ACTIONS_API ZEMActionInterval : public CCFiniteTimeAction
{
public:
    ZEMActionInterval();
    virtual ~ZEMActionInterval();

    // A plain interval action: it waits for its duration.
    static ZEMActionInterval* create(float d);

    // A duration of 0 becomes FLT_EPSILON so that t is always defined.
    bool initWithDuration(float d);
    float getElapsed() { return m_elapsed; }
    float getAmplitudeRate() { return 0.0f; }
    void setAmplitudeRate(float) {}

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual bool isDone() override;
    // Rewinds: elapsed 0, and the next step's dt is dropped.
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual void step(float dt) override;
    virtual ZEMActionInterval* reverse() override;

protected:
    float m_elapsed;
    bool m_firstTick;
};

// Does nothing and takes no time; pairs a lone action in a sequence or spawn.
class ZEM_ACTIONS_API ZEMExtraAction : public CCFiniteTimeAction
{
public:
    ZEMExtraAction();
    virtual ~ZEMExtraAction();

    static ZEMExtraAction* create();

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void step(float dt) override;
    virtual ZEMExtraAction* reverse() override;
};
