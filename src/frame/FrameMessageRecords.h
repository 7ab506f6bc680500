// Records of the frame messages that open panels or end the game: the join
// request (101/32) and its reply (2/32), and the table-score result (101/753).
//
// Little-endian, texts in the ANSI code page.
#pragma once

#include <cstddef>

#include "win/WinTypes.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire records assume a little-endian host");

#pragma pack(push, 1)

// 101/32: one or more of these; the client shows the first.
struct tagRoomAgreeRequest
{
    DWORD dwRequestID;  // identity of the request, returned unchanged
    WORD wRequestKind;  // identity of the request, returned unchanged
    WORD wRequestExtra; // identity of the request, returned unchanged
    char szName[32];    // the asking player, zero-terminated within the 32 bytes
    BYTE cbReserved[8]; // not read
    LONG lChips;        // chips the player brings, signed
};
static_assert(sizeof(tagRoomAgreeRequest) == 52, "");
static_assert(offsetof(tagRoomAgreeRequest, szName) == 8, "");
static_assert(offsetof(tagRoomAgreeRequest, lChips) == 48, "");

// 2/32: the answer, the request's first 40 bytes, then the answer word.
struct tagRoomAgreeReply
{
    DWORD dwRequestID;
    WORD wRequestKind;
    WORD wRequestExtra;
    char szName[32];
    WORD wAnswer;        // 0 agree, 1 refuse
    BYTE cbReserved[10]; // zero
};
static_assert(sizeof(tagRoomAgreeReply) == 52, "");
static_assert(offsetof(tagRoomAgreeReply, wAnswer) == 40, "");

// 101/753: one or more of these; the client reads the first.
struct tagTableScoreResult
{
    DWORD dwResult;    // 0 success, any other value failure
    DWORD dwReserved1; // not read
    LONG lValue;       // handed to the game on success
    DWORD dwReserved2; // not read
};
static_assert(sizeof(tagTableScoreResult) == 16, "");
static_assert(offsetof(tagTableScoreResult, lValue) == 8, "");

#pragma pack(pop)

#define ROOM_AGREE_YES 0
#define ROOM_AGREE_NO 1
