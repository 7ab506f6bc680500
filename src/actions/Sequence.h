// The containers: actions run one after another (sequence) or together (spawn).
#pragma once

#include <cstdarg>

#include "actions/ActionBase.h"

class CCArray;

// Runs two actions one after the other. Longer lists chain into pairs nested
// to the left: (a, b, c) is ((a, b), c). The held actions are driven by
// update() alone and started lazily when time reaches them.
class ZEM_ACTIONS_API ZEMSequence : public ZEMActionInterval
{
public:
    ZEMSequence();
    virtual ~ZEMSequence();

    // The list ends with a null pointer; null when the first action is null.
    static ZEMSequence* create(CCFiniteTimeAction* pAction1, ...);
    static ZEMSequence* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    // Null for an empty array.
    static ZEMSequence* create(CCArray* arrayOfActions);
    // Null when either action is null.
    static ZEMSequence* createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);
    bool initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual void stop() override;
    // reverse(second) then reverse(first); null when either has no reverse.
    virtual ZEMActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pActions[2];
    float m_split;
    int m_last;
};

// Runs two actions at the same time; the shorter one is lengthened by a
// delay inside a sequence so that both end together.
class ZEM_ACTIONS_API ZEMSpawn : public ZEMActionInterval
{
public:
    ZEMSpawn();
    virtual ~ZEMSpawn();

    static ZEMSpawn* create(CCFiniteTimeAction* pAction1, ...);
    static ZEMSpawn* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    static ZEMSpawn* create(CCArray* arrayOfActions);
    static ZEMSpawn* createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);
    bool initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual void stop() override;
    virtual ZEMActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pOne;
    CCFiniteTimeAction* m_pTwo;
};
