// The frame dialog every game derives its main frame from.
//
// It owns the kernel sink, starts the network object, maps real chairs to
// view chairs (the local player always sits at view chair n/2), answers the
// frame messages the frame handles itself, and sends the plaza requests.
#pragma once

#include "common/UserData.h"
#include "frame/IClientKernel.h"
#include "win/WinTypes.h"

class CNetWork;
class CClientKernelSink;
class ZEMSoundDevice;
struct tagServerAttribute;
struct tagPropertyInfo;
struct tagFlowerInfo;

#define MAX_VIEW_CHAIR 100
#define INVALID_VIEW_CHAIR 0xFFFF

class CGameFrameDlg
{
    friend class CClientKernelSink;

public:
    CGameFrameDlg();
    virtual ~CGameFrameDlg();

    // --- virtual operations, in slot order ---

    // The game sends an interaction; kind 0 expression, kind 1 quick phrase.
    virtual void SendInteraction(BYTE cbKind, BYTE cbID, WORD wTargetChair) = 0;
    // Reserved for the game; the frame never calls it.
    virtual void OnFrameReserved1() = 0;
    // Shows a received interaction on the chat panel (type 1 only).
    virtual void OnInteraction(BYTE cbType, BYTE cbKind, BYTE cbIndex, DWORD dwChair, DWORD dwExtra);
    // Real chair to view chair; 0xFFFF when it cannot be mapped.
    virtual WORD SwitchViewChairID(WORD wChairID);
    // View chair to real chair; 0xFFFF when it cannot be mapped.
    virtual DWORD FlipSwitchViewChairID(DWORD dwViewChairID);
    virtual void OnNetInitFinish();
    virtual void OnGetServerInfoFinish();
    virtual void OnInitTwoChairFinish(int nValue);
    virtual void SetHeadImageResult(DWORD dwFirst, DWORD dwSecond, const char* pszText);

private:
    // Frame messages (main command 101) the frame answers itself.
    virtual bool OnFrameMessage(WORD wSubCmdID, const void* pData, WORD wDataSize);

public:
    // The user closes the window while playing in a room of kind 1012.
    virtual void OnExitGameRequest() = 0;
    virtual void OnFrameReserved2() = 0;
    // The kernel has dropped every user record; the seat table is already empty.
    virtual void ResetGameFrame() = 0;
    virtual void OnFrameReserved3() = 0;
    virtual void OnFrameReserved4() = 0;
    virtual void OnLookonChanged(BYTE cbValue, const void* pData, WORD wDataSize) = 0;
    // The game's own server messages (main 100); the result goes to the kernel.
    virtual bool OnGameMessage(WORD wSubCmdID, const void* pData, WORD wDataSize) = 0;
    // The game scene (frame message 101/101).
    virtual bool OnGameScene(BYTE cbGameStatus, bool bLookonUser, const void* pData, WORD wDataSize) = 0;
    virtual void OnEventUserEnter(tagUserData* pUserData, WORD wChairID, bool bLookonUser);
    virtual void OnEventUserLeave(tagUserData* pUserData, WORD wChairID, bool bLookonUser);
    virtual void OnEventUserScore(tagUserData* pUserData, WORD wChairID, bool bLookonUser);
    virtual void OnEventUserStatus(tagUserData* pUserData, WORD wChairID, bool bLookonUser);
    virtual void OnEventInitProperty(tagPropertyInfo* pItems, int nCount);
    virtual void OnEventInitFlower(tagFlowerInfo* pItems, int nCount);
    virtual void OnEventFlower(const tagUserData* pFrom, const tagUserData* pTo, UINT uSame, UINT uCount);
    // Recommended lists of the plaza.
    virtual void OnEventVUNO(WORD wSubCmdID, const void* pData, WORD wDataSize);
    virtual void OnEventUpdateGoods(DWORD dwGoodsID, DWORD dwValue);
    // Head-image answers of the plaza (channel main 6).
    virtual void OnEventSetHeadImage(WORD wSubCmdID, const void* pData, WORD wDataSize);

    // --- non-virtual operations ---

    // Starts the network object and the kernel; a failure is shown in a
    // message box titled "提示" and gives false. The window must be open.
    bool initGameFrameNetWork();
    // 0xFFFF without a kernel.
    WORD GetMeChairID();
    // A zero room record without a kernel.
    const tagServerAttribute* GetServerAttribute();
    // Null without a kernel.
    const tagUserData* GetUserData(WORD wChairID);
    // 0 without a kernel.
    BYTE getGameStatue();
    void setGameStatue(BYTE cbStatus);
    // False and nothing stored for a view chair of 100 or more.
    bool SetUserInfo(WORD wViewChairID, tagUserData* pUserData);
    const tagUserData* GetUserInfo(WORD wViewChairID);
    void SetHWnd(HWND* pWnd);
    void SetSoundDevice(ZEMSoundDevice* pSoundDevice);
    ZEMSoundDevice* GetSoundDevice();
    // Plaza requests; each does nothing without a kernel.
    void RecordPlayerAction(WORD wAction);
    void JoinInGameTable(WORD wTableID);
    void BaoMingNextScene();
    void SetHeadImageRequest(DWORD dwValue);

protected:
    CNetWork* m_pNetWork;
    CClientKernelSink* m_pKernelSink;
    tagUserData* m_pUserInfo[MAX_VIEW_CHAIR];
    BYTE m_bLookonUser;
    BYTE m_bExtraFlag;
    HWND m_hFrameWnd;
    ZEMSoundDevice* m_pSoundDevice;

private:
    // The kernel, or null while the network object holds none.
    IClientKernel* kernel();
    // The chair count the seat mapping turns over (7 in the 1012/99 room),
    // with the own chair; false when either is unknown.
    bool seatBasis(int& nChairCount, int& nOwnChair);
};
