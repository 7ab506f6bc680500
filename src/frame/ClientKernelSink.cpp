/*
 * Receives the kernel's callbacks and passes them to one game frame dialog. On the way it keeps
 * the dialog's view seats in step with the kernel's user records, reshapes a few arguments, and
 * draws chat on the global board. Hooks that call into the dialog hold a guard on a counter shared
 * by the whole file, so IsDispatching tells other code whether such a call is still on the stack.
 * The kernel's seats are absolute chair numbers, and the dialog turns them into view seats.
 */
#include "frame/ClientKernelSink.h"

#include "common/GameProtocol.h"
#include "common/RoomRules.h"
#include "frame/GameFrameDlg.h"
#include "frame/GlobalBoard.h"
#include "frame/NetWork.h"

namespace
{

// A count rather than a flag, because a hook can cause another hook to run. The depth then goes 1,
// 2, 1, and the inner return must not report that dispatching is over. It is a plain int shared by
// every sink, so the hooks have to run on one thread.
int g_nDispatchDepth = 0;

// Marks a call of the kernel into the sink for as long as it runs.
struct DispatchGuard
{
    DispatchGuard() { ++g_nDispatchDepth; }
    ~DispatchGuard() { --g_nDispatchDepth; }
    // A copy would lower the counter on destruction without having raised it, so copying is
    // barred.
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;
};

// Seats every player the kernel holds at its view seat. Players who entered
// before the local user had none: the view seats turn on the local user's chair.
void seatKnownPlayers(CGameFrameDlg* pDlg, IClientKernel* pKernel)
{
    const tagServerAttribute* pAttribute = pKernel->GetServerAttribute();
    // Without a room record the chair count is unknown, so no seat is touched.
    if (pAttribute == nullptr)
        return;
    // Empty chairs are skipped, not cleared: this only fills seats, and OnEventUserLeave and
    // ResetGameFrame empty them.
    for (WORD wChairID = 0; wChairID < pAttribute->wChairCount; ++wChairID)
        if (tagUserData* pPlayer = pKernel->GetUserData(wChairID))
            pDlg->SetUserInfo(pDlg->SwitchViewChairID(wChairID), pPlayer);
}

} // namespace

// The dialog is borrowed. The sink never deletes it and the hooks use it without a null check, so
// it must outlive the sink.
CClientKernelSink::CClientKernelSink(CGameFrameDlg* pGameFrameDlg) : m_pGameFrameDlg(pGameFrameDlg) {}

CClientKernelSink::~CClientKernelSink() {}

bool CClientKernelSink::IsDispatching()
{
    return g_nDispatchDepth > 0;
}

bool CClientKernelSink::IsValid()
{
    return true;
}

// The sink must have been created with new, and the caller may not touch it after this returns.
void CClientKernelSink::Release()
{
    delete this;
}

void* CClientKernelSink::QueryInterface(const IID& riid, DWORD dwQueryVer)
{
    // The result travels as void*, so each cast picks the exact interface face first. The caller
    // must cast back to the interface it asked for and to no other type.
    if (InterfaceMatches(riid, dwQueryVer, IID_IClientKernelSink, VER_IClientKernelSink))
        return static_cast<IClientKernelSink*>(this);
    if (InterfaceMatches(riid, dwQueryVer, IID_IUnknownEx, VER_IUnknownEx))
        return static_cast<IUnknownEx*>(this);
    return nullptr;
}

HWND CClientKernelSink::GetFrameWnd()
{
    return m_pGameFrameDlg->m_hFrameWnd;
}

void CClientKernelSink::ResetGameFrame()
{
    DispatchGuard guard;
    // The kernel has already returned every record to its pool; no seat may
    // keep pointing at one while the game resets.
    for (tagUserData*& pSeat : m_pGameFrameDlg->m_pUserInfo)
        pSeat = nullptr;
    m_pGameFrameDlg->ResetGameFrame();
}

void CClientKernelSink::CloseGameFrame(bool) {}

bool CClientKernelSink::IsEnabled()
{
    return true;
}

// Routes by main command and returns the dialog's own answer for game and frame messages. The
// guard is still held while that answer is computed.
bool CClientKernelSink::OnEventSocket(const tagSocketCommand& Command, const void* pData, WORD wDataSize)
{
    DispatchGuard guard;
    switch (Command.wMainCmdID)
    {
    case MDM_GF_GAME:
        return m_pGameFrameDlg->OnGameMessage(Command.wSubCmdID, pData, wDataSize);
    case MDM_GF_FRAME:
        return m_pGameFrameDlg->OnFrameMessage(Command.wSubCmdID, pData, wDataSize);
    case MDM_GF_PASSIVE:
        // Passive messages are accepted by range alone, both ends included, and nothing is passed
        // to the game.
        return Command.wSubCmdID >= SUB_GF_PASSIVE_FIRST && Command.wSubCmdID <= SUB_GF_PASSIVE_LAST;
    default:
        return false;
    }
}

bool CClientKernelSink::OnEventChannel(const tagChannelHead*, const void*, WORD, HWND)
{
    return false;
}

void CClientKernelSink::OnNetInitFinish()
{
    DispatchGuard guard;
    m_pGameFrameDlg->OnNetInitFinish();
}

void CClientKernelSink::OnGetServerInfoFinish()
{
    DispatchGuard guard;
    m_pGameFrameDlg->OnGetServerInfoFinish();
}

bool CClientKernelSink::OnEventGameScene(BYTE cbGameStatus, bool bLookonUser, const void* pData, WORD wDataSize)
{
    DispatchGuard guard;
    return m_pGameFrameDlg->OnGameScene(cbGameStatus, bLookonUser, pData, wDataSize);
}

// Unpacks the colour from the top three bytes and ignores the lowest. For example, 0xFF804000
// gives red 255, green 128 and blue 64.
void CClientKernelSink::ChatColour(DWORD crColor, BYTE& cbRed, BYTE& cbGreen, BYTE& cbBlue)
{
    cbRed = static_cast<BYTE>((crColor >> 24) & 0xFF);
    cbGreen = static_cast<BYTE>((crColor >> 16) & 0xFF);
    cbBlue = static_cast<BYTE>((crColor >> 8) & 0xFF);
}

const char* CClientKernelSink::ChatSpeaker(const tagServerAttribute* pAttribute, const tagUserData* pSendUserData)
{
    // The room rule comes before the sender, so an anonymous room shows the same label for
    // everyone, even when the sender is null.
    if (IsAnonymousRoom(pAttribute))
        return "匿名玩家";
    return pSendUserData != nullptr ? pSendUserData->szName : "";
}

bool CClientKernelSink::OnUserChatMessage(tagUserData* pSendUserData, tagUserData*, LPCTSTR pszChatMessage,
                                          DWORD crColor)
{
    // Without a chat board (the game has not made the frame scene) the line is
    // taken and nothing is shown.
    ZEMGlobalBoard* pBoard = ZEMGlobalBoard::getInstance();
    if (pBoard == nullptr)
        return true;
    IClientKernel* pKernel = CNetWork::CurrentKernel();
    const tagServerAttribute* pAttribute = pKernel != nullptr ? pKernel->GetServerAttribute() : nullptr;
    ccColor3B colour;
    ChatColour(crColor, colour.r, colour.g, colour.b);
    pBoard->addChatText(ChatSpeaker(pAttribute, pSendUserData), colour, 255,
                        pszChatMessage != nullptr ? pszChatMessage : "", "宋体", 14.0f);
    return true;
}

void CClientKernelSink::OnEventNotify() {}

void CClientKernelSink::OnEventLookonChanged(BYTE cbAllowLookon, const void* pData, WORD wDataSize)
{
    DispatchGuard guard;
    m_pGameFrameDlg->OnLookonChanged(cbAllowLookon, pData, wDataSize);
}

void CClientKernelSink::OnEventUserEnter(tagUserData* pUserData, WORD wChairID, bool bLookonUser)
{
    DispatchGuard guard;
    // Onlookers take no view seat. A player is seated before the game's hook below, so the game
    // already finds the record in place.
    if (!bLookonUser)
        m_pGameFrameDlg->SetUserInfo(m_pGameFrameDlg->SwitchViewChairID(wChairID), pUserData);
    IClientKernel* pKernel = CNetWork::CurrentKernel();
    // Record identity marks the local user's own entry. The onlooker flag is set and the earlier
    // players are seated before the game hears of it.
    if (pKernel != nullptr && pUserData != nullptr && pUserData == pKernel->GetMeUserData())
    {
        m_pGameFrameDlg->m_bLookonUser = bLookonUser;
        seatKnownPlayers(m_pGameFrameDlg, pKernel);
    }
    m_pGameFrameDlg->OnEventUserEnter(pUserData, wChairID, bLookonUser);
}

void CClientKernelSink::OnEventUserLeave(tagUserData* pUserData, WORD wChairID, bool bLookonUser)
{
    DispatchGuard guard;
    // The reverse order of entering: the game is told first, while the seat still holds the
    // leaving player, and the seat is emptied afterwards.
    m_pGameFrameDlg->OnEventUserLeave(pUserData, wChairID, bLookonUser);
    if (!bLookonUser)
        m_pGameFrameDlg->SetUserInfo(m_pGameFrameDlg->SwitchViewChairID(wChairID), nullptr);
}

void CClientKernelSink::OnEventUserScore(tagUserData* pUserData, WORD wChairID, bool bLookonUser)
{
    DispatchGuard guard;
    m_pGameFrameDlg->OnEventUserScore(pUserData, wChairID, bLookonUser);
}

void CClientKernelSink::OnEventUserStatus(tagUserData* pUserData, WORD wChairID, bool bLookonUser)
{
    DispatchGuard guard;
    m_pGameFrameDlg->OnEventUserStatus(pUserData, wChairID, bLookonUser);
}

void CClientKernelSink::OnEventUserAttribute(tagUserData*, WORD, bool) {}

void CClientKernelSink::OnEventInitProperty(tagPropertyInfo* pPropertyInfo, int nInfoCount)
{
    DispatchGuard guard;
    m_pGameFrameDlg->OnEventInitProperty(pPropertyInfo, nInfoCount);
}

void CClientKernelSink::OnEventInitFlower(tagFlowerInfo* pFlowerInfo, int nInfoCount)
{
    DispatchGuard guard;
    m_pGameFrameDlg->OnEventInitFlower(pFlowerInfo, nInfoCount);
}

void CClientKernelSink::OnEventFlower(const tagUserData* pSendUserData, const tagUserData* pRecvUserData,
                                      UINT uFlowerID, UINT uFlowerEffectID)
{
    DispatchGuard guard;
    // The receiver's event carries the effect number plus one, and the sender's own event carries
    // it unchanged. With effect 4 from user A to user B, the game gets A to B with 5, then A to A
    // with 4. A gift to oneself, or one with a null party, produces only the first call.
    m_pGameFrameDlg->OnEventFlower(pSendUserData, pRecvUserData, uFlowerID, uFlowerEffectID + 1);
    if (pSendUserData != nullptr && pRecvUserData != nullptr && pSendUserData->dwUserID != pRecvUserData->dwUserID)
        m_pGameFrameDlg->OnEventFlower(pSendUserData, pSendUserData, uFlowerID, uFlowerEffectID);
}

void CClientKernelSink::OnEventVUNO(WORD wSubCmdID, const void* pData, WORD wDataSize)
{
    DispatchGuard guard;
    m_pGameFrameDlg->OnEventVUNO(wSubCmdID, pData, wDataSize);
}

void CClientKernelSink::OnEventUpdateGoods(DWORD dwGoodsID, DWORD dwValue)
{
    DispatchGuard guard;
    m_pGameFrameDlg->OnEventUpdateGoods(dwGoodsID, dwValue);
}

void CClientKernelSink::OnEventSetHeadImage(WORD wSubCmdID, const void* pData, WORD wDataSize)
{
    DispatchGuard guard;
    m_pGameFrameDlg->OnEventSetHeadImage(wSubCmdID, pData, wDataSize);
}
