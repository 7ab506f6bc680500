// The frame's kernel sink: forwards the kernel's events to the frame dialog.
//
// It keeps the dialog's seat table in step with users entering and leaving, and
// hands chat lines to the chat board.
#pragma once

#include "frame/IClientKernelSink.h"

class CGameFrameDlg;

class CClientKernelSink : public IClientKernelSink
{
public:
    explicit CClientKernelSink(CGameFrameDlg* pGameFrameDlg);

    virtual bool IsValid() override;
    virtual void Release() override;
    virtual void* QueryInterface(const IID& riid, DWORD dwQueryVer) override;

    virtual HWND GetFrameWnd() override;
    // Empties the dialog's seat table, then the game's ResetGameFrame.
    virtual void ResetGameFrame() override;
    // Left empty: the window stays open.
    virtual void CloseGameFrame(bool bForce) override;
    virtual bool IsEnabled() override;
    // Main 100 to the dialog's OnGameMessage, 101 to its OnFrameMessage, 200's
    // subs 100 to 102 taken and dropped; what the sink declines goes on to the
    // kernel. Frame messages (101) from the server, and who takes them:
    //   sub  message                taken by
    //   3    look-on control        kernel (acted on in look-on mode)
    //   32   join request(s)        frame dialog: the frame scene's join dialog
    //   100  game status            kernel
    //   101  game scene             kernel, then the game's OnGameScene
    //   200  chat line              kernel, then OnUserChatMessage here
    //   300  system message         kernel
    //   302  heartbeat answer       frame dialog: the skin's heartbeat
    //   753  table-score result(s)  frame dialog
    // The dialog counts every one of them as an answer to the heartbeat; any
    // other sub is refused by both, and the kernel then closes the game frame.
    virtual bool OnEventSocket(const tagSocketCommand& Command, const void* pData, WORD wDataSize) override;
    virtual bool OnEventChannel(const tagChannelHead* pHead, const void* pData, WORD wDataSize,
                                HWND hWndSource) override;
    virtual void OnNetInitFinish() override;
    virtual void OnGetServerInfoFinish() override;
    virtual bool OnEventGameScene(BYTE cbGameStatus, bool bLookonUser, const void* pData, WORD wDataSize) override;
    virtual bool OnUserChatMessage(tagUserData* pSendUserData, tagUserData* pTargetUserData, LPCTSTR pszChatMessage,
                                   DWORD crColor) override;
    virtual void OnEventNotify() override;
    virtual void OnEventLookonChanged(BYTE cbAllowLookon, const void* pData, WORD wDataSize) override;
    // Seats a player; the local user's own record also seats the players who
    // entered before it, without calling the game's hook for them again.
    virtual void OnEventUserEnter(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override;
    virtual void OnEventUserLeave(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override;
    virtual void OnEventUserScore(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override;
    virtual void OnEventUserStatus(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override;
    virtual void OnEventUserAttribute(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override;
    virtual void OnEventInitProperty(tagPropertyInfo* pPropertyInfo, int nInfoCount) override;
    virtual void OnEventInitFlower(tagFlowerInfo* pFlowerInfo, int nInfoCount) override;
    virtual void OnEventFlower(const tagUserData* pSendUserData, const tagUserData* pRecvUserData, UINT uFlowerID,
                               UINT uFlowerEffectID) override;
    virtual void OnEventVUNO(WORD wSubCmdID, const void* pData, WORD wDataSize) override;
    virtual void OnEventUpdateGoods(DWORD dwGoodsID, DWORD dwValue) override;
    virtual void OnEventSetHeadImage(WORD wSubCmdID, const void* pData, WORD wDataSize) override;

    virtual ~CClientKernelSink();

    // True while a call of the kernel into any sink is running: the kernel's
    // dispatch is then on the stack, and must not be freed under it.
    static bool IsDispatching();

    // The display colour of a chat colour word: red bits 24-31, green 16-23,
    // blue 8-15; bits 0-7 are not used.
    static void ChatColour(DWORD crColor, BYTE& cbRed, BYTE& cbGreen, BYTE& cbBlue);
    // "匿名玩家" in the anonymous room (kind 1012, mode 86), else the sender's name.
    static const char* ChatSpeaker(const tagServerAttribute* pAttribute, const tagUserData* pSendUserData);

private:
    CGameFrameDlg* m_pGameFrameDlg;
};
