/*
 * Checks how the client kernel sink turns kernel events into dialog hooks, view seats and return
 * values. Most tests call the sink directly: the fixture puts a fake kernel into the shared slot,
 * and the dialog logs its hooks in a call list. The seat test instead feeds plaza messages to a
 * real kernel, so that the user records and their order of arrival are the kernel's own. The chat
 * test needs neither and calls two static helpers with plain values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "FakeKernel.h"
#include "KernelFeed.h"
#include "../support/TestFrameDlg.h"
#include "engine/CCMessageBox.h"
#include "frame/ClientKernelSink.h"
#include "frame/NetWork.h"

namespace
{

// The local user is 7 on chair 3 and the other player is 8 on chair 1, at a table of four. The
// view seats expected in these tests fit (chair + 3) mod 4, so the own chair lands on seat 2 and
// chair 1 on seat 0.
class KernelSinkTest : public ::testing::Test
{
protected:
    FakeKernel kernel;
    TestFrameDlg dlg;
    CClientKernelSink* sink = nullptr;
    tagUserData other{};

    void SetUp() override
    {
        KernelSlot::put(&kernel);
        dlg.useNetWork(CNetWork::GetInstance());
        sink = dlg.sink();
        kernel.attribute.wChairCount = 4;
        kernel.me.dwUserID = 7;
        kernel.me.wChairID = 3;
        other.dwUserID = 8;
        other.wChairID = 1;
    }
    // The fake kernel is a member of the fixture and dies with it, so the slot must not keep
    // pointing at it.
    void TearDown() override { KernelSlot::put(nullptr); }
};

} // namespace

TEST_F(KernelSinkTest, SocketEventsGoToTheGameTheFrameOrNobody)
{
    struct Case
    {
        WORD wMain, wSub;
        bool bTaken;
        const char* call; // the dialog hook that runs, or null
    } cases[] = {
        {100, 5, true, "OnGameMessage 5"}, {101, 302, true, nullptr}, // heartbeat answer, handled by the frame
        {101, 999, false, nullptr},                                   // a frame message nobody handles
        {200, 100, true, nullptr},         {200, 101, true, nullptr}, {200, 102, true, nullptr},
        {200, 103, false, nullptr},        {1, 1, false, nullptr},
    };
    for (const Case& c : cases)
    {
        dlg.calls.clear();
        tagSocketCommand command{c.wMain, c.wSub};
        EXPECT_EQ(sink->OnEventSocket(command, nullptr, 0), c.bTaken) << c.wMain << "/" << c.wSub;
        if (c.call != nullptr)
            EXPECT_EQ(dlg.calls, std::vector<std::string>({c.call}));
        else
            EXPECT_TRUE(dlg.calls.empty()) << c.wMain << "/" << c.wSub;
    }
    // For main command 100 the answer is the game's own: once the hook returns false, the message
    // counts as not taken.
    dlg.bGameMessageAnswer = false;
    tagSocketCommand game{100, 6};
    EXPECT_FALSE(sink->OnEventSocket(game, nullptr, 0));
}

TEST_F(KernelSinkTest, FrameMessagesCheckTheirRecordSizes)
{
    BYTE join[104] = {};
    // Bytes 8 to 11 hold 2 in little-endian order, while offset 0 holds 0 and offset 4 holds 9s.
    // The final check for 2 thus shows which offset is read.
    BYTE score[32] = {0, 0, 0, 0, 9, 9, 9, 9, 2, 0, 0, 0};
    struct Case
    {
        WORD wSub;
        const void* pData;
        WORD wSize;
        bool bTaken;
    } cases[] = {
        {32, join, 104, true},   {32, join, 50, false},   {753, score, 16, true},
        {753, score, 20, false}, {302, nullptr, 0, true}, {3, nullptr, 0, false},
    };
    for (const Case& c : cases)
    {
        tagSocketCommand command{101, c.wSub};
        EXPECT_EQ(sink->OnEventSocket(command, c.pData, c.wSize), c.bTaken) << c.wSub << " size " << c.wSize;
    }
    EXPECT_EQ(dlg.nTwoChairValue, 2);
}

TEST_F(KernelSinkTest, EventsReachTheirDialogHooks)
{
    sink->OnNetInitFinish();
    sink->OnGetServerInfoFinish();
    EXPECT_TRUE(sink->OnEventGameScene(1, false, nullptr, 0));
    sink->OnEventLookonChanged(1, nullptr, 0);
    sink->OnEventUserScore(&other, 1, false);
    sink->OnEventUserStatus(&other, 1, false);
    // This event runs no logged hook, and neither does CloseGameFrame below; the exact list
    // comparison would show an entry from either.
    sink->OnEventUserAttribute(&other, 1, false);
    sink->OnEventInitProperty(nullptr, 3);
    sink->OnEventInitFlower(nullptr, 4);
    sink->OnEventVUNO(4, nullptr, 0);
    sink->OnEventUpdateGoods(1, 2);
    const BYTE head[] = {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0};
    sink->OnEventSetHeadImage(2, head, sizeof(head));
    sink->OnEventFlower(&kernel.me, &other, 1, 4);
    sink->OnEventFlower(&kernel.me, &kernel.me, 1, 4);
    sink->CloseGameFrame(true);
    EXPECT_EQ(dlg.calls, std::vector<std::string>({"OnNetInitFinish", "OnGetServerInfoFinish", "OnGameScene",
                                                   "OnLookonChanged", "OnEventUserScore", "OnEventUserStatus",
                                                   "OnEventInitProperty 3", "OnEventInitFlower 4", "OnEventVUNO",
                                                   "OnEventUpdateGoods", "SetHeadImageResult 1 2", "OnEventFlower 8 5",
                                                   "OnEventFlower 7 4", "OnEventFlower 7 5"}));
    EXPECT_FALSE(sink->OnEventChannel(nullptr, nullptr, 0, nullptr));
    EXPECT_TRUE(sink->IsEnabled());
    HWND hWnd = DwordToHandle(0x1234);
    dlg.SetHWnd(&hWnd);
    EXPECT_EQ(sink->GetFrameWnd(), hWnd);
    EXPECT_TRUE(sink->OnUserChatMessage(&other, nullptr, "hi", 0xFF000000));
    // The pointer is compared after a cast to the interface, because a base class may start at
    // another address than the sink object.
    EXPECT_EQ(sink->QueryInterface(IID_IClientKernelSink, VER_IClientKernelSink),
              static_cast<IClientKernelSink*>(sink));
    EXPECT_NE(sink->QueryInterface(IID_IUnknownEx, VER_IUnknownEx), nullptr);
    EXPECT_EQ(sink->QueryInterface(IID_IClientKernel, VER_IClientKernel), nullptr);
}

TEST_F(KernelSinkTest, SeatTableFollowsPlayersButNotLookers)
{
    sink->OnEventUserEnter(&other, 1, false);
    EXPECT_EQ(dlg.GetUserInfo(0), &other); // chair 1 with own chair 3 of 4: view 0
    tagUserData looker{};
    looker.wChairID = 2;
    // Chair 2 would be view seat 1, the seat checked next. It stays empty because the third
    // argument says that this user only looks on.
    sink->OnEventUserEnter(&looker, 2, true);
    EXPECT_EQ(dlg.GetUserInfo(1), nullptr);

    sink->OnEventUserLeave(&other, 1, false);
    EXPECT_EQ(dlg.GetUserInfo(0), nullptr);
    EXPECT_EQ(dlg.calls.back(), "OnEventUserLeave 1");
}

TEST_F(KernelSinkTest, LocalUserLookingOnIsMarkedBeforeTheHookRuns)
{
    // The dialog notes the flag while its enter hook runs. Setting the flag after the hook would
    // give a game that asks there the old answer.
    sink->OnEventUserEnter(&kernel.me, 3, true);
    EXPECT_TRUE(dlg.bLookonSeenAtEnter);
    EXPECT_TRUE(dlg.lookon());
    sink->OnEventUserEnter(&other, 1, true);
    EXPECT_TRUE(dlg.lookon()); // somebody else looking on changes nothing
    sink->OnEventUserEnter(&kernel.me, 3, false);
    EXPECT_FALSE(dlg.lookon());
}

TEST_F(KernelSinkTest, ResetEmptiesTheSeatsBeforeTheGameResets)
{
    sink->OnEventUserEnter(&other, 1, false);
    sink->OnEventUserEnter(&kernel.me, 3, false);
    // The seats must be filled first, otherwise finding them empty at the reset would prove
    // nothing.
    ASSERT_NE(dlg.GetUserInfo(2), nullptr);
    sink->ResetGameFrame();
    EXPECT_TRUE(dlg.bSeatsEmptyAtReset);
}

TEST(KernelSinkSeats, PlayersWhoEnteredBeforeTheLocalUserAreSeatedWhenItArrives)
{
    struct Case
    {
        const char* what;
        BYTE cbOwnStatus;
        DWORD dwAtOwnSeat; // user ID at view seat 2, 0 for none
    } cases[] = {{"playing", US_SIT, 7}, {"looking on", US_LOOKON, 0}};
    for (const Case& c : cases)
    {
        CCMessageBoxRecorder boxes;
        TestFrameDlg dlg;
        ASSERT_TRUE(dlg.initGameFrameNetWork());
        // The feed asks the network object for the kernel's channel face once, in its constructor,
        // so the kernel has to be set up before this line.
        KernelFeed plaza(dlg.netWork());
        ASSERT_TRUE(plaza.room(7, 4));
        dlg.calls.clear();
        ASSERT_TRUE(plaza.enter(8, 0));
        ASSERT_TRUE(plaza.enter(9, 1));
        ASSERT_TRUE(plaza.enter(10, 2, US_LOOKON));
        for (WORD i = 0; i < MAX_VIEW_CHAIR; ++i)
            ASSERT_EQ(dlg.GetUserInfo(i), nullptr) << c.what << ": no view seat before the local user";

        // Only now is the own chair known, and with it the view seats of the users who came
        // earlier, so they are seated in this step.
        ASSERT_TRUE(plaza.enter(7, 3, c.cbOwnStatus));
        // Own chair 3 of 4: chair 0 sits at view seat 3, chair 1 at 0, the own chair at 2.
        ASSERT_NE(dlg.GetUserInfo(3), nullptr) << c.what;
        // Same address, not just the same ID: the seat points at the kernel's record and holds no
        // copy.
        EXPECT_EQ(dlg.GetUserInfo(3), dlg.GetUserData(0)) << c.what;
        EXPECT_EQ(dlg.GetUserInfo(3)->dwUserID, 8u) << c.what;
        ASSERT_NE(dlg.GetUserInfo(0), nullptr) << c.what;
        EXPECT_EQ(dlg.GetUserInfo(0)->dwUserID, 9u) << c.what;
        EXPECT_EQ(dlg.GetUserInfo(1), nullptr) << c.what << ": the looker has no seat";
        const tagUserData* pOwnSeat = dlg.GetUserInfo(2);
        EXPECT_EQ(pOwnSeat != nullptr ? pOwnSeat->dwUserID : 0, c.dwAtOwnSeat) << c.what;
        // The game heard of each user once, when the user came.
        EXPECT_EQ(dlg.calls, std::vector<std::string>({"OnEventUserEnter 0", "OnEventUserEnter 1", "OnEventUserEnter 2",
                                                       "OnEventUserEnter 3"}))
            << c.what;
        EXPECT_TRUE(boxes.records().empty());

        CNetWork* pNetWork = dlg.netWork();
        // Each row builds its own kernel. It is closed through the helper, so this call has to
        // come before the helper lets go of its instance.
        pNetWork->m_ClientKernelHelper->CloseClientKernel();
        pNetWork->m_ClientKernelHelper.CloseInstance();
    }
}

TEST(KernelSinkChat, ColourAndSpeakerFollowTheRoom)
{
    struct Case
    {
        DWORD dwColor;
        BYTE r, g, b;
    } colours[] = {
        {0xFF0000, 0, 255, 0},
        {0xFF000000, 255, 0, 0},
        {0x0000FF00, 0, 0, 255},
        {0x000000FF, 0, 0, 0},
    };
    // The top byte gives red, the next green, the next blue, and the lowest is dropped: 0xFF0000
    // has its FF in the second byte and comes out green, and 0x000000FF comes out black.
    for (const Case& c : colours)
    {
        BYTE r = 1, g = 1, b = 1;
        CClientKernelSink::ChatColour(c.dwColor, r, g, b);
        EXPECT_EQ(r, c.r) << std::hex << c.dwColor;
        EXPECT_EQ(g, c.g) << std::hex << c.dwColor;
        EXPECT_EQ(b, c.b) << std::hex << c.dwColor;
    }
    tagUserData sender{};
    std::strcpy(sender.szName, "Ann");
    tagServerAttribute room{};
    room.wRoomKind = 1012;
    room.dwRoomMode = 86;
    // The room decides the name: kind 1012 with mode 86 hides Ann behind a fixed text, and the
    // same kind with mode 99 shows her.
    EXPECT_STREQ(CClientKernelSink::ChatSpeaker(&room, &sender), "匿名玩家");
    room.dwRoomMode = 99;
    EXPECT_STREQ(CClientKernelSink::ChatSpeaker(&room, &sender), "Ann");
}
