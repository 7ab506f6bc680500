// The game-server messages carried inside relayed packets (channel messages 1/1, 1/2):
// commands and the frame's own layouts. Little-endian, texts GBK.
#pragma once

#include <cstddef>

#include "win/WinTypes.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire records assume a little-endian host");

// Main 2: the room's messages the client sends.
#define MDM_GR_USER 2
#define SUB_GR_USER_LEAVE 3        // leave the table, no data
#define SUB_GR_ROOM_AGREE_REPLY 32 // join reply, 52 bytes

// Main 100: the game's own messages.
#define MDM_GF_GAME 100
#define SUB_GF_HEARTBEAT 301 // client to server, no data

// Main 101: frame messages.
#define MDM_GF_FRAME 101
#define SUB_GF_LOOKON_OPTION 1        // client to server: tagLookonOption
#define SUB_GF_USER_READY 2           // client to server: the game's data
#define SUB_GF_LOOKON_CONTROL 3       // both: tagLookonControl
#define SUB_GF_ROOM_AGREE_REQUEST 32  // server to client: join request(s), 52 bytes each
#define SUB_GF_GAME_STATUS 100        // server to client: tagGameStatusMessage
#define SUB_GF_GAME_SCENE 101         // server to client: the game's data
#define SUB_GF_USER_CHAT 200          // both: tagChatMessage
#define SUB_GF_SYSTEM_MESSAGE 300     // server to client: tagSystemMessage
#define SUB_GF_HEARTBEAT_ANSWER 302   // server to client, not read
#define SUB_GF_SET_TABLESCORE_RST 753 // server to client: table-score result(s), 16 bytes each

// Main 102: accepted and dropped (552 only at 2400 bytes, 554 only at 160 bytes).
#define MDM_GF_EXTRA 102
#define SUB_GF_EXTRA_500 500
#define SUB_GF_EXTRA_501 501
#define SUB_GF_EXTRA_552 552
#define SUB_GF_EXTRA_553 553
#define SUB_GF_EXTRA_554 554
#define SUB_GF_EXTRA_552_SIZE 2400
#define SUB_GF_EXTRA_554_SIZE 160

// Main 200: subs 100 to 102 accepted and dropped.
#define MDM_GF_PASSIVE 200
#define SUB_GF_PASSIVE_FIRST 100
#define SUB_GF_PASSIVE_LAST 102

// System message type bits.
#define SMT_SHOW_LIST 0x0002
#define SMT_CLOSE_ROOM 0x0020

#define CHAT_MAX_TEXT 128 // text bytes with terminator, when the client sends
#define CHAT_MESSAGE_HEAD 16

// 101/1, 1 byte.
struct tagLookonOption
{
    BYTE cbAllowLookon; // 1 others may look on, 0 not
};
static_assert(sizeof(tagLookonOption) == 1, "");

// 101/3, 8 bytes.
struct tagLookonControl
{
    DWORD dwUserID; // 0 when the local user changes the own option
    BYTE cbAllowLookon;
    BYTE cbReserved[3]; // zero
};
static_assert(sizeof(tagLookonControl) == 8, "");
static_assert(offsetof(tagLookonControl, cbAllowLookon) == 4, "");

// 101/100, 2 bytes.
struct tagGameStatusMessage
{
    BYTE cbGameStatus;
    BYTE cbAllowLookon; // non-zero: the table lets users look on
};
static_assert(sizeof(tagGameStatusMessage) == 2, "");

// 101/200, 16 + wChatLength bytes. The fixed form holds the longest line the client sends.
struct tagChatMessage
{
    WORD wChatLength;   // text bytes including the terminator
    BYTE cbReserved[2]; // not read
    DWORD dwChatColor;
    DWORD dwSendUserID;
    DWORD dwTargetUserID; // 0 = everybody
    char szChatMessage[CHAT_MAX_TEXT];
};
static_assert(sizeof(tagChatMessage) == CHAT_MESSAGE_HEAD + CHAT_MAX_TEXT, "");
static_assert(offsetof(tagChatMessage, dwChatColor) == 4, "");
static_assert(offsetof(tagChatMessage, dwSendUserID) == 8, "");
static_assert(offsetof(tagChatMessage, dwTargetUserID) == 12, "");
static_assert(offsetof(tagChatMessage, szChatMessage) == CHAT_MESSAGE_HEAD, "");

// 101/300, 4 + wMessageLength bytes; the text runs to the end of the message.
struct tagSystemMessage
{
    WORD wMessageType;   // SMT_ bits
    WORD wMessageLength; // text bytes including the terminator
    char szContent[1];
};
static_assert(offsetof(tagSystemMessage, wMessageLength) == 2, "");
static_assert(offsetof(tagSystemMessage, szContent) == 4, "");
#define SYSTEM_MESSAGE_HEAD 4
