// Every panel run once with one of its pictures taken out of a copy of the
// resource pack: it builds what it can, goes through its main paths (opening,
// switching, timers, clicks) without touching freed or null nodes, and the only
// missing file it reports is the one taken out.
#include "PanelFixture.h"
#include "../../support/ScratchFolder.h"
#include "../../support/ToolLists.h"

#include <cctype>
#include <cstring>
#include <optional>

#include "actions/Animation.h"
#include "engine/CCLabelBMFont.h"
#include "frame/Chat.h"
#include "frame/Expression.h"
#include "frame/FrameSkin.h"
#include "frame/GameSetTing.h"
#include "frame/GlobalBoard.h"
#include "frame/RoomAgreet.h"
#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/ButtonManager.h"
#include "widgets/CheckBox.h"
#include "widgets/DropDownList.h"
#include "widgets/Font.h"
#include "widgets/NumberFont.h"
#include "widgets/TipsBox.h"
#include "widgets/TipsDialog.h"
#include "widgets/Tools.h"

namespace
{

// Picks the run function in the switch of the test body. A new value needs its own branch there,
// or its rows would only reach the message check without running a panel.
enum class Panel
{
    FrameScene, // skin, settings, message box, chat board, tips dialog
    JoinDialog,
    ChatPanel, // with its tabs and the seat effects
    Widgets,   // check box, number font, button menu, drop-down
};

// One row is one test. The path is relative to the pack root and serves twice: SetUp deletes that
// file, and the test body looks for the same text in the recorded message boxes, so its spelling
// and forward slashes must match what the toolkit prints.
struct Case
{
    Panel panel;
    const char* file;
    // The toolkit shows the missing-file message for it (engine widgets and
    // the game's icon go on silently).
    bool reported;
};

// A path that is not in the pack fails in SetUp, so a row cannot pass by removing nothing. The
// row's position becomes part of the test name, so inserting a row renumbers those after it.
const Case kCases[] = {
    {Panel::FrameScene, "GameCommon/GameFrame/TavrelSkin/bg_topLeft.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/TavrelSkin/bg_topRight.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/TavrelSkin/img_sideols.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/TavrelSkin/title_close.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/TavrelSkin/title_min.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/TavrelSkin/set.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/TavrelSkin/mute.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/TavrelSkin/music.png", true},
    {Panel::FrameScene, "Halvorn/Image/BigIcon.png", false},
    {Panel::FrameScene, "GameCommon/GameFrame/setting/setBack.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/setting/setChecked.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/setting/setBtnOk.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/setting/setBtnCancel.png", true},
    {Panel::FrameScene, "GameCommon/GameFrame/setting/setBtnClose.png", true},
    {Panel::FrameScene, "Halvorn/Tavrel/Button/GlobalBoard/enter.png", true},
    {Panel::FrameScene, "Halvorn/Tavrel/Button/GlobalBoard/up.png", true},
    {Panel::FrameScene, "Halvorn/Tavrel/Button/GlobalBoard/down.png", true},
    {Panel::FrameScene, "Halvorn/Tavrel/Button/GlobalBoard/scoreView.png", true},
    {Panel::FrameScene, "Common/MsgBox/ditu.png", true},
    {Panel::FrameScene, "Common/MsgBox/exclamation1.png", true},
    {Panel::FrameScene, "Common/MsgBox/question_mark1.png", true},
    {Panel::FrameScene, "Common/MsgBox/bt_definite.png", true},
    {Panel::FrameScene, "Common/MsgBox/bt_yes.png", true},
    {Panel::FrameScene, "Common/MsgBox/bt_no.png", true},
    {Panel::FrameScene, "Halvorn/Tavrel/TipsDialog/bg.png", true},
    {Panel::FrameScene, "Halvorn/Tavrel/TipsDialog/font/0.png", true},
    {Panel::FrameScene, "Halvorn/Tavrel/TipsDialog/font/3.png", true},
    {Panel::JoinDialog, "GameCommon/GameFrame/roomSetting/bg_Ask.png", true},
    {Panel::JoinDialog, "GameCommon/GameFrame/roomSetting/title.png", true},
    {Panel::JoinDialog, "GameCommon/GameFrame/roomSetting/bt_yes.png", true},
    {Panel::JoinDialog, "GameCommon/GameFrame/roomSetting/bt_no.png", true},
    {Panel::JoinDialog, "GameCommon/GameFrame/roomSetting/futura-48.fnt", false},
    {Panel::JoinDialog, "GameCommon/GameFrame/roomSetting/futura-48.png", false},
    {Panel::ChatPanel, "GameCommon/Chat/button/main.png", true},
    {Panel::ChatPanel, "GameCommon/Chat/bg.png", true},
    {Panel::ChatPanel, "GameCommon/Chat/button/0.png", true},
    {Panel::ChatPanel, "GameCommon/Chat/button/1.png", true},
    {Panel::ChatPanel, "GameCommon/Chat/button/2.png", true},
    {Panel::ChatPanel, "GameCommon/Chat/QuickChat/0.png", false},
    {Panel::ChatPanel, "GameCommon/Chat/QuickChat/1.png", false},
    {Panel::ChatPanel, "GameCommon/Chat/QuickChat/2.png", true},
    {Panel::ChatPanel, "GameCommon/Chat/QuickChat/3.png", true},
    {Panel::ChatPanel, "GameCommon/Chat/icon_1.png", false},
    {Panel::ChatPanel, "GameCommon/Chat/icon_2.png", true},
    {Panel::ChatPanel, "GameCommon/Chat/selectFlag.png", false},
    {Panel::ChatPanel, "GameCommon/Chat/SelfExpression/e00.png", true},
    {Panel::ChatPanel, "GameCommon/Chat/SelfExpression/e00_s.png", false},
    {Panel::Widgets, "Halvorn/Image/checkbox.png", true},
    {Panel::Widgets, "Halvorn/Image/number.png", true},
    {Panel::Widgets, "Halvorn/Image/number_dot.png", true},
    {Panel::Widgets, "Halvorn/Image/number_unit.png", true},
    {Panel::Widgets, "Halvorn/Image/button.png", true},
};

// GoogleTest finds this through the namespace of Case and prints the path for a failing parameter.
// It must stay in the same namespace as the struct, otherwise the raw bytes are printed.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.file;
}

// Every node of the kind in the subtree, depth first.
template <class T>
void collect(CCNode* node, std::vector<T*>& out)
{
    if (node == nullptr)
        return;
    // The node itself is tested before its children, so a parent comes before its descendants in
    // the result. Matches are appended and the vector is not cleared first.
    if (T* found = dynamic_cast<T*>(node))
        out.push_back(found);
    for (CCNode* child : childrenOf(node))
        collect(child, out);
}

} // namespace

class MissingImageTest : public PanelTest, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        // The folder must exist and m_pack must be set before PanelTest::SetUp, which enters
        // packFolder() as its first step. A failed assertion leaves SetUp at once, so nothing is
        // copied to an empty path.
        m_scratch.emplace("tavrel-missing");
        ASSERT_FALSE(m_scratch->path().empty());
        m_pack = m_scratch->path();
        // The whole tree is copied for each case, so the removal below touches the copy and the
        // shared resource pack stays complete for the next case.
        std::filesystem::copy(TAVREL_RESOURCE_DIR, m_pack, std::filesystem::copy_options::recursive);
        // remove() returns false without an error when the file does not exist, so the assertion
        // also catches a mistyped row of the table.
        ASSERT_TRUE(std::filesystem::remove(m_pack / GetParam().file)) << GetParam().file;
        ResetToolLists();
        PanelTest::SetUp();
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the stage that runs from the copied pack is closed first, and
        // the scratch folder object is destroyed last.
        PanelTest::TearDown();
        ResetToolLists();
        m_scratch.reset();
    }

    // Called from PanelTest::SetUp through the virtual function, which is how the stage ends up in
    // the reduced copy instead of the full pack.
    std::filesystem::path packFolder() override { return m_pack; }

    // Compares the text and not the pointers. The argument has to be spelled exactly like the row
    // in the table, or the special case it guards is silently not taken.
    bool missing(const char* file) const { return std::strcmp(GetParam().file, file) == 0; }

    // Takes the frame's parts one after another in a single stage, so later parts run with
    // whatever the earlier ones left open. A failed ASSERT leaves just this function; the message
    // check in the test body still follows.
    void runFrameScene()
    {
        CGameFrameScene* pFrame = makeFrameScene();
        ASSERT_NE(nullptr, pFrame);

        CGameSetTing* pSettings = CGameSetTing::getInstance();
        ASSERT_NE(nullptr, pSettings);
        pSettings->openSetting();
        frame();
        // With the 1286 x 753 stage this is x = 643 - 148 = 495 and y = 376.5 - 12 = 364.5.
        click(SW / 2 - 148, SH / 2 - 12); // the first mark, in touch points
        ZEMFrameSkin* pSkin = ZEMFrameSkin::getInstance();
        ASSERT_NE(nullptr, pSkin);
        // The handlers are called directly with a null sender, so they run even when the picture
        // of their button is the one taken out and there may be nothing to click.
        pSkin->onMusic(nullptr);
        pSkin->onMusic(nullptr);
        pSkin->onSet(nullptr);
        frame();

        ZEMTipsBox* pBox = ZEMTipsBox::getInstance();
        ASSERT_NE(nullptr, pBox);
        pBox->showTipsBox("question", enTipsType_Question, 0);
        // One second is four frames of 0.25, which gives timers and actions of the box several
        // steps before it is closed and then shown again with the other type.
        seconds(1);
        pBox->closeTipsBox();
        seconds(1);
        pBox->showTipsBox("notice", enTipsType_Notice, 0);
        seconds(1);

        ZEMTipsDialog* pTips = ZEMTipsDialog::getInstance();
        ASSERT_NE(nullptr, pTips);
        // These calls take the overload with a type number; the call after the loop takes the one
        // with a text. A frame between them lets each state be drawn before the next replaces it.
        for (int type = 0; type < 4; ++type)
        {
            pTips->showTips(type, nullptr);
            frame();
        }
        pTips->showTips("tips", nullptr);
        frame();
        click(5, 5); // outside the dialog: it hides

        ZEMGlobalBoard* pBoard = ZEMGlobalBoard::getInstance();
        ASSERT_NE(nullptr, pBoard);
        pBoard->addChatText("name", ccc3(255, 255, 255), 255, "text", "宋体", 14);
        pBoard->setBoradSize(400, 100);
        pBoard->setChatEnable(true);
        seconds(1);

        // The heartbeat runs out unanswered and the message box says so.
        seconds(18);
    }

    // Follows the join request from opening to the automatic refusal. Apart from the background, a
    // missing picture must not stop the dialog from counting down and answering.
    void runJoinDialog()
    {
        CGameFrameScene* pFrame = makeFrameScene();
        ASSERT_NE(nullptr, pFrame);
        // The braces zero the whole request, so the fields not set below are 0 and the short name
        // is terminated.
        tagRoomAgreeRequest request{};
        std::strncpy(request.szName, "abc", sizeof(request.szName));
        request.lChips = 5000;
        pFrame->openRoomAgreet(&request);
        ZEMRoomAgreet* pDialog = ZEMRoomAgreet::getInstance();
        // The background is the one picture the dialog cannot do without: no instance may exist
        // then, and there is nothing further to run. The test body still checks that the file was
        // reported.
        if (missing("GameCommon/GameFrame/roomSetting/bg_Ask.png"))
        {
            EXPECT_EQ(nullptr, pDialog) << "no dialog without its background";
            return;
        }
        ASSERT_NE(nullptr, pDialog);
        // The countdown is a bitmap font, which needs both its description file and its glyph
        // picture. With either one gone the label checks are skipped, but the refusal at the end
        // is still required.
        const bool bFont = !missing("GameCommon/GameFrame/roomSetting/futura-48.fnt") &&
                           !missing("GameCommon/GameFrame/roomSetting/futura-48.png");
        frame();
        // Past the end of the frame the label still belongs to the dialog and counts.
        CCLabelBMFont* pLabel = findIn<CCLabelBMFont>(pDialog);
        if (bFont)
        {
            ASSERT_NE(nullptr, pLabel) << "the countdown is on the dialog";
            EXPECT_STREQ("15", pLabel->getString());
        }
        // The frame above already took 0.25 s, so this ends at 1.25 s: one whole second has been
        // counted and 15 has become 14.
        seconds(1);
        if (bFont)
        {
            // The same node must still be there, which shows that the countdown changes the
            // label's text instead of building a new label.
            ASSERT_EQ(pLabel, findIn<CCLabelBMFont>(pDialog));
            EXPECT_STREQ("14", pLabel->getString());
        }
        // Reaches 0.25 + 1 + 15 = 16.25 s, just past the sixteenth second at which the dialog
        // refuses by itself.
        seconds(15);
        EXPECT_EQ(1u, sentTo(2, 32).size()) << "refused once when the countdown ran out";
        // The pointer is still used after the refusal, so the dialog has to be hidden on closing
        // and not freed.
        EXPECT_FALSE(pDialog->isVisible());
    }

    void runChatPanel()
    {
        ZEMChat* pChat = ZEMChat::create();
        ASSERT_NE(nullptr, pChat);
        scene->addChild(pChat);
        for (int seat = 0; seat < 4; ++seat)
        {
            // Spreads the seats along one line at x = 200, 450, 700 and 950. The quick chat
            // direction alternates, 0 for seats 0 and 2 and 1 for seats 1 and 3, so both values
            // are used.
            pChat->initPlayerPosition(seat, CCPoint(200 + 250 * seat, 300));
            pChat->setQuickChatDir(seat, seat % 2);
        }
        frame();

        // Open the panel, then each tab.
        std::vector<ZEMButton*> buttons;
        // Gathered once, before the first click. Buttons that a click builds later are not in the
        // list, and the collected ones must outlive the clicks because their pointers are used
        // throughout the loop.
        collect(pChat, buttons);
        for (ZEMButton* pButton : buttons)
        {
            click(pButton);
            seconds(1);
            // Relies on the depth-first order of collect(): the launcher has to be the first
            // button below the chat node. Without the panel's background the click must leave the
            // panel closed.
            if (pButton == buttons.front())
            {
                EXPECT_EQ(!missing("GameCommon/Chat/bg.png"), pChat->getOpenStatue()) << "the launcher opens the panel";
            }
            // Over the icons of the expression tab, while it is built: the preview plays.
            auto* pList = ZEMTools::getInstance()->GetExpreesionList();
            // Most tabs have no expression page or list to hover over, and the loop simply goes on
            // to the next button for them.
            if (ZEMExpression::getInstance() == nullptr || pList == nullptr)
                continue;
            for (auto& entry : *pList)
            {
                // An entry without an image node has no place to point at. Keys above 3 are
                // skipped to keep the number of frames small.
                if (entry.second.pImage == nullptr || entry.first > 3)
                    continue;
                // Gives the position of the icon's anchor point in the scene, measured from the
                // bottom. The cursor is measured from the top, so y is flipped: 300 becomes 753 -
                // 300 = 453. The frame after it lets the panel notice the cursor.
                const CCPoint at = entry.second.pImage->convertToWorldSpaceAR(CCPointZero);
                view->setCursorScreenPosition(static_cast<int>(at.x), static_cast<int>(SH - at.y));
                frame();
            }
        }
        for (int seat = 0; seat < 4; ++seat)
        {
            pChat->showExpression(0, seat);
            pChat->showQuickChat(0, seat);
        }
        char name[] = "abc";
        char text[] = "text";
        pChat->addRecord(name, text);
        seconds(5);
        click(5, 5); // outside: the panel closes
        frame();
    }

    // The check box and number factories return null when their picture is gone. The else branches
    // accept that for the removed file alone, so a failure with the picture present is not passed
    // over.
    void runWidgets()
    {
        if (ZEMCheckBox* pBox = ZEMCheckBox::GetCheckBox("Halvorn/Image/checkbox.png", false))
        {
            pBox->setPosition(100, 100);
            scene->addChild(pBox);
            frame();
            // The box stands at (100, 100) in a scene that the fixture places at (3, -30), so on
            // the window it is at (103, 70).
            click(103, 70);
            pBox->setSelected(true);
        }
        else
        {
            EXPECT_TRUE(missing("Halvorn/Image/checkbox.png"));
        }

        if (ZEMNumFont* pNumber = ZEMNumFont::create("Halvorn/Image/number.png", enNumFontDir_Center))
        {
            scene->addChild(pNumber);
            // The dot and unit pictures are set before the values that may draw them: 12.5 has a
            // fraction and -45 a sign. Losing one of these two must not cost the whole number.
            pNumber->setDotImage("Halvorn/Image/number_dot.png");
            pNumber->setUOMImage("Halvorn/Image/number_unit.png");
            pNumber->setFloatValue(12.5f);
            pNumber->setValue(-45);
            pNumber->setDir(enNumFontDir_Right);
        }
        else
        {
            EXPECT_TRUE(missing("Halvorn/Image/number.png"));
        }

        ZEMButtonManager* pMenu = ZEMButtonManager::create();
        ASSERT_NE(nullptr, pMenu);
        scene->addChild(pMenu);
        // No else branch here: without its picture the button is left out of the menu, and the
        // loss shows up in the message check of the test body.
        if (ZEMButton* pButton =
                ZEMButtonHelper::GetInstance()->GetButton("Halvorn/Image/button.png", nullptr, nullptr, false))
        {
            pMenu->addChild(pButton);
            frame();
            click(pButton);
        }

        // Uses none of the pictures in the table, so it has to work in each of the widget cases,
        // including opening the list and running it for a second.
        ZEMDropDownList* pList = ZEMDropDownList::create(
            ZEMFont::create("box", "宋体", 14, CCSizeZero, kCCTextAlignmentLeft), CCSize(120, 24), nullptr);
        ASSERT_NE(nullptr, pList);
        scene->addChild(pList);
        for (const char* entry : {"one", "two"})
            pList->addLabel(ZEMFont::create(entry, "宋体", 14, CCSizeZero, kCCTextAlignmentLeft));
        pList->openDownList();
        seconds(1);
    }

private:
    // Optional, so that the folder is created in SetUp and destroyed in TearDown after the stage
    // has closed, not tied to the life of the fixture object.
    std::optional<ScratchFolder> m_scratch;
    std::filesystem::path m_pack;
};

TEST_P(MissingImageTest, PanelRunsWithoutThePicture)
{
    // A run function that stops at a failed ASSERT returns here, so the messages recorded up to
    // then are still checked.
    switch (GetParam().panel)
    {
    case Panel::FrameScene:
        runFrameScene();
        break;
    case Panel::JoinDialog:
        runJoinDialog();
        break;
    case Panel::ChatPanel:
        runChatPanel();
        break;
    case Panel::Widgets:
        runWidgets();
        break;
    }

    bool bNamed = false;
    for (const CCMessageBoxRecord& r : boxes.records())
    {
        // Naming the removed file once is enough and repeats are accepted. Any other message with
        // a slash in it counts as a path and fails.
        if (r.text.find(GetParam().file) != std::string::npos)
            bNamed = true;
        // The heartbeat's own message is no missing file.
        else
            EXPECT_EQ(std::string::npos, r.text.find('/')) << "another file reported missing: " << r.text;
    }
    // Works in both directions: a file marked as reported must be named, and one marked false must
    // not appear in any message.
    EXPECT_EQ(GetParam().reported, bNamed) << "missing-file message for " << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(EachPicture, MissingImageTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info)
                         {
                             // Test names may hold just letters, digits and underscores, so the
                             // rest is replaced: the first row becomes
                             // 0_GameCommon_GameFrame_TavrelSkin_bg_topLeft_png. The index keeps
                             // names unique even if two paths become equal. The cast avoids
                             // passing a negative char to isalnum.
                             std::string name = std::to_string(info.index) + "_";
                             for (const char* c = info.param.file; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });
