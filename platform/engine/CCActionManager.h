// Runs actions on their nodes.
//
// Each tick, for every action in order of running: step(dt), then isDone, and when
// done stop and release. Removing an action, its node or all of the node's actions
// during a step is safe; an action added during a tick gets its first step on the
// next one. Removal (stop-all, clean-up) drops actions without calling their stop.
#pragma once

#include "engine/CCObject.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CCAction;

class CCActionManager : public CCObject
{
public:
    CCActionManager();
    ~CCActionManager() override;

    // Retains the action and calls its startWithTarget(target) at once.
    void addAction(CCAction* pAction, CCNode* pTarget, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* pTarget);
    void removeAction(CCAction* pAction);
    void removeActionByTag(unsigned int tag, CCObject* pTarget);
    CCAction* getActionByTag(unsigned int tag, CCObject* pTarget);
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);
    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);

    // One tick: the scheduler calls it first in every frame.
    void update(float dt) override;

private:
    struct Slot
    {
        CCAction* action;
        unsigned long long addedTick;
    };
    struct Element
    {
        CCObject* target;
        std::vector<Slot> actions; // null action: removed, compacted after the tick
        unsigned int live = 0;
        bool paused = false;
    };

    Element* find(const CCObject* target);
    void dropSlot(Element* e, size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> m_elements; // in order of first action
    std::unordered_map<const CCObject*, Element*> m_index;
    bool m_bInTick = false;
    bool m_bDirty = false;
    unsigned long long m_tickId = 0;
};
