/*
 * Checks the call-back actions: when they fire, what they pass, what they own and how they treat
 * script handlers. A Listener records each call, and the tests run actions on nodes of the private
 * manager, tick it by hand and compare the records. Ownership is checked through exact reference
 * counts, so it matters whether an object comes from create, which leaves it to the pool, or from
 * new, which leaves it to the test. endFrame drains the pool and ends the life of whatever nobody
 * else retains.
 */
#include <algorithm>
#include <typeinfo>

#include "ActionTestKit.h"
#include "engine/CCScriptSupport.h"

namespace
{

// The object whose member functions the call-backs call.
class Listener : public CCObject
{
public:
    // The pool holds the only reference, so a listener made here is valid until endFrame unless an
    // action or the test retains it.
    static Listener* create()
    {
        Listener* p = new Listener();
        p->autorelease();
        return p;
    }
    void onCall() { ++calls; }
    void onNode(CCNode* pNode) { nodes.push_back(pNode); }
    void onNodeData(CCNode* pNode, void* pData)
    {
        nodes.push_back(pNode);
        data.push_back(pData);
    }
    void onObject(CCObject* pObject) { objects.push_back(pObject); }
    void onRemoveNode(CCNode* pNode)
    {
        // Recorded before the removal, because the node may not survive it. The clean-up also
        // stops the node's actions while the calling sequence is still in its step.
        nodes.push_back(pNode);
        pNode->removeFromParentAndCleanup(true);
    }

    int calls = 0;
    // The three lists keep plain pointers without retaining them: fit for comparing addresses, not
    // for use after the objects may have gone.
    std::vector<CCNode*> nodes;
    std::vector<void*> data;
    std::vector<CCObject*> objects;
};

} // namespace

TEST_F(ActionTest, CallFuncCallsOnceAloneAndWhereSequenceTimeReachesIt)
{
    Listener* pListener = Listener::create();
    CCNode* pNode = makeNode();

    pNode->runAction(ZEMCallFunc::create(pListener, callfunc_selector(Listener::onCall)));
    tick(0.1f);
    // A second tick shows that the finished action is not called again.
    tick(0.1f);
    EXPECT_EQ(pListener->calls, 1);

    // In the middle of a 1 s + 1 s sequence: called when t reaches 0.5, once.
    pListener->calls = 0;
    pNode->runAction(ZEMSequence::create(ZEMDelayTime::create(1),
                                         ZEMCallFunc::create(pListener, callfunc_selector(Listener::onCall)),
                                         ZEMDelayTime::create(1), nullptr));
    // The sequence lasts 2 s, so t is half the elapsed seconds: 0, 0.25, 0.495, then 0.505, where
    // the call happens. The last two frames reach 1.51 s and 2.01 s without another call, and the
    // end of the sequence leaves nothing running.
    const struct
    {
        float dt;
        int calls;
    } frames[] = {{0, 0}, {0.5f, 0}, {0.49f, 0}, {0.02f, 1}, {0.5f, 1}, {0.5f, 1}};
    for (const auto& f : frames)
    {
        tick(f.dt);
        EXPECT_EQ(pListener->calls, f.calls);
    }
    EXPECT_EQ(running(pNode), 0u);
    endFrame();
}

TEST_F(ActionTest, CallFuncFormsPassNodeDataAndObject)
{
    Listener* pListener = Listener::create();
    CCNode* pNode = makeNode();
    int payload = 7;
    CCObject* pThing = Listener::create();

    pNode->runAction(
        ZEMSequence::create(ZEMCallFuncN::create(pListener, callfuncN_selector(Listener::onNode)),
                            ZEMCallFuncND::create(pListener, callfuncND_selector(Listener::onNodeData), &payload),
                            ZEMCallFuncO::create(pListener, callfuncO_selector(Listener::onObject), pThing), nullptr));
    // ((N, ND), O) of instants: the inner pair acts at the first step, O at the second.
    tick(0);
    EXPECT_EQ(pListener->objects.size(), 0u);
    tick(0.1f);
    ASSERT_EQ(pListener->nodes.size(), 2u);
    EXPECT_EQ(pListener->nodes[0], pNode); // the sequence's target
    EXPECT_EQ(pListener->nodes[1], pNode);
    ASSERT_EQ(pListener->data.size(), 1u);
    // The address itself is passed through, so payload has to outlive the ticks.
    EXPECT_EQ(pListener->data[0], &payload);
    ASSERT_EQ(pListener->objects.size(), 1u);
    EXPECT_EQ(pListener->objects[0], pThing);
    endFrame();
}

TEST_F(ActionTest, CallFuncRetainsTargetAndObjectAndCopiesShareThem)
{
    // Made with new so that no pool reference blurs the counts below.
    Listener* pListener = new Listener(); // one reference, ours
    CCObject* pThing = new Listener();
    {
        ZEMCallFuncO* pAction = ZEMCallFuncO::create(pListener, callfuncO_selector(Listener::onObject), pThing);
        // One reference is the test's, the other the action's; the copy made next adds a third to
        // both objects.
        EXPECT_EQ(pListener->retainCount(), 2u);
        EXPECT_EQ(pThing->retainCount(), 2u);

        CCObject* pCopy = pAction->copy();
        EXPECT_EQ(pListener->retainCount(), 3u);
        EXPECT_EQ(pThing->retainCount(), 3u);
        EXPECT_EQ(pCopy->retainCount(), 1u) << "a copy is owned by the caller, not autoreleased";

        // The copy calls the same function on the same object.
        CCNode* pNode = makeNode();
        pNode->runAction(static_cast<CCAction*>(pCopy));
        // After runAction the manager holds the copy too. Giving up the test's reference lets the
        // copy go as soon as it is done, which is why the listener is back at 2 further down.
        pCopy->release();
        tick(0);
        EXPECT_EQ(pListener->objects.size(), 1u);
        EXPECT_EQ(running(pNode), 0u);

        // Same object again: nothing changes; another one: retained, old released.
        pAction->setTargetCallback(pListener);
        EXPECT_EQ(pListener->retainCount(), 2u);
        Listener* pOther = new Listener();
        pAction->setTargetCallback(pOther);
        // The test and the action hold the new target, and the listener is left with the test's
        // reference alone.
        EXPECT_EQ(pOther->retainCount(), 2u);
        EXPECT_EQ(pListener->retainCount(), 1u);
        // From here pAction keeps pOther alive and releases it when the pool is drained.
        pOther->release();

        ZEMCallFuncND::create(pListener, callfuncND_selector(Listener::onNodeData), pThing);
        // The two references are the test's and that of pAction, which does own its object.
        EXPECT_EQ(pThing->retainCount(), 2u) << "the data pointer is not owned";
        // Drops both pooled actions, so each object should return to the test's single reference.
        endFrame();
    }
    EXPECT_EQ(pListener->retainCount(), 1u);
    EXPECT_EQ(pThing->retainCount(), 1u);
    pListener->release();
    pThing->release();
}

TEST_F(ActionTest, CallFuncScriptHandlerIsRunCopiedAndRemoved)
{
    CCTestScriptEngine engine;
    // The engine is in place for this scope, so handlers are run, duplicated and removed through
    // it and can be read back from its lists.
    CCScopedScriptEngine installed(&engine);
    CCNode* pNode = makeNode();

    ZEMCallFunc* pPlain = ZEMCallFunc::create(5);
    ZEMCallFuncN* pWithNode = ZEMCallFuncN::create(6);
    EXPECT_EQ(pPlain->getScriptHandler(), 5);
    pNode->runAction(pPlain);
    pNode->runAction(pWithNode);
    tick(0);
    ASSERT_EQ(engine.events.size(), 2u);
    EXPECT_EQ(engine.events[0].action, pPlain);
    // The plain form reports no target, while the node form passes the node it runs on.
    EXPECT_EQ(engine.events[0].target, nullptr);
    EXPECT_EQ(engine.events[1].action, pWithNode);
    EXPECT_EQ(engine.events[1].target, pNode);

    ZEMCallFunc* pCopy = static_cast<ZEMCallFunc*>(ZEMCallFunc::create(9)->copy());
    ASSERT_EQ(engine.reallocated.size(), 1u);
    EXPECT_EQ(engine.reallocated[0], 9);
    // The engine was given handler 9 and answered with 1000; the copy keeps that new number, so
    // original and copy each have one of their own to remove.
    EXPECT_EQ(pCopy->getScriptHandler(), 1000);
    pCopy->release();

    // A negative handler is not duplicated: the copy has none.
    ZEMCallFunc* pNegativeCopy = static_cast<ZEMCallFunc*>(ZEMCallFunc::create(-3)->copy());
    EXPECT_EQ(pNegativeCopy->getScriptHandler(), 0);
    pNegativeCopy->release();

    endFrame();
    // Every handler held is removed when its action goes.
    std::vector<int> removed = engine.removed;
    // Sorted because the order of removal is not under test: 1000 went when pCopy was released,
    // others only with the pool. The negative copy's 0 is absent, as it stands for no handler.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<int>{-3, 5, 6, 9, 1000}));
}

TEST_F(ActionTest, CallBackMayRemoveItsOwnNodeMidSequence)
{
    CCNode* pParent = makeNode();
    // Not made with makeNode, which would retain the child and keep it alive after its removal.
    CCNode* pChild = CCNode::create();
    pChild->setActionManager(m_pManager);
    pParent->addChild(pChild);
    pChild->onEnter();
    endFrame(); // from now on the parent holds the only reference
    ASSERT_EQ(pChild->retainCount(), 1u);
    // Created after the drain above, which would otherwise have destroyed it.
    Listener* pListener = Listener::create();

    pChild->runAction(ZEMSequence::create(ZEMMoveBy::create(0.5f, CCPoint(10, 0)),
                                          ZEMCallFuncN::create(pListener, callfuncN_selector(Listener::onRemoveNode)),
                                          ZEMMoveBy::create(0.5f, CCPoint(10, 0)), nullptr));
    // The call-back sits at 0.5 s. The counted time is 0, 0.3 and then 0.6 s, so the third tick
    // crosses it.
    tick(0);
    tick(0.3f);
    tick(0.3f); // the call-back runs and the node goes
    // Only the number of entries is checked, since the recorded node may already be destroyed.
    EXPECT_EQ(pListener->nodes.size(), 1u);
    EXPECT_EQ(pParent->getChildrenCount(), 0u);
    // These ticks would carry the second move to its end; they show that the manager carries on
    // after an action lost its node in mid-step.
    tick(0.3f);
    tick(0.3f);
    endFrame();
}

TEST_F(ActionTest, TypeInfoClassesShareOneIdentifier)
{
    Listener* pListener = Listener::create();
    ZEMCallFuncN* pN = ZEMCallFuncN::create(pListener, callfuncN_selector(Listener::onNode));
    ZEMCallFuncND* pND = ZEMCallFuncND::create(pListener, callfuncND_selector(Listener::onNodeData), nullptr);
    ZEMCallFuncO* pO = ZEMCallFuncO::create(pListener, callfuncO_selector(Listener::onObject), nullptr);
    const long id = pN->getClassTypeInfo();
    EXPECT_EQ(pND->getClassTypeInfo(), id);
    EXPECT_EQ(pO->getClassTypeInfo(), id);
    // The shared number is the hash of the base class's type name, so it cannot tell the three
    // forms apart. It is computed here because typeid names differ between compilers.
    EXPECT_EQ(id, static_cast<long>(getHashCodeByString(typeid(ZEMCallFunc).name())));
    endFrame();
}

TEST_F(ActionTest, CallFuncWithoutObjectIsRefusedQuietly)
{
    CCNode* pNode = makeNode();
    pNode->runAction(ZEMCallFunc::create(nullptr, callfunc_selector(Listener::onCall)));
    pNode->runAction(ZEMCallFuncN::create(nullptr, callfuncN_selector(Listener::onNode)));
    tick(0);
    // The outcome is what counts: after one tick neither form has left an action on the node.
    EXPECT_EQ(running(pNode), 0u);
    endFrame();
}
