// Reading and writing the channel's messages with their bounds.
//
// The client kernel reads with them; the writers build the messages a plaza or a server
// would send. Every reader checks the size it is given before it touches a byte and
// never reads past it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/GameProtocol.h"
#include "common/PlazaProtocol.h"
#include "common/RecvPacketHelper.h"
#include "common/UserData.h"
#include "win/WinTypes.h"

namespace proto
{

// One channel datagram: the 8-byte head (bytes 0-3 zero here), then the data.
// False (out untouched) when size > CHANNEL_MAX_DATA or data is null with size > 0.
bool BuildChannelDatagram(WORD wMainCmdID, WORD wSubCmdID, const void* pData, std::size_t wDataSize,
                          std::vector<BYTE>& out);

struct ChannelDatagram
{
    tagChannelHead head;
    const BYTE* pData; // null when wDataSize is 0
    WORD wDataSize;
};
// False for fewer than 8 bytes or more than 8 + CHANNEL_MAX_DATA.
bool ParseChannelDatagram(const void* pBuffer, std::size_t size, ChannelDatagram& out);

// A relayed game-server packet: tagSocketCommand then at most SOCKET_PACKET_MAX_DATA bytes.
bool BuildSocketPacket(WORD wMainCmdID, WORD wSubCmdID, const void* pData, std::size_t wDataSize,
                       std::vector<BYTE>& out);

struct SocketPacket
{
    tagSocketCommand command;
    const BYTE* pData; // null when wDataSize is 0
    WORD wDataSize;
};
// False for fewer than 4 bytes. Receivers take any size the channel can carry.
bool ParseSocketPacket(const void* pBuffer, std::size_t size, SocketPacket& out);

// 2/1: false below 192 bytes; extra bytes are ignored. Texts are copied with their
// field's bound and always terminated.
bool ReadServerConfig(const void* pData, std::size_t size, DWORD& dwUserID, WORD& wTableID, WORD& wChairID,
                      tagServerAttribute& attribute);
void WriteServerConfig(DWORD dwUserID, WORD wTableID, WORD wChairID, const tagServerAttribute& attribute,
                       tagServerConfigMessage& out);

// 3/1: false below 92 bytes. Otherwise `user` is zeroed, takes the head's fields and the
// descriptors from offset 92 until one of type 0 (which also ends a cut or broken list):
// texts (types 3, 11, 301, 9) of at most 32 bytes, copied as they come with their 32nd
// byte then set to zero; type 304 of at most 1 byte into cbChatLimit; larger or other
// descriptors skipped.
bool ReadUserEnter(const void* pData, std::size_t size, tagUserData& user);
// The descriptor walk of ReadUserEnter alone, over the bytes after the head.
void ReadUserDescriptors(const void* pData, WORD wDataSize, tagUserData& user);
// Head from a record (reserved bytes zero).
void WriteUserEnterHead(const tagUserData& user, tagUserEnterHead& out);
// Appends one descriptor; false (nothing appended) when it would not fit a channel message.
bool AppendDescriptor(std::vector<BYTE>& out, WORD wDataDescribe, const void* pData, WORD wDataSize);
// Head, then the four texts (each with its terminator) and the chat limit, then a
// terminating descriptor of type 0.
std::vector<BYTE> BuildUserEnter(const tagUserData& user);

// 3/3: the fields of a score message into a record (user ID not touched), and back.
void ApplyUserScore(const tagUserScoreMessage& message, tagUserData& user);
void WriteUserScore(const tagUserData& user, tagUserScoreMessage& out);

// 3/8: every whole 8-byte pair, in order.
std::vector<tagGoodsValue> ReadGoodsValues(const void* pData, std::size_t size);

// 6/2: false below 8 bytes. The text runs from offset 8 to its terminator or the end
// of the message, whichever comes first.
bool ReadHeadImageResult(const void* pData, std::size_t size, DWORD& dwValue1, DWORD& dwValue2, std::string& text);

// 101/200 as the client sends it: the text cut to CHAT_MAX_TEXT - 1 bytes (never inside a
// GBK character) and terminated. Returns the bytes to send, 16 + wChatLength.
WORD BuildChatMessage(DWORD dwChatColor, DWORD dwSendUserID, DWORD dwTargetUserID, const char* pszText,
                      tagChatMessage& out);

struct ChatMessageView
{
    WORD wChatLength;
    DWORD dwChatColor;
    DWORD dwSendUserID;
    DWORD dwTargetUserID;
    std::string text; // up to its terminator, never past the message
};
// False below 16 bytes or when size differs from 16 + wChatLength.
bool ReadChatMessage(const void* pData, std::size_t size, ChatMessageView& out);

// 101/300: false below 4 bytes or when size differs from 4 + wMessageLength. The text is
// the wMessageLength bytes at offset 4 with the last one taken as zero (a length of 0
// gives an empty text), so it always ends inside the message.
bool ReadSystemMessage(const void* pData, std::size_t size, WORD& wMessageType, std::string& text);
// As a server would send it; a text longer than a packet can carry is cut.
std::vector<BYTE> BuildSystemMessage(WORD wMessageType, const char* pszText);

} // namespace proto
