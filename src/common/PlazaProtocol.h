// The channel between the client and the plaza: commands and the plaza's own message
// layouts.
//
// All integers little-endian, texts GBK and zero-terminated in their fields. Bytes
// marked "not read" are part of the layout; senders put zero there.
#pragma once

#include <cstddef>

#include "channel/IChannelService.h" // tagChannelHead
#include "win/WinTypes.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire records assume a little-endian host");

// Channel main and sub commands.
#define IPC_MAIN_SOCKET 1        // relay to and from the game server
#define IPC_SUB_SOCKET_SEND 1    //   client to plaza: packet for the game server
#define IPC_SUB_SOCKET_RECV 2    //   plaza to client: packet from the game server
#define IPC_MAIN_CONFIG 2        // room configuration
#define IPC_SUB_SERVER_INFO 1    //   tagServerConfigMessage
#define IPC_MAIN_USER 3          // user events
#define IPC_SUB_USER_COME 1      //   tagUserEnterHead + descriptors
#define IPC_SUB_USER_STATUS 2    //   tagUserStatusMessage
#define IPC_SUB_USER_SCORE 3     //   tagUserScoreMessage
#define IPC_SUB_GAME_START 4     //   every seated user plays; no data read
#define IPC_SUB_GAME_FINISH 5    //   every seated user sits; no data read
#define IPC_SUB_USER_OWN_VALUE 6 //   DWORD for the local user's record
#define IPC_SUB_USER_ATTRIBUTE 7 //   tagUserAttributeMessage
#define IPC_SUB_USER_GOODS 8     //   tagGoodsValue pairs
#define IPC_MAIN_CONTROL 4       // control
#define IPC_SUB_START_FINISH 1   //   plaza to client: the link is ready
#define IPC_SUB_CLOSE_FRAME 2    //   plaza to client: close the game
#define IPC_SUB_JOIN_TABLE 3     //   client to plaza: tagJoinTableRequest
#define IPC_SUB_START_AGAIN 4    //   plaza to client: handled like IPC_SUB_START_FINISH
#define IPC_SUB_SIGN_UP 5        //   client to plaza: sign-up for the next game, no data
#define IPC_SUB_RECORD_ACTION 6  //   client to plaza: WORD action code
#define IPC_MAIN_VUNO 5          // recommended lists
#define IPC_SUB_VUNO_LIST1 4     //   plaza's data, passed on unchanged
#define IPC_SUB_VUNO_LIST2 5     //   plaza's data, passed on unchanged
#define IPC_MAIN_HEAD_IMAGE 6    // head images
#define IPC_SUB_HEAD_REQUEST 1   //   client to plaza: DWORD
#define IPC_SUB_HEAD_RESULT 2    //   plaza to client: tagHeadImageResult
#define IPC_SUB_HEAD_DATA 3      //   plaza to client: plaza's data, passed on unchanged

// Bounds.
#define CHANNEL_HEAD_SIZE 8    // one datagram: tagChannelHead then the data
#define CHANNEL_MAX_DATA 65535 // the data size is a WORD
#define SOCKET_PACKET_MAX_DATA 8176
#define SOCKET_PACKET_MAX_SIZE (4 + SOCKET_PACKET_MAX_DATA)

// Command of a relayed game-server packet (the data of channel messages 1/1 and 1/2).
struct tagSocketCommand
{
    WORD wMainCmdID;
    WORD wSubCmdID;
};
static_assert(sizeof(tagSocketCommand) == 4, "");
static_assert(offsetof(tagSocketCommand, wSubCmdID) == 2, "");

// 2/1, at least 192 bytes.
struct tagServerConfigMessage
{
    DWORD dwUserID; // the local user
    WORD wTableID;  // the local user's table
    WORD wChairID;  // the local user's chair
    WORD wRoomKind;
    WORD wAttrValue1;
    WORD wAttrValue2;
    WORD wChairCount;
    BYTE cbAttrValue4;
    BYTE cbReserved1[3]; // not read
    DWORD dwAttrValue3;
    char szAttrText1[32];
    char szAttrText2[32];
    DWORD dwRoomMode;
    DWORD dwAttrValue5;
    DWORD dwAttrValue6;
    WORD wAttrValue7;
    BYTE cbReserved2[2]; // not read
    DWORD dwAttrValue8;
    DWORD dwAttrValue9;
    WORD wAttrValue10;
    BYTE cbReserved3[2]; // not read
    DWORD dwAttrValue11;
    WORD wAttrValue12;
    WORD wAttrValue13;
    char szAttrText3[32];
    char szAttrText4[33];
    BYTE cbReserved4[3]; // not read
};
static_assert(sizeof(tagServerConfigMessage) == 192, "");
static_assert(offsetof(tagServerConfigMessage, dwUserID) == 0, "");
static_assert(offsetof(tagServerConfigMessage, wTableID) == 4, "");
static_assert(offsetof(tagServerConfigMessage, wChairID) == 6, "");
static_assert(offsetof(tagServerConfigMessage, wRoomKind) == 8, "");
static_assert(offsetof(tagServerConfigMessage, wAttrValue1) == 10, "");
static_assert(offsetof(tagServerConfigMessage, wAttrValue2) == 12, "");
static_assert(offsetof(tagServerConfigMessage, wChairCount) == 14, "");
static_assert(offsetof(tagServerConfigMessage, cbAttrValue4) == 16, "");
static_assert(offsetof(tagServerConfigMessage, dwAttrValue3) == 20, "");
static_assert(offsetof(tagServerConfigMessage, szAttrText1) == 24, "");
static_assert(offsetof(tagServerConfigMessage, szAttrText2) == 56, "");
static_assert(offsetof(tagServerConfigMessage, dwRoomMode) == 88, "");
static_assert(offsetof(tagServerConfigMessage, dwAttrValue5) == 92, "");
static_assert(offsetof(tagServerConfigMessage, dwAttrValue6) == 96, "");
static_assert(offsetof(tagServerConfigMessage, wAttrValue7) == 100, "");
static_assert(offsetof(tagServerConfigMessage, dwAttrValue8) == 104, "");
static_assert(offsetof(tagServerConfigMessage, dwAttrValue9) == 108, "");
static_assert(offsetof(tagServerConfigMessage, wAttrValue10) == 112, "");
static_assert(offsetof(tagServerConfigMessage, dwAttrValue11) == 116, "");
static_assert(offsetof(tagServerConfigMessage, wAttrValue12) == 120, "");
static_assert(offsetof(tagServerConfigMessage, wAttrValue13) == 122, "");
static_assert(offsetof(tagServerConfigMessage, szAttrText3) == 124, "");
static_assert(offsetof(tagServerConfigMessage, szAttrText4) == 156, "");
static_assert(offsetof(tagServerConfigMessage, cbReserved4) == 189, "");

// 3/1: 92 bytes, then descriptors (RecvPacketHelper.h) to the end of the message.
struct tagUserEnterHead
{
    WORD wUserInfo1;
    BYTE cbReserved1[2]; // not read
    DWORD dwUserID;
    DWORD dwUserInfo2;
    DWORD dwUserInfo3;
    DWORD dwUserInfo4;
    DWORD dwScore2;
    BYTE cbUserInfo5;
    BYTE cbAttribute;
    BYTE cbUserInfo6;
    BYTE cbReserved2; // not read
    WORD wTableID;
    WORD wChairID;
    BYTE cbUserStatus;
    BYTE cbReserved3[3]; // not read
    DWORD dwScore3;
    DWORD dwScore10;
    DWORD dwScore11;
    DWORD dwScore5;
    DWORD dwScore6;
    DWORD dwScore7;
    DWORD dwScore8;
    DWORD dwScore4;
    DWORD dwUserInfo8;
    BYTE cbReserved4[4]; // not read
    WORD wUserInfo7;
    BYTE cbReserved5[2]; // not read
    DWORD dwUserInfo9;
    DWORD dwScore12;
    DWORD dwScore13;
};
static_assert(sizeof(tagUserEnterHead) == 92, "");
static_assert(offsetof(tagUserEnterHead, wUserInfo1) == 0, "");
static_assert(offsetof(tagUserEnterHead, dwUserID) == 4, "");
static_assert(offsetof(tagUserEnterHead, dwUserInfo2) == 8, "");
static_assert(offsetof(tagUserEnterHead, dwUserInfo3) == 12, "");
static_assert(offsetof(tagUserEnterHead, dwUserInfo4) == 16, "");
static_assert(offsetof(tagUserEnterHead, dwScore2) == 20, "");
static_assert(offsetof(tagUserEnterHead, cbUserInfo5) == 24, "");
static_assert(offsetof(tagUserEnterHead, cbAttribute) == 25, "");
static_assert(offsetof(tagUserEnterHead, cbUserInfo6) == 26, "");
static_assert(offsetof(tagUserEnterHead, wTableID) == 28, "");
static_assert(offsetof(tagUserEnterHead, wChairID) == 30, "");
static_assert(offsetof(tagUserEnterHead, cbUserStatus) == 32, "");
static_assert(offsetof(tagUserEnterHead, dwScore3) == 36, "");
static_assert(offsetof(tagUserEnterHead, dwScore10) == 40, "");
static_assert(offsetof(tagUserEnterHead, dwScore11) == 44, "");
static_assert(offsetof(tagUserEnterHead, dwScore5) == 48, "");
static_assert(offsetof(tagUserEnterHead, dwScore6) == 52, "");
static_assert(offsetof(tagUserEnterHead, dwScore7) == 56, "");
static_assert(offsetof(tagUserEnterHead, dwScore8) == 60, "");
static_assert(offsetof(tagUserEnterHead, dwScore4) == 64, "");
static_assert(offsetof(tagUserEnterHead, dwUserInfo8) == 68, "");
static_assert(offsetof(tagUserEnterHead, wUserInfo7) == 76, "");
static_assert(offsetof(tagUserEnterHead, dwUserInfo9) == 80, "");
static_assert(offsetof(tagUserEnterHead, dwScore12) == 84, "");
static_assert(offsetof(tagUserEnterHead, dwScore13) == 88, "");

// 3/2, at least 8 bytes.
struct tagUserStatusMessage
{
    DWORD dwUserID;
    WORD wTableID; // not read
    BYTE cbUserStatus;
    BYTE cbReserved; // not read
};
static_assert(sizeof(tagUserStatusMessage) == 8, "");
static_assert(offsetof(tagUserStatusMessage, wTableID) == 4, "");
static_assert(offsetof(tagUserStatusMessage, cbUserStatus) == 6, "");

// 3/3, at least 72 bytes. Offsets 16 to 47 are the score block handed on as a whole.
struct tagUserScoreMessage
{
    DWORD dwScore1;
    DWORD dwUserID;
    DWORD dwScore2;
    DWORD dwScore9;
    DWORD dwScore3;
    BYTE cbReserved1[8]; // not read
    DWORD dwScore5;
    DWORD dwScore6;
    DWORD dwScore7;
    DWORD dwScore8;
    DWORD dwScore4;
    BYTE cbReserved2[8]; // not read
    DWORD dwScore10;
    DWORD dwScore11;
    DWORD dwScore12;
    DWORD dwScore13;
};
static_assert(sizeof(tagUserScoreMessage) == 72, "");
static_assert(offsetof(tagUserScoreMessage, dwUserID) == 4, "");
static_assert(offsetof(tagUserScoreMessage, dwScore2) == 8, "");
static_assert(offsetof(tagUserScoreMessage, dwScore9) == 12, "");
static_assert(offsetof(tagUserScoreMessage, dwScore3) == 16, "");
static_assert(offsetof(tagUserScoreMessage, dwScore5) == 28, "");
static_assert(offsetof(tagUserScoreMessage, dwScore6) == 32, "");
static_assert(offsetof(tagUserScoreMessage, dwScore7) == 36, "");
static_assert(offsetof(tagUserScoreMessage, dwScore8) == 40, "");
static_assert(offsetof(tagUserScoreMessage, dwScore4) == 44, "");
static_assert(offsetof(tagUserScoreMessage, dwScore10) == 56, "");
static_assert(offsetof(tagUserScoreMessage, dwScore11) == 60, "");
static_assert(offsetof(tagUserScoreMessage, dwScore12) == 64, "");
static_assert(offsetof(tagUserScoreMessage, dwScore13) == 68, "");
#define USER_SCORE_BLOCK_OFFSET 16
#define USER_SCORE_BLOCK_SIZE 32

// 3/6, at least 4 bytes.
struct tagUserOwnValueMessage
{
    DWORD dwOwnValue;
};
static_assert(sizeof(tagUserOwnValueMessage) == 4, "");

// 3/7, at least 8 bytes.
struct tagUserAttributeMessage
{
    BYTE cbAttribute;
    BYTE cbReserved[3]; // not read
    DWORD dwUserID;
};
static_assert(sizeof(tagUserAttributeMessage) == 8, "");
static_assert(offsetof(tagUserAttributeMessage, dwUserID) == 4, "");

// 3/8: size / 8 of these; a trailing part of a pair is ignored.
struct tagGoodsValue
{
    DWORD dwGoodsID;
    DWORD dwValue;
};
static_assert(sizeof(tagGoodsValue) == 8, "");

// 4/3, 4 bytes.
struct tagJoinTableRequest
{
    WORD wCurrentTableID;
    WORD wTargetTableID;
};
static_assert(sizeof(tagJoinTableRequest) == 4, "");

// 4/6, 2 bytes.
struct tagRecordAction
{
    WORD wActionCode;
};
static_assert(sizeof(tagRecordAction) == 2, "");

// 6/1, 4 bytes.
struct tagHeadImageRequest
{
    DWORD dwValue;
};
static_assert(sizeof(tagHeadImageRequest) == 4, "");

// 6/2: two DWORDs, then a zero-terminated text to the end of the message.
struct tagHeadImageResult
{
    DWORD dwValue1;
    DWORD dwValue2;
    char szText[1]; // runs to the end of the message
};
static_assert(offsetof(tagHeadImageResult, dwValue2) == 4, "");
static_assert(offsetof(tagHeadImageResult, szText) == 8, "");
#define HEAD_IMAGE_RESULT_HEAD 8

// The shared block the plaza creates and names on the command line ("/RoomToken:").
struct tagShareMemory
{
    WORD wDataSize;      // size the plaza knows; at least 16
    BYTE cbReserved1[2]; // not read
    DWORD dwFrameWnd;    // written by the client: its frame window's id
    DWORD dwReserved2;   // not read
    DWORD dwChannelPeer; // the plaza's channel id, passed to ConnectChannel
};
static_assert(sizeof(tagShareMemory) == 16, "");
static_assert(offsetof(tagShareMemory, dwFrameWnd) == 4, "");
static_assert(offsetof(tagShareMemory, dwChannelPeer) == 12, "");
#define SHARE_MEMORY_MIN_SIZE 16
