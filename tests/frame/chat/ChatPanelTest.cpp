/*
 * Drives the chat panel as a player would, with clicks on the stepped stage, and reads back its
 * nodes, its open flag and the usage codes the fake kernel recorded. The launcher shows and hides
 * the background, which carries three title buttons and the chosen tab. Tabs are found by tag: the
 * history (8) stays in place and is only hidden, whereas phrases (9) and expressions (10) are
 * built when chosen and dropped for the next. What concerns a seat is passed on to the panel's
 * ChatActions child, which works without the background.
 */
#include "ChatFixture.h"

#include "widgets/ButtonManager.h"

namespace
{

class ChatPanelTest : public ChatTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it opens the stage and draws the pictures the panel needs on
        // creation.
        ChatTest::SetUp();
        chat = makeChat();
        ASSERT_NE(chat, nullptr);
        bg = chat->getBackground();
        ASSERT_NE(bg, nullptr);
        frame();
    }

    // The background's world point at (x, y) of its own space.
    CCPoint onPanel(float x, float y) { return bg->convertToWorldSpace(CCPoint(x, y)); }
    // Button 0 brings the expressions, 1 the phrases and 2 the history. The click lands on the
    // button's place on the screen, so the tests open the panel first.
    void chooseTab(int i) { click(centreOf(chat->getTitleButton(i))); }
    CCNode* tab(int tag) { return bg->getChildByTag(tag); }

    ZEMChat* chat = nullptr;
    ZEMSprite* bg = nullptr;
};

} // namespace

TEST_F(ChatPanelTest, ClosedPanelNodeTree)
{
    EXPECT_EQ(ZEMChat::getInstance(), chat);
    ZEMButton* launcher = chat->getLauncher();
    ASSERT_NE(launcher, nullptr);
    CCNode* launcherMenu = launcher->getParent();
    ASSERT_NE(dynamic_cast<ZEMButtonManager*>(launcherMenu), nullptr);
    EXPECT_EQ(launcherMenu->getParent(), chat);
    EXPECT_EQ(launcherMenu->getZOrder(), 0);
    ExpectPoint(launcherMenu->getPosition(), kWidth / 2.0f, kHeight / 2.0f, "launcher menu");
    // The menu stands at the stage centre (643, 376.5), so (-593, -176.5) inside it comes to (50,
    // 200) on the screen.
    ExpectPoint(launcher->getPosition(), -kWidth / 2.0f + 50, -kHeight / 2.0f + 200, "launcher");
    ExpectPoint(centreOf(launcher), 50, 200, "launcher on screen");

    EXPECT_EQ(bg->getParent(), launcher);
    ExpectPoint(bg->getAnchorPoint(), 0, 0, "background anchor");
    ExpectPoint(bg->getPosition(), 49, 12, "background");
    EXPECT_FALSE(bg->isVisible());
    EXPECT_FALSE(chat->getOpenStatue());

    for (int i = 0; i < 3; ++i)
    {
        ZEMButton* button = chat->getTitleButton(i);
        ASSERT_NE(button, nullptr) << i;
        CCNode* tabMenu = button->getParent();
        EXPECT_NE(dynamic_cast<ZEMButtonManager*>(tabMenu), nullptr) << i;
        EXPECT_EQ(tabMenu->getParent(), bg) << i;
        ExpectPoint(tabMenu->getPosition(), 0, 0, "tab menu");
        ExpectPoint(button->getPosition(), 43, 228 - 80.0f * i, "tab " + std::to_string(i));
        EXPECT_TRUE(button->isEnabled()) << i;
    }

    ZEMChatActions* effects = chat->getChatActions();
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->getParent(), chat);
    // Above the launcher menu at 0, which carries the panel, so seat effects are drawn over an
    // open panel.
    EXPECT_EQ(effects->getZOrder(), 100);
    ExpectPoint(effects->getPosition(), 0, 0, "seat effects");

    ZEMChatRecord* history = dynamic_cast<ZEMChatRecord*>(tab(8));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->getZOrder(), 0);
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(tab(9), nullptr);
    EXPECT_EQ(tab(10), nullptr);
    EXPECT_TRUE(boxes.records().empty());
}

TEST_F(ChatPanelTest, LauncherPopsThePanelInAndClosesItAtOnce)
{
    click(centreOf(chat->getLauncher()));
    EXPECT_TRUE(chat->getOpenStatue());
    const float dt = 0.01f;
    frame(dt); // the action's first tick starts its clock
    EXPECT_FALSE(bg->isVisible());
    frame(dt);
    EXPECT_TRUE(bg->isVisible());
    // The panel appears at 0.85, 0.01 s into the action; it reads 1.05 at 0.11 s and 1.0 at 0.16
    // s, and one more tick ends the action.
    EXPECT_NEAR(bg->getScale(), 0.85f, 1e-4);
    run(0.1f, dt);
    EXPECT_NEAR(bg->getScale(), 1.05f, 1e-3);
    run(0.05f, dt);
    EXPECT_NEAR(bg->getScale(), 1.0f, 1e-4);
    frame(dt);
    EXPECT_EQ(bg->numberOfRunningActions(), 0u);

    // Closing mid pop-in stops it and hides at once.
    click(centreOf(chat->getLauncher()));
    EXPECT_FALSE(chat->getOpenStatue());
    EXPECT_FALSE(bg->isVisible());
    click(centreOf(chat->getLauncher()));
    frame(dt);
    frame(dt);
    click(centreOf(chat->getLauncher()));
    EXPECT_FALSE(bg->isVisible());
    EXPECT_EQ(bg->numberOfRunningActions(), 0u);
    // The pop-in itself makes the panel visible a tick after its clock starts, so one left running
    // would bring the closed panel back here.
    run(0.2f, dt);
    EXPECT_FALSE(bg->isVisible());
}

TEST_F(ChatPanelTest, TapOutsideClosesUnlessItBeganInsideAndMoved)
{
    const CCPoint inside = onPanel(200, 150);
    const CCPoint edge = onPanel(410, 290);
    const CCPoint outside(900, 600);
    struct Case
    {
        const char* what;
        CCPoint down, via, up;
        bool bMove, bOpenAfter;
    } cases[] = {
        {"tap outside", outside, outside, outside, false, false},
        {"tap inside", inside, inside, inside, false, true},
        {"tap on the far corner", edge, edge, edge, false, true},
        {"drag from inside to outside", inside, onPanel(300, 100), outside, true, true},
        {"press inside, release outside", inside, inside, outside, false, false},
        {"drag from outside to inside", outside, onPanel(100, 100), inside, true, true},
        {"drag on the table", outside, CCPoint(1000, 500), outside, true, false},
    };
    // The release point decides: outside closes, inside (the far corner included) does not. The
    // one exception is a press that began inside and moved, which keeps the panel open even when
    // released on the table. A press inside let go outside without a move still closes it.
    for (const Case& c : cases)
    {
        // After a row that left the panel open, another launcher click would close it.
        if (!chat->getOpenStatue())
            open(chat);
        ASSERT_TRUE(chat->getOpenStatue()) << c.what;
        press(c.down);
        if (c.bMove)
            moveTo(c.via);
        release(c.up);
        EXPECT_EQ(chat->getOpenStatue(), c.bOpenAfter) << c.what;
        EXPECT_EQ(bg->isVisible(), c.bOpenAfter) << c.what;
    }
}

TEST_F(ChatPanelTest, SeatPointsChooseTheExpressionTabSwitchedOffUntilOpened)
{
    // Giving seat points also chooses the expression tab, while the panel itself stays closed. The
    // tab exists from then on but is switched off.
    for (int s = 0; s < 6; ++s)
        chat->initPlayerPosition(s, CCPoint(100.0f * s, 300));
    ExpectPoint(chat->getChatActions()->getExpressionSprite(5)->getPosition(), 630, 310);
    EXPECT_FALSE(chat->getOpenStatue());
    EXPECT_FALSE(bg->isVisible());
    EXPECT_FALSE(chat->getTitleButton(0)->isEnabled());
    EXPECT_TRUE(chat->getTitleButton(1)->isEnabled());
    EXPECT_FALSE(tab(8)->isVisible());
    ZEMExpression* expressions = dynamic_cast<ZEMExpression*>(tab(10));
    ASSERT_NE(expressions, nullptr);
    EXPECT_FALSE(expressions->isCheck());

    open(chat);
    EXPECT_EQ(tab(10), expressions);
    EXPECT_TRUE(expressions->isCheck());
    // A click on the table closes the panel and switches its tab off with it.
    click(CCPoint(1000, 100));
    EXPECT_FALSE(expressions->isCheck());

    chat->setQuickChatDir(2, 1);
    ExpectPoint(chat->getChatActions()->getQuickChatBubble(2)->getPosition(), 140, 360);
}

TEST_F(ChatPanelTest, TabsReplaceEachOtherAndTheHistoryKeepsItsRecords)
{
    char name[] = "Ann", text[] = "Hello";
    chat->addRecord(name, text);
    open(chat);

    chooseTab(0);
    ZEMExpression* firstExpressions = dynamic_cast<ZEMExpression*>(tab(10));
    ASSERT_NE(firstExpressions, nullptr);
    // Without this reference the dropped tab could be freed, and its parent and switch could not
    // be read afterwards. It also keeps the address taken, so the later comparison proves that a
    // new tab was built.
    firstExpressions->retain();
    EXPECT_TRUE(firstExpressions->isCheck());
    EXPECT_FALSE(tab(8)->isVisible());
    // A chosen tab's button is disabled and does not rebuild it.
    chooseTab(0);
    EXPECT_EQ(tab(10), firstExpressions);

    chooseTab(1);
    EXPECT_EQ(firstExpressions->getParent(), nullptr);
    EXPECT_FALSE(firstExpressions->isCheck());
    EXPECT_EQ(tab(10), nullptr);
    ZEMQuick* quick = dynamic_cast<ZEMQuick*>(tab(9));
    ASSERT_NE(quick, nullptr);
    quick->retain();
    EXPECT_TRUE(quick->isCheck());
    EXPECT_FALSE(chat->getTitleButton(1)->isEnabled());
    EXPECT_TRUE(chat->getTitleButton(0)->isEnabled());

    chooseTab(0);
    EXPECT_EQ(quick->getParent(), nullptr);
    EXPECT_EQ(tab(9), nullptr);
    ASSERT_NE(tab(10), nullptr);
    EXPECT_NE(tab(10), firstExpressions);

    ZEMChatRecord* history = dynamic_cast<ZEMChatRecord*>(tab(8));
    ASSERT_NE(history, nullptr);
    char second[] = "again";
    chat->addRecord(name, second); // while hidden
    // Opening on the history, choosing the other two tabs and adding records send no usage code.
    EXPECT_TRUE(usageRecords().empty());
    chooseTab(2);
    EXPECT_EQ(tab(8), history);
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(tab(9), nullptr);
    EXPECT_EQ(tab(10), nullptr);
    EXPECT_EQ(history->numberOfCellsInTableView(history->getTableView()), 2u);
    chooseTab(1);
    EXPECT_FALSE(history->isVisible());
    chooseTab(2);
    // Code 59 goes out each time the history button is chosen, twice so far.
    EXPECT_EQ(usageRecords(), (std::vector<int>{59, 59}));

    // Closing and opening shows the chosen tab again; nothing else changes.
    click(centreOf(chat->getLauncher()));
    open(chat);
    EXPECT_TRUE(history->isVisible());
    EXPECT_FALSE(chat->getTitleButton(2)->isEnabled());

    firstExpressions->release();
    quick->release();
}

TEST_F(ChatPanelTest, ShownExpressionsAndPhrasesAreReportedWhoeverSentThem)
{
    chat->initPlayerPosition(1, CCPoint(300, 300));
    chat->showExpression(2, 1);
    chat->showQuickChat(3, 1);
    chat->showQuickChat(0, 2);
    // Each call sends one code, 57 for an expression and 58 for a phrase, in call order. The code
    // carries neither id nor seat: phrase 3 at seat 1 and phrase 0 at seat 2 both give 58.
    EXPECT_EQ(usageRecords(), (std::vector<int>{57, 58, 58}));
    EXPECT_TRUE(chat->getChatActions()->getExpressionSprite(1)->isVisible());
    EXPECT_TRUE(chat->getChatActions()->getQuickChatBubble(1)->isVisible());
}

TEST_F(ChatPanelTest, LauncherOffLeavesOutsideTapsAndTabsWorking)
{
    chat->SetMouseEnable(false);
    click(centreOf(chat->getLauncher()));
    EXPECT_FALSE(chat->getOpenStatue());

    chat->SetMouseEnable(true);
    open(chat);
    chat->SetMouseEnable(false);
    // Switching the launcher off covers that button alone: the title buttons still answer, and so
    // does the check for taps outside.
    chooseTab(1);
    EXPECT_NE(tab(9), nullptr);
    click(centreOf(chat->getLauncher())); // ignored, and outside the panel
    EXPECT_FALSE(chat->getOpenStatue());
}

using ChatPanelPictureTest = ChatTest;

// This uses the plain ChatTest, because the SetUp of ChatPanelTest would make the panel before its
// picture could be removed.
TEST_F(ChatPanelPictureTest, MissingPanelPictureLeavesTheLauncherInertAndTheSeatsWorking)
{
    std::filesystem::remove("GameCommon/Chat/bg.png");
    ZEMChat* bare = makeChat();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(ZEMChat::getInstance(), bare);
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, std::string("系统找不到指定文件：GameCommon/Chat/bg.png"));
    EXPECT_EQ(bare->getBackground(), nullptr);
    EXPECT_EQ(bare->getTitleButton(0), nullptr);

    frame();
    // None of the calls up to the open check may open the panel or fail for want of a background.
    click(centreOf(bare->getLauncher()));
    bare->initPlayerPosition(1, CCPoint(300, 300));
    bare->hideMainControl();
    char name[] = "Ann", text[] = "Hello";
    bare->addRecord(name, text);
    EXPECT_FALSE(bare->getOpenStatue());
    bare->showQuickChat(1, 1);
    EXPECT_TRUE(bare->getChatActions()->getQuickChatBubble(1)->isVisible());
}
