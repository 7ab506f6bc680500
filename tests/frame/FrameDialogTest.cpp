/*
 * Checks how the game dialog maps seats, passes requests on to the network object and handles
 * kernels that are absent, fake or real. The fixture places a FakeKernel in the CNetWork
 * singleton, so a call on the dialog travels through CNetWork into the fake, where the test reads
 * it back from the sent list. The FrameDialogNetwork tests start a kernel through
 * initGameFrameNetWork instead and collect message boxes with a recorder. CNetWork outlives a
 * single test, so a test that installs or starts a kernel has to take it out again before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "FakeKernel.h"
#include "KernelFeed.h"
#include "engine/CCMessageBox.h"
#include "../support/TestFrameDlg.h"
#include "frame/ClientKernelSink.h"
#include "frame/FrameTools.h"
#include "frame/NetWork.h"
#include "widgets/Director.h"

namespace
{

// A dialog over a fake kernel held by the network object.
class FrameDialogTest : public ::testing::Test
{
protected:
    // Declared before dlg, so it is destroyed after it and the dialog's destructor still finds a
    // live kernel object.
    FakeKernel kernel;
    TestFrameDlg dlg;

    void SetUp() override
    {
        // The default seating is user 7 at table 12, chair 3 of 4. Tests that need another layout
        // call seat().
        KernelSlot::put(&kernel);
        dlg.useNetWork(CNetWork::GetInstance());
        kernel.attribute.wChairCount = 4;
        kernel.me.dwUserID = 7;
        kernel.me.wTableID = 12;
        kernel.me.wChairID = 3;
    }
    // The singleton lives on after the fixture, so leaving the pointer in place would let a later
    // test reach a destroyed kernel.
    void TearDown() override { KernelSlot::put(nullptr); }

    void seat(WORD wChairCount, WORD wKind, DWORD dwMode, WORD wOwnChair)
    {
        kernel.attribute.wChairCount = wChairCount;
        kernel.attribute.wRoomKind = wKind;
        kernel.attribute.dwRoomMode = dwMode;
        kernel.me.wChairID = wOwnChair;
    }
};

} // namespace

// With n seats the expected values follow view = (chair + n / 2 - own) mod n. For n = 4 and own
// chair 3, chair 3 lands on view 2 and chair 0 on (0 + 2 - 3) mod 4 = 3. For n = 7 and own chair
// 0, chair 3 lands on view 6, while the same chairs in the 1012/86 room use n = 4 and give 1.
TEST_F(FrameDialogTest, SeatMappingTurnsTheLocalPlayerToTheMiddleSeat)
{
    struct Case
    {
        WORD wChairCount, wKind;
        DWORD dwMode;
        WORD wOwn, wChair, wView;
    } cases[] = {
        {4, 0, 0, 3, 0, 3},
        {4, 0, 0, 3, 1, 0},
        {4, 0, 0, 3, 2, 1},
        {4, 0, 0, 3, 3, 2},
        {6, 0, 0, 0, 0, 3},
        {6, 0, 0, 0, 5, 2},
        // The 1012/99 room is laid out on seven seats whatever its chair count.
        {4, 1012, 99, 0, 0, 3},
        {4, 1012, 99, 0, 3, 6},
        {4, 1012, 86, 0, 3, 1},
    };
    for (const Case& c : cases)
    {
        seat(c.wChairCount, c.wKind, c.dwMode, c.wOwn);
        EXPECT_EQ(dlg.SwitchViewChairID(c.wChair), c.wView)
            << "chairs " << c.wChairCount << " own " << c.wOwn << " chair " << c.wChair;
        // The flip has to undo the mapping, so the expected view goes in and the original chair
        // must come out.
        EXPECT_EQ(dlg.FlipSwitchViewChairID(c.wView), c.wChair) << "view " << c.wView;
    }
}

// 0xFFFF is the refusal value in both directions. It covers a missing chair, a room with zero
// chairs, an own chair outside the room and a missing own record.
TEST_F(FrameDialogTest, SeatMappingRefusesWhatHasNoSeat)
{
    struct Case
    {
        const char* what;
        WORD wChairCount, wOwn, wChair;
        bool bHaveMe;
    } cases[] = {
        {"no chair", 4, 3, 0xFFFF, true},
        {"no chairs in the room", 0, 0, 1, true},
        {"own chair far beyond the room", 4, 50, 0, true},
        {"no own record", 4, 3, 1, false},
    };
    for (const Case& c : cases)
    {
        seat(c.wChairCount, 0, 0, c.wOwn);
        kernel.bHaveMe = c.bHaveMe;
        EXPECT_EQ(dlg.SwitchViewChairID(c.wChair), 0xFFFF) << c.what;
        // Only the row with own chair 50 in a 4-chair room fails this condition, so the reverse
        // mapping is not checked for it.
        if (c.wOwn < c.wChairCount || c.wChairCount == 0)
        {
            EXPECT_EQ(dlg.FlipSwitchViewChairID(c.wChair == 0xFFFF ? 0xFFFFu : c.wChair), 0xFFFFu) << c.what;
        }
    }
}

// Needs the network object to hold no kernel, so it depends on earlier tests having emptied the
// slot.
TEST(FrameDialogWithoutKernel, StartsEmptyAndAnswersEveryQueryWithoutReachingAKernel)
{
    TestFrameDlg dlg;
    EXPECT_EQ(dlg.netWork(), nullptr);
    EXPECT_NE(dlg.sink(), nullptr);
    EXPECT_FALSE(dlg.lookon());
    EXPECT_EQ(dlg.GetSoundDevice(), nullptr);
    for (WORD i = 0; i < MAX_VIEW_CHAIR; ++i)
        ASSERT_EQ(dlg.GetUserInfo(i), nullptr);
    EXPECT_EQ(CTools::GetGameDlg(), &dlg);

    EXPECT_EQ(dlg.GetMeChairID(), 0xFFFF);
    EXPECT_EQ(dlg.GetUserData(0), nullptr);
    // Without a kernel the attribute pointer is still not null: it leads to a record whose room
    // kind and chair count read 0, so callers get numbers instead of a null pointer.
    ASSERT_NE(dlg.GetServerAttribute(), nullptr);
    EXPECT_EQ(dlg.GetServerAttribute()->wRoomKind, 0);
    EXPECT_EQ(dlg.GetServerAttribute()->wChairCount, 0);
    EXPECT_EQ(dlg.getGameStatue(), 0);
    EXPECT_EQ(dlg.SwitchViewChairID(1), 0xFFFF);
    EXPECT_EQ(dlg.FlipSwitchViewChairID(1), 0xFFFFu);
    // Nothing is compared for these five calls; the point is that they return normally with no
    // kernel to talk to.
    dlg.setGameStatue(3);
    dlg.RecordPlayerAction(57);
    dlg.JoinInGameTable(4);
    dlg.BaoMingNextScene();
    dlg.SetHeadImageRequest(9);

    // The network object without a kernel: every send is refused.
    CNetWork* pNetWork = CNetWork::GetInstance();
    EXPECT_FALSE(pNetWork->SendData(301));
    EXPECT_FALSE(pNetWork->SendData(2, 3));
    EXPECT_FALSE(pNetWork->SendProcessData(4, 5));
    EXPECT_FALSE(pNetWork->SendChatMessage(0, "hi", 0));
    EXPECT_EQ(pNetWork->GetClientKernel(IID_IClientKernel, VER_IClientKernel), nullptr);
    EXPECT_FALSE(pNetWork->Init(nullptr));
}

// The tools pointer names the dialog built last. Deleting the older one must leave it alone, or
// the living second dialog would no longer be found; deleting the second one must clear it, or it
// would dangle.
TEST(FrameDialogWithoutKernel, DestructorClearsTheToolsPointerOnlyWhenItIsStillItself)
{
    auto* pFirst = new TestFrameDlg();
    auto* pSecond = new TestFrameDlg();
    EXPECT_EQ(CTools::s_pGameFrameDlg, pSecond);
    delete pFirst;
    EXPECT_EQ(CTools::s_pGameFrameDlg, pSecond);
    delete pSecond;
    EXPECT_EQ(CTools::s_pGameFrameDlg, nullptr);
}

// Index 99 is the last one accepted. From 100 up to 0xFFFF the setter returns false and stores
// nothing, and reading index 100 gives null.
TEST_F(FrameDialogTest, SeatTableKeepsViewChairsBelowOneHundred)
{
    tagUserData user{};
    EXPECT_TRUE(dlg.SetUserInfo(99, &user));
    EXPECT_EQ(dlg.GetUserInfo(99), &user);
    EXPECT_FALSE(dlg.SetUserInfo(100, &user));
    EXPECT_FALSE(dlg.SetUserInfo(0xFFFF, &user));
    EXPECT_EQ(dlg.GetUserInfo(100), nullptr);
}

TEST_F(FrameDialogTest, PlazaRequestsCarryTheirPayloads)
{
    dlg.RecordPlayerAction(58);
    dlg.JoinInGameTable(0x0203);
    dlg.BaoMingNextScene();
    dlg.SetHeadImageRequest(0x11223344);
    // Payload bytes are in little-endian order: 0x0203 becomes 03 02. The join request puts the
    // player's own table number, 12, in front of the table asked for, and the action code 58
    // travels as a 16-bit word.
    struct Expect
    {
        WORD wMain, wSub;
        std::vector<BYTE> data;
    } expected[] = {
        {4, 6, {58, 0}},
        {4, 3, {12, 0, 0x03, 0x02}},
        {4, 5, {}},
        {6, 1, {0x44, 0x33, 0x22, 0x11}},
    };
    ASSERT_EQ(kernel.sent.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(kernel.sent[i].kind, SentMessage::Process);
        EXPECT_EQ(kernel.sent[i].wMain, expected[i].wMain);
        EXPECT_EQ(kernel.sent[i].wSub, expected[i].wSub);
        EXPECT_EQ(kernel.sent[i].data, expected[i].data);
    }
    kernel.sent.clear();
    // The join request needs the own record for its first word, so without one nothing at all is
    // sent.
    kernel.bHaveMe = false;
    dlg.JoinInGameTable(1);
    EXPECT_TRUE(kernel.sent.empty());
}

// The forms of SendData that take no main command fill in 100, so SendData(301) arrives as
// 100/301. The forms that name a main command pass it on unchanged.
TEST_F(FrameDialogTest, NetworkSendsFillInTheGameMainCommand)
{
    CNetWork* pNetWork = CNetWork::GetInstance();
    BYTE payload[3] = {1, 2, 3};
    EXPECT_TRUE(pNetWork->SendData(301));
    EXPECT_TRUE(pNetWork->SendData(2, 3));
    EXPECT_TRUE(pNetWork->SendData(2, 3, nullptr, 0));
    EXPECT_TRUE(pNetWork->SendData(7, payload, 3));
    EXPECT_TRUE(pNetWork->SendData(2, 32, payload, 3));
    char text[] = "你好";
    EXPECT_TRUE(pNetWork->SendChatMessage(5, text, 0xFF00));
    ASSERT_EQ(kernel.sent.size(), 6u);
    // Covers the five socket sends only. The sixth entry is the chat message, which is checked by
    // its text further down.
    const WORD expected[][2] = {{100, 301}, {2, 3}, {2, 3}, {100, 7}, {2, 32}};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(kernel.sent[i].kind, SentMessage::Socket);
        EXPECT_EQ(kernel.sent[i].wMain, expected[i][0]);
        EXPECT_EQ(kernel.sent[i].wSub, expected[i][1]);
    }
    EXPECT_TRUE(kernel.sent[1].data.empty());
    EXPECT_TRUE(kernel.sent[2].data.empty());
    EXPECT_EQ(kernel.sent[3].data, std::vector<BYTE>({1, 2, 3}));
    EXPECT_EQ(kernel.sent[5].text, "你好");
    EXPECT_EQ(pNetWork->GetClientKernel(IID_IClientKernel, VER_IClientKernel), static_cast<IClientKernel*>(&kernel));
}

TEST_F(FrameDialogTest, HeadImageAnswerNeedsTwoWordsAndATerminatedText)
{
    // Builds the answer as two 4-byte words followed by textBytes of text. "head.png" has 8
    // characters, so 9 bytes include the terminator and 8 leave it out.
    auto answer = [](DWORD a, DWORD b, const char* text, size_t textBytes)
    {
        std::vector<BYTE> data(8 + textBytes);
        std::memcpy(data.data(), &a, 4);
        std::memcpy(data.data() + 4, &b, 4);
        std::memcpy(data.data() + 8, text, textBytes);
        return data;
    };
    std::vector<BYTE> good = answer(1, 2, "head.png", 9);
    std::vector<BYTE> unterminated = answer(1, 2, "head.png", 8);
    // Three answers that must be ignored: a sub-command other than 2, a text without its
    // terminator, and a length of 6, which is shorter than the 8 bytes of the two words.
    dlg.OnEventSetHeadImage(3, good.data(), static_cast<WORD>(good.size()));
    dlg.OnEventSetHeadImage(2, unterminated.data(), static_cast<WORD>(unterminated.size()));
    dlg.OnEventSetHeadImage(2, good.data(), 6);
    EXPECT_TRUE(dlg.calls.empty());
    dlg.OnEventSetHeadImage(2, good.data(), static_cast<WORD>(good.size()));
    ASSERT_EQ(dlg.calls.size(), 1u);
    EXPECT_EQ(dlg.calls[0], "SetHeadImageResult 1 2");
    EXPECT_EQ(dlg.strHeadText, "head.png");
}

TEST(FrameDialogNetwork, StartsTheRealKernelWithoutAPlazaAndItsSendsFail)
{
    CCMessageBoxRecorder boxes;
    TestFrameDlg dlg;
    // This test's command line names no block: the kernel runs without a channel.
    EXPECT_TRUE(dlg.initGameFrameNetWork());
    EXPECT_TRUE(boxes.records().empty());
    CNetWork* pNetWork = CNetWork::GetInstance();
    EXPECT_EQ(dlg.netWork(), pNetWork);
    EXPECT_NE(pNetWork->GetClientKernel(IID_IClientKernel, VER_IClientKernel), nullptr);
    EXPECT_FALSE(pNetWork->SendData(301));
    EXPECT_EQ(dlg.GetMeChairID(), 0xFFFF);
    // This call goes through the pointer the helper holds, so it comes before CloseInstance. Both
    // are needed because the singleton would otherwise carry the running kernel into later tests.
    pNetWork->m_ClientKernelHelper->CloseClientKernel();
    pNetWork->m_ClientKernelHelper.CloseInstance();
}

TEST(FrameDialogNetwork, SecondStartEmptiesTheSeatsBeforeTheFirstKernelGoes)
{
    CCMessageBoxRecorder boxes;
    TestFrameDlg dlg;
    ASSERT_TRUE(dlg.initGameFrameNetWork());
    KernelFeed first(dlg.netWork());
    ASSERT_TRUE(first.room(7, 4));
    ASSERT_TRUE(first.enter(7, 3));
    ASSERT_TRUE(first.enter(8, 1));
    // With own chair 3 of 4, user 7 maps to view 2 and user 8 in chair 1 maps to view (1 + 2 - 3)
    // mod 4 = 0.
    ASSERT_NE(dlg.GetUserInfo(2), nullptr);
    ASSERT_NE(dlg.GetUserInfo(0), nullptr);

    // The first kernel's records go with it: no seat may still point at one.
    EXPECT_TRUE(dlg.initGameFrameNetWork());
    for (WORD i = 0; i < MAX_VIEW_CHAIR; ++i)
        ASSERT_EQ(dlg.GetUserInfo(i), nullptr) << "view chair " << i;

    // The new kernel seats its own users.
    KernelFeed second(dlg.netWork());
    // The room and the user are fed in again because the second start began with empty seats. User
    // 7 returns to view 2, now with a record from the new kernel.
    ASSERT_TRUE(second.room(7, 4));
    ASSERT_TRUE(second.enter(7, 3));
    ASSERT_NE(dlg.GetUserInfo(2), nullptr);
    EXPECT_EQ(dlg.GetUserInfo(2)->dwUserID, 7u);
    EXPECT_TRUE(boxes.records().empty());
    CNetWork* pNetWork = dlg.netWork();
    pNetWork->m_ClientKernelHelper->CloseClientKernel();
    pNetWork->m_ClientKernelHelper.CloseInstance();
}

TEST(FrameDialogNetwork, KernelModuleThatDoesNotLoadIsShownAndFails)
{
    CCMessageBoxRecorder boxes;
    TestFrameDlg dlg;
    const std::string module = KernelSlot::setModule("NoSuchKernelModule.dll");
    EXPECT_FALSE(dlg.initGameFrameNetWork());
    const CClientKernelHelper& helper = CNetWork::GetInstance()->m_ClientKernelHelper;
    const std::string reason = helper.GetErrorDescribe();
    // The old module name goes back before the first ASSERT, since a failing ASSERT leaves the
    // test at once and would keep the bad name in the singleton for later tests.
    KernelSlot::setModule(module);
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, "游戏框架内核模块加载失败");
    EXPECT_EQ(boxes.records()[0].title, "提示");
    EXPECT_NE(reason.find("NoSuchKernelModule.dll"), std::string::npos) << reason;
    EXPECT_EQ(helper.GetInterface(), nullptr);
}

// Here the module name is untouched and the dialog lacks its sink instead. The box text differs
// from the one for a module that fails to load, so the two causes can be told apart.
TEST(FrameDialogNetwork, RefusedStartWithoutAThrowIsStillShownAndFails)
{
    CCMessageBoxRecorder boxes;
    TestFrameDlg dlg;
    dlg.dropSink();
    EXPECT_FALSE(dlg.initGameFrameNetWork());
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, "游戏框架逻辑模块初始化失败");
    EXPECT_EQ(boxes.records()[0].title, "提示");
    EXPECT_EQ(CNetWork::GetInstance()->m_ClientKernelHelper.GetInterface(), nullptr);
}

// A destructor that left its static pointer set would make the next getter return a deleted
// object. The last two lines prove that a fresh instance appears.
TEST(FrameSingletons, DestructorsClearTheirStaticPointers)
{
    delete CNetWork::GetInstance();
    EXPECT_EQ(CNetWork::sm_pSharedNetWork, nullptr);
    delete CTools::GetInstance();
    EXPECT_EQ(CTools::sm_pSharedTools, nullptr);
    delete ZEMDirector::getInstance();
    EXPECT_EQ(ZEMDirector::sm_pSharedZEMDirector, nullptr);
    // The next use makes a new one.
    EXPECT_NE(CNetWork::GetInstance(), nullptr);
    EXPECT_NE(ZEMDirector::getInstance(), nullptr);
}
