/*
 * Checks what the kernel hands to the channel when it sends, and what it returns when it can't.
 * The tests call the kernel and compare the channel's recorded messages byte by byte. Socket
 * packets go out as message 1/1 with a 4-byte command in front of the data, while plaza messages
 * keep their own two ids. Tests that need the local user's record call Room and then Enter first.
 * The lookon tests also point the profile at a temporary file, and the last test covers the
 * kernel's queries.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "../../support/KernelTestSupport.h"
#include "win/Profile.h"

using namespace kerneltest;

TEST_F(KernelTest, SocketPacketCarriesAtMost8176DataBytes)
{
    QuietAsserts quiet;
    // One byte over the limit, so the refused call still points at real memory.
    std::vector<BYTE> data(8177, 0x5A);
    EXPECT_TRUE(kernel->SendSocketData(100, 7, data.data(), 8176));
    EXPECT_FALSE(kernel->SendSocketData(100, 7, data.data(), 8177));
    // A single entry shows that the oversized packet was refused before it reached the channel.
    ASSERT_EQ(channel.sent.size(), 1u);
    EXPECT_EQ(channel.sent[0].main, 1);
    EXPECT_EQ(channel.sent[0].sub, 1);
    // 8176 data bytes plus the 4-byte command.
    ASSERT_EQ(channel.sent[0].data.size(), 8180u);
    EXPECT_EQ(std::vector<BYTE>(channel.sent[0].data.begin(), channel.sent[0].data.begin() + 4),
              Bytes().u16(100).u16(7).data());
    EXPECT_EQ(channel.sent[0].data.back(), 0x5A);
}

TEST_F(KernelTest, SendsHandTheChannelTheRightMessage)
{
    struct Case
    {
        const char* name;
        std::function<bool(CClientKernel*)> send;
        WORD main, sub;
        Bytes data;
        // Tells the channel's two send forms apart. A socket packet has data even when the caller
        // gives none, because the command itself is data; a plaza message without data uses the
        // other form.
        bool withData;
    };
    BYTE ready[3] = {1, 2, 3};
    BYTE usage[2] = {57, 0};
    const Case cases[] = {
        {"heartbeat", [](CClientKernel* k) { return k->SendSocketData(100, 301); }, 1, 1, Bytes().u16(100).u16(301),
         true},
        {"leave with no data", [](CClientKernel* k) { return k->SendSocketData(2, 3, nullptr, 0); }, 1, 1,
         Bytes().u16(2).u16(3), true},
        {"ready", [&](CClientKernel* k) { return k->SendUserReady(ready, 3); }, 1, 1,
         Bytes().u16(101).u16(2).u8(1).u8(2).u8(3), true},
        {"plaza message", [&](CClientKernel* k) { return k->SendProcessData(4, 6, usage, 2); }, 4, 6,
         Bytes().u8(57).u8(0), true},
        {"plaza message without data", [](CClientKernel* k) { return k->SendProcessData(4, 5); }, 4, 5, Bytes(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Dropping the earlier case's message lets the count and index 0 refer to this case alone.
        channel.sent.clear();
        EXPECT_TRUE(c.send(kernel));
        ASSERT_EQ(channel.sent.size(), 1u);
        EXPECT_EQ(channel.sent[0].main, c.main);
        EXPECT_EQ(channel.sent[0].sub, c.sub);
        EXPECT_EQ(channel.sent[0].data, c.data.data());
        EXPECT_EQ(channel.sent[0].withData, c.withData);
    }
    channel.sendResult = false;
    EXPECT_FALSE(kernel->SendSocketData(100, 301));
    EXPECT_FALSE(kernel->SendProcessData(4, 5));
}

TEST(KernelWithoutChannel, EverySendFails)
{
    CClientKernel* kernel = new CClientKernel();
    RecordingSink sink;
    // With no block named, the start succeeds without a channel, so the failures below come from
    // sending and not from an unstarted kernel.
    ASSERT_TRUE(kernel->InitClientKernel("game.exe", &sink));
    BYTE b = 0;
    EXPECT_FALSE(kernel->SendSocketData(100, 301));
    EXPECT_FALSE(kernel->SendSocketData(100, 1, &b, 1));
    EXPECT_FALSE(kernel->SendProcessData(4, 5));
    EXPECT_FALSE(kernel->SendProcessData(4, 6, &b, 1));
    EXPECT_FALSE(kernel->SendUserReady(nullptr, 0));
    kernel->Release();
}

class ChatSendTest : public KernelTest
{
protected:
    // The length word opens the 16-byte head and counts the closing zero, so the text is one byte
    // shorter. For "hi" the length is 3 and the whole packet 4 + 16 + 3 = 23 bytes. At least one
    // message must have been sent.
    std::string SentText()
    {
        const std::vector<BYTE>& d = channel.sent.back().data; // 4-byte command, 16-byte head, text
        WORD length;
        std::memcpy(&length, &d[4], 2);
        EXPECT_EQ(d.size(), 4u + 16 + length);
        EXPECT_EQ(d.back(), 0);
        return std::string(reinterpret_cast<const char*>(&d[20]), length - 1);
    }
};

TEST_F(ChatSendTest, ChatNeedsTheLocalUsersRecord)
{
    // Neither Room nor Enter has run, so there is no record to take the sender from.
    EXPECT_FALSE(kernel->SendChatMessage(0, "hi", 0));
    EXPECT_TRUE(channel.sent.empty());
}

TEST_F(ChatSendTest, ChatLineIsCutTo127BytesOnACharacterBoundary)
{
    Room();
    Enter(1001, 0);
    const std::string gbkChar = "\xC4\xE3"; // one double-byte character
    std::string doubleBytes;
    for (int i = 0; i < 70; ++i)
        doubleBytes += gbkChar;
    struct Case
    {
        const char* name;
        std::string text;
        std::size_t sentBytes;
    };
    // In the mixed case the text is 126 + 2 = 128 bytes, and a cut at 127 would leave half a
    // character, so 126 are sent. The last case has 70 * 2 = 140 bytes and keeps 63 whole
    // characters, again 126.
    const Case cases[] = {
        {"empty", "", 0},
        {"127 single bytes", std::string(127, 'a'), 127},
        {"200 single bytes", std::string(200, 'a'), 127},
        {"a double-byte character across the cut", std::string(126, 'a') + gbkChar, 126},
        {"double-byte characters only", doubleBytes, 126},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kernel->SendChatMessage(2002, c.text.c_str(), 0xFF0000));
        EXPECT_EQ(SentText(), c.text.substr(0, c.sentBytes));
        // Offsets count from the start of the command, so the head begins at 4 and the text at 20.
        const std::vector<BYTE>& d = channel.sent.back().data;
        DWORD color, from, to;
        std::memcpy(&color, &d[8], 4);
        std::memcpy(&from, &d[12], 4);
        std::memcpy(&to, &d[16], 4);
        EXPECT_EQ(color, 0xFF0000u);
        EXPECT_EQ(from, 1001u);
        EXPECT_EQ(to, 2002u);
    }
    // The list is not cleared between cases, so its front is the first case. An empty line still
    // carries its closing zero, which makes 17 bytes after the command.
    EXPECT_EQ(channel.sent.front().data.size(), 4u + 17); // the empty line
}

TEST_F(ChatSendTest, ChatReportsTheChannelsResult)
{
    Room();
    Enter(1001, 0);
    channel.sendResult = false;
    EXPECT_FALSE(kernel->SendChatMessage(0, "hi", 0));
}

class LookonOptionTest : public KernelTest
{
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // The process id keeps parallel runs from sharing a profile file.
        std::snprintf(m_Path, sizeof(m_Path), "/tmp/kernel-profile-%d.ini", static_cast<int>(getpid()));
        win::SetProfilePath(m_Path);
    }
    void TearDown() override
    {
        win::SetProfilePath("");
        std::remove(m_Path);
        KernelTest::TearDown();
    }
    // The default of -1 separates an option that was never written from a stored 0.
    int Stored() { return static_cast<int>(win::GetPrivateProfileInt("GameOption", "AllowLookon", -1, m_Path)); }
    char m_Path[128];
};

TEST_F(LookonOptionTest, OwnOptionIsWrittenAndSentByAPlayer)
{
    Room();
    Enter(1001, 0, US_PLAY);
    EXPECT_FALSE(kernel->GetAllowLookonOption());
    // User id 0 stands for the player's own option, which is both stored and sent.
    EXPECT_TRUE(kernel->AllowUserLookon(0, true));
    EXPECT_TRUE(kernel->GetAllowLookonOption());
    EXPECT_EQ(Stored(), 1);
    ASSERT_EQ(channel.sent.size(), 1u);
    EXPECT_EQ(channel.sent[0].data, Relay(101, 3, Bytes().u32(0).u8(1).zeros(3)).data());

    EXPECT_TRUE(kernel->AllowUserLookon(2002, false)); // another user's: not stored
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(channel.sent.back().data, Relay(101, 3, Bytes().u32(2002).u8(0).zeros(3)).data());

    // The next link-ready message carries the option.
    ASSERT_TRUE(Deliver(4, 1));
    // The byte is 1 because the refusal for user 2002 left the stored option alone.
    EXPECT_EQ(channel.sent.back().data, Relay(101, 1, Bytes().u8(1)).data());
}

TEST_F(LookonOptionTest, LookonClientOnlyStoresItsOption)
{
    Room();
    Enter(1001, 0, US_LOOKON);
    EXPECT_TRUE(kernel->AllowUserLookon(0, false));
    // A stored 0, not the default -1, proves that the option was written.
    EXPECT_EQ(Stored(), 0);
    EXPECT_TRUE(channel.sent.empty());
}

TEST_F(KernelTest, QueriesFollowTheTables)
{
    Room(4);
    Enter(1001, 1, US_PLAY);
    EXPECT_FALSE(kernel->IsUserFree());
    // Chair 5 lies outside the four-chair room, and an out-of-range chair gives null rather than a
    // read past the table.
    EXPECT_EQ(kernel->GetUserData(5), nullptr);
    EXPECT_EQ(kernel->GetUserData(0xFFFF), nullptr);
    EXPECT_EQ(kernel->GetTimeChairID(), 0xFFFF);
    EXPECT_FALSE(static_cast<IClientKernel*>(kernel)->SetGameTimer());
    EXPECT_FALSE(kernel->KillGameTimer(0));
    EXPECT_TRUE(kernel->InsertSystemMessage("x", 0));
    kernel->SetGameStatus(9);
    EXPECT_EQ(kernel->GetGameStatus(), 9);

    // Looking on makes the user free even with a playing record.
    Enter(1001, 2, US_LOOKON);
    // Changing the record alone does not end lookon mode, so the mode is kept apart from the
    // status, and IsUserFree puts the mode first.
    kernel->GetMeUserData()->cbUserStatus = US_PLAY;
    EXPECT_TRUE(kernel->IsLookonMode());
    EXPECT_TRUE(kernel->IsUserFree());
}
