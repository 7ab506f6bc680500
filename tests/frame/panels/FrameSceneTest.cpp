/*
 * Checks how the frame scene builds its panels, takes them down again and opens the join dialog.
 * Tests that need a scene make it through the fixture, then find the panels through their
 * getInstance calls, which give null while no scene exists. Join requests come in as frame message
 * 32 with an array of records, and the number of children, five without a dialog and six with one,
 * tells whether a dialog was opened.
 */
#include "PanelFixture.h"

#include <cstring>
#include <typeinfo>

#include "frame/FrameSkin.h"
#include "frame/GameSetTing.h"
#include "frame/GlobalBoard.h"
#include "frame/RoomAgreet.h"
#include "widgets/TipsBox.h"
#include "widgets/TipsDialog.h"
#include "widgets/Window.h"

TEST_F(PanelTest, FrameSceneStacksItsFivePanelsAndPublishesThem)
{
    // Null first, so the pointers found later must come from the scene made here and not from an
    // earlier test.
    EXPECT_EQ(nullptr, CGameFrameScene::getInstance());
    EXPECT_EQ(nullptr, CGameSetTing::getInstance());
    EXPECT_EQ(nullptr, ZEMFrameSkin::getInstance());

    CGameFrameScene* pFrame = makeFrameScene();
    EXPECT_EQ(pFrame, CGameFrameScene::getInstance());

    struct Expected
    {
        CCNode* node;
        int z;
    } expected[] = {
        {ZEMTipsBox::getInstance(), 0},      {ZEMGlobalBoard::getInstance(), 0},  {CGameSetTing::getInstance(), 0},
        {ZEMTipsDialog::getInstance(), 999}, {ZEMFrameSkin::getInstance(), 1000},
    };
    std::vector<CCNode*> children = childrenOf(pFrame);
    // Stops the test on another count, since the loop uses the same index into the five entries of
    // expected.
    ASSERT_EQ(5u, children.size());
    for (size_t i = 0; i < children.size(); ++i)
    {
        ASSERT_NE(nullptr, expected[i].node) << i;
        EXPECT_EQ(expected[i].node, children[i]) << i;
        EXPECT_EQ(expected[i].z, children[i]->getZOrder()) << i;
    }
}

TEST_F(PanelTest, FrameSceneLeavesTheCloseCheckToItsPanels)
{
    CGameFrameScene* pFrame = makeFrameScene();
    KernelSlot::put(nullptr);

    view->handleCloseRequest();
    // Runs the scene's own update alone. The close request is pending and there is no kernel, so a
    // scene that checked for it would end the director here.
    pFrame->UpdateLyaer(0);
    EXPECT_FALSE(director->isEnded());

    // The panels below still ask the director, which exits without a kernel.
    frame();
    EXPECT_TRUE(director->isEnded());
}

TEST_F(PanelTest, JoinDialogOpensInTheMiddleOfTheScreen)
{
    // A design size of 1281 x 721: halves are truncated.
    ZEMDirector::getInstance()->init(1275, 688, "table");
    CGameFrameScene* pFrame = makeFrameScene();
    tagRoomAgreeRequest request{};
    std::strcpy(request.szName, "abc");
    pFrame->openRoomAgreet(&request);

    ZEMRoomAgreet* pDialog = ZEMRoomAgreet::getInstance();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ(pFrame, pDialog->getParent());
    EXPECT_EQ(999, pDialog->getZOrder());
    ZEMWindow* pWindow = findIn<ZEMWindow>(pDialog);
    ASSERT_NE(nullptr, pWindow);
    // 1281 / 2 is 640.5 and 721 / 2 is 360.5, so a centre kept in fractions would fail both
    // checks.
    EXPECT_FLOAT_EQ(640, pWindow->getPosition().x);
    EXPECT_FLOAT_EQ(360, pWindow->getPosition().y);
}

TEST_F(PanelTest, JoinRequestFrameMessageOpensOneDialogForTheFirstRecord)
{
    CGameFrameScene* pFrame = makeFrameScene();
    tagRoomAgreeRequest requests[2] = {};
    std::strcpy(requests[0].szName, "first");
    std::strcpy(requests[1].szName, "second");

    // Not a whole number of records: refused, nothing opened.
    EXPECT_FALSE(frameMessage(32, requests, 50));
    EXPECT_EQ(5u, pFrame->getChildrenCount());

    EXPECT_TRUE(frameMessage(32, requests, sizeof(requests)));
    // Two records raise the count by one, from 5 to 6; the label checks then show that the dialog
    // belongs to the first.
    ASSERT_EQ(6u, pFrame->getChildrenCount());
    EXPECT_NE(std::string::npos, labelText(ZEMRoomAgreet::getInstance()).find("first"));
    EXPECT_EQ(std::string::npos, labelText(ZEMRoomAgreet::getInstance()).find("second"));

    // A message without a record opens nothing.
    EXPECT_TRUE(frameMessage(32, requests, 0));
    EXPECT_EQ(6u, pFrame->getChildrenCount());

    // A client looking on is asked nothing.
    dlg.sink()->OnEventUserEnter(&kernel.me, kernel.me.wChairID, true);
    // The user enters with the look-on flag set; this makes sure the dialog really switched before
    // the request is repeated.
    ASSERT_TRUE(dlg.lookon());
    EXPECT_TRUE(frameMessage(32, requests, 52));
    EXPECT_EQ(6u, pFrame->getChildrenCount());
}

TEST_F(PanelTest, JoinRequestWithoutFrameSceneIsTakenQuietly)
{
    tagRoomAgreeRequest request{};
    EXPECT_TRUE(frameMessage(32, &request, sizeof(request)));
    EXPECT_EQ(nullptr, ZEMRoomAgreet::getInstance());
}

TEST_F(PanelTest, FrameSceneThatIsGoneLeavesNoPanelBehind)
{
    CGameFrameScene* pFrame = makeFrameScene();
    pFrame->removeFromParentAndCleanup(true);
    // Autoreleased references can keep nodes alive after they leave their parent. Clearing the
    // pool drops those, so the destructors have run before the pointers are checked.
    CCAutoreleasePool::sharedPool()->clear();

    EXPECT_EQ(nullptr, CGameFrameScene::getInstance());
    EXPECT_EQ(nullptr, CGameSetTing::getInstance());
    EXPECT_EQ(nullptr, ZEMFrameSkin::getInstance());
    EXPECT_EQ(nullptr, ZEMGlobalBoard::getInstance());
    // Frame messages that reach for the skin and the scene find neither.
    tagRoomAgreeRequest request{};
    EXPECT_TRUE(frameMessage(302));
    EXPECT_TRUE(frameMessage(32, &request, sizeof(request)));
    EXPECT_EQ(nullptr, ZEMRoomAgreet::getInstance());
}
