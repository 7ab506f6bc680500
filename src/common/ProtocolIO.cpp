/*
 * Turns the channel's messages into records and back, working on raw bytes with explicit sizes. A
 * datagram or relayed packet is first split into its head and a data pointer, and that data then
 * goes to the reader for its message. Readers copy heads out with memcpy, so a buffer need not be
 * aligned, while the builders test their size limits before they grow a vector. User-enter
 * messages are the one variable format: a fixed head, then a descriptor list walked by
 * CRecvPacketHelper. Nothing here keeps state between calls.
 */
#include "common/ProtocolIO.h"

#include <cstring>

#include "common/RecvPacketHelper.h"
#include "templates/BoundedText.h"

namespace proto
{
namespace
{

// Copies a fixed text field with its bound, always terminated.
template <std::size_t N, std::size_t M>
void CopyField(char (&dst)[N], const char (&src)[M])
{
    // A smaller source would make the copy below read past its end, so a size mismatch stops the
    // build.
    static_assert(N == M, "text fields of one size");
    // The last byte is left to the terminator: a 32-byte field keeps at most 31 characters, a
    // 33-byte one 32.
    std::memcpy(dst, src, N - 1);
    dst[N - 1] = '\0';
}

// Length of the text at p, stopping at the terminator or after `limit` bytes.
std::size_t BoundedLength(const char* p, std::size_t limit)
{
    // Without a terminator in range the whole limit is the length: "abc" followed by zero gives 3
    // with limit 31, while 31 nonzero bytes give 31. A limit of 0 gives 0.
    const void* nul = std::memchr(p, '\0', limit);
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : limit;
}

} // namespace

bool BuildChannelDatagram(WORD wMainCmdID, WORD wSubCmdID, const void* pData, std::size_t wDataSize,
                          std::vector<BYTE>& out)
{
    // Tested before out is resized, which is what leaves the caller's vector as it was on failure.
    // Null data with size 0 is a valid message that is only a head.
    if (wDataSize > CHANNEL_MAX_DATA || (pData == nullptr && wDataSize > 0))
        return false;
    tagChannelHead head{};
    head.wMainCmdID = wMainCmdID;
    head.wSubCmdID = wSubCmdID;
    // Replaces whatever out held. The resize may move its storage, so pData must not point into
    // out.
    out.resize(CHANNEL_HEAD_SIZE + wDataSize);
    std::memcpy(out.data(), &head, sizeof(head));
    // memcpy must not be given a null pointer even for 0 bytes, and pData may be null here.
    if (wDataSize > 0)
        std::memcpy(out.data() + CHANNEL_HEAD_SIZE, pData, wDataSize);
    return true;
}

bool ParseChannelDatagram(const void* pBuffer, std::size_t size, ChannelDatagram& out)
{
    if (pBuffer == nullptr || size < CHANNEL_HEAD_SIZE || size > CHANNEL_HEAD_SIZE + CHANNEL_MAX_DATA)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(pBuffer);
    std::memcpy(&out.head, bytes, sizeof(out.head));
    // The size was checked above to hold a whole head, so this subtraction cannot wrap below zero.
    out.wDataSize = static_cast<WORD>(size - CHANNEL_HEAD_SIZE);
    // Points into the caller's buffer without copying, so the result can be used only while that
    // buffer lives and stays unchanged.
    out.pData = out.wDataSize > 0 ? bytes + CHANNEL_HEAD_SIZE : nullptr;
    return true;
}

bool BuildSocketPacket(WORD wMainCmdID, WORD wSubCmdID, const void* pData, std::size_t wDataSize,
                       std::vector<BYTE>& out)
{
    // The builder keeps to the packet limit for the data alone; the command's bytes come on top of
    // it.
    if (wDataSize > SOCKET_PACKET_MAX_DATA || (pData == nullptr && wDataSize > 0))
        return false;
    const tagSocketCommand command{wMainCmdID, wSubCmdID};
    out.resize(sizeof(command) + wDataSize);
    std::memcpy(out.data(), &command, sizeof(command));
    if (wDataSize > 0)
        std::memcpy(out.data() + sizeof(command), pData, wDataSize);
    return true;
}

bool ParseSocketPacket(const void* pBuffer, std::size_t size, SocketPacket& out)
{
    // The upper bound covers command and data together, because the whole packet travels as the
    // data of one channel message.
    if (pBuffer == nullptr || size < sizeof(tagSocketCommand) || size > CHANNEL_MAX_DATA)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(pBuffer);
    std::memcpy(&out.command, bytes, sizeof(out.command));
    out.wDataSize = static_cast<WORD>(size - sizeof(tagSocketCommand));
    // The same borrowed pointer as in ParseChannelDatagram. A packet of exactly 4 bytes gives size
    // 0 and a null pointer.
    out.pData = out.wDataSize > 0 ? bytes + sizeof(tagSocketCommand) : nullptr;
    return true;
}

bool ReadServerConfig(const void* pData, std::size_t size, DWORD& dwUserID, WORD& wTableID, WORD& wChairID,
                      tagServerAttribute& attribute)
{
    if (pData == nullptr || size < sizeof(tagServerConfigMessage))
        return false;
    tagServerConfigMessage m;
    std::memcpy(&m, pData, sizeof(m));
    dwUserID = m.dwUserID;
    wTableID = m.wTableID;
    wChairID = m.wChairID;
    // Fields are moved one by one, so the message and the record may differ in layout. A field
    // added to one must be added here and in WriteServerConfig, or it stays zero.
    tagServerAttribute a{};
    a.wRoomKind = m.wRoomKind;
    a.wAttrValue1 = m.wAttrValue1;
    a.wAttrValue2 = m.wAttrValue2;
    a.wChairCount = m.wChairCount;
    a.dwAttrValue3 = m.dwAttrValue3;
    a.cbAttrValue4 = m.cbAttrValue4;
    // The sender's text may lack a terminator; CopyField puts one in the last byte whatever
    // arrived.
    CopyField(a.szAttrText1, m.szAttrText1);
    CopyField(a.szAttrText2, m.szAttrText2);
    a.dwRoomMode = m.dwRoomMode;
    a.dwAttrValue5 = m.dwAttrValue5;
    a.dwAttrValue6 = m.dwAttrValue6;
    a.wAttrValue7 = m.wAttrValue7;
    a.dwAttrValue8 = m.dwAttrValue8;
    a.dwAttrValue9 = m.dwAttrValue9;
    a.wAttrValue10 = m.wAttrValue10;
    a.dwAttrValue11 = m.dwAttrValue11;
    a.wAttrValue12 = m.wAttrValue12;
    a.wAttrValue13 = m.wAttrValue13;
    CopyField(a.szAttrText3, m.szAttrText3);
    CopyField(a.szAttrText4, m.szAttrText4);
    // Assigned as a whole at the end. On a short message the function has returned before any of
    // the outputs changed.
    attribute = a;
    return true;
}

void WriteServerConfig(DWORD dwUserID, WORD wTableID, WORD wChairID, const tagServerAttribute& a,
                       tagServerConfigMessage& out)
{
    // Starts from zero so that members not assigned below go out as zero and not as stack
    // contents.
    tagServerConfigMessage m{};
    m.dwUserID = dwUserID;
    m.wTableID = wTableID;
    m.wChairID = wChairID;
    m.wRoomKind = a.wRoomKind;
    m.wAttrValue1 = a.wAttrValue1;
    m.wAttrValue2 = a.wAttrValue2;
    m.wChairCount = a.wChairCount;
    m.cbAttrValue4 = a.cbAttrValue4;
    m.dwAttrValue3 = a.dwAttrValue3;
    CopyField(m.szAttrText1, a.szAttrText1);
    CopyField(m.szAttrText2, a.szAttrText2);
    m.dwRoomMode = a.dwRoomMode;
    m.dwAttrValue5 = a.dwAttrValue5;
    m.dwAttrValue6 = a.dwAttrValue6;
    m.wAttrValue7 = a.wAttrValue7;
    m.dwAttrValue8 = a.dwAttrValue8;
    m.dwAttrValue9 = a.dwAttrValue9;
    m.wAttrValue10 = a.wAttrValue10;
    m.dwAttrValue11 = a.dwAttrValue11;
    m.wAttrValue12 = a.wAttrValue12;
    m.wAttrValue13 = a.wAttrValue13;
    CopyField(m.szAttrText3, a.szAttrText3);
    CopyField(m.szAttrText4, a.szAttrText4);
    out = m;
}

void ReadUserDescriptors(const void* pData, WORD wDataSize, tagUserData& user)
{
    // The helper takes a null buffer as an empty one, so the loop then ends on its first pass.
    CRecvPacketHelper helper(pData, wDataSize);
    while (true)
    {
        tagDataDescribe describe;
        const void* pDescribeData = helper.GetData(describe);
        // One test covers both ends of the list: a real type 0 descriptor, and the {0, 0} the
        // helper returns when the list is used up or cut. Any other descriptor moves the position
        // on by at least its 4-byte head, so the loop ends.
        if (describe.wDataDescribe == DTP_NULL)
            break;
        char* pszField = nullptr;
        switch (describe.wDataDescribe)
        {
        case DTP_USER_TEXT1:
            pszField = user.szUserText1;
            break;
        case DTP_USER_NAME:
            pszField = user.szName;
            break;
        case DTP_USER_TEXT2:
            pszField = user.szUserText2;
            break;
        case DTP_USER_TEXT3:
            pszField = user.szUserText3;
            break;
        case DTP_CHAT_LIMIT:
            // A descriptor with no data has a null pointer and leaves the limit as it was.
            if (describe.wDataSize <= sizeof(user.cbChatLimit) && pDescribeData != nullptr)
            {
                std::memcpy(&user.cbChatLimit, pDescribeData, describe.wDataSize);
            }
            // Goes on with the while loop, not just out of the switch. A plain break would reach
            // the text copy with pszField still null.
            continue;
        default:
            continue;
        }
        // A text of 32 bytes still fits and loses its last byte to the terminator; one of 33 is
        // dropped whole, not cut, and the field keeps its value.
        if (describe.wDataSize <= USER_TEXT_LEN)
        {
            // Only the bytes sent are written. A text that comes without a terminator ends
            // correctly because ReadUserEnter zeroed the record first, so a direct caller should
            // pass zeroed texts too. If a type is repeated, the later one is written over the
            // earlier.
            if (pDescribeData != nullptr)
                std::memcpy(pszField, pDescribeData, describe.wDataSize);
            pszField[USER_TEXT_LEN - 1] = '\0';
        }
    }
}

bool ReadUserEnter(const void* pData, std::size_t size, tagUserData& user)
{
    if (pData == nullptr || size < sizeof(tagUserEnterHead))
        return false;
    tagUserEnterHead h;
    std::memcpy(&h, pData, sizeof(h));
    // Clears what the head does not carry, such as dwScore1, dwScore9 and dwOwnValue, and gives
    // the descriptor texts the zeroed fields they rely on.
    std::memset(&user, 0, sizeof(user));
    user.wUserInfo1 = h.wUserInfo1;
    user.dwUserID = h.dwUserID;
    user.dwUserInfo2 = h.dwUserInfo2;
    user.dwUserInfo3 = h.dwUserInfo3;
    user.dwUserInfo4 = h.dwUserInfo4;
    user.dwScore2 = h.dwScore2;
    user.cbUserInfo5 = h.cbUserInfo5;
    user.cbAttribute = h.cbAttribute;
    user.cbUserInfo6 = h.cbUserInfo6;
    user.wTableID = h.wTableID;
    user.wChairID = h.wChairID;
    user.cbUserStatus = h.cbUserStatus;
    user.dwScore3 = h.dwScore3;
    user.dwScore10 = h.dwScore10;
    user.dwScore11 = h.dwScore11;
    user.dwScore5 = h.dwScore5;
    user.dwScore6 = h.dwScore6;
    user.dwScore7 = h.dwScore7;
    user.dwScore8 = h.dwScore8;
    user.dwScore4 = h.dwScore4;
    user.dwUserInfo8 = h.dwUserInfo8;
    user.wUserInfo7 = h.wUserInfo7;
    user.dwUserInfo9 = h.dwUserInfo9;
    user.dwScore12 = h.dwScore12;
    user.dwScore13 = h.dwScore13;
    // The channel's data size is a WORD, so the list always fits one; clamp anyway.
    std::size_t rest = size - sizeof(h);
    // The cast to WORD below keeps only the low 16 bits: a rest of 0x10000 would become 0 and the
    // list would be lost.
    if (rest > 0xFFFF)
        rest = 0xFFFF;
    ReadUserDescriptors(static_cast<const BYTE*>(pData) + sizeof(h), static_cast<WORD>(rest), user);
    return true;
}

void WriteUserEnterHead(const tagUserData& user, tagUserEnterHead& out)
{
    // The counterpart of the copy in ReadUserEnter; keep both lists of fields in step. Texts and
    // the chat limit are left out because they travel as descriptors.
    tagUserEnterHead h{};
    h.wUserInfo1 = user.wUserInfo1;
    h.dwUserID = user.dwUserID;
    h.dwUserInfo2 = user.dwUserInfo2;
    h.dwUserInfo3 = user.dwUserInfo3;
    h.dwUserInfo4 = user.dwUserInfo4;
    h.dwScore2 = user.dwScore2;
    h.cbUserInfo5 = user.cbUserInfo5;
    h.cbAttribute = user.cbAttribute;
    h.cbUserInfo6 = user.cbUserInfo6;
    h.wTableID = user.wTableID;
    h.wChairID = user.wChairID;
    h.cbUserStatus = user.cbUserStatus;
    h.dwScore3 = user.dwScore3;
    h.dwScore10 = user.dwScore10;
    h.dwScore11 = user.dwScore11;
    h.dwScore5 = user.dwScore5;
    h.dwScore6 = user.dwScore6;
    h.dwScore7 = user.dwScore7;
    h.dwScore8 = user.dwScore8;
    h.dwScore4 = user.dwScore4;
    h.dwUserInfo8 = user.dwUserInfo8;
    h.wUserInfo7 = user.wUserInfo7;
    h.dwUserInfo9 = user.dwUserInfo9;
    h.dwScore12 = user.dwScore12;
    h.dwScore13 = user.dwScore13;
    out = h;
}

bool AppendDescriptor(std::vector<BYTE>& out, WORD wDataDescribe, const void* pData, WORD wDataSize)
{
    if (pData == nullptr && wDataSize > 0)
        return false;
    // Counts what out already holds, so the limit applies to the whole message and not to this
    // descriptor. Testing before the resize keeps a refused call from leaving half a descriptor.
    if (out.size() + sizeof(tagDataDescribe) + wDataSize > CHANNEL_MAX_DATA)
        return false;
    const tagDataDescribe head{wDataSize, wDataDescribe};
    // An offset is kept, not a pointer, because the resize may move the storage.
    const std::size_t at = out.size();
    out.resize(at + sizeof(head) + wDataSize);
    std::memcpy(out.data() + at, &head, sizeof(head));
    if (wDataSize > 0)
        std::memcpy(out.data() + at + sizeof(head), pData, wDataSize);
    return true;
}

std::vector<BYTE> BuildUserEnter(const tagUserData& user)
{
    tagUserEnterHead head;
    WriteUserEnterHead(user, head);
    std::vector<BYTE> out(sizeof(head));
    std::memcpy(out.data(), &head, sizeof(head));
    // The order of this table is the order on the wire. The reader finds its fields by type and
    // does not depend on it.
    const struct
    {
        WORD type;
        const char* text;
    } texts[] = {{DTP_USER_TEXT1, user.szUserText1},
                 {DTP_USER_NAME, user.szName},
                 {DTP_USER_TEXT2, user.szUserText2},
                 {DTP_USER_TEXT3, user.szUserText3}};
    for (const auto& t : texts)
    {
        // Stops at 31 so that text and terminator make at most the 32 bytes ReadUserDescriptors
        // accepts. The name "Bob" gives length 3, a 4-byte field and an 8-byte descriptor.
        const WORD length = static_cast<WORD>(BoundedLength(t.text, USER_TEXT_LEN - 1));
        // A copy is needed because a full source field may have no terminator of its own to send.
        std::vector<char> field(t.text, t.text + length);
        field.push_back('\0');
        AppendDescriptor(out, t.type, field.data(), static_cast<WORD>(field.size()));
    }
    AppendDescriptor(out, DTP_CHAT_LIMIT, &user.cbChatLimit, sizeof(user.cbChatLimit));
    // Closes the list. With the 92-byte head, four texts of up to 4 + 32 bytes, 5 for the chat
    // limit and 4 here, a message comes to at most 245 bytes.
    AppendDescriptor(out, DTP_NULL, nullptr, 0);
    return out;
}

void ApplyUserScore(const tagUserScoreMessage& m, tagUserData& user)
{
    // The message's user ID is not compared with the record, so the caller must have picked the
    // right record by then.
    user.dwScore1 = m.dwScore1;
    user.dwScore2 = m.dwScore2;
    user.dwScore9 = m.dwScore9;
    user.dwScore3 = m.dwScore3;
    user.dwScore5 = m.dwScore5;
    user.dwScore6 = m.dwScore6;
    user.dwScore7 = m.dwScore7;
    user.dwScore8 = m.dwScore8;
    user.dwScore4 = m.dwScore4;
    user.dwScore10 = m.dwScore10;
    user.dwScore11 = m.dwScore11;
    user.dwScore12 = m.dwScore12;
    user.dwScore13 = m.dwScore13;
}

void WriteUserScore(const tagUserData& user, tagUserScoreMessage& out)
{
    tagUserScoreMessage m{};
    m.dwScore1 = user.dwScore1;
    // Here the ID is written, since the receiver needs it to find the record for ApplyUserScore.
    m.dwUserID = user.dwUserID;
    m.dwScore2 = user.dwScore2;
    m.dwScore9 = user.dwScore9;
    m.dwScore3 = user.dwScore3;
    m.dwScore5 = user.dwScore5;
    m.dwScore6 = user.dwScore6;
    m.dwScore7 = user.dwScore7;
    m.dwScore8 = user.dwScore8;
    m.dwScore4 = user.dwScore4;
    m.dwScore10 = user.dwScore10;
    m.dwScore11 = user.dwScore11;
    m.dwScore12 = user.dwScore12;
    m.dwScore13 = user.dwScore13;
    out = m;
}

std::vector<tagGoodsValue> ReadGoodsValues(const void* pData, std::size_t size)
{
    std::vector<tagGoodsValue> pairs;
    if (pData == nullptr)
        return pairs;
    // Integer division drops an incomplete pair at the end: 20 bytes give 2 pairs and leave 4
    // unread.
    const std::size_t count = size / sizeof(tagGoodsValue);
    pairs.resize(count);
    if (count > 0)
        std::memcpy(pairs.data(), pData, count * sizeof(tagGoodsValue));
    return pairs;
}

bool ReadHeadImageResult(const void* pData, std::size_t size, DWORD& dwValue1, DWORD& dwValue2, std::string& text)
{
    // A message of exactly the head's size passes and gives an empty text, as BoundedLength then
    // gets a limit of 0.
    if (pData == nullptr || size < HEAD_IMAGE_RESULT_HEAD)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(pData);
    std::memcpy(&dwValue1, bytes, sizeof(DWORD));
    std::memcpy(&dwValue2, bytes + 4, sizeof(DWORD));
    const char* p = reinterpret_cast<const char*>(bytes + HEAD_IMAGE_RESULT_HEAD);
    text.assign(p, BoundedLength(p, size - HEAD_IMAGE_RESULT_HEAD));
    return true;
}

WORD BuildChatMessage(DWORD dwChatColor, DWORD dwSendUserID, DWORD dwTargetUserID, const char* pszText,
                      tagChatMessage& out)
{
    // Clears the whole message, so the bytes behind a short text hold nothing left from an earlier
    // use.
    std::memset(&out, 0, sizeof(out));
    out.dwChatColor = dwChatColor;
    out.dwSendUserID = dwSendUserID;
    out.dwTargetUserID = dwTargetUserID;
    CopyAnsiText(out.szChatMessage, pszText);
    // Measured after the copy, so it counts the text as cut, plus its terminator. "hi" gives 3,
    // and the function returns 16 + 3 = 19.
    out.wChatLength = static_cast<WORD>(std::strlen(out.szChatMessage) + 1);
    return static_cast<WORD>(CHAT_MESSAGE_HEAD + out.wChatLength);
}

bool ReadChatMessage(const void* pData, std::size_t size, ChatMessageView& out)
{
    if (pData == nullptr || size < CHAT_MESSAGE_HEAD)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(pData);
    WORD wChatLength;
    std::memcpy(&wChatLength, bytes, sizeof(wChatLength));
    // The stated length must match exactly, neither short nor with bytes to spare: for a length of
    // 3 only a size of 19 passes. Up to here out is untouched.
    if (size != CHAT_MESSAGE_HEAD + static_cast<std::size_t>(wChatLength))
        return false;
    out.wChatLength = wChatLength;
    std::memcpy(&out.dwChatColor, bytes + 4, sizeof(DWORD));
    std::memcpy(&out.dwSendUserID, bytes + 8, sizeof(DWORD));
    std::memcpy(&out.dwTargetUserID, bytes + 12, sizeof(DWORD));
    const char* p = reinterpret_cast<const char*>(bytes + CHAT_MESSAGE_HEAD);
    out.text.assign(p, BoundedLength(p, wChatLength));
    return true;
}

bool ReadSystemMessage(const void* pData, std::size_t size, WORD& wMessageType, std::string& text)
{
    if (pData == nullptr || size < SYSTEM_MESSAGE_HEAD)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(pData);
    WORD wLength;
    // Filled in before the length is checked, so the caller should use it only when the result is
    // true.
    std::memcpy(&wMessageType, bytes, sizeof(WORD));
    std::memcpy(&wLength, bytes + 2, sizeof(WORD));
    // With a length of 3 the size must be 7. Text bytes "abc" then read as "ab", since the third
    // counts as the terminator.
    if (size != SYSTEM_MESSAGE_HEAD + static_cast<std::size_t>(wLength))
        return false;
    const char* p = reinterpret_cast<const char*>(bytes + SYSTEM_MESSAGE_HEAD);
    // The last text byte counts as the terminator; a zero length has no text at all.
    text.assign(p, wLength > 0 ? BoundedLength(p, wLength - 1u) : 0);
    return true;
}

std::vector<BYTE> BuildSystemMessage(WORD wMessageType, const char* pszText)
{
    // The terminator is counted, so a null text is sent like an empty one, with length 1.
    const std::size_t length = pszText ? std::strlen(pszText) + 1 : 1;
    // The head is part of the packet's data and takes its share of the limit.
    const std::size_t bounded = std::min<std::size_t>(length, SOCKET_PACKET_MAX_DATA - SYSTEM_MESSAGE_HEAD);
    // The zero fill supplies the terminator: at most bounded - 1 text bytes are copied below,
    // which leaves the last byte zero even when the text is cut.
    std::vector<BYTE> out(SYSTEM_MESSAGE_HEAD + bounded, 0);
    const WORD wLength = static_cast<WORD>(bounded);
    std::memcpy(out.data(), &wMessageType, sizeof(WORD));
    std::memcpy(out.data() + 2, &wLength, sizeof(WORD));
    if (pszText != nullptr && bounded > 1)
        std::memcpy(out.data() + SYSTEM_MESSAGE_HEAD, pszText, bounded - 1);
    return out;
}

} // namespace proto
