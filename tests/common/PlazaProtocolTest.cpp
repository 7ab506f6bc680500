/*
 * Checks the protocol readers and writers byte for byte against fixed wire layouts. Input is
 * assembled in WireBytes at explicit offsets, mostly with a different value per field, so a
 * swapped or shifted field shows up as a wrong value. Bytes that no field uses are often filled
 * with 0xEE on the way in and expected as zero on the way out. Many tests also pass a size one
 * byte too short, which pins the smallest length a parser accepts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/WireBytes.h"
#include "common/ProtocolIO.h"

namespace
{

TEST(ChannelDatagram, HeadIsFourZeroBytesThenMainAndSub)
{
    std::vector<BYTE> out;
    ASSERT_TRUE(proto::BuildChannelDatagram(3, 1, "xy", 2, out));
    // Words go out low byte first, so main command 3 becomes the bytes 3, 0.
    const std::vector<BYTE> expected = {0, 0, 0, 0, 3, 0, 1, 0, 'x', 'y'};
    EXPECT_EQ(out, expected);

    // The 0xAA filler sits in the first four bytes too, so the parser must accept a head that does
    // not start with zeros.
    WireBytes in(10, 0xAA);
    in.u16(4, 0x0102).u16(6, 0x0304);
    proto::ChannelDatagram d;
    ASSERT_TRUE(proto::ParseChannelDatagram(in.data(), in.size(), d));
    EXPECT_EQ(d.head.wMainCmdID, 0x0102);
    EXPECT_EQ(d.head.wSubCmdID, 0x0304);
    EXPECT_EQ(d.wDataSize, 2);
    // The data is not copied: pData points into the caller's buffer right behind the 8-byte head,
    // so it is valid only while that buffer lives. Here 10 bytes minus the head leave a data size
    // of 2.
    EXPECT_EQ(d.pData, in.data() + 8);

    // A bare head is a valid datagram and reports its missing data as a null pointer.
    ASSERT_TRUE(proto::ParseChannelDatagram(in.data(), 8, d));
    EXPECT_EQ(d.pData, nullptr);
    EXPECT_FALSE(proto::ParseChannelDatagram(in.data(), 7, d));
    // One byte over the limit, so the same buffer serves the refused size and the largest accepted
    // one.
    std::vector<BYTE> big(CHANNEL_MAX_DATA + 1);
    EXPECT_FALSE(proto::BuildChannelDatagram(1, 1, big.data(), big.size(), out));
    EXPECT_TRUE(proto::BuildChannelDatagram(1, 1, big.data(), CHANNEL_MAX_DATA, out));
}

TEST(SocketPacket, CommandThenBoundedData)
{
    std::vector<BYTE> data(SOCKET_PACKET_MAX_DATA + 1, 7);
    std::vector<BYTE> out;
    ASSERT_TRUE(proto::BuildSocketPacket(101, 200, data.data(), SOCKET_PACKET_MAX_DATA, out));
    // 4 command bytes plus the largest data block, which puts SOCKET_PACKET_MAX_DATA at 8176.
    EXPECT_EQ(out.size(), 8180u);
    EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + 4), (std::vector<BYTE>{101, 0, 200, 0}));
    EXPECT_FALSE(proto::BuildSocketPacket(101, 200, data.data(), SOCKET_PACKET_MAX_DATA + 1, out));

    const BYTE command[] = {0x2D, 0x01, 0x64, 0x00}; // main 301, sub 100
    proto::SocketPacket p;
    ASSERT_TRUE(proto::ParseSocketPacket(command, 4, p));
    EXPECT_EQ(p.command.wMainCmdID, 301);
    EXPECT_EQ(p.command.wSubCmdID, 100);
    EXPECT_EQ(p.pData, nullptr);
    EXPECT_EQ(p.wDataSize, 0);
    EXPECT_FALSE(proto::ParseSocketPacket(command, 3, p));
}

// Every field at its own offset, distinct values, "not read" bytes filled with 0xEE.
WireBytes ServerConfigBytes(std::size_t size)
{
    WireBytes b(size, 0);
    b.u32(0, 0x01020304)
        .u16(4, 0x0506)
        .u16(6, 0x0708)
        .u16(8, 3001)
        .u16(10, 0x1111)
        .u16(12, 0x1212)
        .u16(14, 6)
        .u8(16, 0x16)
        .bytes(17, "\xEE\xEE\xEE")
        .u32(20, 0x20202020);
    // 32 letters fill the field from 24 to 55 and leave no room for a terminator, so a reader that
    // trusted the text to end would run on into "second" at 56.
    b.bytes(24, std::string(32, 'A')).bytes(56, "second");
    b.u32(88, 86)
        .u32(92, 0x92929292)
        .u32(96, 0x96969696)
        .u16(100, 0x1000)
        .bytes(102, "\xEE\xEE")
        .u32(104, 0x10410410)
        .u32(108, 0x10810810)
        .u16(112, 0x1120)
        .bytes(114, "\xEE\xEE")
        .u32(116, 0x11611611)
        .u16(120, 0x1200)
        .u16(122, 0x1220);
    // The last text takes 33 bytes, 156 to 188, and three unused bytes round the record up to 192.
    b.bytes(124, "third").bytes(156, std::string(33, 'D')).bytes(189, "\xEE\xEE\xEE");
    return b;
}

TEST(ServerConfig, FieldsComeFromTheirOffsets)
{
    const WireBytes b = ServerConfigBytes(200); // 8 bytes beyond the record are ignored
    DWORD user = 0;
    WORD table = 0, chair = 0;
    tagServerAttribute a{};
    ASSERT_TRUE(proto::ReadServerConfig(b.data(), b.size(), user, table, chair, a));
    EXPECT_EQ(user, 0x01020304u);
    EXPECT_EQ(table, 0x0506);
    EXPECT_EQ(chair, 0x0708);
    EXPECT_EQ(a.wRoomKind, 3001);
    EXPECT_EQ(a.wAttrValue1, 0x1111);
    EXPECT_EQ(a.wAttrValue2, 0x1212);
    EXPECT_EQ(a.wChairCount, 6);
    EXPECT_EQ(a.cbAttrValue4, 0x16);
    EXPECT_EQ(a.dwAttrValue3, 0x20202020u);
    EXPECT_EQ(std::string(a.szAttrText1), std::string(31, 'A')); // a full field keeps 31
    EXPECT_STREQ(a.szAttrText2, "second");
    EXPECT_EQ(a.dwRoomMode, 86u);
    EXPECT_EQ(a.dwAttrValue5, 0x92929292u);
    EXPECT_EQ(a.dwAttrValue6, 0x96969696u);
    EXPECT_EQ(a.wAttrValue7, 0x1000);
    EXPECT_EQ(a.dwAttrValue8, 0x10410410u);
    EXPECT_EQ(a.dwAttrValue9, 0x10810810u);
    EXPECT_EQ(a.wAttrValue10, 0x1120);
    EXPECT_EQ(a.dwAttrValue11, 0x11611611u);
    EXPECT_EQ(a.wAttrValue12, 0x1200);
    EXPECT_EQ(a.wAttrValue13, 0x1220);
    EXPECT_STREQ(a.szAttrText3, "third");
    EXPECT_EQ(std::string(a.szAttrText4), std::string(32, 'D')); // the 33-byte field keeps 32

    // 192 bytes are the whole record, including the three unused bytes at its end; 191 is refused
    // although every field would still fit.
    EXPECT_FALSE(proto::ReadServerConfig(b.data(), 191, user, table, chair, a));
    EXPECT_TRUE(proto::ReadServerConfig(b.data(), 192, user, table, chair, a));
}

TEST(ServerConfig, WriterPutsFieldsAtTheSameOffsets)
{
    // The reader's output is fed to the writer and compared with the bytes the reader started
    // from, so the two functions have to agree on every offset.
    WireBytes expected = ServerConfigBytes(192);
    DWORD user;
    WORD table, chair;
    tagServerAttribute a{};
    ASSERT_TRUE(proto::ReadServerConfig(expected.data(), expected.size(), user, table, chair, a));
    // Not initialised here, so the zeros expected in the unused bytes have to come from
    // WriteServerConfig.
    tagServerConfigMessage m;
    proto::WriteServerConfig(user, table, chair, a, m);
    // What the writer cannot know: unread bytes are zero, and cut texts end in a terminator.
    expected.bytes(17, std::string(3, '\0'))
        .bytes(102, std::string(2, '\0'))
        .bytes(114, std::string(2, '\0'))
        .bytes(189, std::string(3, '\0'))
        .u8(24 + 31, 0)
        .u8(156 + 32, 0);
    EXPECT_EQ(BytesOf(m), expected.vec());
}

// A user-enter head with every field distinct; unread bytes 0xEE.
WireBytes UserEnterHead()
{
    // 92 bytes are the fixed head. From 36 on, most values equal their own offset, which lets the
    // test compute what it expects instead of listing it.
    WireBytes b(92, 0);
    b.u16(0, 0x0A0B)
        .bytes(2, "\xEE\xEE")
        .u32(4, 1001)
        .u32(8, 0x08080808)
        .u32(12, 0x12121212)
        .u32(16, 0x16161616)
        .u32(20, 0x20202020)
        .u8(24, 0x24)
        .u8(25, 0x25)
        .u8(26, 0x26)
        .u8(27, 0xEE)
        .u16(28, 7)
        .u16(30, 3)
        .u8(32, US_PLAY)
        .bytes(33, "\xEE\xEE\xEE")
        .u32(36, 36)
        .u32(40, 40)
        .u32(44, 44)
        .u32(48, 48)
        .u32(52, 52)
        .u32(56, 56)
        .u32(60, 60)
        .u32(64, 64)
        .u32(68, 68)
        .bytes(72, "\xEE\xEE\xEE\xEE")
        .u16(76, 76)
        .bytes(78, "\xEE\xEE")
        .u32(80, 80)
        .u32(84, 84)
        .u32(88, 88);
    return b;
}

TEST(UserEnter, HeadFieldsAndDescriptorsFillTheRecord)
{
    WireBytes b = UserEnterHead();
    // Each descriptor checks one rule: the name comes without a terminator and text 1 with its
    // own, the unknown type 999 is stepped over, and DTP_NULL ends the list, so the second text 2
    // behind it must not replace "t2".
    b.descriptor(DTP_USER_NAME, "张三")
        .descriptor(DTP_USER_TEXT1, std::string("t1\0", 3))
        .descriptor(DTP_USER_TEXT2, "t2")
        .descriptor(DTP_USER_TEXT3, "t3")
        .descriptor(999, "skipped")
        .descriptor(DTP_CHAT_LIMIT, "\x02")
        .descriptor(DTP_NULL, "")
        .descriptor(DTP_USER_TEXT2, "after end");
    tagUserData u;
    // Filled with a pattern so that a field ReadUserEnter forgets to set reads as 0x5C bytes and
    // fails the zero checks below.
    std::memset(&u, 0x5C, sizeof(u));
    ASSERT_TRUE(proto::ReadUserEnter(b.data(), b.size(), u));
    EXPECT_EQ(u.wUserInfo1, 0x0A0B);
    EXPECT_EQ(u.dwUserID, 1001u);
    EXPECT_EQ(u.dwUserInfo2, 0x08080808u);
    EXPECT_EQ(u.dwUserInfo3, 0x12121212u);
    EXPECT_EQ(u.dwUserInfo4, 0x16161616u);
    EXPECT_EQ(u.dwScore2, 0x20202020u);
    EXPECT_EQ(u.cbUserInfo5, 0x24);
    EXPECT_EQ(u.cbAttribute, 0x25);
    EXPECT_EQ(u.cbUserInfo6, 0x26);
    EXPECT_EQ(u.wTableID, 7);
    EXPECT_EQ(u.wChairID, 3);
    EXPECT_EQ(u.cbUserStatus, US_PLAY);
    // Listed in wire order, which is not the order of the names: offset 36 is dwScore3, 40 is
    // dwScore10, and 68 is dwUserInfo8.
    const DWORD scores[] = {u.dwScore3, u.dwScore10, u.dwScore11, u.dwScore5,   u.dwScore6,
                            u.dwScore7, u.dwScore8,  u.dwScore4,  u.dwUserInfo8};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(scores[i], DWORD(36 + 4 * i)) << i;
    EXPECT_EQ(u.wUserInfo7, 76);
    EXPECT_EQ(u.dwUserInfo9, 80u);
    EXPECT_EQ(u.dwScore12, 84u);
    EXPECT_EQ(u.dwScore13, 88u);
    // Fields no message fills are zero, not left over.
    EXPECT_EQ(u.dwOwnValue, 0u);
    EXPECT_EQ(u.dwUserInfo0, 0u);
    EXPECT_EQ(u.dwScore1, 0u);
    EXPECT_EQ(u.dwScore9, 0u);
    EXPECT_EQ(u.cbUserBlock[0], 0);
    EXPECT_STREQ(u.szName, "张三");
    EXPECT_STREQ(u.szUserText1, "t1");
    EXPECT_STREQ(u.szUserText2, "t2");
    EXPECT_STREQ(u.szUserText3, "t3");
    EXPECT_EQ(u.cbChatLimit, 2);

    // The descriptors are optional but the head is not, so one byte short of 92 fails the whole
    // message.
    EXPECT_FALSE(proto::ReadUserEnter(b.data(), 91, u));
}

TEST(UserEnter, NameDescriptorBounds)
{
    struct Case
    {
        std::string data;
        std::string name;
    } cases[] = {
        {std::string(33, 'n'), ""},                   // too large: skipped
        {std::string(32, 'n'), std::string(31, 'n')}, // fits: the 32nd byte becomes the terminator
        {"", ""},
        {std::string("ab\0cd", 5), "ab"},
    };
    // ReadUserEnter returns true in each case: a descriptor that does not fit costs only its own
    // field, which then stays empty, and not the message.
    for (const Case& c : cases)
    {
        WireBytes b = UserEnterHead();
        b.descriptor(DTP_USER_NAME, c.data);
        tagUserData u;
        ASSERT_TRUE(proto::ReadUserEnter(b.data(), b.size(), u));
        EXPECT_EQ(std::string(u.szName), c.name) << c.data.size();
    }
    // A chat limit larger than one byte is skipped too.
    WireBytes b = UserEnterHead();
    b.descriptor(DTP_CHAT_LIMIT, "\x02\x02");
    tagUserData u;
    ASSERT_TRUE(proto::ReadUserEnter(b.data(), b.size(), u));
    EXPECT_EQ(u.cbChatLimit, 0);
}

TEST(UserEnter, BuiltMessageReadsBackAndPutsTheHeadAtItsOffsets)
{
    tagUserData user;
    // memset also clears any padding inside the struct, which the memcmp at the end compares along
    // with the fields.
    std::memset(&user, 0, sizeof(user));
    user.dwUserID = 0xCAFE;
    user.wTableID = 12;
    user.wChairID = 2;
    user.cbUserStatus = US_SIT;
    user.dwScore13 = 0x13131313;
    user.cbChatLimit = 2;
    std::strcpy(user.szName, "李四");
    std::strcpy(user.szUserText3, std::string(31, 'z').c_str());
    const std::vector<BYTE> message = proto::BuildUserEnter(user);
    // Longer than the head because the name, the text and the chat limit travel as descriptors
    // behind it. The byte comparison therefore stops at 92 and the rest is checked by reading it
    // back.
    ASSERT_GT(message.size(), 92u);
    WireBytes expected(92, 0);
    expected.u32(4, 0xCAFE).u16(28, 12).u16(30, 2).u8(32, US_SIT).u32(88, 0x13131313);
    EXPECT_EQ(std::vector<BYTE>(message.begin(), message.begin() + 92), expected.vec());

    tagUserData back;
    ASSERT_TRUE(proto::ReadUserEnter(message.data(), message.size(), back));
    // Comparing the raw memory covers every field at once, including those the test never set. It
    // also requires ReadUserEnter to clear the whole record, since back starts uninitialised.
    EXPECT_EQ(std::memcmp(&back, &user, sizeof(user)), 0);
}

TEST(UserScore, FieldsComeFromTheirOffsets)
{
    WireBytes b(72, 0);
    const std::size_t offsets[] = {0, 8, 12, 16, 28, 32, 36, 40, 44, 56, 60, 64, 68};
    // The value carries its offset, so offset 28 holds 0x101C and a mix-up names the place it was
    // read from.
    for (std::size_t off : offsets)
        b.u32(off, 0x1000 + DWORD(off));
    // Offset 4 holds the user ID. Bytes 20 to 27 and 48 to 55 belong to no field that is applied,
    // so they get filler.
    b.u32(4, 77).bytes(20, std::string(8, '\xEE')).bytes(48, std::string(8, '\xEE'));
    tagUserScoreMessage m;
    ASSERT_GE(b.size(), sizeof(m));
    // There is no parser for this message: the bytes are laid straight over the struct, so its
    // member order and padding are the wire format.
    std::memcpy(&m, b.data(), sizeof(m));
    EXPECT_EQ(m.dwUserID, 77u);
    tagUserData u{};
    proto::ApplyUserScore(m, u);
    const struct
    {
        DWORD value;
        std::size_t off;
    } fields[] = {{u.dwScore1, 0},   {u.dwScore2, 8},   {u.dwScore9, 12}, {u.dwScore3, 16}, {u.dwScore5, 28},
                  {u.dwScore6, 32},  {u.dwScore7, 36},  {u.dwScore8, 40}, {u.dwScore4, 44}, {u.dwScore10, 56},
                  {u.dwScore11, 60}, {u.dwScore12, 64}, {u.dwScore13, 68}};
    for (const auto& f : fields)
        EXPECT_EQ(f.value, 0x1000 + f.off) << f.off;
    EXPECT_EQ(u.dwUserID, 0u); // the ID picks the record; it is not copied

    // The ID is still 0 after ApplyUserScore, so it is set by hand. WriteUserScore does take it
    // from the record, and it has to reappear at offset 4.
    u.dwUserID = 77;
    tagUserScoreMessage written;
    proto::WriteUserScore(u, written);
    // The writer puts zeros where the received message had filler, so the expected bytes change in
    // those two ranges only.
    b.bytes(20, std::string(8, '\0')).bytes(48, std::string(8, '\0'));
    EXPECT_EQ(BytesOf(written), b.vec());
}

TEST(SmallPlazaMessages, LayoutsMatchTheirBytes)
{
    WireBytes status(8, 0xEE);
    // The status byte sits at offset 6 and not right behind the ID. Bytes 4, 5 and 7 keep the
    // filler and are not checked.
    status.u32(0, 55).u8(6, US_LOOKON);
    tagUserStatusMessage s;
    std::memcpy(&s, status.data(), sizeof(s));
    EXPECT_EQ(s.dwUserID, 55u);
    EXPECT_EQ(s.cbUserStatus, US_LOOKON);

    WireBytes attribute(8, 0xEE);
    // Here the one-byte value comes first and the ID starts at 4, the reverse of the status
    // message.
    attribute.u8(0, 9).u32(4, 66);
    tagUserAttributeMessage at;
    std::memcpy(&at, attribute.data(), sizeof(at));
    EXPECT_EQ(at.cbAttribute, 9);
    EXPECT_EQ(at.dwUserID, 66u);

    const tagJoinTableRequest join{5, 9};
    // Two words, low byte first, with nothing before, between or after them.
    EXPECT_EQ(BytesOf(join), (std::vector<BYTE>{5, 0, 9, 0}));
    tagShareMemory block{};
    block.wDataSize = 16;
    block.dwFrameWnd = 0x01020304;
    // Lands at offset 12 and not 8; the four bytes in between stay zero because of the empty
    // braces above.
    block.dwChannelPeer = 0xA0B0C0D0;
    WireBytes blockBytes(16, 0);
    blockBytes.u16(0, 16).u32(4, 0x01020304).u32(12, 0xA0B0C0D0);
    EXPECT_EQ(BytesOf(block), blockBytes.vec());
}

TEST(Goods, WholePairsOnly)
{
    WireBytes b(20, 0);
    // Two whole 8-byte pairs and then an ID without its value in bytes 16 to 19.
    b.u32(0, 1).u32(4, 100).u32(8, 2).u32(12, 200).u32(16, 3);
    struct Case
    {
        std::size_t size, pairs;
    } cases[] = {{20, 2}, {17, 2}, {16, 2}, {8, 1}, {7, 0}, {0, 0}};
    // The pair count is the size divided by 8, rounded down: 17 gives 2 and 7 gives 0. A leftover
    // part is dropped without an error.
    for (const Case& c : cases)
        EXPECT_EQ(proto::ReadGoodsValues(b.data(), c.size).size(), c.pairs) << c.size;
    const std::vector<tagGoodsValue> pairs = proto::ReadGoodsValues(b.data(), b.size());
    EXPECT_EQ(pairs[1].dwGoodsID, 2u);
    EXPECT_EQ(pairs[1].dwValue, 200u);
}

TEST(HeadImageResult, TextStopsAtItsTerminatorOrTheEnd)
{
    WireBytes b(8, 0);
    // Two fixed values take 8 bytes and the text is whatever follows, so the four appended bytes
    // make 12.
    b.u32(0, 1).u32(4, 2).append({'a', 'b', 0, 'c'});
    DWORD v1 = 0, v2 = 0;
    std::string text;
    ASSERT_TRUE(proto::ReadHeadImageResult(b.data(), b.size(), v1, v2, text));
    EXPECT_EQ(v1, 1u);
    EXPECT_EQ(v2, 2u);
    EXPECT_EQ(text, "ab");
    // Size 9 leaves the single text byte 'a' and no terminator, so here the size ends the text.
    ASSERT_TRUE(proto::ReadHeadImageResult(b.data(), 9, v1, v2, text));
    EXPECT_EQ(text, "a");
    ASSERT_TRUE(proto::ReadHeadImageResult(b.data(), 8, v1, v2, text));
    // An empty text is valid and must replace the "a" left from the call before.
    EXPECT_EQ(text, "");
    EXPECT_FALSE(proto::ReadHeadImageResult(b.data(), 7, v1, v2, text));
}

} // namespace
