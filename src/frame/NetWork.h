// The process-wide network send object. It owns the client kernel through
// m_ClientKernelHelper; every send returns false while no kernel is held.
#pragma once

#include "frame/IClientKernel.h"
#include "win/Guid.h"
#include "win/WinTypes.h"

class CClientKernelSink;

class CNetWork
{
public:
    virtual ~CNetWork();

    // Made on the first call; null when it cannot be allocated.
    static CNetWork* GetInstance();

    // Loads the library's own module, creates the kernel and starts it with
    // the process command line. Throws "游戏框架内核模块加载失败" when the
    // kernel cannot be made and "游戏框架逻辑模块初始化失败" when it does not
    // start; false for a null sink.
    bool Init(CClientKernelSink* pKernelSink);

    // Game-server packets; the forms without a main command use 100.
    bool SendData(WORD wSubCmdID);
    bool SendData(WORD wMainCmdID, WORD wSubCmdID);
    bool SendData(WORD wSubCmdID, void* pData, WORD wDataSize);
    bool SendData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize);
    // Plaza messages.
    bool SendProcessData(WORD wMainCmdID, WORD wSubCmdID);
    bool SendProcessData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize);
    bool SendUserReady(void* pData, WORD wDataSize);
    bool SendChatMessage(DWORD dwTargetUserID, const char* pszText, DWORD dwColor);
    // The kernel's face for riid, or null without a kernel.
    void* GetClientKernel(const IID& riid, DWORD dwVersion);
    // The kernel the process-wide object holds; null before it is made or
    // without one. Never makes the object.
    static IClientKernel* CurrentKernel();

    CClientKernelHelper m_ClientKernelHelper;

    static CNetWork* sm_pSharedNetWork;

protected:
    CNetWork();

private:
    IClientKernel* kernel();
    // Closes a held kernel and empties the dialog's seats, which point at its
    // records; the kernel itself is released by the caller.
    void closeKernel();
};
