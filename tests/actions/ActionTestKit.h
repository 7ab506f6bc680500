// What the action tests share: probe actions that log what is done to them, and a
// fixture that ticks nodes on a private action manager.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/Actions.h"
#include "engine/CCActionManager.h"
#include "engine/CCNode.h"
#include "engine/CCObject.h"

// One call seen by a probe action: who, what ('S' start, 'U' update, 'X' stop)
// and, for an update, the time it was given.
struct ProbeEvent
{
    std::string who;
    char what;
    float t;
};

using ProbeLog = std::vector<ProbeEvent>;

inline void ExpectLog(const ProbeLog& actual, const ProbeLog& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << "log length differs";
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(actual[i].who, expected[i].who) << "at " << i;
        EXPECT_EQ(actual[i].what, expected[i].what) << "at " << i;
        if (expected[i].what == 'U')
        {
            EXPECT_NEAR(actual[i].t, expected[i].t, 1e-5f) << "at " << i << " (" << expected[i].who << ")";
        }
    }
}

// Probes alive right now, to see that containers release what they hold.
inline int& ProbesAlive()
{
    static int s_alive = 0;
    return s_alive;
}

// An interval action that records what its container does to it.
class ProbeInterval : public ZEMActionInterval
{
public:
    ProbeInterval() { ++ProbesAlive(); }
    ~ProbeInterval() override { --ProbesAlive(); }

    static ProbeInterval* create(float d, const char* who, ProbeLog* log)
    {
        ProbeInterval* p = new ProbeInterval();
        p->initWithDuration(d);
        p->m_who = who;
        p->m_log = log;
        p->autorelease();
        return p;
    }
    CCObject* copyWithZone(CCZone*) override
    {
        ProbeInterval* p = new ProbeInterval();
        p->initWithDuration(m_fDuration);
        p->m_who = m_who + "'";
        p->m_log = m_log;
        return p;
    }
    void startWithTarget(CCNode* pTarget) override
    {
        ZEMActionInterval::startWithTarget(pTarget);
        m_log->push_back({m_who, 'S', 0});
    }
    void update(float t) override { m_log->push_back({m_who, 'U', t}); }
    void stop() override
    {
        m_log->push_back({m_who, 'X', 0});
        ZEMActionInterval::stop();
    }
    ZEMActionInterval* reverse() override { return create(m_fDuration, (m_who + "~").c_str(), m_log); }

    std::string m_who;
    ProbeLog* m_log = nullptr;
};

// An instant action that records its updates.
class ProbeInstant : public ZEMActionInstant
{
public:
    ProbeInstant() { ++ProbesAlive(); }
    ~ProbeInstant() override { --ProbesAlive(); }

    static ProbeInstant* create(const char* who, ProbeLog* log)
    {
        ProbeInstant* p = new ProbeInstant();
        p->m_who = who;
        p->m_log = log;
        p->autorelease();
        return p;
    }
    CCObject* copyWithZone(CCZone*) override
    {
        ProbeInstant* p = new ProbeInstant();
        p->m_who = m_who + "'";
        p->m_log = m_log;
        return p;
    }
    void startWithTarget(CCNode* pTarget) override
    {
        ZEMActionInstant::startWithTarget(pTarget);
        m_log->push_back({m_who, 'S', 0});
    }
    void update(float t) override { m_log->push_back({m_who, 'U', t}); }
    void stop() override
    {
        m_log->push_back({m_who, 'X', 0});
        ZEMActionInstant::stop();
    }

    std::string m_who;
    ProbeLog* m_log = nullptr;
};

// Nodes on a private action manager that the test ticks by hand with exact dt;
// the autorelease pool is drained like at the end of an engine frame.
class ActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCAutoreleasePool::sharedPool()->clear();
        m_pManager = new CCActionManager();
    }

    void TearDown() override
    {
        for (CCNode* pNode : m_nodes)
        {
            pNode->stopAllActions();
            pNode->onExit();
            pNode->release();
        }
        m_nodes.clear();
        m_pManager->removeAllActions();
        m_pManager->release();
        CCAutoreleasePool::sharedPool()->clear();
    }

    // A node that counts as on stage, so its actions are not paused.
    template <class T = CCNode>
    T* makeNode(T* pNode = nullptr)
    {
        if (!pNode)
        {
            pNode = T::create();
        }
        pNode->retain();
        pNode->setActionManager(m_pManager);
        pNode->onEnter();
        m_nodes.push_back(pNode);
        return pNode;
    }

    void tick(float dt) { m_pManager->update(dt); }
    void endFrame() { CCAutoreleasePool::sharedPool()->clear(); }
    unsigned int running(CCNode* pNode) { return m_pManager->numberOfRunningActionsInTarget(pNode); }

    CCActionManager* m_pManager = nullptr;
    std::vector<CCNode*> m_nodes;
};
