/*
 * Checks the chat and system messages and a few fixed records byte by byte, in both directions.
 * Messages are put together by hand for the readers, and what the builders produce is compared
 * with expected bytes or read back. The readers take a message only if its size is exactly the
 * head plus the length it states.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/WireBytes.h"
#include "common/ProtocolIO.h"

namespace
{

WireBytes ChatBytes(const std::string& text)
{
    // The 0xEE filler stays in bytes 2 and 3, which no field covers, so a reader that depended on
    // them being zero would fail.
    WireBytes b(16, 0xEE);
    b.u16(0, static_cast<std::uint16_t>(text.size())).u32(4, 0x00FF0000).u32(8, 1001).u32(12, 0);
    WireBytes t(text.size());
    t.bytes(0, text);
    return b.append(t.vec());
}

TEST(ChatMessage, ReceivedSizeMustBeHeadPlusLength)
{
    // The length of 5 counts two characters of two bytes each and the terminator.
    const WireBytes b = ChatBytes(std::string("你好\0", 5));
    proto::ChatMessageView v;
    ASSERT_TRUE(proto::ReadChatMessage(b.data(), b.size(), v));
    EXPECT_EQ(v.wChatLength, 5);
    EXPECT_EQ(v.dwChatColor, 0x00FF0000u);
    EXPECT_EQ(v.dwSendUserID, 1001u);
    EXPECT_EQ(v.dwTargetUserID, 0u);
    EXPECT_EQ(v.text, "你好");
    EXPECT_FALSE(proto::ReadChatMessage(b.data(), b.size() - 1, v));
    WireBytes longer = b;
    longer.append({0});
    EXPECT_FALSE(proto::ReadChatMessage(longer.data(), longer.size(), v));
    // 15 bytes don't even hold the 16-byte head, so the length must not be relied on.
    EXPECT_FALSE(proto::ReadChatMessage(b.data(), 15, v));

    // A text without its terminator is read no further than the message.
    const WireBytes open = ChatBytes("abc");
    ASSERT_TRUE(proto::ReadChatMessage(open.data(), open.size(), v));
    EXPECT_EQ(v.text, "abc");
}

TEST(ChatMessage, SentTextIsCutTo127BytesOnACharacterBoundary)
{
    struct Case
    {
        std::string text;
        std::size_t kept;
    } cases[] = {
        {"", 0},
        {"hello", 5},
        {std::string(127, 'a'), 127},
        {std::string(200, 'a'), 127},
        {std::string(64 * 2, '\0'), 0}, // replaced below by 64 two-byte characters
    };
    // 64 characters take 128 bytes. A cut at 127 would split the last one, so 126 are kept.
    std::string wide;
    for (int i = 0; i < 64; ++i)
        wide += "测";
    cases[4] = {wide, 126};
    for (const Case& c : cases)
    {
        tagChatMessage m;
        const WORD size = proto::BuildChatMessage(0xFF0000, 7, 8, c.text.c_str(), m);
        // 16 bytes of head, the kept text and its terminator, so at most 16 + 127 + 1 = 144.
        EXPECT_EQ(size, 16 + c.kept + 1) << c.text.size();
        EXPECT_EQ(m.wChatLength, c.kept + 1);
        EXPECT_EQ(std::string(m.szChatMessage), c.text.substr(0, c.kept));
        // The bytes on the wire read back as the same message.
        proto::ChatMessageView v;
        ASSERT_TRUE(proto::ReadChatMessage(&m, size, v));
        EXPECT_EQ(v.dwSendUserID, 7u);
        EXPECT_EQ(v.dwTargetUserID, 8u);
        EXPECT_EQ(v.text, c.text.substr(0, c.kept));
    }
    tagChatMessage m;
    // m is not cleared beforehand, so the zeros expected in bytes 2 and 3 have to come from the
    // builder.
    proto::BuildChatMessage(0x11223344, 0x55667788, 0x99AABBCC, "x", m);
    WireBytes expected(18, 0);
    expected.u16(0, 2).u32(4, 0x11223344).u32(8, 0x55667788).u32(12, 0x99AABBCC).u8(16, 'x');
    EXPECT_EQ(BytesOf(m, 18), expected.vec());
}

TEST(SystemMessage, ExactSizeIsTakenAndTextEndsAtItsLastByte)
{
    WireBytes b(4, 0);
    // The text of 3 bytes has no terminator. The reader ends it at its last byte, so the c is lost
    // and "ab" remains.
    b.u16(0, SMT_CLOSE_ROOM | SMT_SHOW_LIST).u16(2, 3).append({'a', 'b', 'c'});
    WORD type = 0;
    std::string text;
    ASSERT_TRUE(proto::ReadSystemMessage(b.data(), b.size(), type, text));
    EXPECT_EQ(type, 0x0022);
    EXPECT_EQ(text, "ab");
    // One byte short of the 7 it states, then one too many, then less than the 4-byte head.
    EXPECT_FALSE(proto::ReadSystemMessage(b.data(), 6, type, text));
    WireBytes longer = b;
    longer.append({0});
    EXPECT_FALSE(proto::ReadSystemMessage(longer.data(), longer.size(), type, text));
    EXPECT_FALSE(proto::ReadSystemMessage(b.data(), 3, type, text));

    // A zero length has no last byte to clear: an empty text, nothing outside the message touched.
    WireBytes empty(4, 0);
    empty.u16(0, SMT_SHOW_LIST);
    ASSERT_TRUE(proto::ReadSystemMessage(empty.data(), empty.size(), type, text));
    EXPECT_EQ(text, "");

    // The stated length of 3 includes the terminator.
    const std::vector<BYTE> built = proto::BuildSystemMessage(SMT_SHOW_LIST, "ok");
    EXPECT_EQ(built, (std::vector<BYTE>{2, 0, 3, 0, 'o', 'k', 0}));
}

TEST(FrameRecords, LayoutsMatchTheirBytes)
{
    tagLookonControl control{};
    control.dwUserID = 0x01020304;
    control.cbAllowLookon = 1;
    // The number goes lowest byte first, and three zero bytes after the flag fill the record up to
    // 8.
    EXPECT_EQ(BytesOf(control), (std::vector<BYTE>{4, 3, 2, 1, 1, 0, 0, 0}));
    const BYTE status[] = {3, 1};
    tagGameStatusMessage s;
    // Copies as much as the record is long, so it has to stay at these two bytes.
    std::memcpy(&s, status, sizeof(s));
    EXPECT_EQ(s.cbGameStatus, 3);
    EXPECT_EQ(s.cbAllowLookon, 1);
    tagLookonOption option{1};
    EXPECT_EQ(BytesOf(option), (std::vector<BYTE>{1}));
}

} // namespace
