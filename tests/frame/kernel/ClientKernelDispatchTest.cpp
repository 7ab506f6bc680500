/*
 * Hands channel messages to the client kernel and checks what it makes of them: calls to the sink,
 * sends and closes on the channel, and the state of its user tables. Deliver takes a main id, a
 * sub id and data; DeliverRelay wraps a packet with ids of its own into message 1/2. Most tests
 * set the scene with Room and Enter, then call TakeCalls, which returns the recorded sink calls
 * and empties the record, so that the next check sees just what came after. Channel closes and
 * sends are kept apart and have to be cleared separately.
 */
#include <gtest/gtest.h>
#include "../../support/RemoveTree.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "../../support/KernelTestSupport.h"

using namespace kerneltest;

namespace
{

// ---------------------------------------------------------------------------
// Size bounds: one byte under, exact and one over, for every message with one.

struct Bound
{
    // Becomes the last part of the gtest name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    WORD main;
    WORD sub;
    Bytes data;
    bool result;      // what OnChannelMessage answers
    bool closesFrame; // the refusal of a relayed packet reaches CloseGameFrame
};

Bytes Sized(std::size_t n)
{
    return Bytes().resize(n);
}
// The length field and the real text size are given apart so that they can disagree:
// SystemMessage(2, 5, 4) announces 5 bytes but ends after 4, 8 bytes in all with the head. Callers
// that need real text pass 0 and append it.
Bytes SystemMessage(WORD type, WORD length, std::size_t textBytes)
{
    return Bytes().u16(type).u16(length).resize(4 + textBytes);
}
// The head takes 2 + 2 + 4 + 4 + 4 = 16 bytes, with the sender 1001 at byte 8. As with
// SystemMessage, the announced length and the size of the text can differ.
Bytes ChatOfSize(WORD length, std::size_t textBytes)
{
    return Bytes().u16(length).u16(0).u32(0).u32(1001).u32(0).resize(16 + textBytes);
}

class DispatchBounds : public KernelTest, public ::testing::WithParamInterface<Bound>
{
};

// A refusal shows in one of two ways. Packets under main id 1 are answered with true even when
// refused, and the refusal appears as CloseGameFrame; the other main ids answer false and leave
// the frame open. That is why each case carries two expected values.
TEST_P(DispatchBounds, AcceptsExactlyTheSizesItsLayoutAllows)
{
    QuietAsserts quiet;
    Room();
    Enter(1001, 0); // a sender for the chat cases
    // Drops the calls made by the setup, so that a CloseGameFrame found below belongs to the
    // packet under test.
    TakeCalls();
    const Bound& b = GetParam();
    EXPECT_EQ(Deliver(b.main, b.sub, b.data), b.result);
    auto calls = TakeCalls();
    bool closed = std::find(calls.begin(), calls.end(), "CloseGameFrame 1") != calls.end();
    EXPECT_EQ(closed, b.closesFrame);
}

// Some layouts set a lower limit and others an exact size. Config takes 192 and also 200, and
// Score takes 72 and 73, but LookonControl takes 8 and refuses both 7 and 9. Chat and system texts
// must match the length in their head exactly: with 6 announced, 16 + 6 bytes pass, while one less
// or one more is refused. Relay adds 4 bytes for the inner ids, so RelayOf3 is too short to hold
// them.
INSTANTIATE_TEST_SUITE_P(
    Kernel, DispatchBounds,
    ::testing::Values(
        Bound{"RelayOf3", 1, 2, Sized(3), true, true}, Bound{"RelayOf4", 1, 2, Relay(102, 500), true, false},
        Bound{"RelayOtherSub", 1, 3, Relay(200, 100), true, true}, Bound{"Config191", 2, 1, Sized(191), false, false},
        Bound{"Config192", 2, 1, Sized(192), true, false}, Bound{"Config200", 2, 1, Sized(200), true, false},
        Bound{"ConfigOtherSub", 2, 2, Sized(192), false, false}, Bound{"Enter91", 3, 1, Sized(91), false, false},
        Bound{"Enter93", 3, 1, EnterHead(5, 3, 1, US_SIT).u8(0), true, false},
        Bound{"Status7", 3, 2, Sized(7), false, false}, Bound{"Status8", 3, 2, Sized(8).at8(6, 2), true, false},
        Bound{"Status9", 3, 2, Sized(9).at8(6, 2), true, false}, Bound{"Score71", 3, 3, Sized(71), false, false},
        Bound{"Score72", 3, 3, Sized(72), true, false}, Bound{"Score73", 3, 3, Sized(73), true, false},
        Bound{"OwnValue3", 3, 6, Sized(3), false, false}, Bound{"OwnValue4", 3, 6, Sized(4), true, false},
        Bound{"OwnValue5", 3, 6, Sized(5), true, false}, Bound{"Attribute7", 3, 7, Sized(7), false, false},
        Bound{"Attribute8", 3, 7, Sized(8), true, false}, Bound{"Attribute9", 3, 7, Sized(9), true, false},
        Bound{"UserOtherSub", 3, 9, Sized(8), false, false}, Bound{"ControlOtherSub", 4, 3, Bytes(), false, false},
        Bound{"VunoOtherSub", 5, 3, Bytes(), false, false}, Bound{"Head7", 6, 2, Sized(7), false, false},
        Bound{"Head8", 6, 2, Sized(8), true, false}, Bound{"Head9", 6, 2, Sized(9), true, false},
        Bound{"HeadOtherSub", 6, 1, Sized(4), false, false}, Bound{"UnknownMain", 7, 1, Bytes(), false, false},
        Bound{"LookonControl7", 1, 2, Relay(101, 3, Sized(7)), true, true},
        Bound{"LookonControl8", 1, 2, Relay(101, 3, Sized(8)), true, false},
        Bound{"LookonControl9", 1, 2, Relay(101, 3, Sized(9)), true, true},
        Bound{"GameStatus1", 1, 2, Relay(101, 100, Sized(1)), true, true},
        Bound{"GameStatus2", 1, 2, Relay(101, 100, Sized(2)), true, false},
        Bound{"GameStatus3", 1, 2, Relay(101, 100, Sized(3)), true, true},
        Bound{"Chat15", 1, 2, Relay(101, 200, Sized(15)), true, true},
        Bound{"ChatOneShort", 1, 2, Relay(101, 200, ChatOfSize(6, 5)), true, true},
        Bound{"ChatExact", 1, 2, Relay(101, 200, ChatOfSize(6, 6)), true, false},
        Bound{"ChatOneLong", 1, 2, Relay(101, 200, ChatOfSize(6, 7)), true, true},
        Bound{"System3", 1, 2, Relay(101, 300, Sized(3)), true, true},
        Bound{"SystemEmptyText", 1, 2, Relay(101, 300, SystemMessage(2, 0, 0)), true, false},
        Bound{"SystemOneShort", 1, 2, Relay(101, 300, SystemMessage(2, 5, 4)), true, true},
        Bound{"SystemExact", 1, 2, Relay(101, 300, SystemMessage(2, 5, 5)), true, false},
        Bound{"SystemOneLong", 1, 2, Relay(101, 300, SystemMessage(2, 5, 6)), true, true},
        Bound{"FrameOtherSub", 1, 2, Relay(101, 999), true, true},
        Bound{"Extra552Short", 1, 2, Relay(102, 552, Sized(2399)), true, true},
        Bound{"Extra552", 1, 2, Relay(102, 552, Sized(2400)), true, false},
        Bound{"Extra552Long", 1, 2, Relay(102, 552, Sized(2401)), true, true},
        Bound{"Extra554Short", 1, 2, Relay(102, 554, Sized(159)), true, true},
        Bound{"Extra554", 1, 2, Relay(102, 554, Sized(160)), true, false},
        Bound{"Extra554Long", 1, 2, Relay(102, 554, Sized(161)), true, true},
        Bound{"Extra500AnySize", 1, 2, Relay(102, 500, Sized(3)), true, false},
        Bound{"ExtraOtherSub", 1, 2, Relay(102, 555), true, true},
        Bound{"GameMessageNobodyTakes", 1, 2, Relay(100, 7), true, true},
        Bound{"Passive100NobodyTakes", 1, 2, Relay(200, 100), true, true},
        Bound{"Passive103", 1, 2, Relay(200, 103), true, true}),
    [](const ::testing::TestParamInfo<Bound>& info) { return std::string(info.param.name); });

} // namespace

// ---------------------------------------------------------------------------
// Order of sink calls

TEST_F(KernelTest, SinkThatTakesAPacketStopsTheKernelsOwnHandling)
{
    // The sink takes packet 200/100 here. Untaken, the same packet ends in CloseGameFrame, as the
    // Passive100NobodyTakes case shows; the missing call is the proof that the kernel stopped.
    sink.onSocket = [](const tagSocketCommand& c, const void*, WORD) { return c.wMainCmdID == 200; };
    EXPECT_TRUE(DeliverRelay(200, 100));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Channel 1/2 size=4", "Socket 200/100 size=0 null"}));
}

TEST_F(KernelTest, ChannelHookComesFirstAndTakingItEndsTheDispatch)
{
    Room();
    TakeCalls();
    // With the hook taking the message, the entry of user 7 isn't carried out and the relayed
    // packet isn't unpacked, so no Socket call follows.
    sink.takeChannel = true;
    EXPECT_TRUE(Deliver(3, 1, EnterHead(7, 3, 1, US_SIT)));
    EXPECT_TRUE(DeliverRelay(100, 1));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Channel 3/1 size=92", "Channel 1/2 size=4"}));
    EXPECT_EQ(kernel->SearchUserItem(7), nullptr);
}

// The channel sees 7 bytes, the 4 of the inner ids and the 3 of the text, while the sink gets the
// 3 bytes after the ids.
TEST_F(KernelTest, RelayedPacketReachesTheSinkWithItsPayload)
{
    sink.onSocket = [](const tagSocketCommand&, const void* data, WORD size)
    { return size == 3 && std::memcmp(data, "abc", 3) == 0; };
    EXPECT_TRUE(DeliverRelay(100, 5, Bytes().text("abc")));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Channel 1/2 size=7", "Socket 100/5 size=3"}));
}

TEST_F(KernelTest, UnhandledGameMessageClosesTheFrameButNotTheChannel)
{
    // With no payload the sink gets a null pointer and size 0, so a handler must look at the size
    // before reading.
    EXPECT_TRUE(DeliverRelay(100, 42));
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"Channel 1/2 size=4", "Socket 100/42 size=0 null", "CloseGameFrame 1"}));
    EXPECT_TRUE(channel.closes.empty());
}

TEST_F(KernelTest, CloseOrdersCloseTheChannelThenTheFrame)
{
    struct Case
    {
        const char* name;
        WORD main, sub;
        Bytes data;
        const char* close;
    };
    // Type 0x22 is 0x20 plus 0x02. Type 0x02 alone doesn't close anything in the other tests, so
    // 0x20 is the bit that closes.
    const Case cases[] = {
        {"plaza's close order", 4, 2, Bytes(), "00"},
        {"system message with the close bit", 1, 2, Relay(101, 300, SystemMessage(0x22, 3, 0).text("bye")), "11"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The channel's closes pile up over the cases, so they are cleared by hand next to the
        // sink's calls.
        channel.closes.clear();
        TakeCalls();
        EXPECT_TRUE(Deliver(c.main, c.sub, c.data));
        EXPECT_EQ(channel.closes, std::vector<std::string>{c.close});
        EXPECT_EQ(TakeCalls().back(), "CloseGameFrame 1");
    }
}

TEST_F(KernelTest, LinkReadySendsTheLookonOptionThenTellsTheSink)
{
    // Sub ids 1 and 4 are handled alike.
    for (WORD sub : {1, 4})
    {
        channel.sent.clear();
        TakeCalls();
        EXPECT_TRUE(Deliver(4, sub));
        ASSERT_EQ(channel.sent.size(), 1u);
        // The option goes out as a relayed packet 101/1 with a single zero byte, 5 bytes in all,
        // and it leaves before NetInitFinish reaches the sink.
        EXPECT_EQ(channel.sent[0].data, Relay(101, 1, Bytes().u8(0)).data());
        EXPECT_EQ(TakeCalls().back(), "NetInitFinish");
    }
}

TEST_F(KernelTest, ConfigurationFillsTheRoomRecordWithBoundedTexts)
{
    Bytes config = Config(1001, 3, 2, 6, 1012, 99);
    // The first number is the byte offset and the second the value: at16(10, 11) puts 11 at byte
    // 10, which has to come out as wAttrValue1.
    config.at16(10, 11).at16(12, 12).at8(16, 4).at32(20, 3).at32(92, 5).at32(96, 6).at16(100, 7).at32(104, 8);
    config.at32(108, 9).at16(112, 10).at32(116, 11).at16(120, 12).at16(122, 13);
    for (std::size_t i = 0; i < 32; ++i)
        config.at8(24 + i, 'a'); // no terminator in the field
    // Bytes 156 to 188 get 33 letters, of which 32 come out; the text at byte 24 gets 32 and gives
    // 31. In both the last place is left for the terminator.
    for (std::size_t i = 0; i < 33; ++i)
        config.at8(156 + i, 'z');
    ASSERT_TRUE(Deliver(2, 1, config));
    const tagServerAttribute* a = kernel->GetServerAttribute();
    EXPECT_EQ(a->wRoomKind, 1012);
    EXPECT_EQ(a->wChairCount, 6);
    EXPECT_EQ(a->dwRoomMode, 99u);
    const DWORD values[] = {a->wAttrValue1,   a->wAttrValue2,  a->dwAttrValue3, a->cbAttrValue4, a->dwAttrValue5,
                            a->dwAttrValue6,  a->wAttrValue7,  a->dwAttrValue8, a->dwAttrValue9, a->wAttrValue10,
                            a->dwAttrValue11, a->wAttrValue12, a->wAttrValue13};
    const DWORD expected[] = {11, 12, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    EXPECT_EQ(std::string(a->szAttrText1), std::string(31, 'a'));
    EXPECT_EQ(std::string(a->szAttrText4), std::string(32, 'z'));
    EXPECT_EQ(kernel->GetMeChairID(), 2);
    EXPECT_EQ(TakeCalls().back(), "GetServerInfoFinish");
}

// ---------------------------------------------------------------------------
// User tables

TEST_F(KernelTest, UserEnterReadsHeadAndDescriptors)
{
    Room();
    Bytes b = EnterHead(2002, 3, 1, US_SIT);
    b.at32(20, 222).at32(36, 333).at32(64, 444).at16(76, 77);
    // The explicit length of 4 keeps the zero byte in the string; built from the plain literal it
    // would end after Bob.
    Descriptor(b, 11, std::string("Bob\0", 4));
    Descriptor(b, 3, std::string(32, 'x'));   // 32 bytes: the first 31 are kept
    Descriptor(b, 301, std::string(33, 'y')); // too long: skipped
    Descriptor(b, 304, "\x02");
    Descriptor(b, 999, "ignored");
    // Id 0 ends the list of descriptors, so the entry behind it must have no effect on the record.
    Descriptor(b, 0, "");
    Descriptor(b, 9, "after the end");
    ASSERT_TRUE(Deliver(3, 1, b));
    tagUserData* u = kernel->GetUserData(1);
    ASSERT_NE(u, nullptr);
    EXPECT_STREQ(u->szName, "Bob");
    EXPECT_EQ(std::string(u->szUserText1), std::string(31, 'x'));
    EXPECT_STREQ(u->szUserText2, "");
    EXPECT_STREQ(u->szUserText3, "");
    EXPECT_EQ(u->cbChatLimit, 2);
    EXPECT_EQ(u->dwScore2 + u->dwScore3 + u->dwScore4, 222u + 333 + 444);
    EXPECT_EQ(u->wUserInfo7, 77);
    EXPECT_EQ(TakeCalls().back(), "UserEnter 2002 chair=1 lookon=0 status=2");
}

// A local user who looks on has a chair number but doesn't take the chair: GetMeChairID gives 2
// while GetUserData(2) is null. The look-on list holds the same record that GetMeUserData returns,
// and a null from EnumLookonUser marks its end.
TEST_F(KernelTest, LocalUserLookingOnGoesToTheLookonList)
{
    Room();
    Enter(1001, 2, US_LOOKON);
    EXPECT_TRUE(kernel->IsLookonMode());
    EXPECT_EQ(kernel->GetMeChairID(), 2);
    EXPECT_EQ(kernel->EnumLookonUser(0), kernel->GetMeUserData());
    EXPECT_EQ(kernel->EnumLookonUser(1), nullptr);
    EXPECT_EQ(kernel->GetUserData(2), nullptr);
    EXPECT_EQ(TakeCalls().back(), "UserEnter 1001 chair=2 lookon=1 status=4");
}

// The status message holds the user id, a table number and, at byte 6, the new status; 0 or 1
// there takes the user away. For the local user this resets the whole kernel at once, so the sink
// hears of ResetGameFrame and gets no UserLeave for users 2002 and 3003.
TEST_F(KernelTest, LocalUserLeavingResetsEveryTableWithoutLeaveEvents)
{
    Room();
    // The second pass sends no new configuration: after the reset users can enter again, and 1001
    // is still known as the local user.
    for (BYTE ownStatus : {US_PLAY, US_LOOKON})
    {
        SCOPED_TRACE(static_cast<int>(ownStatus));
        // Set to 0 so that the reset to 1 below can be seen.
        kernel->SetGameStatus(0);
        Enter(1001, 0, ownStatus);
        Enter(2002, 1);
        Enter(3003, 2, US_LOOKON);
        TakeCalls();
        ASSERT_TRUE(Deliver(3, 2, Bytes().u32(1001).u16(3).u8(1).u8(0)));
        EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Channel 3/2 size=8", "ResetGameFrame"}));
        EXPECT_TRUE(kernel->IsLookonMode());
        EXPECT_EQ(kernel->GetGameStatus(), 1);
        EXPECT_EQ(kernel->GetMeUserData(), nullptr);
        // 0xFFFF is the answer while there is no local user record.
        EXPECT_EQ(kernel->GetMeChairID(), 0xFFFF);
        EXPECT_EQ(kernel->SearchUserItem(1001), nullptr);
        EXPECT_EQ(kernel->SearchUserItem(2002), nullptr);
        EXPECT_EQ(kernel->EnumLookonUser(0), nullptr);
        EXPECT_EQ(kernel->GetUserData(1), nullptr);
    }
}

TEST_F(KernelTest, OtherUserLeavingEmptiesTheChairOrTheLookonEntry)
{
    Room();
    Enter(2002, 1);
    Enter(3003, 1, US_LOOKON);
    TakeCalls();
    ASSERT_TRUE(Deliver(3, 2, Bytes().u32(2002).u16(3).u8(0).u8(0)));
    ASSERT_TRUE(Deliver(3, 2, Bytes().u32(3003).u16(3).u8(1).u8(0)));
    ASSERT_TRUE(Deliver(3, 2, Bytes().u32(4004).u16(3).u8(1).u8(0))); // unknown: nothing
    // UserLeave reports the status the user had, 2 or 4, and not the 0 or 1 from the message. The
    // third message, for a user the kernel doesn't know, reaches the channel hook and goes no
    // further.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Channel 3/2 size=8", "UserLeave 2002 chair=1 lookon=0 status=2",
                                                     "Channel 3/2 size=8", "UserLeave 3003 chair=1 lookon=1 status=4",
                                                     "Channel 3/2 size=8"}));
    EXPECT_EQ(kernel->GetUserData(1), nullptr);
}

// Records come from a pool, and the record of a user who left goes to the next one who enters. A
// pointer kept past UserLeave can therefore turn into another user's record, so code that outlives
// the call should keep the id and search again.
TEST_F(KernelTest, FreedRecordIsReusedAndFullyOverwritten)
{
    Room();
    Enter(2002, 1, US_SIT, "Alice");
    Enter(3003, 2);
    tagUserData* first = kernel->SearchUserItem(2002);
    ASSERT_TRUE(Deliver(3, 2, Bytes().u32(2002).u16(3).u8(0).u8(0)));
    // User 4004 enters without a name, so an Alice left over from the former user would show up in
    // szName.
    Enter(4004, 3);
    EXPECT_EQ(kernel->SearchUserItem(4004), first);
    EXPECT_STREQ(first->szName, "");
    EXPECT_EQ(first->wChairID, 3);
}

// The kernel writes its log to a path relative to the working directory, so the test moves into a
// temporary directory that has an errRpt folder and reads the log from there.
TEST_F(KernelTest, SeatConflictIsLoggedAndKeepsTheEarlierRecordInThePool)
{
    // A writable array, because mkdtemp puts the final name in place of the X characters.
    char dir[] = "/tmp/kernel-log-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    mkdir("errRpt", 0700);

    Room();
    Enter(1001, 0);
    Enter(2002, 1);
    Enter(3003, 1);
    std::ifstream log("errRpt/CClientKernelLog.txt");
    std::stringstream text;
    text << log.rdbuf();
    // LastID is the user who held the chair, CurrentID the one coming in. The first table and
    // chair are the disputed ones, 3 and 1; the second chair is 0, where 1001 sits.
    EXPECT_NE(text.str().find("LastID:2002 CurrentID:3003 TableID1:3 ChairID1:1 TableID2:3 ChairID2:0\n\n"),
              std::string::npos)
        << text.str();
    // The later user gets the chair, while 2002 can still be found by id though no longer by
    // chair.
    EXPECT_EQ(kernel->GetUserData(1)->dwUserID, 3003u);
    EXPECT_NE(kernel->SearchUserItem(2002), nullptr);

    // A repeated entry: a second record; the leave takes the one on the chair.
    tagUserData* firstOf3003 = kernel->SearchUserItem(3003);
    Enter(3003, 1);
    ASSERT_TRUE(Deliver(3, 2, Bytes().u32(3003).u16(3).u8(0).u8(0)));
    EXPECT_EQ(kernel->GetUserData(1), nullptr);
    EXPECT_EQ(kernel->SearchUserItem(3003), firstOf3003);

    // Back to the former directory before the temporary one is deleted, so that later tests don't
    // run in a directory that is gone.
    ASSERT_EQ(chdir(previous), 0);
    RemoveTree(dir);
}

// The chair table has 100 places, 0 to 99, whatever chair count the room announces: in this room
// of 120, chair 99 works and chair 100 is refused. Deliver still answers true, because the message
// was well formed and only its contents were turned down.
TEST_F(KernelTest, EntriesOutsideTheChairTableAreRefusedButTaken)
{
    QuietAsserts quiet;
    Room(120);
    TakeCalls();
    EXPECT_TRUE(Deliver(3, 1, EnterHead(5, 3, 100, US_SIT)));    // chair 100 in a room of 120
    EXPECT_TRUE(Deliver(3, 1, EnterHead(6, 0xFFFF, 1, US_SIT))); // no table
    Enter(7, 99);
    EXPECT_EQ(kernel->SearchUserItem(5), nullptr);
    EXPECT_EQ(kernel->SearchUserItem(6), nullptr);
    EXPECT_EQ(kernel->GetUserData(99)->dwUserID, 7u);
    EXPECT_EQ(kernel->GetUserData(100), nullptr);
}

// User 2002 entered first, yet 3003 is reported first because chair 0 comes before chair 2.
// Message 3/4 sets status 5 and 3/5 sets it back to 2; the user looking on is left out of both.
TEST_F(KernelTest, GameStartAndFinishChangeOnlySeatedUsersInChairOrder)
{
    Room();
    Enter(2002, 2);
    Enter(3003, 0);
    Enter(4004, 1, US_LOOKON);
    TakeCalls();
    ASSERT_TRUE(Deliver(3, 4));
    ASSERT_TRUE(Deliver(3, 5, Bytes().text("ignored")));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Channel 3/4 size=0", "UserStatus 3003 chair=0 lookon=0 status=5",
                                                     "UserStatus 2002 chair=2 lookon=0 status=5", "Channel 3/5 size=7",
                                                     "UserStatus 3003 chair=0 lookon=0 status=2",
                                                     "UserStatus 2002 chair=2 lookon=0 status=2"}));
    EXPECT_EQ(kernel->SearchUserItem(4004)->cbUserStatus, US_LOOKON);
}

// The lookon=1 in the call follows from the new status, not from the table that holds the record:
// GetUserData(1) still finds the user on the chair.
TEST_F(KernelTest, StatusChangeKeepsTheRecordsPlace)
{
    Room();
    Enter(2002, 1);
    TakeCalls();
    ASSERT_TRUE(Deliver(3, 2, Bytes().u32(2002).u16(3).u8(US_LOOKON).u8(0)));
    EXPECT_EQ(TakeCalls().back(), "UserStatus 2002 chair=1 lookon=1 status=4");
    EXPECT_EQ(kernel->GetUserData(1)->dwUserID, 2002u);
}

TEST_F(KernelTest, ScoreAttributeOwnValueAndGoodsUpdateTheirFields)
{
    Room();
    Enter(1001, 0);
    Enter(2002, 1, US_LOOKON);
    TakeCalls();
    Bytes score;
    // Each dwScore has to end up with its own number. The user id is at byte 4, and the scores
    // don't lie in order of their numbers: dwScore8 is at byte 40 and dwScore4 follows at 44.
    score.resize(72).at32(0, 1).at32(4, 2002).at32(8, 2).at32(12, 9).at32(16, 3).at32(28, 5).at32(32, 6);
    score.at32(36, 7).at32(40, 8).at32(44, 4).at32(56, 10).at32(60, 11).at32(64, 12).at32(68, 13);
    ASSERT_TRUE(Deliver(3, 3, score));
    ASSERT_TRUE(Deliver(3, 7, Bytes().u8(9).zeros(3).u32(2002)));
    // This message has no user id, so 77 goes to the local user and 2002 keeps 0.
    ASSERT_TRUE(Deliver(3, 6, Bytes().u32(77)));
    // Each pair is an id and a value of 4 bytes each, so 17 / 8 gives two pairs and the last byte
    // is dropped.
    ASSERT_TRUE(Deliver(3, 8, Bytes().u32(1).u32(100).u32(2).u32(200).u8(5))); // 17 bytes: two pairs
    ASSERT_TRUE(Deliver(3, 3, Bytes().resize(72).at32(4, 9999)));              // unknown user: nothing

    const tagUserData* u = kernel->SearchUserItem(2002);
    const DWORD scores[] = {u->dwScore1,  u->dwScore2,  u->dwScore3, u->dwScore4, u->dwScore5,
                            u->dwScore6,  u->dwScore7,  u->dwScore8, u->dwScore9, u->dwScore10,
                            u->dwScore11, u->dwScore12, u->dwScore13};
    for (DWORD i = 0; i < 13; ++i)
        EXPECT_EQ(scores[i], i + 1) << "dwScore" << i + 1;
    EXPECT_EQ(u->cbAttribute, 9);
    EXPECT_EQ(kernel->GetMeUserData()->dwOwnValue, 77u);
    EXPECT_EQ(u->dwOwnValue, 0u);
    EXPECT_EQ(kernel->GetGoodsValue(2), 200u);
    // An id that was not delivered reads as 0.
    EXPECT_EQ(kernel->GetGoodsValue(3), 0u);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                               "Channel 3/3 size=72", "UserScore 2002 chair=1 lookon=1 status=4", "Channel 3/7 size=8",
                               "UserAttribute 2002 chair=1 lookon=0 status=4", "Channel 3/6 size=4",
                               "Channel 3/8 size=17", "Goods 1=100", "Goods 2=200", "Channel 3/3 size=72"}));
}

// ---------------------------------------------------------------------------
// Frame messages the kernel handles itself

TEST_F(KernelTest, ChatFiltersUnknownAndMutedSendersButNotTheOwnLine)
{
    Room();
    Enter(1001, 0);
    Bytes muted = EnterHead(2002, 3, 1, US_SIT);
    // Descriptor 304 fills cbChatLimit, and the value 2 mutes the sender.
    Descriptor(muted, 304, "\x02");
    ASSERT_TRUE(Deliver(3, 1, muted));
    TakeCalls();

    EXPECT_TRUE(DeliverRelay(101, 200, Chat(9999, 0, "from nobody")));
    EXPECT_TRUE(DeliverRelay(101, 200, Chat(2002, 0, "muted")));
    EXPECT_TRUE(DeliverRelay(101, 200, Chat(1001, 2002, "mine", 7)));
    auto calls = TakeCalls();
    // Packets that are filtered out still make Channel and Socket calls, so the Chat calls are
    // counted by their prefix.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Chat", 0) == 0; }),
              1);
    EXPECT_EQ(calls.back(), "Chat 1001 to=2002 color=7 text=mine");

    // The same limit that silenced 2002 doesn't hold back the local user's own line.
    kernel->SearchUserItem(1001)->cbChatLimit = 2;
    EXPECT_TRUE(DeliverRelay(101, 200, Chat(1001, 0, "still mine")));
    EXPECT_EQ(TakeCalls().back(), "Chat 1001 to=- color=16711680 text=still mine");
}

TEST_F(KernelTest, ChatTextIsAnOwnTerminatedCopyBoundedByItsLength)
{
    Room();
    Enter(1001, 0);
    // wChatLength 4 and no terminator on the wire: the text is exactly those bytes.
    Bytes relay = Relay(101, 200, Bytes().u16(4).u16(0).u32(0).u32(1001).u32(0).text("abcd"));
    // The data is kept from before the call, so a terminator written into the received buffer
    // would show as a difference.
    const std::vector<BYTE> before = relay.data();
    ASSERT_TRUE(Deliver(1, 2, relay));
    EXPECT_EQ(sink.chatText, "abcd");
    EXPECT_EQ(relay.data(), before);
}

TEST_F(KernelTest, SystemMessageNeverWritesIntoTheReceivedData)
{
    Bytes relay = Relay(101, 300, SystemMessage(0x0002, 4, 0).text("abcd"));
    const std::vector<BYTE> before = relay.data();
    ASSERT_TRUE(Deliver(1, 2, relay));
    EXPECT_EQ(relay.data(), before);
    EXPECT_TRUE(channel.closes.empty());
    // The 8 bytes are the head of 4 and the text of 4. Nothing comes after the Socket call, as
    // type 2 doesn't ask for a close.
    EXPECT_EQ(TakeCalls().back(), "Socket 101/300 size=8");
}

TEST_F(KernelTest, HeadImageAnswerTextEndsWithinTheMessage)
{
    ASSERT_TRUE(Deliver(6, 2, Bytes().u32(1).u32(2).text("xyz"))); // no terminator
    // The 11 bytes sent are held with one more, a zero at the end, so the text from byte 8 on can
    // be read as a string. The size reported to the sink stays 11.
    ASSERT_EQ(sink.headImage.size(), 12u);
    EXPECT_EQ(std::string(sink.headImage.data() + 8), "xyz");
    ASSERT_TRUE(Deliver(6, 3, Bytes().text("raw")));
    ASSERT_TRUE(Deliver(5, 4, Bytes().text("list")));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Channel 6/2 size=11", "HeadImage 2 size=11", "Channel 6/3 size=3",
                                                     "HeadImage 3 size=3", "Channel 5/4 size=4", "VUNO 4 size=4"}));
}

TEST_F(KernelTest, LookonControlReachesOnlyALookonClient)
{
    Room();
    Enter(1001, 0);
    TakeCalls();
    ASSERT_TRUE(DeliverRelay(101, 3, Bytes().u32(0).u8(1).zeros(3)));
    EXPECT_FALSE(kernel->IsAllowLookon());
    // A client that is playing gets no LookonChanged, and IsAllowLookon stays false although the
    // packet allows it.
    EXPECT_EQ(TakeCalls().size(), 2u); // channel and socket only

    // The local user enters again, now looking on, and the same packet takes effect.
    Enter(1001, 0, US_LOOKON);
    TakeCalls();
    ASSERT_TRUE(DeliverRelay(101, 3, Bytes().u32(0).u8(1).zeros(3)));
    EXPECT_TRUE(kernel->IsAllowLookon());
    EXPECT_EQ(TakeCalls().back(), "LookonChanged 1 null size=0");
    ASSERT_TRUE(DeliverRelay(101, 3, Bytes().u32(0).u8(2).zeros(3))); // only 1 allows
    EXPECT_FALSE(kernel->IsAllowLookon());
}

TEST_F(KernelTest, GameStatusAndSceneFollowTheFrameMessages)
{
    // The first byte is the game status and the second the look-on flag. Here 7 counts as allowed,
    // whereas in the look-on control packet a 2 doesn't.
    ASSERT_TRUE(DeliverRelay(101, 100, Bytes().u8(3).u8(7)));
    EXPECT_EQ(kernel->GetGameStatus(), 3);
    EXPECT_TRUE(kernel->IsAllowLookon());
    TakeCalls();
    // When the sink fails to set up the scene, the frame is closed, but the channel message still
    // counts as handled.
    sink.sceneResult = false;
    ASSERT_TRUE(DeliverRelay(101, 101, Bytes().text("scene")));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Channel 1/2 size=9", "Socket 101/101 size=5",
                                                     "GameScene status=3 lookon=0 size=5", "CloseGameFrame 1"}));
}

// ---------------------------------------------------------------------------
// Release from inside the kernel's own dispatch (the exit flow)

TEST_F(KernelTest, ReleaseFromInsideTheDispatchCompletesAfterItReturns)
{
    Room();
    Enter(1001, 0);
    CClientKernel* released = kernel;
    kernel = nullptr; // the hook releases it
    std::vector<std::string> closesInsideHook;
    sink.onSocket = [&](const tagSocketCommand&, const void*, WORD)
    {
        released->SendSocketData(2, 3);
        released->CloseClientKernel();
        released->Release();
        closesInsideHook = channel.closes; // the destructor has not run yet
        return false;                      // and the kernel goes on with its own handling
    };
    // The fixture's pointer is null by now, so the message goes straight to the interface taken
    // from released.
    IChannelMessageSink* face =
        static_cast<IChannelMessageSink*>(released->QueryInterface(IID_IChannelMessageSink, VER_IChannelMessageSink));
    Bytes relay = Relay(101, 200, Chat(1001, 0, "hi"));
    tagChannelHead head{};
    head.wMainCmdID = 1;
    head.wSubCmdID = 2;
    EXPECT_TRUE(face->OnChannelMessage(&head, relay.data().data(), static_cast<WORD>(relay.size()), nullptr));
    // One close inside the hook, from CloseClientKernel; a second one here would mean that the
    // destructor had already run.
    EXPECT_EQ(closesInsideHook, std::vector<std::string>{"10"});
    // By now released points to a destroyed object, so the checks use just the channel and the
    // sink.
    EXPECT_EQ(channel.closes, (std::vector<std::string>{"10", "10"})); // then the destructor's close
    // The sink was dropped by the close: the chat line went nowhere.
    EXPECT_EQ(sink.calls.back(), "Socket 101/200 size=19");
}
