/*
 * Checks in what order the action manager starts, steps, finishes and frees an action. A probe
 * action writes the calls it receives into a string log and counts its living instances, so a test
 * can compare the exact sequence and notice a leak. Tests attach probes to nodes, move time on
 * with stepFrame and then read the log. Hooks inside a step remove or add actions in the middle of
 * a tick, and the last test holds the engine's own move action to the same timing.
 */
#include "EngineFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// An action that logs the manager's calls and can run a hook inside its step.
struct Probe : CCFiniteTimeAction
{
    // Not owned. The destructor still writes here, so the log must outlive the probe.
    std::vector<std::string>* log;
    // Steps after which isDone answers true: 0 is done as soon as it is asked, a negative value
    // runs until the action is removed.
    int doneAfterSteps;
    int steps = 0;
    std::function<void()> onStep;
    // Shared by all tests in this file, so a probe leaked by one of them would upset the counts of
    // a later one.
    static int live;

    Probe(std::vector<std::string>* l, int doneAfter) : log(l), doneAfterSteps(doneAfter) { ++live; }
    ~Probe() override
    {
        --live;
        log->push_back("freed");
    }
    static Probe* make(std::vector<std::string>* l, int doneAfter)
    {
        Probe* p = new Probe(l, doneAfter);
        p->autorelease();
        return p;
    }
    void startWithTarget(CCNode* target) override
    {
        CCFiniteTimeAction::startWithTarget(target);
        log->push_back("start");
    }
    void step(float dt) override
    {
        ++steps;
        // std::to_string gives six decimals: 0.5 becomes 0.500000, and the first four characters
        // leave 0.50.
        log->push_back("step " + std::to_string(dt).substr(0, 4));
        if (onStep)
            onStep();
    }
    bool isDone() override
    {
        log->push_back("isDone");
        return doneAfterSteps >= 0 && steps >= doneAfterSteps;
    }
    void stop() override
    {
        log->push_back("stop");
        CCFiniteTimeAction::stop();
    }
};
int Probe::live = 0;
} // namespace

class ActionManagerTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = CCScene::create();
        run(scene);
        // The scene already runs when the node joins it, so the node is on stage at once and its
        // actions are not paused.
        node = CCNode::create();
        scene->addChild(node);
    }
    std::vector<std::string> log;
    CCScene* scene = nullptr;
    CCNode* node = nullptr;
};

TEST_F(ActionManagerTest, StartsAtOnceThenStepsEachTickAndStopsAndFreesWhenDone)
{
    node->runAction(Probe::make(&log, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    director->stepFrame(0.5f);
    director->stepFrame(0.25f);
    // The probe finished on its second step, so this third frame must add nothing to the log.
    director->stepFrame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "step 0.50", "isDone", "step 0.25", "isDone", "stop", "freed"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, AnActionDoneBeforeItsFirstStepIsStillSteppedOnce)
{
    // isDone is asked only after a step, so even a threshold of 0 logs one step.
    node->runAction(Probe::make(&log, 0));
    director->stepFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "step 0.10", "isDone", "stop", "freed"}));
}

TEST_F(ActionManagerTest, RemovalDuringAStepIsSafe)
{
    struct Case
    {
        const char* what;
        std::function<void(CCNode*, Probe*)> during;
        int liveAfter; // probes still running after the frame
    } cases[] = {
        {"the node removed with clean-up", [](CCNode* n, Probe*) { n->removeFromParentAndCleanup(true); }, 0},
        {"all of the node's actions stopped", [](CCNode* n, Probe*) { n->stopAllActions(); }, 0},
        {"the action stopping itself", [](CCNode* n, Probe* p) { n->stopAction(p); }, 1},
    };
    for (const Case& c : cases)
    {
        CCNode* n = CCNode::create();
        // The first case takes the node from its parent inside the step, and the code below still
        // uses it.
        n->retain();
        scene->addChild(n);
        std::vector<std::string> l;
        Probe* first = Probe::make(&l, -1);
        Probe* second = Probe::make(&l, -1);
        first->onStep = [&c, n, first] { c.during(n, first); };
        n->runAction(first);
        n->runAction(second);
        director->stepFrame(0.1f);
        // The removed actions are dropped without their stop and freed with the frame.
        EXPECT_EQ(Probe::live, c.liveAfter) << c.what;
        for (const std::string& entry : l)
            EXPECT_NE(entry, "stop") << c.what;
        // Two of the cases leave the node on stage; removing it here also drops a probe that is
        // still running.
        if (n->getParent())
            n->removeFromParentAndCleanup(true);
        n->release();
        // Frees the last probe while the local log its destructor writes to still exists.
        director->stepFrame(0.1f);
        EXPECT_EQ(Probe::live, 0) << c.what;
    }
}

TEST_F(ActionManagerTest, AnActionRunFromInsideAStepWaitsForTheNextTick)
{
    std::vector<std::string> other;
    Probe* outer = Probe::make(&log, 1);
    CCNode* second = CCNode::create();
    scene->addChild(second);
    outer->onStep = [&] { second->runAction(Probe::make(&other, 1)); };
    node->runAction(outer);
    director->stepFrame(0.1f);
    // The nested action starts at once, inside the outer step, but gets no step from the tick
    // already under way.
    EXPECT_EQ(other, (std::vector<std::string>{"start"}));
    director->stepFrame(0.2f);
    EXPECT_EQ(other, (std::vector<std::string>{"start", "step 0.20", "isDone", "stop", "freed"}));
}

TEST_F(ActionManagerTest, ActionsArePausedOffStageAndEndOnCleanup)
{
    CCNode* off = CCNode::create();
    // The node has no parent yet, so this reference alone keeps it past the next frame.
    off->retain();
    off->runAction(Probe::make(&log, -1));
    director->stepFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    scene->addChild(off);
    director->stepFrame(0.1f);
    // The three entries are start, step and isDone: the frame spent off stage added nothing.
    EXPECT_EQ(log.size(), 3u);
    off->removeFromParentAndCleanup(true);
    director->stepFrame(0.1f);
    EXPECT_EQ(log.back(), "freed");
    EXPECT_EQ(Probe::live, 0);
    off->release();
}

TEST_F(ActionManagerTest, EngineIntervalAndInstantActionsFollowTheSameContract)
{
    CCNode* n = CCNode::create();
    scene->addChild(n);
    n->runAction(CCMoveBy::create(1.0f, CCPoint(100, 0)));
    director->stepFrame(0.5f); // the first step counts no time
    EXPECT_FLOAT_EQ(n->getPosition().x, 0);
    director->stepFrame(0.5f);
    EXPECT_FLOAT_EQ(n->getPosition().x, 50);
    director->stepFrame(0.5f);
    EXPECT_FLOAT_EQ(n->getPosition().x, 100);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    CCActionInstant instant;
    EXPECT_TRUE(instant.isDone());
    CCActionInterval* zero = CCActionInterval::create(0);
    // A duration of 0 is replaced by a positive one, so elapsed time can be divided by it.
    EXPECT_GT(zero->getDuration(), 0.0f);
    CCFiniteTimeAction* base = new CCFiniteTimeAction();
    EXPECT_EQ(base->getDuration(), 0.0f);
    EXPECT_EQ(base->reverse(), nullptr);
    base->release();
}
