// The client kernel's event sink: how the kernel reports what happens at the
// table.
//
// The kernel asks its owner for it at start, calls it synchronously from its
// start and its dispatch of plaza messages, and forgets it when it closes. It
// never owns or releases it.
#pragma once

#include "common/PlazaProtocol.h"
#include "common/UserData.h"
#include "templates/UnknownEx.h"
#include "win/WinTypes.h"

// Records that cross the interface unread.
struct tagPropertyInfo;
struct tagFlowerInfo;

class IClientKernelSink : public IUnknownEx
{
public:
    // The frame window's handle, written into the shared block at start.
    virtual HWND GetFrameWnd() = 0;
    // The local user left; every user record has been dropped.
    virtual void ResetGameFrame() = 0;
    // A refused relayed packet, a system message with the close bit or the plaza's close order.
    virtual void CloseGameFrame(bool bForce) = 0;
    virtual bool IsEnabled() = 0; // never called by the kernel
    // Every relayed game-server packet; data is null when size is 0; true = taken.
    virtual bool OnEventSocket(const tagSocketCommand& Command, const void* pData, WORD wDataSize) = 0;
    // First, for every channel message; true = taken, and the kernel does nothing more with it.
    virtual bool OnEventChannel(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource) = 0;
    // The plaza's control messages 4/1 and 4/4.
    virtual void OnNetInitFinish() = 0;
    // After the configuration message has filled the room record.
    virtual void OnGetServerInfoFinish() = 0;
    // Frame message 101/101 that OnEventSocket did not take; the result is the kernel's answer.
    virtual bool OnEventGameScene(BYTE cbGameStatus, bool bLookonUser, const void* pData, WORD wDataSize) = 0;
    // A chat line that passed the kernel's filters; pTargetUserData is null for a line to everybody.
    virtual bool OnUserChatMessage(tagUserData* pSendUserData, tagUserData* pTargetUserData, LPCTSTR pszChatMessage,
                                   DWORD crColor) = 0;
    virtual void OnEventNotify() = 0; // never called by the kernel
    // (1, null, 0) when frame message 101/3 reaches a look-on client.
    virtual void OnEventLookonChanged(BYTE cbAllowLookon, const void* pData, WORD wDataSize) = 0;
    virtual void OnEventUserEnter(tagUserData* pUserData, WORD wChairID, bool bLookonUser) = 0;
    // The record is already free; it stays readable until the next user enters.
    virtual void OnEventUserLeave(tagUserData* pUserData, WORD wChairID, bool bLookonUser) = 0;
    virtual void OnEventUserScore(tagUserData* pUserData, WORD wChairID, bool bLookonUser) = 0;
    virtual void OnEventUserStatus(tagUserData* pUserData, WORD wChairID, bool bLookonUser) = 0;
    virtual void OnEventUserAttribute(tagUserData* pUserData, WORD wChairID, bool bLookonUser) = 0;
    virtual void OnEventInitProperty(tagPropertyInfo* pPropertyInfo, int nInfoCount) = 0; // never called
    virtual void OnEventInitFlower(tagFlowerInfo* pFlowerInfo, int nInfoCount) = 0;       // never called
    virtual void OnEventFlower(const tagUserData* pSendUserData, const tagUserData* pRecvUserData, UINT uFlowerID,
                               UINT uFlowerEffectID) = 0; // never called
    // Recommended lists, channel messages 5/4 and 5/5, data unchanged.
    virtual void OnEventVUNO(WORD wSubCmdID, const void* pData, WORD wDataSize) = 0;
    // Once per goods pair of user event 8.
    virtual void OnEventUpdateGoods(DWORD dwGoodsID, DWORD dwValue) = 0;
    // Head images, channel messages 6/2 and 6/3; a 6/2 answer has at least 8 bytes and a terminated text.
    virtual void OnEventSetHeadImage(WORD wSubCmdID, const void* pData, WORD wDataSize) = 0;
};
