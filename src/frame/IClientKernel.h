// The client kernel's interfaces, the channel service's interface and the two
// module helpers that create them across module boundaries.
#pragma once

#include "channel/IChannelService.h" // the channel service and its sink
#include "common/PlazaProtocol.h"
#include "common/UserData.h"
#include "templates/TempldateHelper.h"
#include "templates/UnknownEx.h"
#include "win/WinTypes.h"

// The client kernel, as the frame, the game and the director use it.
class IClientKernel : public IUnknownEx
{
public:
    // Debug assertion that p is not null; stores nothing.
    virtual bool CheckParameter(void* p) = 0;
    // Sink forgotten, window destroyed, block unmapped, channel closed. May be called again.
    virtual bool CloseClientKernel() = 0;
    // Starts with the process command line and the frame's sink; "/RoomToken:<name>" names the
    // plaza's shared block. Without the option the kernel runs without a channel.
    virtual bool InitClientKernel(LPCTSTR lpszComLine, IUnknownEx* pIUnknownEx) = 0;
    // False only for a local user who is playing.
    virtual bool IsUserFree() = 0;
    virtual bool IsLookonMode() = 0;
    virtual bool IsAllowLookon() = 0;
    virtual const tagServerAttribute* GetServerAttribute() = 0;
    virtual bool GetAllowLookonOption() = 0;
    // dwUserID 0 sets the local user's own option (and writes it to the profile).
    virtual bool AllowUserLookon(DWORD dwUserID, bool bAllowLookon) = 0;
    virtual BYTE GetGameStatus() = 0;
    virtual void SetGameStatus(BYTE cbGameStatus) = 0;
    virtual WORD GetMeChairID() = 0;
    virtual tagUserData* GetMeUserData() = 0;
    virtual tagUserData* GetUserData(WORD wChairID) = 0;
    virtual bool InsertSystemMessage(LPCTSTR pszString, WORD wType) = 0;
    // A game-server packet of at most 8176 data bytes, relayed as channel message 1/1.
    virtual bool SendSocketData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize) = 0;
    virtual bool SendSocketData(WORD wMainCmdID, WORD wSubCmdID) = 0;
    // A message to the plaza itself, unchanged.
    virtual bool SendProcessData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize) = 0;
    virtual bool SendProcessData(WORD wMainCmdID, WORD wSubCmdID) = 0;
    virtual bool SendUserReady(void* pData, WORD wDataSize) = 0;
    // At most 127 bytes of text are sent, cut on a character boundary.
    virtual bool SendChatMessage(DWORD dwTargetUserID, LPCTSTR pszChatMessage, DWORD crFontColor) = 0;
    virtual WORD GetTimeChairID() = 0;
    // No game clock in this kernel: both do nothing and return false.
    virtual bool SetGameTimer(WORD wChairID = 0, UINT nTimerID = 0, UINT nElapse = 0) = 0;
    virtual bool KillGameTimer(UINT nTimerID) = 0;
    virtual tagUserData* SearchUserItem(DWORD dwUserID) = 0;
    virtual tagUserData* EnumLookonUser(WORD wIndex) = 0;
};

// The kernel from the library's own module.
class CClientKernelHelper : public CTempldateHelper<IClientKernel>
{
public:
    CClientKernelHelper()
        : CTempldateHelper<IClientKernel>(IID_IClientKernel, VER_IClientKernel, "TavrelD.dll", "CreateClientKernel")
    {
    }
};

// The plaza link from the channel module.
class CChannelServiceHelper : public CTempldateHelper<IChannelService>
{
public:
    CChannelServiceHelper()
        : CTempldateHelper<IChannelService>(IID_IChannelService, VER_IChannelService, "ChannelModuleD.dll",
                                            "CreateChannelService")
    {
    }
};
