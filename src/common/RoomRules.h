// What the frame does differently by room kind and mode: every rule that reads the
// room record's kind or mode asks here, so the numbers stand in one place.
#pragma once

#include "common/UserData.h"

// The room kinds and modes the rules test.
constexpr WORD ROOM_KIND_ASK_ON_LEAVE_1 = 3001;
constexpr WORD ROOM_KIND_ASK_ON_LEAVE_2 = 3003;
constexpr WORD ROOM_KIND_ASK_ON_LEAVE_3 = 3008;
constexpr WORD ROOM_KIND_1012 = 1012;
constexpr DWORD ROOM_MODE_ANONYMOUS = 86;   // with kind 1012: chat shows no names
constexpr DWORD ROOM_MODE_SEVEN_SEATS = 99; // with kind 1012: seven view seats

// What a close request asks while the local user plays.
enum enLeaveRule
{
    enLeaveRule_AskIfSure,   // "您确定要退出游戏吗？"
    enLeaveRule_GameDecides, // the game's OnExitGameRequest, no box
    enLeaveRule_WarnForced,  // "您正在游戏中，强行退出可能会被扣分，确定要强退吗？"
};

// A missing record reads as a room of kind 0.
inline enLeaveRule LeaveRuleOf(const tagServerAttribute* pAttribute)
{
    const WORD wRoomKind = pAttribute != nullptr ? pAttribute->wRoomKind : 0;
    if (wRoomKind == ROOM_KIND_ASK_ON_LEAVE_1 || wRoomKind == ROOM_KIND_ASK_ON_LEAVE_2 ||
        wRoomKind == ROOM_KIND_ASK_ON_LEAVE_3)
        return enLeaveRule_AskIfSure;
    if (wRoomKind == ROOM_KIND_1012)
        return enLeaveRule_GameDecides;
    return enLeaveRule_WarnForced;
}

// Chat lines and interactions name no player.
inline bool IsAnonymousRoom(const tagServerAttribute* pAttribute)
{
    return pAttribute != nullptr && pAttribute->wRoomKind == ROOM_KIND_1012 &&
           pAttribute->dwRoomMode == ROOM_MODE_ANONYMOUS;
}

// The view-seat mapping turns on seven seats whatever the chair count.
inline bool HasSevenViewSeats(const tagServerAttribute* pAttribute)
{
    return pAttribute != nullptr && pAttribute->wRoomKind == ROOM_KIND_1012 &&
           pAttribute->dwRoomMode == ROOM_MODE_SEVEN_SEATS;
}
