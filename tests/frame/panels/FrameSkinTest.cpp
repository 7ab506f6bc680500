/*
 * Checks the window dressing around the table: its layout, the heartbeat, the sound, settings and
 * minimise buttons, dragging by the title bar, and what the close button does. FrameSkinTest
 * builds a whole frame scene and keeps the skin's children by index, so the tests depend on their
 * order. Time moves only when a test runs frames, and results are read from the recorded kernel
 * messages, the tips box, the view and the director. SkinCloseTest reuses that set-up for a table
 * of close cases.
 */
#include "PanelFixture.h"

#include <algorithm>

#include "frame/FrameSkin.h"
#include "frame/GameSetTing.h"
#include "widgets/Button.h"
#include "widgets/ButtonManager.h"
#include "widgets/Font.h"
#include "widgets/Sprite.h"
#include "engine/CCScale9Sprite.h"
#include "widgets/TipsBox.h"

namespace
{
const char* const kDisconnected = "由于网络问题，您已经与服务器断开连接，请重新连接";
} // namespace

class FrameSkinTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        makeFrameScene();
        skin = ZEMFrameSkin::getInstance();
        ASSERT_NE(nullptr, skin);
        // Sorted by z, then by arrival.
        parts = childrenOf(skin);
        ASSERT_EQ(8u, parts.size());
        // Children 0 to 4 are the border sprites, 5 the button menu, 6 the title and 7 the icon.
        // The count is asserted first because the tests index without further checks.
        buttons = childrenOf(parts[5]);
        ASSERT_EQ(5u, buttons.size());
    }

    size_t beats() const { return sentTo(100, 301).size(); }
    // True when the box is open, asks a question and contains the text. Each call also moves the
    // clock on by 0.01 s, which counts towards the heartbeat.
    bool tipsShown(const char* text)
    {
        ZEMTipsBox* pBox = ZEMTipsBox::getInstance();
        // The box lays out its buttons a moment after it is shown.
        frame(0.01f);
        return tipsOpen() && askedYesNo() && labelText(pBox).find(utf8(text)) != std::string::npos;
    }
    static bool tipsOpen()
    {
        ZEMTipsBox* pBox = ZEMTipsBox::getInstance();
        // The box node can be visible while its background is not, so both are needed. The
        // background is looked up only once the box itself is visible.
        return pBox->isVisible() && findIn<CCScale9Sprite>(pBox)->isVisible();
    }
    // Every box the skin shows is a question: the Yes/No pair, not OK.
    static bool askedYesNo()
    {
        std::vector<CCNode*> parts = childrenOf(ZEMTipsBox::getInstance());
        // The count comes first so that the two indexes are valid: child 1 is the OK button and
        // must be hidden, child 2 the Yes/No pair.
        return parts.size() == 3 && !parts[1]->isVisible() && parts[2]->isVisible();
    }
    CCNode* closeButton() { return buttons[0]; }
    CCNode* minButton() { return buttons[1]; }
    CCNode* setButton() { return buttons[2]; }
    CCNode* muteButton() { return buttons[3]; }
    CCNode* musicButton() { return buttons[4]; }

    // Borrowed pointers into the scene, valid as long as the scene lives.
    ZEMFrameSkin* skin = nullptr;
    std::vector<CCNode*> parts;
    std::vector<CCNode*> buttons;
};

TEST_F(FrameSkinTest, BorderTitleAndButtonsDressTheWindow)
{
    struct Piece
    {
        const char* what;
        // 2147483647 is the largest 32-bit int, so these values put the dressing at the very top:
        // sides lowest, then the corners, then title and icon.
        int z;
        // Scaling comes before rotation, so the bottom side's 7.1 along y becomes its width after
        // the turn by -90 degrees.
        float scaleX, scaleY;
        CCPoint anchor, position;
        bool flipX;
        float rotation;
    } pieces[] = {
        {"left side", 2147483644, 1, 4.0f, CCPoint(0.5f, 0.5f), CCPoint(-1, 393), false, 0},
        {"right side", 2147483644, 1, 4.0f, CCPoint(0.5f, 0.5f), CCPoint(1281, 393), true, 0},
        {"bottom side", 2147483644, 1, 7.1f, CCPoint(0.5f, 0.5f), CCPoint(640, 32), false, -90},
        {"top right", 2147483645, 1.7f, 0.5f, CCPoint(1, 1), CCPoint(1342, 783), false, 0},
        {"top left", 2147483646, 1.858f, 0.968f, CCPoint(0, 1), CCPoint(-3, 827), false, 0},
    };
    for (size_t i = 0; i < 5; ++i)
    {
        const Piece& p = pieces[i];
        ZEMSprite* pSprite = dynamic_cast<ZEMSprite*>(parts[i]);
        ASSERT_NE(nullptr, pSprite) << p.what;
        EXPECT_EQ(p.z, pSprite->getZOrder()) << p.what;
        EXPECT_FLOAT_EQ(p.scaleX, pSprite->getScaleX()) << p.what;
        EXPECT_FLOAT_EQ(p.scaleY, pSprite->getScaleY()) << p.what;
        EXPECT_EQ(p.anchor, pSprite->getAnchorPoint()) << p.what;
        EXPECT_EQ(p.position, pSprite->getPosition()) << p.what;
        EXPECT_EQ(p.flipX, pSprite->isFlipX()) << p.what;
        EXPECT_FLOAT_EQ(p.rotation, pSprite->getRotation()) << p.what;
    }

    ZEMButtonManager* pMenu = dynamic_cast<ZEMButtonManager*>(parts[5]);
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(2147483646, pMenu->getZOrder());
    EXPECT_EQ(CCPoint(0, 0), pMenu->getPosition());
    EXPECT_EQ(CCPoint(0, 0), pMenu->getAnchorPoint());
    // The last two share x = 1150: mute and music lie on the same spot and one of them is shown at
    // a time.
    const float x[] = {1264, 1234, 1192, 1150, 1150};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(CCPoint(x[i], SH + 15), buttons[i]->getPosition()) << i;
    EXPECT_TRUE(muteButton()->isVisible());
    EXPECT_FALSE(musicButton()->isVisible());

    ZEMFont* pTitle = dynamic_cast<ZEMFont*>(parts[6]);
    ASSERT_NE(nullptr, pTitle);
    EXPECT_EQ(2147483647, pTitle->getZOrder());
    EXPECT_EQ(CCPoint(0, 0.5f), pTitle->getAnchorPoint());
    EXPECT_EQ(CCPoint(50, SH + 15), pTitle->getPosition());
    EXPECT_STREQ("table", pTitle->getString());
    // A new name must reach the title label that already exists.
    ZEMDirector::getInstance()->setViewName("牌桌");
    EXPECT_EQ(utf8("牌桌"), pTitle->getString());

    ZEMSprite* pIcon = dynamic_cast<ZEMSprite*>(parts[7]);
    ASSERT_NE(nullptr, pIcon);
    EXPECT_EQ(2147483647, pIcon->getZOrder());
    EXPECT_EQ(CCPoint(0, 0), pIcon->getAnchorPoint());
    EXPECT_EQ(CCPoint(11, SH - 3), pIcon->getPosition());
    EXPECT_FLOAT_EQ(30, pIcon->getContentSize().width);
}

TEST_F(FrameSkinTest, HeartbeatStartsAtTenSecondsAndGivesUpAfterSixUnanswered)
{
    // 9.75 and 0.25 are exact in binary, so the two frames add up to exactly ten seconds and the
    // first beat falls on the second one.
    frame(9.75f);
    EXPECT_EQ(0u, beats());
    frame(0.25f);
    EXPECT_EQ(1u, beats());
    EXPECT_TRUE(sentTo(100, 301).front().data.empty());
    // The first beat at 10 s is followed by one a second, which makes six at 15 s. The next second
    // finds six unanswered, sends none and shows the box instead.
    for (size_t n = 2; n <= 6; ++n)
    {
        seconds(1);
        EXPECT_EQ(n, beats());
    }
    EXPECT_FALSE(tipsShown(kDisconnected));

    seconds(1);
    EXPECT_EQ(6u, beats());
    EXPECT_TRUE(tipsShown(kDisconnected));

    // Stopped for good: no beats, even once a frame message arrives again.
    frameMessage(302);
    seconds(10);
    EXPECT_EQ(6u, beats());
}

TEST_F(FrameSkinTest, AnyFrameMessageStartsTheCountAgain)
{
    // Beats at 10, 11, 12, 13 and 14 seconds make five.
    seconds(14);
    ASSERT_EQ(5u, beats());
    // A sub command the frame does not handle is refused, and still counts.
    EXPECT_FALSE(frameMessage(999));

    // With the count back at zero, six more beats fit: 5 + 6 = 11. Without the restart the skin
    // would have stopped at six in all.
    seconds(6);
    EXPECT_EQ(11u, beats());
    EXPECT_FALSE(tipsShown(kDisconnected));
    seconds(1);
    EXPECT_EQ(11u, beats());
    EXPECT_TRUE(tipsShown(kDisconnected));
}

TEST_F(FrameSkinTest, WithoutKernelNoHeartbeatIsSentOrMissed)
{
    KernelSlot::put(nullptr);
    seconds(40);
    EXPECT_EQ(0u, beats());
    EXPECT_FALSE(tipsShown(kDisconnected));

    // A kernel that comes late starts from a count of zero.
    KernelSlot::put(&kernel);
    // The ten seconds have long passed, so the first beat goes out in the first second. All six
    // going out shows that the 40 seconds without a kernel were not counted as unanswered.
    seconds(6);
    EXPECT_EQ(6u, beats());
    EXPECT_FALSE(tipsShown(kDisconnected));
}

TEST_F(FrameSkinTest, SoundButtonSetsBothSettingsAgainstItsOwnFlag)
{
    CGameSetTing* pSetting = CGameSetTing::getInstance();
    // Turned off on the panel: the skin does not follow, so a press turns both off.
    pSetting->setSetting(0, false);

    struct Step
    {
        bool bPressMute, bOn, bMuteShown;
    } steps[] = {
        {true, false, false},
        {false, true, true},
        {true, false, false},
    };
    for (const Step& s : steps)
    {
        frame();
        click(centreOf(s.bPressMute ? muteButton() : musicButton()));
        EXPECT_EQ(s.bOn, pSetting->getSetting(0));
        EXPECT_EQ(s.bOn, pSetting->getSetting(1));
        EXPECT_EQ(s.bOn, ZEMDirector::getInstance()->getGameSetTingBgMusic());
        EXPECT_EQ(s.bMuteShown, muteButton()->isVisible());
        EXPECT_EQ(!s.bMuteShown, musicButton()->isVisible());
    }
}

TEST_F(FrameSkinTest, SettingsAndMinimiseButtonsActOnTheirTargets)
{
    click(centreOf(setButton()));
    EXPECT_TRUE(childrenOf(CGameSetTing::getInstance()).front()->isVisible());
    // Read between the two clicks, so the minimising can only come from the second.
    EXPECT_FALSE(view->isMinimized());
    click(centreOf(minButton()));
    EXPECT_TRUE(view->isMinimized());
}

TEST_F(FrameSkinTest, TitleBarDragMovesTheWindowByTheCursorOffset)
{
    // The title bar's lower edge, y = CH + 3, belongs to it; just below does not.
    view->setCursorScreenPosition(500, 300);
    press(CCPoint(700, 722.5f));
    EXPECT_FALSE(view->hasCapture());
    release(CCPoint(700, 722.5f));

    press(CCPoint(700, 723));
    EXPECT_TRUE(view->hasCapture());
    // The cursor goes from (500, 300) to (530, 280), so the window moves by +30 and -20 to (130,
    // 30). Screen y grows downwards and scene y upwards, which is why the touch below goes up by
    // 20 instead.
    view->setCursorScreenPosition(530, 280);
    moveTo(CCPoint(730, 743));
    int x = 0, y = 0;
    view->getWindowPosition(&x, &y);
    EXPECT_EQ(130, x);
    EXPECT_EQ(30, y);
    release(CCPoint(730, 743));
    EXPECT_FALSE(view->hasCapture());

    // Moves after the end drag nothing.
    view->setCursorScreenPosition(600, 400);
    // This press lies outside the title bar, so the large cursor jump before it must not move the
    // window.
    press(CCPoint(10, 10));
    moveTo(CCPoint(20, 20));
    release(CCPoint(20, 20));
    view->getWindowPosition(&x, &y);
    EXPECT_EQ(130, x);
    EXPECT_EQ(30, y);
}

// One row of the close table: the kernel state before the click and the expected outcome.
struct CloseCase
{
    const char* what;
    bool bKernel, bUserFree, bChairUser;
    WORD wRoomKind;
    // Null: the game exits at once; "hook": the game's exit request.
    const char* question;
};

// Found by googletest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
inline void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.what;
}

class SkinCloseTest : public FrameSkinTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(SkinCloseTest, CloseButtonDecidesByKernelUserAndRoom)
{
    const CloseCase& c = GetParam();
    // Set after SetUp has built the scene and before the click, when the skin reads it.
    kernel.bUserFree = c.bUserFree;
    kernel.bHaveChairUser = c.bChairUser;
    kernel.attribute.wRoomKind = c.wRoomKind;
    if (!c.bKernel)
        KernelSlot::put(nullptr);

    click(centreOf(closeButton()));
    // A std::string compares with "hook" by content, where two char pointers would compare
    // addresses. Null is replaced first, since a string cannot be made from it.
    const std::string question = c.question != nullptr ? c.question : "";
    if (c.question == nullptr)
    {
        EXPECT_TRUE(director->isEndPending());
        return;
    }
    EXPECT_FALSE(director->isEndPending());
    const bool bHook = question == "hook";
    // The exit request must be called exactly once in the hook case.
    EXPECT_EQ(bHook, std::count(dlg.calls.begin(), dlg.calls.end(), "OnExitGameRequest") == 1);
    if (bHook)
        EXPECT_FALSE(tipsOpen());
    else
        EXPECT_TRUE(tipsShown(c.question));
}

// The first three rows leave at once although their rooms would ask: a missing kernel, a free user
// or an empty own chair outweighs the room kind. The other rows differ in the room kind alone. The
// name generator uses the index because test names may not contain the spaces found in what.
INSTANTIATE_TEST_SUITE_P(Cases, SkinCloseTest,
                         ::testing::Values(CloseCase{"no kernel", false, false, true, 2000, nullptr},
                                           CloseCase{"looking on or not playing", true, true, true, 2000, nullptr},
                                           CloseCase{"no record in the own chair", true, false, false, 3003, nullptr},
                                           CloseCase{"room 3001", true, false, true, 3001, "您确定要退出游戏吗？"},
                                           CloseCase{"room 3003", true, false, true, 3003, "您确定要退出游戏吗？"},
                                           CloseCase{"room 3008", true, false, true, 3008, "您确定要退出游戏吗？"},
                                           CloseCase{"room 1012", true, false, true, 1012, "hook"},
                                           CloseCase{"room 2000", true, false, true, 2000,
                                                     "您正在游戏中，强行退出可能会被扣分，确定要强退吗？"}),
                         [](const ::testing::TestParamInfo<CloseCase>& info)
                         { return "case" + std::to_string(info.index); });
