// CClientKernel: the frame's link to the plaza process.
//
// It maps the shared block named by "/RoomToken:", connects the channel service,
// keeps the room record and the table's users current from the plaza's messages
// and reports every change to its sink; the frame sends through it.
#pragma once

#include <map>

#include "common/GameProtocol.h"
#include "common/PlazaProtocol.h"
#include "common/UserData.h"
#include "frame/IClientKernel.h"
#include "frame/IClientKernelSink.h"
#include "templates/ArrayTemplate.h"
#include "templates/FactoryTemplate.h"
#include "win/Mfc.h"
#include "win/WinTypes.h"

#define MAX_CHAIR 100
#define KERNEL_WINDOW_ID 100

class CClientKernel : public CWnd, public IClientKernel, public IChannelMessageSink
{
public:
    CClientKernel();
    ~CClientKernel() override;

    // Nothing in the library calls it.
    virtual DWORD GetGoodsValue(DWORD dwGoodsID);

    // IUnknownEx (both faces)
    bool IsValid() override;
    // Inside the kernel's own dispatch the delete waits until the dispatch has returned.
    //
    // Four releases wait for a delivery to leave the stack, each for its own.
    // A plaza message runs, outermost first: the channel service's delivery,
    // this dispatch, a sink hook (CClientKernelSink::IsDispatching), the game.
    // The director's exit, asked inside a sink hook, puts the whole release off
    // to its next tick (or the end of runApp), when none of them is running. A release that reaches
    // the kernel inside its dispatch some other way (a game on the kernel
    // alone) deletes it as the dispatch returns; that delete releases the
    // channel service, whose own delete then waits until its delivery returns.
    void Release() override;
    void* QueryInterface(const IID& riid, DWORD dwQueryVer) override;

    // IClientKernel
    bool CheckParameter(void* p) override;
    bool CloseClientKernel() override;
    bool InitClientKernel(LPCTSTR lpszComLine, IUnknownEx* pIUnknownEx) override;
    bool IsUserFree() override;
    bool IsLookonMode() override;
    bool IsAllowLookon() override;
    const tagServerAttribute* GetServerAttribute() override;
    bool GetAllowLookonOption() override;
    bool AllowUserLookon(DWORD dwUserID, bool bAllowLookon) override;
    BYTE GetGameStatus() override;
    void SetGameStatus(BYTE cbGameStatus) override;
    WORD GetMeChairID() override;
    tagUserData* GetMeUserData() override;
    tagUserData* GetUserData(WORD wChairID) override;
    bool InsertSystemMessage(LPCTSTR pszString, WORD wType) override;
    bool SendSocketData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize) override;
    bool SendSocketData(WORD wMainCmdID, WORD wSubCmdID) override;
    bool SendProcessData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize) override;
    bool SendProcessData(WORD wMainCmdID, WORD wSubCmdID) override;
    bool SendUserReady(void* pData, WORD wDataSize) override;
    bool SendChatMessage(DWORD dwTargetUserID, LPCTSTR pszChatMessage, DWORD crFontColor) override;
    WORD GetTimeChairID() override;
    bool SetGameTimer(WORD wChairID, UINT nTimerID, UINT nElapse) override;
    bool KillGameTimer(UINT nTimerID) override;
    tagUserData* SearchUserItem(DWORD dwUserID) override;
    tagUserData* EnumLookonUser(WORD wIndex) override;

    // IChannelMessageSink
    bool OnChannelMessage(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource) override;

    // Runs the kernel over a channel service that the caller owns and keeps
    // alive (an in-process plaza, tests); it stands in for the module's service.
    void AttachChannelService(IChannelService* pIChannelService);

protected:
    bool OnSocketMainRelay(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource);
    bool OnSocketMainConfig(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource);
    bool OnSocketMainUser(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource);
    bool OnSocketMainControl(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource);
    bool OnSocketMainVUNO(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource);
    bool OnSocketMainHeadImage(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource);

    bool ActiveUserItem(const tagUserData* pUserData);
    bool DeleteUserItem(DWORD dwUserID);
    bool UpdateUserStatus(DWORD dwUserID, BYTE cbUserStatus);
    bool UpdateUserScore(DWORD dwUserID, const BYTE* pcbScoreBlock);
    bool UpdateUserGoods(DWORD dwGoodsID, DWORD dwValue);
    // Every record back to the pool; the local user has left.
    void ResetUserItems();

private:
    bool DispatchChannelMessage(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource);
    bool OnFrameMessage(const tagSocketCommand& Command, const BYTE* pcbPayload, WORD wPayloadSize);
    IChannelService* GetChannelService();
    void SendLookonOption();

    WORD m_wTableID;
    WORD m_wChairID;
    DWORD m_dwUserID;
    tagServerAttribute m_ServerAttribute;
    bool m_bLookonMode;
    BYTE m_cbGameStatus;
    bool m_bAllowLookon;
    bool m_bAllowLookonOption;
    DWORD m_dwTimerID;
    WORD m_wTimerChairID;
    HWND m_hWndFrame;
    std::map<DWORD, DWORD> m_GoodsMap;
    tagUserData* m_pMeUserData;
    tagUserData* m_pChairUserData[MAX_CHAIR];
    CArrayTemplate<tagUserData*> m_LookonUserArray;
    CFactoryTemplate<tagUserData> m_UserItemFactory;
    HANDLE m_hShareMemory;
    void* m_pShareMemory;
    CChannelServiceHelper m_ChannelServiceHelper;
    IClientKernelSink* m_pIClientKernelSink;

    IChannelService* m_pAttachedChannel = nullptr;
    // Depth of OnChannelMessage calls under way, and a Release that came
    // during one of them.
    int m_nDispatchDepth = 0;
    bool m_bReleasePending = false;
    // A head-image answer is handed to the sink as a copy terminated here,
    // never written into the received data. Large enough for any channel message.
    char m_szCopyBuffer[CHANNEL_MAX_DATA + 1];
};
