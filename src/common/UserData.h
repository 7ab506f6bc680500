// The user record and the room record the client kernel keeps. Texts are zero-terminated,
// ANSI code page. Fields marked "passed on" carry no meaning for the library.
#pragma once

#include "win/WinTypes.h"

// User status values (cbUserStatus). Values below US_SIT mean the user is gone.
#define US_NULL 0x00
#define US_FREE 0x01
#define US_SIT 0x02
#define US_LOOKON 0x04
#define US_PLAY 0x05

#define USER_TEXT_LEN 32

struct tagUserData
{
    WORD wUserInfo1;  // passed on
    DWORD dwOwnValue; // user event 6, local user only
    DWORD dwUserID;
    DWORD dwUserInfo0; // stays zero
    DWORD dwUserInfo2; // passed on
    DWORD dwUserInfo3; // passed on
    DWORD dwScore1;
    DWORD dwUserInfo4;               // passed on
    char szUserText1[USER_TEXT_LEN]; // descriptor 3
    char szName[USER_TEXT_LEN];      // descriptor 11
    char szUserText2[USER_TEXT_LEN]; // descriptor 301
    char szUserText3[USER_TEXT_LEN]; // descriptor 9
    DWORD dwScore2;
    BYTE cbUserInfo5; // passed on
    BYTE cbAttribute;
    BYTE cbUserInfo6; // passed on
    DWORD dwScore3;
    DWORD dwScore4;
    DWORD dwScore5;
    DWORD dwScore6;
    DWORD dwScore7;
    DWORD dwScore8;
    DWORD dwScore9;
    WORD wTableID; // 0xFFFF = none
    WORD wChairID;
    BYTE cbUserStatus;
    BYTE cbChatLimit;       // 2 = this user's chat lines are not shown
    BYTE cbUserBlock[2402]; // stays zero
    DWORD dwScore10;
    DWORD dwScore11;
    WORD wUserInfo7;   // passed on
    DWORD dwUserInfo8; // passed on
    DWORD dwUserInfo9; // passed on
    DWORD dwScore12;
    DWORD dwScore13;
};

struct tagServerAttribute
{
    WORD wRoomKind;
    WORD wAttrValue1;
    WORD wAttrValue2;
    WORD wChairCount;
    DWORD dwAttrValue3;
    BYTE cbAttrValue4;
    char szAttrText1[32];
    char szAttrText2[32];
    DWORD dwRoomMode;
    DWORD dwAttrValue5;
    DWORD dwAttrValue6;
    WORD wAttrValue7;
    DWORD dwAttrValue8;
    DWORD dwAttrValue9;
    WORD wAttrValue10;
    DWORD dwAttrValue11;
    WORD wAttrValue12;
    WORD wAttrValue13;
    char szAttrText3[32];
    char szAttrText4[33];
};
