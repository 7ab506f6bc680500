/*
 * Checks how the director sizes its window and stacks scenes, and above all how it decides what a
 * close request does. Requests are raised on the engine's director and take effect when the
 * ZEMDirector is next updated, either called directly or through a layer on stage. The outcome is
 * read from three places: messages the fake kernel recorded, recorded message boxes, and the
 * dialog's list of hook calls. The directors, the kernel slot and the question handler are shared
 * by the whole process, so state outlives a test unless it is put back, and the order of the tests
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeKernel.h"
#include "../support/TestFrameDlg.h"
#include "engine/Engine.h"
#include "frame/ClientKernelSink.h"
#include "widgets/Director.h"
#include "widgets/Layer.h"

namespace
{

// Global because the close question handler is a plain function without a context argument; the
// fixture's SetUp empties it before each test.
std::vector<std::string> g_questions;
void recordQuestion(const char* text)
{
    g_questions.push_back(text);
}

// Overrides the screen size the view reports for one scope. The destructor drops the override,
// also when an assertion returns early, so no later test is sized against it.
struct Screen
{
    Screen(int w, int h) { CCEGLView::setScreenSize(w, h); }
    ~Screen() { CCEGLView::clearScreenSize(); }
};

} // namespace

// Each design size gains 6 in width and 33 in height for the skin, so 1280 x 720 asks for 1286 x
// 753. The cases pin when that is cut down: a 1024 x 768 screen gives 1024 x 713, yet a 1280 wide
// screen keeps the full 1286, and 806 x 733 stays whole on a screen 720 high.
TEST(Director, WindowIsSizedToFitTheScreen)
{
    struct Case
    {
        int w, h, screenW, screenH;
        float frameW, frameH;
    } cases[] = {
        {1280, 720, 1920, 1080, 1286, 753}, {1280, 720, 1024, 768, 1024, 713}, {1280, 720, 1000, 800, 800, 545},
        {1280, 720, 1280, 1024, 1286, 753}, {800, 700, 1600, 720, 806, 733},
    };
    for (const Case& c : cases)
    {
        Screen screen(c.screenW, c.screenH);
        ZEMDirector* pDirector = ZEMDirector::getInstance();
        EXPECT_TRUE(pDirector->init(c.w, c.h, "table"));
        CCEGLView* pView = CCEGLView::sharedOpenGLView();
        EXPECT_FLOAT_EQ(pView->getFrameSize().width, c.frameW) << c.screenW << "x" << c.screenH;
        EXPECT_FLOAT_EQ(pView->getFrameSize().height, c.frameH) << c.screenW << "x" << c.screenH;
        // The design size is unaffected by the shrinking: with a frame of 800 x 545 the director
        // still reports 1286 x 753, and 1280 x 720 for the client area.
        EXPECT_FLOAT_EQ(pDirector->getScreenSize().x, float(c.w + 6));
        EXPECT_FLOAT_EQ(pDirector->getScreenSize().y, float(c.h + 33));
        EXPECT_FLOAT_EQ(pDirector->getClientRectSize().x, float(c.w));
        EXPECT_FLOAT_EQ(pDirector->getClientRectSize().y, float(c.h));
    }
    CCEGLView* pView = CCEGLView::sharedOpenGLView();
    EXPECT_TRUE(pView->isPopupStyle());
    EXPECT_EQ(pView->getResolutionPolicy(), kResolutionExactFit);
    EXPECT_FLOAT_EQ(pView->getClearColor().r, 1.0f);
    EXPECT_FLOAT_EQ(pView->getClearColor().b, 1.0f);
    EXPECT_STREQ(pView->getViewName(), "table");
}

// The 1000 x 800 screen gives an 800 x 545 frame, so the factors are 1286 / 800 = 1.6075 across
// and 753 / 545 = 1.3817 down. They differ because the shrunken frame does not keep the design's
// proportions, which is what makes max and min distinguishable here.
TEST(Director, ScaleFactorsDivideDesignByFrame)
{
    Screen screen(1000, 800);
    ZEMDirector* pDirector = ZEMDirector::getInstance();
    pDirector->init(1280, 720, "table");
    EXPECT_FLOAT_EQ(pDirector->getFactorScaleX(), 1286.0f / 800.0f);
    EXPECT_NEAR(pDirector->getFactorScaleY(), 1.3817f, 1e-4);
    EXPECT_FLOAT_EQ(pDirector->getFactorScaleMax(), 1286.0f / 800.0f);
    EXPECT_NEAR(pDirector->getFactorScaleMin(), 1.3817f, 1e-4);

    // The design's own size, so both ratios become 1.
    pDirector->setScreenSize(1286, 753);
    EXPECT_FLOAT_EQ(pDirector->getFactorScaleMin(), 1.0f);
    EXPECT_FLOAT_EQ(pDirector->getFactorScaleMax(), 1.0f);
}

TEST(Director, ScenesStartOffsetAndUnknownChangesAreIgnored)
{
    ZEMDirector* pDirector = ZEMDirector::getInstance();
    pDirector->setFps(50);
    EXPECT_DOUBLE_EQ(CCDirector::sharedDirector()->getAnimationInterval(), 1.0 / 50);
    ZEMScene* pFirst = ZEMScene::create();
    pDirector->startGame(pFirst);
    EXPECT_FLOAT_EQ(pFirst->getPosition().x, 3);
    EXPECT_FLOAT_EQ(pFirst->getPosition().y, -30);
    // A scene change takes effect on the next frame, so one is stepped before the stack depth is
    // taken as the baseline.
    CCDirector::sharedDirector()->stepFrame(0);
    unsigned int depth = CCDirector::sharedDirector()->getSceneStackSize();
    // 5 and -1 lie just outside the known kinds on either side; neither may push a scene or
    // replace the running one.
    pDirector->changeScene(ZEMScene::create(), 5, 0.5f);
    pDirector->changeScene(ZEMScene::create(), -1, 0.5f);
    CCDirector::sharedDirector()->stepFrame(0);
    EXPECT_EQ(CCDirector::sharedDirector()->getSceneStackSize(), depth);
    EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), pFirst);
    // Every known kind pushes its transition over the scenes shown before.
    for (int kind = enChangeScene_JumpZoom; kind <= enChangeScene_SlideInL; ++kind)
    {
        pDirector->changeScene(ZEMScene::create(), kind, 0.1f);
        CCDirector::sharedDirector()->stepFrame(0);
        // Each turn adds one entry, so the expected depth also relies on the first kind being 0:
        // kind 0 gives depth + 1, kind 1 gives depth + 2. The zero time step keeps the transition
        // from finishing, so it is still the running scene.
        EXPECT_EQ(CCDirector::sharedDirector()->getSceneStackSize(), depth + kind + 1) << "kind " << kind;
        EXPECT_TRUE(CCDirector::sharedDirector()->getRunningScene()->isTransition()) << "kind " << kind;
    }
    EXPECT_EQ(pDirector->addImageToCache("no/such/image.png", false), nullptr);
    EXPECT_TRUE(pDirector->getGameSetTingBgMusic());
    EXPECT_TRUE(pDirector->getGameSetTingPlayerMusic());
}

namespace
{

// The close decision over a fake kernel; exits are seen as the leave message.
class CloseDecisionTest : public ::testing::Test
{
protected:
    FakeKernel kernel;
    TestFrameDlg dlg;
    CCMessageBoxRecorder boxes;

    void SetUp() override
    {
        KernelSlot::put(&kernel);
        // With four chairs, own chair 1 is seen at view seat 2, the seat the decision table fills
        // below.
        kernel.me.wChairID = 1;
        kernel.attribute.wChairCount = 4;
        g_questions.clear();
    }
    void TearDown() override
    {
        // The slot and the handler outlive the fixture, so both are cleared before the fake kernel
        // is destroyed.
        KernelSlot::put(nullptr);
        ZEMDirector::setCloseQuestionHandler(nullptr);
    }

    // True only when an empty 2/3 message was sent and the kernel was closed as well; the message
    // alone does not count as leaving.
    bool left() const
    {
        for (const SentMessage& m : kernel.sent)
            if (m.kind == SentMessage::Socket && m.wMain == 2 && m.wSub == 3 && m.data.empty())
                return kernel.nClosed > 0;
        return false;
    }
};

} // namespace

namespace
{

int g_nPolls = 0;

// A layer that can skip its base class update, to show that the polling of the director lives in
// that base method.
class PollingLayer : public ZEMLayer
{
public:
    bool bCallBase = true;
    static PollingLayer* create(bool bCallBase)
    {
        PollingLayer* p = new PollingLayer();
        p->bCallBase = bCallBase;
        p->init();
        p->autorelease();
        return p;
    }
    void UpdateLyaer(float dt) override
    {
        if (bCallBase)
            ZEMLayer::UpdateLyaer(dt);
    }
};

void countPoll(const char*)
{
    ++g_nPolls;
}

} // namespace

// Runs before any exit of this file: an exit ends the engine director.
TEST_F(CloseDecisionTest, OnlyLayersOnStageThatKeepTheBasePollTheDirector)
{
    kernel.attribute.wRoomKind = 3001;
    ZEMDirector::setCloseQuestionHandler(countPoll);
    ZEMScene* pScene = ZEMScene::create();
    PollingLayer* pOff = PollingLayer::create(true);
    // This layer never gets a parent, so without the retain the autorelease pool would free it
    // during the first frame. It would poll if it were updated, which proves that being off stage
    // is enough to stay silent.
    pOff->retain();
    pScene->addChild(PollingLayer::create(false));
    CCDirector::sharedDirector()->replaceScene(pScene);
    CCDirector::sharedDirector()->stepFrame(0);

    g_nPolls = 0;
    CCDirector::sharedDirector()->requestClose();
    CCDirector::sharedDirector()->stepFrame(1.0f / 60);
    EXPECT_EQ(g_nPolls, 0);

    pScene->addChild(PollingLayer::create(true));
    CCDirector::sharedDirector()->requestClose();
    CCDirector::sharedDirector()->stepFrame(1.0f / 60);
    // Two requests have been made by now, but one polling layer in one frame asks just once.
    EXPECT_EQ(g_nPolls, 1);
    pOff->release();
}

// Looking on or having no record on the chair leaves at once. Otherwise the room kind decides:
// 1012 hands the request to the game's hook with no box, while 3001, 3003, 3008 and 2000 ask, the
// last with a warning about losing points. An unanswered question leaves nothing sent or closed.
TEST_F(CloseDecisionTest, PlayingUserIsAskedFreeUserLeaves)
{
    struct Case
    {
        const char* what;
        bool bUserFree, bHaveRecord;
        WORD wKind;
        bool bLeaves;
        const char* question; // null: no question
        bool bExitHook;
    } cases[] = {
        {"looking on", true, true, 3001, true, nullptr, false},
        {"no record on the chair", false, false, 3001, true, nullptr, false},
        {"playing, kind 3001", false, true, 3001, false, "您确定要退出游戏吗？", false},
        {"playing, kind 3003", false, true, 3003, false, "您确定要退出游戏吗？", false},
        {"playing, kind 3008", false, true, 3008, false, "您确定要退出游戏吗？", false},
        {"playing, kind 1012", false, true, 1012, false, nullptr, true},
        {"playing, kind 2000", false, true, 2000, false, "您正在游戏中，强行退出可能会被扣分，确定要强退吗？", false},
    };
    for (const Case& c : cases)
    {
        // Leaving gives up the kernel, so each case installs it again and resets what the one
        // before recorded.
        KernelSlot::put(&kernel);
        kernel.sent.clear();
        kernel.nClosed = 0;
        kernel.bUserFree = c.bUserFree;
        kernel.bHaveChairUser = c.bHaveRecord;
        kernel.attribute.wRoomKind = c.wKind;
        dlg.calls.clear();
        boxes.clear();
        dlg.SetUserInfo(2, &kernel.me);

        CCDirector::sharedDirector()->requestClose();
        ZEMDirector::getInstance()->update(0);
        EXPECT_EQ(left(), c.bLeaves) << c.what;
        // Leaving empties the seats: their records go with the kernel.
        EXPECT_EQ(dlg.GetUserInfo(2), c.bLeaves ? nullptr : &kernel.me) << c.what;
        if (c.question != nullptr)
        {
            ASSERT_EQ(boxes.records().size(), 1u) << c.what;
            EXPECT_EQ(boxes.records()[0].text, c.question) << c.what;
        }
        else
        {
            EXPECT_TRUE(boxes.records().empty()) << c.what;
        }
        EXPECT_EQ(!dlg.calls.empty() && dlg.calls[0] == "OnExitGameRequest", c.bExitHook) << c.what;
    }
}

TEST_F(CloseDecisionTest, NoCloseRequestNoDecisionAndTheMessageBoxCanAsk)
{
    kernel.attribute.wRoomKind = 3001;
    ZEMDirector::getInstance()->update(0);
    EXPECT_TRUE(kernel.sent.empty());
    // A handler takes the question in place of the engine's message box, hence the empty box
    // record at the end.
    ZEMDirector::setCloseQuestionHandler(recordQuestion);
    CCDirector::sharedDirector()->requestClose();
    ZEMDirector::getInstance()->update(0);
    EXPECT_EQ(g_questions, std::vector<std::string>({"您确定要退出游戏吗？"}));
    EXPECT_TRUE(boxes.records().empty());
}

TEST_F(CloseDecisionTest, ExitAskedInsideTheKernelDispatchReleasesAfterIt)
{
    // A failed table-score result ends the game from inside the dispatch.
    BYTE failed[16] = {5};
    // The result's first byte is 5 and the rest are zero; the non-zero start is what makes it a
    // failure.
    tagSocketCommand command{101, 753};
    EXPECT_TRUE(dlg.sink()->OnEventSocket(command, failed, sizeof(failed)));
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, "SUB_GF_SET_TABLESCORE_RST 消息失败！");
    EXPECT_EQ(boxes.records()[0].title, "");
    EXPECT_TRUE(left());
    // Still held: the dispatch that asked is on the stack.
    EXPECT_EQ(CNetWork::GetInstance()->m_ClientKernelHelper.GetInterface(), &kernel);
    // Leaving has two steps: the leave message and the close happen at once, but the interface is
    // let go only here, when the dispatch has returned. Releasing it earlier would pull the kernel
    // from under its own call.
    ZEMDirector::releasePendingKernel();
    EXPECT_EQ(CNetWork::GetInstance()->m_ClientKernelHelper.GetInterface(), nullptr);
}

// Exiting with an empty slot must neither fail nor reach the fake kernel, which is no longer
// installed.
TEST_F(CloseDecisionTest, ExitWithoutKernelSkipsTheLeaveMessage)
{
    KernelSlot::put(nullptr);
    ZEMDirector::getInstance()->exitGame();
    EXPECT_TRUE(kernel.sent.empty());
    EXPECT_EQ(kernel.nClosed, 0);
}

TEST(Scene, SizeIsTheWindowsOrExactlyTheGivenOne)
{
    ZEMScene* pWindow = ZEMScene::create();
    ZEMScene* pSized = ZEMScene::createWithSize(CCSize(300, 200));
    ASSERT_NE(pWindow, nullptr);
    ASSERT_NE(pSized, nullptr);
    EXPECT_FLOAT_EQ(pWindow->getContentSize().width, CCDirector::sharedDirector()->getWinSize().width);
    EXPECT_FLOAT_EQ(pSized->getContentSize().width, 300);
    EXPECT_FLOAT_EQ(pSized->getContentSize().height, 200);

    ZEMLayer* pLayer = ZEMLayer::create();
    CCLayer* pPlain = CCLayer::create();
    // The layer keeps the engine's default answer to a touch, compared with a plain layer so that
    // the test does not fix the value itself.
    EXPECT_EQ(pLayer->ccTouchBegan(nullptr, nullptr), pPlain->ccTouchBegan(nullptr, nullptr));
}
