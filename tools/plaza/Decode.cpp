/*
 * Turns a message from the client into one line of text. DescribeClientMessage picks a form by the
 * main and sub numbers and hands relayed game packets to DescribeRelay, which repeats the choice
 * on the inner command numbers. Fixed records must have exactly their struct's size; whatever fits
 * no form ends up in Sized as a byte count and hex, so malformed messages still give a line. The
 * functions keep no state.
 */
#include "Decode.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "channel/ChannelWire.h"
#include "common/GameProtocol.h"
#include "common/PlazaProtocol.h"
#include "frame/FrameMessageRecords.h"
#include "win/CodePage.h"

namespace plaza
{

namespace
{

// Copies the value out with memcpy, since a record may start at an unaligned address. A value that
// does not fit whole comes back as zeros: a 4-byte read at offset 2 of 5 bytes gives 0.
template <class T>
T At(const std::vector<unsigned char>& data, std::size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= data.size())
        std::memcpy(&value, data.data() + offset, sizeof(T));
    return value;
}

std::string Hex(const unsigned char* data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    // Long data is cut to keep the line readable: 65 bytes give 128 digits and then the dots.
    const std::size_t shown = size > 64 ? 64 : size;
    std::string out;
    for (std::size_t i = 0; i < shown; ++i)
    {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    if (shown < size)
        out += "...";
    return out;
}

std::string Sized(const unsigned char* data, std::size_t size)
{
    std::string out = "size=" + std::to_string(size);
    if (size > 0)
        out += " hex=" + Hex(data, size);
    return out;
}

// A GBK text of at most `size` bytes, shown in UTF-8 and quoted.
std::string Text(const unsigned char* data, std::size_t size)
{
    // Stops at the first zero byte or at size, so a text without a terminator is not read past its
    // end.
    std::size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    return "\"" + win::AnsiToUtf8Lossy(std::string(reinterpret_cast<const char*>(data), length)) + "\"";
}

std::string Number(unsigned value)
{
    return std::to_string(value);
}

std::string HexNumber(unsigned value)
{
    // Needs 11 bytes: the 0x, eight digits and the zero.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08x", value);
    return text;
}

std::string DescribeRelay(const std::vector<unsigned char>& data)
{
    // Has to come first: the payload size below is a subtraction that would wrap around for a
    // shorter packet.
    if (data.size() < sizeof(tagSocketCommand))
        return "relay short " + Sized(data.data(), data.size());
    const tagSocketCommand command = At<tagSocketCommand>(data, 0);
    const unsigned main = command.wMainCmdID;
    const unsigned sub = command.wSubCmdID;
    const unsigned char* p = data.data() + sizeof(tagSocketCommand);
    const std::size_t n = data.size() - sizeof(tagSocketCommand);
    std::string out = "relay " + Number(main) + "/" + Number(sub) + " ";
    std::vector<unsigned char> payload(p, p + n);
    if (main == MDM_GF_GAME && sub == SUB_GF_HEARTBEAT && n == 0)
        return out + "heartbeat";
    if (main == MDM_GF_FRAME && sub == SUB_GF_LOOKON_OPTION && n == sizeof(tagLookonOption))
        return out + "lookon-option allow=" + Number(At<tagLookonOption>(payload, 0).cbAllowLookon);
    // No size condition here, so a ready with an unexpected payload still shows as ready, with its
    // bytes.
    if (main == MDM_GF_FRAME && sub == SUB_GF_USER_READY)
        return out + "ready " + Sized(p, n);
    if (main == MDM_GF_FRAME && sub == SUB_GF_LOOKON_CONTROL && n == sizeof(tagLookonControl))
    {
        const tagLookonControl control = At<tagLookonControl>(payload, 0);
        return out + "lookon-control user=" + Number(control.dwUserID) + " allow=" + Number(control.cbAllowLookon);
    }
    // Chat varies in length, so only the head has to be there and its fields are read one by one
    // by offset.
    if (main == MDM_GF_FRAME && sub == SUB_GF_USER_CHAT && n >= CHAT_MESSAGE_HEAD)
    {
        const unsigned length = At<WORD>(payload, offsetof(tagChatMessage, wChatLength));
        out += "chat from=" + Number(At<DWORD>(payload, offsetof(tagChatMessage, dwSendUserID))) +
               " to=" + Number(At<DWORD>(payload, offsetof(tagChatMessage, dwTargetUserID))) +
               " color=" + HexNumber(At<DWORD>(payload, offsetof(tagChatMessage, dwChatColor))) +
               " length=" + Number(length) + " size=" + Number(static_cast<unsigned>(n));
        // The text is bounded by the bytes that arrived, not by the length field. Printing both
        // length and size lets a script see when they disagree.
        return out + " text=" + Text(p + CHAT_MESSAGE_HEAD, n - CHAT_MESSAGE_HEAD);
    }
    if (main == MDM_GR_USER && sub == SUB_GR_USER_LEAVE && n == 0)
        return out + "leave";
    if (main == MDM_GR_USER && sub == SUB_GR_ROOM_AGREE_REPLY && n == sizeof(tagRoomAgreeReply))
        return out + "join-reply answer=" + Number(At<tagRoomAgreeReply>(payload, 0).wAnswer);
    return out + Sized(p, n);
}

} // namespace

bool IsHeartbeat(const Message& message)
{
    // The size must be exactly the command head: the same two numbers followed by a payload are no
    // heartbeat, which agrees with the n == 0 test in DescribeRelay.
    if (message.own != channel::kOwnMessage || message.main != IPC_MAIN_SOCKET || message.sub != IPC_SUB_SOCKET_SEND ||
        message.data.size() != sizeof(tagSocketCommand))
        return false;
    const tagSocketCommand command = At<tagSocketCommand>(message.data, 0);
    return command.wMainCmdID == MDM_GF_GAME && command.wSubCmdID == SUB_GF_HEARTBEAT;
}

std::string DescribeClientMessage(const Message& m)
{
    if (m.own == channel::kOwnFarewell)
    {
        // The reason is the first data byte; a farewell without data counts as reason 0.
        const unsigned reason = m.data.empty() ? 0 : m.data[0];
        return std::string("farewell reason=") + (reason == channel::kFarewellLeave        ? "leave"
                                                  : reason == channel::kFarewellRoomClosed ? "room-closed"
                                                                                           : Number(reason));
    }
    const std::string head = Number(m.main) + "/" + Number(m.sub) + " ";
    const std::vector<unsigned char>& d = m.data;
    if (m.main == IPC_MAIN_SOCKET && m.sub == IPC_SUB_SOCKET_SEND)
        return head + DescribeRelay(d);
    if (m.main == IPC_MAIN_CONTROL && m.sub == IPC_SUB_JOIN_TABLE && d.size() == sizeof(tagJoinTableRequest))
    {
        const tagJoinTableRequest request = At<tagJoinTableRequest>(d, 0);
        return head + "join-table current=" + Number(request.wCurrentTableID) +
               " target=" + Number(request.wTargetTableID);
    }
    if (m.main == IPC_MAIN_CONTROL && m.sub == IPC_SUB_SIGN_UP && d.empty())
        return head + "sign-up";
    if (m.main == IPC_MAIN_CONTROL && m.sub == IPC_SUB_RECORD_ACTION && d.size() == sizeof(tagRecordAction))
        return head + "usage action=" + Number(At<tagRecordAction>(d, 0).wActionCode);
    if (m.main == IPC_MAIN_HEAD_IMAGE && m.sub == IPC_SUB_HEAD_REQUEST && d.size() == sizeof(tagHeadImageRequest))
        return head + "head-request value=" + Number(At<tagHeadImageRequest>(d, 0).dwValue);
    // Also reached by known commands whose data has the wrong size.
    return head + Sized(d.data(), d.size());
}

} // namespace plaza
