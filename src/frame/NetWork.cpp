/*
 * Passes the game's outgoing packets, plaza messages, ready signals and chat lines to the client
 * kernel that Init creates and starts. The sends fetch the kernel through kernel() and return
 * false without one, so they belong after Init. Init and the destructor both go through
 * closeKernel, which also empties the dialog's seats, before the old kernel is released.
 */
#include "frame/NetWork.h"

#include <new>
#include <string>

#include "common/GameProtocol.h"
#include "frame/ClientKernelSink.h"
#include "frame/FrameTools.h"
#include "frame/GameFrameDlg.h"
#include "frame/ProcessCommandLine.h"
#include "win/Debug.h"

CNetWork* CNetWork::sm_pSharedNetWork = nullptr;

CNetWork::CNetWork() {}

CNetWork::~CNetWork()
{
    // Closing comes first because closeKernel calls through the interface that CloseInstance gives
    // up.
    closeKernel();
    m_ClientKernelHelper.CloseInstance();
    if (sm_pSharedNetWork == this)
        sm_pSharedNetWork = nullptr;
}

CNetWork* CNetWork::GetInstance()
{
    // A failed allocation leaves the pointer null, so the next call tries again and callers have
    // to test the result.
    if (sm_pSharedNetWork == nullptr)
        sm_pSharedNetWork = new (std::nothrow) CNetWork();
    return sm_pSharedNetWork;
}

void CNetWork::closeKernel()
{
    // Without a kernel the seats are left as they are, which makes a first Init or a repeated
    // close harmless.
    if (m_ClientKernelHelper.GetInterface() == nullptr)
        return;
    m_ClientKernelHelper->CloseClientKernel();
    // The dialog's seats point at records that go with the kernel.
    if (CGameFrameDlg* pDlg = CTools::s_pGameFrameDlg)
        for (WORD i = 0; i < MAX_VIEW_CHAIR; ++i)
            pDlg->SetUserInfo(i, nullptr);
}

bool CNetWork::Init(CClientKernelSink* pKernelSink)
{
    if (pKernelSink == nullptr)
    {
        ASSERT(!"pKernelSink can not be nullptr");
        return false;
    }
    // A second start releases the first kernel in CreateInstance.
    closeKernel();
    // Both throws raise a plain const char*, so a handler for std::exception does not catch them.
    if (!m_ClientKernelHelper.CreateInstance())
        throw "游戏框架内核模块加载失败";
    // The kernel does not own the sink, so pKernelSink has to outlive the kernel's use of it,
    // until the kernel is closed.
    IUnknownEx* pSink = static_cast<IUnknownEx*>(pKernelSink);
    // When the start fails, the kernel just created stays in the helper until the next Init or the
    // destructor.
    if (!m_ClientKernelHelper->InitClientKernel(frame::GetProcessCommandLine(), pSink))
        throw "游戏框架逻辑模块初始化失败";
    return true;
}

IClientKernel* CNetWork::kernel()
{
    IClientKernel* pKernel = m_ClientKernelHelper.GetInterface();
    // A missing kernel is reported in debug builds, yet null is still returned, so callers must
    // test it.
    ASSERT(pKernel != nullptr && "m_ClientKernelHelper.GetInterface()!=nullptr");
    return pKernel;
}

bool CNetWork::SendData(WORD wSubCmdID)
{
    return SendData(MDM_GF_GAME, wSubCmdID);
}

bool CNetWork::SendData(WORD wMainCmdID, WORD wSubCmdID)
{
    IClientKernel* pKernel = kernel();
    return pKernel != nullptr && pKernel->SendSocketData(wMainCmdID, wSubCmdID);
}

bool CNetWork::SendData(WORD wSubCmdID, void* pData, WORD wDataSize)
{
    return SendData(MDM_GF_GAME, wSubCmdID, pData, wDataSize);
}

bool CNetWork::SendData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize)
{
    IClientKernel* pKernel = kernel();
    return pKernel != nullptr && pKernel->SendSocketData(wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CNetWork::SendProcessData(WORD wMainCmdID, WORD wSubCmdID)
{
    IClientKernel* pKernel = kernel();
    return pKernel != nullptr && pKernel->SendProcessData(wMainCmdID, wSubCmdID);
}

bool CNetWork::SendProcessData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize)
{
    IClientKernel* pKernel = kernel();
    return pKernel != nullptr && pKernel->SendProcessData(wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CNetWork::SendUserReady(void* pData, WORD wDataSize)
{
    IClientKernel* pKernel = kernel();
    return pKernel != nullptr && pKernel->SendUserReady(pData, wDataSize);
}

bool CNetWork::SendChatMessage(DWORD dwTargetUserID, const char* pszText, DWORD dwColor)
{
    IClientKernel* pKernel = kernel();
    if (pKernel == nullptr)
        return false;
    // The kernel gets its own copy: callers pass label buffers that may change.
    std::string text = pszText != nullptr ? pszText : "";
    // The copy lasts until this call returns; a null text goes out as an empty one.
    return pKernel->SendChatMessage(dwTargetUserID, text.c_str(), dwColor);
}

IClientKernel* CNetWork::CurrentKernel()
{
    return sm_pSharedNetWork != nullptr ? sm_pSharedNetWork->m_ClientKernelHelper.GetInterface() : nullptr;
}

void* CNetWork::GetClientKernel(const IID& riid, DWORD dwVersion)
{
    // Read directly and not through kernel(), so that asking without a kernel gives null and no
    // assertion.
    IClientKernel* pKernel = m_ClientKernelHelper.GetInterface();
    return pKernel != nullptr ? pKernel->QueryInterface(riid, dwVersion) : nullptr;
}
