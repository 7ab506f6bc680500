/*
 * Implements the base of a game's main frame, sitting between the client kernel and the game's own
 * overrides. Construction makes the sink and publishes the dialog; initGameFrameNetWork then hands
 * the sink to the network object, after which messages can come in through the virtual handlers.
 * Queries and requests ask for the current kernel on each call and fall back to a neutral value or
 * do nothing when there is none, so they may be called before start-up. Server data uses real
 * chairs, while the screen and the seat table use view chairs, and the two mapping methods convert
 * between them.
 */
#include "frame/GameFrameDlg.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "common/GameProtocol.h"
#include "common/PlazaProtocol.h"
#include "common/RoomRules.h"
#include "engine/Engine.h"
#include "frame/Chat.h"
#include "frame/ClientKernelSink.h"
#include "frame/FrameMessageRecords.h"
#include "frame/FrameTools.h"
#include "frame/FrameSkin.h"
#include "frame/GameFrameScene.h"
#include "frame/NetWork.h"
#include "win/Debug.h"
#include "widgets/Director.h"
#include "widgets/Tools.h"

namespace
{
// What the room queries give while no kernel is held.
const tagServerAttribute kNoRoom = {};
} // namespace

// The seat table starts with every entry null. The dialog publishes itself in CTools, so the one
// constructed last is the one GetGameDlg returns.
CGameFrameDlg::CGameFrameDlg()
    : m_pNetWork(nullptr),
      m_pKernelSink(nullptr),
      m_pUserInfo(),
      m_bLookonUser(false),
      m_bExtraFlag(false),
      m_hFrameWnd(nullptr),
      m_pSoundDevice(nullptr)
{
    m_pKernelSink = new CClientKernelSink(this);
    CTools::s_pGameFrameDlg = this;
}

CGameFrameDlg::~CGameFrameDlg()
{
    if (m_pKernelSink != nullptr)
    {
        delete m_pKernelSink;
        m_pKernelSink = nullptr;
    }
    // Cleared only if it still points here, so destroying an older dialog does not unpublish a
    // newer one.
    if (CTools::s_pGameFrameDlg == this)
        CTools::s_pGameFrameDlg = nullptr;
}

// Asked anew each time and not cached, because the network object can gain or lose its kernel
// during the dialog's life.
IClientKernel* CGameFrameDlg::kernel()
{
    return CNetWork::CurrentKernel();
}

void CGameFrameDlg::OnInteraction(BYTE cbType, BYTE cbKind, BYTE cbIndex, DWORD dwChair, DWORD)
{
    if (cbType != 1)
        return;
    const WORD wChairID = static_cast<WORD>(dwChair);
    // Virtual, so that a game's own seat mapping applies.
    const WORD wViewChairID = SwitchViewChairID(wChairID);
    // The user record is looked up by real chair, while the chat panel below is given the view
    // chair.
    const tagUserData* pUserData = GetUserData(wChairID);
    ZEMChat* pChat = ZEMChat::getInstance();
    // The game makes the chat panel; without one there is nothing to show.
    if (pChat == nullptr)
        return;

    if (cbKind == 0)
    {
        pChat->showExpression(cbIndex, wViewChairID);
        pChat->hideMainControl();
    }
    else if (cbKind == 1)
    {
        std::map<unsigned long, tagQuickChat>* pList = ZEMTools::getInstance()->GetQuickChatList();
        if (pList == nullptr)
            return;
        // An unknown phrase is dropped before anything is shown, so the panel and the history stay
        // in step.
        auto it = pList->find(cbIndex);
        if (it == pList->end())
            return;
        pChat->showQuickChat(cbIndex, wViewChairID);

        const tagServerAttribute* pAttribute = GetServerAttribute();
        // A chair without a user record speaks without a name.
        const char* pszName = CClientKernelSink::ChatSpeaker(pAttribute, pUserData);
        // The history keeps the name for its whole life and frees nothing, so
        // the converted names stay here for the run.
        static std::vector<std::unique_ptr<char[]>> s_SpeakerNames;
        // The vector may move its pointers when it grows, but the character arrays stay where they
        // are, so names already given to the history remain valid.
        s_SpeakerNames.emplace_back(ZEMTools::getInstance()->MBCS2Utf8(pszName, nullptr));
        pChat->addRecord(s_SpeakerNames.back().get(), it->second.szText);

        // Half the chair count is the local player's view chair, for example 3 in a room of 6. A
        // phrase from another seat leaves the control open, unlike an expression, which closes it
        // whoever sent it.
        if (pAttribute != nullptr && wViewChairID == pAttribute->wChairCount / 2)
            pChat->hideMainControl();
    }
}

// The outputs may already be written when this returns false, so callers must test the result
// before using them.
bool CGameFrameDlg::seatBasis(int& nChairCount, int& nOwnChair)
{
    IClientKernel* pKernel = kernel();
    if (pKernel == nullptr)
        return false;
    const tagUserData* pMe = pKernel->GetMeUserData();
    const tagServerAttribute* pAttribute = pKernel->GetServerAttribute();
    if (pMe == nullptr || pAttribute == nullptr)
        return false;
    nChairCount = pAttribute->wChairCount;
    // The count is replaced before the callers halve it, so the own seat becomes view chair 3 in
    // such a room.
    if (HasSevenViewSeats(pAttribute))
        nChairCount = 7;
    nOwnChair = pMe->wChairID;
    // No chairs: there is no seat to turn to.
    return nChairCount > 0;
}

// Turns the table so that the own chair lands on n / 2. With 6 chairs and own chair 4, chair 4
// gives 4 - 4 + 3 = 3, chair 1 gives 0, and chair 0 gives -1, which becomes 5.
WORD CGameFrameDlg::SwitchViewChairID(WORD wChairID)
{
    if (wChairID == INVALID_VIEW_CHAIR)
        return INVALID_VIEW_CHAIR;
    int n = 0, own = 0;
    if (!seatBasis(n, own))
        return INVALID_VIEW_CHAIR;
    int v = static_cast<int>(wChairID) - own + n / 2;
    // The remainder of a negative number is negative in C++, so the turn is added before the
    // modulo.
    if (v < 0)
        v += n;
    // A chair so far below the own one that one turn does not reach a seat.
    if (v < 0)
        return INVALID_VIEW_CHAIR;
    return static_cast<WORD>(v % n);
}

// The inverse of SwitchViewChairID over the same basis. With 6 chairs and own chair 4 the offset
// is 3 - 4 = -1, so view chair 0 gives 1 and view chair 5 gives 6, which wraps to 0. A game that
// overrides one mapping must override the other to match.
DWORD CGameFrameDlg::FlipSwitchViewChairID(DWORD dwViewChairID)
{
    if (dwViewChairID == INVALID_VIEW_CHAIR)
        return INVALID_VIEW_CHAIR;
    int n = 0, own = 0;
    if (!seatBasis(n, own))
        return INVALID_VIEW_CHAIR;
    // Widened so that a large DWORD stays positive and the subtraction can go below zero.
    long long r = static_cast<long long>(dwViewChairID) - (n / 2 - own);
    if (r < 0)
        r += n;
    if (r < 0)
        return INVALID_VIEW_CHAIR;
    return static_cast<DWORD>(r % n);
}

// These hooks do nothing by default; a game overrides the ones it needs.
void CGameFrameDlg::OnNetInitFinish() {}
void CGameFrameDlg::OnGetServerInfoFinish() {}
void CGameFrameDlg::OnInitTwoChairFinish(int) {}
void CGameFrameDlg::SetHeadImageResult(DWORD, DWORD, const char*) {}

// True means the message was handled, even if nothing could be shown for it. False means an
// unknown subcommand or a size that is not a whole number of records.
bool CGameFrameDlg::OnFrameMessage(WORD wSubCmdID, const void* pData, WORD wDataSize)
{
    // Every frame message is a sign of life for the skin's heartbeat.
    if (ZEMFrameSkin* pSkin = ZEMFrameSkin::getInstance())
        pSkin->resetHeartBeat();
    switch (wSubCmdID)
    {
    case SUB_GF_ROOM_AGREE_REQUEST:
        // Zero also passes this test, so the size is checked again before the data is used. Two
        // requests make 104 bytes, and the first is the one shown.
        if (wDataSize % sizeof(tagRoomAgreeRequest) != 0)
        {
            ASSERT(!"join request size is not a multiple of 52");
            return false;
        }
        // A player (not a look-on client) sees the first request in the
        // frame scene's join dialog, once the game has made the scene.
        if (!m_bLookonUser && wDataSize > 0 && pData != nullptr)
            if (CGameFrameScene* pScene = CGameFrameScene::getInstance())
                pScene->openRoomAgreet(const_cast<void*>(pData));
        return true;
    // Without this case the answer would reach the default branch and be reported as not handled.
    case SUB_GF_HEARTBEAT_ANSWER:
        if (ZEMFrameSkin* pSkin = ZEMFrameSkin::getInstance())
            pSkin->resetHeartBeat();
        return true;
    case SUB_GF_SET_TABLESCORE_RST:
    {
        if (wDataSize % sizeof(tagTableScoreResult) != 0)
        {
            ASSERT(!"table-score result size is not a multiple of 16");
            return false;
        }
        // A message without a record holds no result to act on.
        if (wDataSize == 0 || pData == nullptr)
            return true;
        // Copied into a local record so that reading it does not depend on the alignment of the
        // message buffer.
        tagTableScoreResult result;
        std::memcpy(&result, pData, sizeof(result));
        // A nonzero result ends the game after the message box; zero passes the value on to the
        // game's hook.
        if (result.dwResult != 0)
        {
            CCMessageBox("SUB_GF_SET_TABLESCORE_RST 消息失败！", "");
            ZEMDirector::getInstance()->exitGame();
        }
        else
        {
            OnInitTwoChairFinish(static_cast<int>(result.lValue));
        }
        return true;
    }
    default:
        return false;
    }
}

void CGameFrameDlg::OnEventUserEnter(tagUserData*, WORD, bool) {}
void CGameFrameDlg::OnEventUserLeave(tagUserData*, WORD, bool) {}
void CGameFrameDlg::OnEventUserScore(tagUserData*, WORD, bool) {}
void CGameFrameDlg::OnEventUserStatus(tagUserData*, WORD, bool) {}
void CGameFrameDlg::OnEventInitProperty(tagPropertyInfo*, int) {}
void CGameFrameDlg::OnEventInitFlower(tagFlowerInfo*, int) {}
void CGameFrameDlg::OnEventFlower(const tagUserData*, const tagUserData*, UINT, UINT) {}
void CGameFrameDlg::OnEventVUNO(WORD, const void*, WORD) {}
void CGameFrameDlg::OnEventUpdateGoods(DWORD, DWORD) {}

void CGameFrameDlg::OnEventSetHeadImage(WORD wSubCmdID, const void* pData, WORD wDataSize)
{
    if (wSubCmdID != IPC_SUB_HEAD_RESULT)
        return;
    // Two DWORDs and a terminated text; anything shorter is not an answer.
    if (pData == nullptr || wDataSize <= HEAD_IMAGE_RESULT_HEAD)
        return;
    const char* pszText = static_cast<const char*>(pData) + HEAD_IMAGE_RESULT_HEAD;
    // The terminator must lie inside the message, otherwise reading the text would run past its
    // end.
    if (std::memchr(pszText, 0, wDataSize - HEAD_IMAGE_RESULT_HEAD) == nullptr)
        return;
    tagHeadImageResult result;
    // Only the two numbers are copied. The text passed on points into the message, so an override
    // that needs it after the call must copy it.
    std::memcpy(&result, pData, HEAD_IMAGE_RESULT_HEAD);
    SetHeadImageResult(result.dwValue1, result.dwValue2, pszText);
}

// The window handle is taken first, which is why the window must already be open. Each failure
// sets one text, so all of them end in the same message box and return false.
bool CGameFrameDlg::initGameFrameNetWork()
{
    m_hFrameWnd = ZEMDirector::getInstance()->getHwnd();
    m_pNetWork = CNetWork::GetInstance();
    const char* pszFailure = nullptr;
    if (m_pNetWork == nullptr)
    {
        pszFailure = "游戏框架内核模块加载失败";
    }
    else
    {
        try
        {
            if (!m_pNetWork->Init(m_pKernelSink))
                pszFailure = "游戏框架逻辑模块初始化失败";
        }
        catch (const char* pszText)
        {
            // The text is read after the handler has ended, so Init must throw a pointer to
            // lasting storage such as a string literal. Exceptions of other types pass through to
            // the caller.
            pszFailure = pszText;
        }
    }
    if (pszFailure != nullptr)
    {
        CCMessageBox(pszFailure, "提示");
        return false;
    }
    return true;
}

WORD CGameFrameDlg::GetMeChairID()
{
    IClientKernel* pKernel = kernel();
    return pKernel != nullptr ? pKernel->GetMeChairID() : INVALID_VIEW_CHAIR;
}

// Never null, so callers may read fields without a check, but the chair count can be zero.
const tagServerAttribute* CGameFrameDlg::GetServerAttribute()
{
    IClientKernel* pKernel = kernel();
    const tagServerAttribute* pAttribute = pKernel != nullptr ? pKernel->GetServerAttribute() : nullptr;
    return pAttribute != nullptr ? pAttribute : &kNoRoom;
}

const tagUserData* CGameFrameDlg::GetUserData(WORD wChairID)
{
    IClientKernel* pKernel = kernel();
    return pKernel != nullptr ? pKernel->GetUserData(wChairID) : nullptr;
}

BYTE CGameFrameDlg::getGameStatue()
{
    IClientKernel* pKernel = kernel();
    return pKernel != nullptr ? pKernel->GetGameStatus() : 0;
}

void CGameFrameDlg::setGameStatue(BYTE cbStatus)
{
    if (IClientKernel* pKernel = kernel())
        pKernel->SetGameStatus(cbStatus);
}

// Indexed by view chair, unlike GetUserData, and 0xFFFF from a failed mapping is refused by the
// range check. The table does not own the records; storing null empties a seat.
bool CGameFrameDlg::SetUserInfo(WORD wViewChairID, tagUserData* pUserData)
{
    if (wViewChairID >= MAX_VIEW_CHAIR)
        return false;
    m_pUserInfo[wViewChairID] = pUserData;
    return true;
}

const tagUserData* CGameFrameDlg::GetUserInfo(WORD wViewChairID)
{
    return wViewChairID < MAX_VIEW_CHAIR ? m_pUserInfo[wViewChairID] : nullptr;
}

// The handle is copied, not the pointer. A later initGameFrameNetWork overwrites it with the
// director's window.
void CGameFrameDlg::SetHWnd(HWND* pWnd)
{
    if (pWnd != nullptr)
        m_hFrameWnd = *pWnd;
}

// The dialog does not delete the device, so it must stay alive for as long as GetSoundDevice's
// callers use it.
void CGameFrameDlg::SetSoundDevice(ZEMSoundDevice* pSoundDevice)
{
    m_pSoundDevice = pSoundDevice;
}

ZEMSoundDevice* CGameFrameDlg::GetSoundDevice()
{
    return m_pSoundDevice;
}

void CGameFrameDlg::RecordPlayerAction(WORD wAction)
{
    IClientKernel* pKernel = kernel();
    if (pKernel == nullptr)
        return;
    tagRecordAction record{wAction};
    pKernel->SendProcessData(IPC_MAIN_CONTROL, IPC_SUB_RECORD_ACTION, &record, sizeof(record));
}

// The request names the current table first and the wanted one second, so it cannot be sent
// without the own user record.
void CGameFrameDlg::JoinInGameTable(WORD wTableID)
{
    IClientKernel* pKernel = kernel();
    if (pKernel == nullptr)
        return;
    const tagUserData* pMe = pKernel->GetMeUserData();
    if (pMe == nullptr)
        return;
    tagJoinTableRequest request{pMe->wTableID, wTableID};
    pKernel->SendProcessData(IPC_MAIN_CONTROL, IPC_SUB_JOIN_TABLE, &request, sizeof(request));
}

// The command is the whole request; it carries no data.
void CGameFrameDlg::BaoMingNextScene()
{
    if (IClientKernel* pKernel = kernel())
        pKernel->SendProcessData(IPC_MAIN_CONTROL, IPC_SUB_SIGN_UP);
}

// The reply comes separately through OnEventSetHeadImage, which checks it and calls
// SetHeadImageResult.
void CGameFrameDlg::SetHeadImageRequest(DWORD dwValue)
{
    IClientKernel* pKernel = kernel();
    if (pKernel == nullptr)
        return;
    tagHeadImageRequest request{dwValue};
    pKernel->SendProcessData(IPC_MAIN_HEAD_IMAGE, IPC_SUB_HEAD_REQUEST, &request, sizeof(request));
}
