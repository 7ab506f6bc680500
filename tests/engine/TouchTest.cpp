/*
 * Feeds pointer, mouse and text input into the engine and compares the exact order of the
 * callbacks that come out. Handlers append strings such as "menu.began" to the vector behind
 * g_touchLog, which the fixture points at its own log while a test runs. Tests of ordering,
 * claiming and swallowing use the fixture's private dispatcher; those that need a view or a
 * running scene use the director's, and must take their own delegates out of it again. The last
 * test leaves touches aside and follows typed text to the attached input delegate.
 */
#include "EngineFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// Set only between SetUp and TearDown. Handlers write through it unchecked, so none may be called
// outside that span.
std::vector<std::string>* g_touchLog = nullptr;

// Answers every touch with the current value of claims, which is read at each press, so a test can
// change the answer between two touches.
struct Handler : CCObject, CCTouchDelegate
{
    std::string name;
    bool claims;
    // Runs inside the dispatch, after the handler has logged itself and before it returns its
    // answer.
    std::function<void()> onBegan;
    Handler(const std::string& n, bool c) : name(n), claims(c) {}
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        g_touchLog->push_back(name + ".began");
        if (onBegan)
            onBegan();
        return claims;
    }
    void ccTouchMoved(CCTouch*, CCEvent*) override { g_touchLog->push_back(name + ".moved"); }
    void ccTouchEnded(CCTouch*, CCEvent*) override { g_touchLog->push_back(name + ".ended"); }
    // Logs the size of the set, so one pressed touch reads "all-began 1". The set forms of moved
    // and ended are not overridden and leave no entry.
    void ccTouchesBegan(CCSet* s, CCEvent*) override
    {
        g_touchLog->push_back(name + ".all-began " + std::to_string(s->count()));
    }
};
} // namespace

class TouchTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        g_touchLog = &log;
        dispatcher = new CCTouchDispatcher();
        dispatcher->init();
    }
    void TearDown() override
    {
        // The dispatcher goes while the fixture still holds its reference to each handler, so the
        // delegates it lets go of are still alive.
        dispatcher->release();
        for (Handler* h : handlers)
            h->release();
        g_touchLog = nullptr;
        EngineTest::TearDown();
    }
    // The reference from new stays with the fixture until TearDown. Tests can therefore pass
    // handlers around and remove them from a dispatcher without destroying them.
    Handler* handler(const std::string& name, bool claims)
    {
        handlers.push_back(new Handler(name, claims));
        return handlers.back();
    }
    void click()
    {
        dispatcher->pointerDown(CCPoint(10, 10));
        dispatcher->pointerMove(CCPoint(12, 10));
        dispatcher->pointerUp(CCPoint(12, 10));
    }
    std::vector<std::string> log;
    std::vector<Handler*> handlers;
    CCTouchDispatcher* dispatcher = nullptr;
};

TEST_F(TouchTest, LowerPriorityFirstAndAtEqualPriorityTheLaterRegistrationFirst)
{
    // Registered as panel, menu, board, late. Board comes first through -9999; menu and panel tie
    // at -128, so the later one, menu, leads. None of them claims, so menu's swallow flag stops
    // nothing and late is still asked.
    dispatcher->addTargetedDelegate(handler("panel", false), -128, false);
    dispatcher->addTargetedDelegate(handler("menu", false), -128, true);
    dispatcher->addTargetedDelegate(handler("board", false), -9999, false);
    dispatcher->addTargetedDelegate(handler("late", false), 0, false);
    dispatcher->pointerDown(CCPoint(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"board.began", "menu.began", "panel.began", "late.began"}));
}

TEST_F(TouchTest, ClaimsGetTheRestOfTheTouchAndSwallowingHidesItFromLaterHandlers)
{
    struct Case
    {
        const char* what;
        bool firstClaims, firstSwallows;
        std::vector<std::string> expected;
    } cases[] = {
        {"claim without swallowing",
         true,
         false,
         {"first.began", "second.began", "first.moved", "second.moved", "first.ended", "second.ended"}},
        {"claim and swallow", true, true, {"first.began", "first.moved", "first.ended"}},
        {"no claim: swallowing has no effect",
         false,
         true,
         {"first.began", "second.began", "second.moved", "second.ended"}},
    };
    for (const Case& c : cases)
    {
        log.clear();
        // Handlers of the previous row stay alive in the fixture, so the dispatcher has to forget
        // them or they would log into this row too.
        dispatcher->removeAllDelegates();
        // "second" is registered before "first", so the expected order can come only from the
        // priorities 0 and -1.
        dispatcher->addTargetedDelegate(handler("second", true), 0, false);
        dispatcher->addTargetedDelegate(handler("first", c.firstClaims), -1, c.firstSwallows);
        click();
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(TouchTest, StandardDelegatesGetOnlyTheTouchesNoTargetedDelegateSwallowed)
{
    dispatcher->addStandardDelegate(handler("layer", false), 0);
    Handler* menu = handler("menu", true);
    dispatcher->addTargetedDelegate(menu, -128, true);
    dispatcher->pointerDown(CCPoint(1, 1));
    dispatcher->pointerUp(CCPoint(1, 1));
    // The first press was claimed and swallowed, so the layer saw nothing of it. With the claim
    // gone the swallow flag no longer counts, and the second press reaches the layer as a set of
    // one touch.
    menu->claims = false;
    dispatcher->pointerDown(CCPoint(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"menu.began", "menu.ended", "menu.began", "layer.all-began 1"}));
}

TEST_F(TouchTest, DelegatesAddedOrRemovedDuringADispatchTakeEffectAfterIt)
{
    Handler* opener = handler("opener", false);
    Handler* added = handler("added", true);
    Handler* removed = handler("removed", false);
    dispatcher->addTargetedDelegate(removed, 0, false);
    dispatcher->addTargetedDelegate(opener, -1, false);
    // Both changes are made in the middle of a dispatch. At -200 "added" would precede the opener,
    // yet it misses this press, while "removed" still receives it.
    opener->onBegan = [&]
    {
        dispatcher->addTargetedDelegate(added, -200, true);
        dispatcher->removeDelegate(removed);
    };
    dispatcher->pointerDown(CCPoint(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"opener.began", "removed.began"}));
    // The function refers to locals of this test, so it is dropped once the first press has used
    // it.
    opener->onBegan = nullptr;
    dispatcher->pointerUp(CCPoint(1, 1));
    log.clear();
    dispatcher->pointerDown(CCPoint(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"added.began"}));
}

TEST_F(TouchTest, MouseReachesTheDispatcherInDesignPointsFromTheBottomLeft)
{
    CCEGLView* view = useView(400, 200);
    // A 400 x 200 window shows 800 x 400 design points, a factor of 2 each way. The mouse at (100,
    // 50) from the top left becomes x 200 and y 400 - 100 = 300.
    view->setDesignResolutionSize(800, 400, kResolutionExactFit);
    struct Where : CCObject, CCTouchDelegate
    {
        CCPoint at;
        bool ccTouchBegan(CCTouch* t, CCEvent*) override
        {
            at = t->getLocation();
            return false;
        }
    } where;
    director->getTouchDispatcher()->addTargetedDelegate(&where, 0, false);
    view->handleMouseMove(5, 5); // no button held: no touch
    EXPECT_EQ(where.at, CCPointZero);
    view->handleMouseDown(100, 50);
    EXPECT_EQ(where.at, CCPoint(200, 300));
    view->handleMouseUp(100, 50);
    // The delegate lives on the stack, so it must leave the director's dispatcher before the test
    // body ends.
    director->getTouchDispatcher()->removeDelegate(&where);
    // convertToGL takes design points and only flips y: 400 - 50 = 350, with no scaling.
    EXPECT_EQ(director->convertToGL(CCPoint(100, 50)), CCPoint(100, 350));
}

TEST_F(TouchTest, LayersRegisterOnStageParentBeforeChildAndLeaveWithTheStage)
{
    useView(100, 100);
    struct Recording : CCLayer
    {
        std::string name;
        void registerWithTouchDispatcher() override
        {
            g_touchLog->push_back(name + ".registered");
            CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
        }
        bool ccTouchBegan(CCTouch*, CCEvent*) override
        {
            g_touchLog->push_back(name + ".began");
            return false;
        }
    };
    auto make = [](const char* n)
    {
        Recording* r = new Recording();
        r->init();
        r->name = n;
        r->autorelease();
        r->setTouchEnabled(true);
        return r;
    };
    Recording* parent = make("parent");
    Recording* child = make("child");
    parent->addChild(child);
    CCScene* scene = CCScene::create();
    scene->addChild(parent);
    run(scene);
    director->getTouchDispatcher()->pointerDown(CCPoint(1, 1));
    director->getTouchDispatcher()->pointerUp(CCPoint(1, 1));
    // Both layers register at -128. The child does so after its parent and is therefore asked
    // first.
    EXPECT_EQ(log, (std::vector<std::string>{"parent.registered", "child.registered", "child.began", "parent.began"}));

    log.clear();
    // Removal drops the parent's reference; this one keeps the child alive until it is added
    // again.
    child->retain();
    child->removeFromParentAndCleanup(true);
    director->getTouchDispatcher()->pointerDown(CCPoint(1, 1));
    director->getTouchDispatcher()->pointerUp(CCPoint(1, 1));
    parent->addChild(child); // registration comes back on re-entry
    director->getTouchDispatcher()->pointerDown(CCPoint(1, 1));
    director->getTouchDispatcher()->pointerUp(CCPoint(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"parent.began", "child.registered", "child.began", "parent.began"}));
    child->release();
}

TEST_F(TouchTest, ThePlainLayerClaimsNothingThroughItsStandardRegistration)
{
    useView(100, 100);
    CCLayer* layer = CCLayer::create();
    layer->setTouchEnabled(true);
    CCScene* scene = CCScene::create();
    scene->addChild(layer);
    run(scene);
    Handler* behind = handler("behind", false);
    // At 100 this handler comes late, and it is still asked: the layer's true from ccTouchBegan,
    // checked below, does not count as a claim under a standard registration.
    director->getTouchDispatcher()->addTargetedDelegate(behind, 100, false);
    director->getTouchDispatcher()->pointerDown(CCPoint(1, 1));
    director->getTouchDispatcher()->pointerUp(CCPoint(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"behind.began"}));
    EXPECT_TRUE(layer->ccTouchBegan(nullptr, nullptr));
    // TearDown releases only the fixture's own dispatcher, so this handler has to be taken out of
    // the director's by hand.
    director->getTouchDispatcher()->removeDelegate(behind);
}

TEST_F(TouchTest, TypedTextReachesOnlyTheAttachedInputDelegate)
{
    struct Field : CCIMEDelegate
    {
        bool willing = true;
        std::string text;
        int deletes = 0;
        bool canAttachWithIME() override { return willing; }
        bool canDetachWithIME() override { return true; }
        // The length is in bytes, not characters.
        void insertText(const char* t, int len) override { text.append(t, static_cast<size_t>(len)); }
        void deleteBackward() override { ++deletes; }
    };
    CCEGLView* view = useView(100, 100);
    Field first, second;
    second.willing = false;
    view->handleTextInput("lost");
    EXPECT_TRUE(first.attachWithIME());
    EXPECT_FALSE(second.attachWithIME());
    view->handleTextInput(u8"你好");
    view->handleBackspace();
    EXPECT_EQ(first.text, std::string(reinterpret_cast<const char*>(u8"你好")));
    EXPECT_EQ(first.deletes, 1);
    EXPECT_TRUE(second.text.empty());
    EXPECT_TRUE(first.detachWithIME());
    view->handleTextInput("after");
    // Still the two Chinese characters at three UTF-8 bytes each: "after" came once the field was
    // detached and was not added.
    EXPECT_EQ(first.text.size(), 6u);
}
