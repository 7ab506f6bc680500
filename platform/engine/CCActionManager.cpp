/*
 * Keeps the running actions grouped by node and steps them once per tick. Each node with actions
 * has one element holding its slots, and a hash index leads from the node to that element. Removal
 * only empties a slot and lowers the live count; the vectors shrink in compact, which runs at once
 * outside a tick and at the end of one otherwise. Elements are allocated singly, so pointers to
 * them stay valid when the list grows.
 */
#include "engine/CCActionManager.h"

#include "engine/CCAction.h"
#include "engine/CCNode.h"

#include <algorithm>
#include <cstdio>

CCActionManager::CCActionManager()
{
    m_elements.reserve(64);
}

CCActionManager::~CCActionManager()
{
    removeAllActions();
}

CCActionManager::Element* CCActionManager::find(const CCObject* target)
{
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

// A new element takes the paused argument, while one with live actions keeps its own state. A
// refusal as duplicate can only happen on an element with slots, so it leaves no empty element
// behind.
void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused)
{
    if (!pAction || !pTarget)
    {
        std::fprintf(stderr, "engine: addAction refused: null action or target\n");
        return;
    }
    Element* e = find(pTarget);
    if (!e)
    {
        m_elements.push_back(std::make_unique<Element>());
        e = m_elements.back().get();
        e->target = pTarget;
        e->actions.reserve(4);
        m_index[pTarget] = e;
        e->paused = paused;
    }
    else if (e->live == 0)
    {
        e->paused = paused; // a leftover of a freed target at the same address
    }
    for (const Slot& s : e->actions)
    {
        if (s.action == pAction)
        {
            std::fprintf(stderr, "engine: addAction refused: the action already runs on this node\n");
            return;
        }
    }
    pAction->retain();
    // Ticks are numbered from 1, so 0 marks an action added between ticks, which may step in the
    // next one. The current number makes update skip it for the rest of this tick.
    e->actions.push_back(Slot{pAction, m_bInTick ? m_tickId : 0});
    ++e->live;
    pAction->startWithTarget(pTarget);
}

// An empty slot is ignored, so removing twice does not release twice. The slot and count are
// settled before the release, which may destroy the action and run code that calls back here.
void CCActionManager::dropSlot(Element* e, size_t index)
{
    CCAction* a = e->actions[index].action;
    if (!a)
        return;
    e->actions[index].action = nullptr;
    --e->live;
    m_bDirty = true;
    a->release();
}

void CCActionManager::removeAllActions()
{
    for (auto& e : m_elements)
        for (size_t i = 0; i < e->actions.size(); ++i)
            dropSlot(e.get(), i);
    if (!m_bInTick)
        compact();
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    Element* e = find(pTarget);
    if (!e)
        return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        dropSlot(e, i);
    if (!m_bInTick)
        compact();
}

void CCActionManager::removeAction(CCAction* pAction)
{
    if (!pAction)
        return;
    // Looks under the original target because stop clears the current one.
    Element* e = find(pAction->getOriginalTarget());
    if (!e)
        return;
    for (size_t i = 0; i < e->actions.size(); ++i)
    {
        if (e->actions[i].action == pAction)
        {
            dropSlot(e, i);
            break;
        }
    }
    if (!m_bInTick)
        compact();
}

// Removes only the first match in the order of adding; others with the same tag keep running.
void CCActionManager::removeActionByTag(unsigned int tag, CCObject* pTarget)
{
    Element* e = find(pTarget);
    if (!e)
        return;
    for (size_t i = 0; i < e->actions.size(); ++i)
    {
        CCAction* a = e->actions[i].action;
        if (a && static_cast<unsigned int>(a->getTag()) == tag)
        {
            dropSlot(e, i);
            break;
        }
    }
    if (!m_bInTick)
        compact();
}

// The pointer is borrowed: no reference is added for the caller.
CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* pTarget)
{
    Element* e = find(pTarget);
    if (!e)
        return nullptr;
    for (const Slot& s : e->actions)
        if (s.action && static_cast<unsigned int>(s.action->getTag()) == tag)
            return s.action;
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget)
{
    Element* e = find(pTarget);
    return e ? e->live : 0;
}

// Has no effect on a node without an element, and nothing is remembered for actions added later.
void CCActionManager::pauseTarget(CCObject* pTarget)
{
    if (Element* e = find(pTarget))
        e->paused = true;
}

void CCActionManager::resumeTarget(CCObject* pTarget)
{
    if (Element* e = find(pTarget))
        e->paused = false;
}

// Must not run during a tick, since update walks these vectors by index. Survivors keep their
// order.
void CCActionManager::compact()
{
    if (!m_bDirty)
        return;
    for (auto& e : m_elements)
    {
        e->actions.erase(
            std::remove_if(e->actions.begin(), e->actions.end(), [](const Slot& s) { return s.action == nullptr; }),
            e->actions.end());
        // The index entry goes before the element is destroyed below, or it would be left pointing
        // at freed memory.
        if (e->live == 0)
            m_index.erase(e->target);
    }
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(),
                                    [](const std::unique_ptr<Element>& e) { return e->live == 0; }),
                     m_elements.end());
    m_bDirty = false;
}

void CCActionManager::update(float dt)
{
    // An action that calls update from its step would otherwise start a second walk inside the
    // first.
    if (m_bInTick)
        return;
    m_bInTick = true;
    ++m_tickId;
    // Elements and slots are only marked during the walk and compacted after it, so
    // indices stay valid whatever the actions do (remove themselves, their node, or
    // all of its actions; run new ones).
    const size_t elements = m_elements.size();
    // The count was taken before the walk, so nodes that get their first action during this tick
    // wait for the next.
    for (size_t i = 0; i < elements; ++i)
    {
        Element* e = m_elements[i].get();
        if (e->paused || e->live == 0)
            continue;
        // The size is read again on each pass, and slots are reached by index, because a step may
        // add actions and move the vector's storage.
        for (size_t j = 0; j < e->actions.size(); ++j)
        {
            CCAction* a = e->actions[j].action;
            // The pause is checked again here, as an earlier action of the same node may have set
            // it.
            if (!a || e->actions[j].addedTick == m_tickId || e->paused)
                continue;
            // Both survive their removal during the step: an action may take its own
            // node out of the tree (the last reference) and still go on using it.
            CCObject* target = e->target;
            target->retain();
            a->retain();
            a->step(dt);
            // If the step removed the action, its slot is empty by now and stop is not called.
            if (e->actions[j].action == a && a->isDone())
            {
                a->stop();
                // stop may have removed it as well
                if (e->actions[j].action == a)
                    dropSlot(e, j);
            }
            a->release();
            target->release();
        }
    }
    m_bInTick = false;
    compact();
}
