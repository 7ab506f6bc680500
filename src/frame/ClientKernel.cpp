/*
 * Links a game frame to the channel peer that relays its server connection: incoming messages
 * update the table's users and state and are passed to the frame's sink, and outgoing data is
 * wrapped for the same channel. InitClientKernel finds the sink, maps the shared block named on
 * the command line and connects the channel. Messages then enter at OnChannelMessage and go to the
 * sink first and, if it declines, to the handler for their main command. User records live in one
 * pool, with the chair and looker-on arrays pointing into it. The server configuration has to
 * arrive before the user entries.
 */
#include "frame/ClientKernel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "common/KernelLog.h"
#include "common/ProtocolIO.h"
#include "templates/BoundedText.h"
#include "win/Debug.h"
#include "win/FileMapping.h"
#include "win/Profile.h"

namespace
{

// The largest WORD marks "none". It can never be below a WORD chair count, so
// GetUserData(kNoChair) gives null without a special case.
constexpr WORD kNoChair = 0xFFFF;
constexpr WORD kNoTable = 0xFFFF;
constexpr char kRoomTokenOption[] = "/RoomToken:";

template <class T>
T ReadAt(const void* data, std::size_t offset)
{
    // Copied byte by byte because a record inside a message may lie at an unaligned address. There
    // is no bounds check here; the caller must have tested the size.
    T value;
    std::memcpy(&value, static_cast<const BYTE*>(data) + offset, sizeof(T));
    return value;
}

// The record a user message opens with; a shorter message is refused, and
// asserted on in debug builds.
template <class T>
bool ReadUserMessage(const void* data, WORD size, T& out)
{
    // A message longer than the record is accepted and its extra bytes are ignored.
    if (size < sizeof(T))
    {
        ASSERT(FALSE);
        return false;
    }
    out = ReadAt<T>(data, 0);
    return true;
}

// As above, then apply(record, user) for the user the record names; a user
// the kernel does not hold leaves the message taken and nothing changed.
template <class T, class Apply>
bool ApplyUserMessage(CClientKernel& kernel, const void* data, WORD size, Apply apply)
{
    T Message;
    if (!ReadUserMessage(data, size, Message))
        return false;
    if (tagUserData* pUserData = kernel.SearchUserItem(Message.dwUserID))
        apply(Message, *pUserData);
    return true;
}

// The view of the shared block and its handle, whichever are held.
void CloseShareMemory(HANDLE& hShareMemory, void*& pShareMemory)
{
    // The view goes before the handle it was mapped from. Each is set to null once released, so a
    // second call does nothing.
    if (pShareMemory != nullptr)
    {
        win::UnmapViewOfFile(pShareMemory);
        pShareMemory = nullptr;
    }
    if (hShareMemory != nullptr)
    {
        win::CloseHandle(hShareMemory);
        hShareMemory = nullptr;
    }
}

} // namespace

CClientKernel::CClientKernel()
    : m_wTableID(kNoTable),
      m_wChairID(kNoChair),
      m_dwUserID(0),
      m_ServerAttribute(),
      m_bLookonMode(false),
      m_cbGameStatus(0),
      m_bAllowLookon(false),
      m_bAllowLookonOption(false),
      m_dwTimerID(0),
      m_wTimerChairID(kNoChair),
      m_hWndFrame(nullptr),
      m_pMeUserData(nullptr),
      m_pChairUserData(),
      m_hShareMemory(nullptr),
      m_pShareMemory(nullptr),
      m_pIClientKernelSink(nullptr)
{
    m_szCopyBuffer[0] = '\0';
}

CClientKernel::~CClientKernel()
{
    // This has to come before CloseInstance: closing the kernel still uses the channel service,
    // which the helper may own.
    CloseClientKernel();
    m_ChannelServiceHelper.CloseInstance();
    m_GoodsMap.clear();
}

DWORD CClientKernel::GetGoodsValue(DWORD dwGoodsID)
{
    auto it = m_GoodsMap.find(dwGoodsID);
    // An item that was not reported reads as 0, so a caller cannot tell it from one reported with
    // the value 0.
    return it == m_GoodsMap.end() ? 0 : it->second;
}

bool CClientKernel::IsValid()
{
    return true;
}

void CClientKernel::Release()
{
    // The exit flow may release the kernel from a hook inside its own
    // dispatch; the dispatch must still find the kernel (and its channel) alive.
    if (m_nDispatchDepth > 0)
    {
        // OnChannelMessage carries out the delete when the outermost dispatch ends; until then the
        // object stays usable.
        m_bReleasePending = true;
        return;
    }
    delete this;
}

void* CClientKernel::QueryInterface(const IID& riid, DWORD dwQueryVer)
{
    // The pointer returned is that of the interface asked for, and the two bases may lie at
    // different addresses, so the caller must cast the void pointer back to just that interface.
    // IUnknownEx is reachable through both bases; going by way of IClientKernel makes the cast
    // unambiguous.
    if (InterfaceMatches(riid, dwQueryVer, IID_IClientKernel, VER_IClientKernel))
        return static_cast<IClientKernel*>(this);
    if (InterfaceMatches(riid, dwQueryVer, IID_IChannelMessageSink, VER_IChannelMessageSink))
        return static_cast<IChannelMessageSink*>(this);
    if (InterfaceMatches(riid, dwQueryVer, IID_IUnknownEx, VER_IUnknownEx))
        return static_cast<IUnknownEx*>(static_cast<IClientKernel*>(this));
    return nullptr;
}

// ---------------------------------------------------------------------------
// Life cycle

bool CClientKernel::CheckParameter(void* p)
{
    ASSERT(p != nullptr);
    static_cast<void>(p);
    return true;
}

bool CClientKernel::InitClientKernel(LPCTSTR lpszComLine, IUnknownEx* pIUnknownEx)
{
    // Runs in stages, each needing the one before: window, sink, block name, shared block,
    // channel. A failure returns at once and leaves what was already gained in the members, where
    // CloseClientKernel, or for the block also the next start, releases it.
    ASSERT(lpszComLine != nullptr);
    if (lpszComLine == nullptr)
        return false;

    // A repeated start keeps the window it already has.
    if (!IsWindow())
    {
        RECT rcEmpty{0, 0, 0, 0};
        Create(nullptr, nullptr, WS_CHILD, rcEmpty, CWnd::GetDesktopWindow(), KERNEL_WINDOW_ID);
    }

    if (pIUnknownEx == nullptr)
        return false;
    // The sink is looked up before the command line is read, so a start without a shared block
    // still has a frame to call. CloseClientKernel drops the pointer without releasing it.
    m_pIClientKernelSink =
        static_cast<IClientKernelSink*>(pIUnknownEx->QueryInterface(IID_IClientKernelSink, VER_IClientKernelSink));
    if (m_pIClientKernelSink == nullptr)
        return false;
    m_hWndFrame = m_pIClientKernelSink->GetFrameWnd();

    // An empty command line is a successful start without shared block or channel connection.
    if (lpszComLine[0] == '\0')
        return true;

    // The block name is the rest of the first blank-separated word that begins
    // with the option (exact case).
    CString strBlockName;
    const std::size_t optionLength = std::strlen(kRoomTokenOption);
    // In "/A /RoomToken:Room7 /B" the first word is shorter than the 11 characters of the option
    // and is skipped; the second has 16, so the 5 after the option, "Room7", become the name. Two
    // blanks in a row give a word of length 0, which fails the length test. The first match ends
    // the search.
    for (const char* word = lpszComLine; *word != '\0';)
    {
        const char* end = std::strchr(word, ' ');
        const std::size_t length = end ? static_cast<std::size_t>(end - word) : std::strlen(word);
        if (length >= optionLength && std::strncmp(word, kRoomTokenOption, optionLength) == 0)
        {
            strBlockName = CString(word + optionLength, static_cast<int>(length - optionLength));
            break;
        }
        if (end == nullptr)
            break;
        word = end + 1;
    }
    // A missing option and an option with nothing behind it are treated alike: the start succeeds,
    // but no channel is connected.
    if (strBlockName.IsEmpty())
        return true;

    // A second start maps afresh instead of leaking the first block.
    CloseShareMemory(m_hShareMemory, m_pShareMemory);
    m_hShareMemory = win::OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, strBlockName);
    if (m_hShareMemory == nullptr)
    {
        TRACE("CClientKernel: cannot open the shared block %s (error %u)\n", strBlockName.GetString(),
              win::GetLastError());
        return false;
    }
    // A length of 0 maps the whole block, so the view's real size has to be asked for afterwards.
    m_pShareMemory = win::MapViewOfFile(m_hShareMemory, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (m_pShareMemory == nullptr)
        return false;
    // Nothing is read or written before the block is known to hold the whole head.
    if (win::GetViewSize(m_pShareMemory) < SHARE_MEMORY_MIN_SIZE)
        return false;
    auto* pShareMemory = static_cast<tagShareMemory*>(m_pShareMemory);
    // The view can be larger than what the other side filled in, so the size the block states for
    // itself must cover the head as well.
    if (pShareMemory->wDataSize < SHARE_MEMORY_MIN_SIZE)
        return false;
    // The frame window is written before the channel is connected, so the peer can already find it
    // in the block when the connection arrives.
    pShareMemory->dwFrameWnd = HandleToDword(m_hWndFrame);
    const DWORD dwChannelPeer = pShareMemory->dwChannelPeer;
    ASSERT(dwChannelPeer != 0);
    if (dwChannelPeer == 0)
        return false;

    IUnknownEx* pIUnknownSelf = static_cast<IUnknownEx*>(QueryInterface(IID_IUnknownEx, VER_IUnknownEx));
    // An attached channel takes the place of the helper's own, which is then not created at all.
    if (m_pAttachedChannel == nullptr && !m_ChannelServiceHelper.CreateInstance())
    {
        TRACE("CClientKernel: %s\n", m_ChannelServiceHelper.GetErrorDescribe());
        return false;
    }
    IChannelService* pIChannelService = GetChannelService();
    // The sink is set before connecting; a message that came in right after the connection would
    // otherwise have nobody to take it.
    if (!pIChannelService->SetChannelMessageSink(pIUnknownSelf))
        return false;
    if (!pIChannelService->ConnectChannel(DwordToHandle(dwChannelPeer), true))
        return false;
    return true;
}

bool CClientKernel::CloseClientKernel()
{
    // The sink is dropped first, so whatever the window and channel set off while closing no
    // longer reaches the frame. Handlers may run on after this call when a hook made it, which is
    // why they test the sink again before they use it.
    m_pIClientKernelSink = nullptr;
    if (IsWindow())
        DestroyWindow();
    CloseShareMemory(m_hShareMemory, m_pShareMemory);
    if (IChannelService* pIChannelService = GetChannelService())
        pIChannelService->CloseChannel(true, false);
    return true;
}

void CClientKernel::ResetUserItems()
{
    // Used when the own user leaves the table: lookers-on and seated users go back to the pool,
    // and the state returns to "no table, no chair". The own user id, the server attributes and
    // the goods stay, so later entries can be taken without a new configuration.
    for (INT_PTR i = 0; i < m_LookonUserArray.GetCount(); ++i)
        m_UserItemFactory.FreeItem(m_LookonUserArray[i]);
    m_LookonUserArray.RemoveAll();
    // The count comes from the server, so it is capped to the size of the chair array.
    const WORD wChairCount = std::min<WORD>(m_ServerAttribute.wChairCount, MAX_CHAIR);
    for (WORD i = 0; i < wChairCount; ++i)
    {
        if (m_pChairUserData[i] != nullptr)
        {
            m_UserItemFactory.FreeItem(m_pChairUserData[i]);
            m_pChairUserData[i] = nullptr;
        }
    }
    m_bLookonMode = true;
    m_pMeUserData = nullptr;
    m_cbGameStatus = 1;
    m_wTableID = kNoTable;
    m_wChairID = kNoChair;
    if (m_pIClientKernelSink != nullptr)
        m_pIClientKernelSink->ResetGameFrame();
}

void CClientKernel::AttachChannelService(IChannelService* pIChannelService)
{
    // Null here makes GetChannelService fall back to the helper's own service.
    m_pAttachedChannel = pIChannelService;
}

IChannelService* CClientKernel::GetChannelService()
{
    return m_pAttachedChannel != nullptr ? m_pAttachedChannel : m_ChannelServiceHelper.GetInterface();
}

// ---------------------------------------------------------------------------
// Dispatch

bool CClientKernel::OnChannelMessage(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource)
{
    ASSERT(pHead != nullptr);
    if (pHead == nullptr || (wDataSize > 0 && pData == nullptr))
        return false;
    // After closing, or before a successful start, there is no frame to serve. The message is
    // reported as taken and otherwise dropped.
    if (m_pIClientKernelSink == nullptr)
    {
        ASSERT(FALSE);
        return true;
    }

    // The depth is a count and not a flag because a hook can cause another message to be
    // dispatched inside this one. Just the outermost call may delete the kernel, and the result is
    // kept in a local because no member may be touched after that.
    ++m_nDispatchDepth;
    bool bResult = DispatchChannelMessage(pHead, pData, wDataSize, hWndSource);
    --m_nDispatchDepth;
    if (m_nDispatchDepth == 0 && m_bReleasePending)
        delete this;
    return bResult;
}

bool CClientKernel::DispatchChannelMessage(const tagChannelHead* pHead, const void* pData, WORD wDataSize,
                                           HWND hWndSource)
{
    // The sink sees a message before the kernel does, and a message it takes changes none of the
    // kernel's own state. When it declines, the handlers below run, though the hook may have
    // closed the kernel meanwhile.
    if (m_pIClientKernelSink->OnEventChannel(pHead, pData, wDataSize, hWndSource))
        return true;
    switch (pHead->wMainCmdID)
    {
    case IPC_MAIN_SOCKET:
        // A relayed message that is refused, be it malformed, unknown or left unhandled, closes
        // the game frame. The channel is still told that the message was taken. A new case below
        // must therefore return true for whatever the game should survive.
        if (!OnSocketMainRelay(pHead, pData, wDataSize, hWndSource))
        {
            if (m_pIClientKernelSink != nullptr)
                m_pIClientKernelSink->CloseGameFrame(true);
        }
        return true;
    case IPC_MAIN_CONFIG:
        return OnSocketMainConfig(pHead, pData, wDataSize, hWndSource);
    case IPC_MAIN_USER:
        return OnSocketMainUser(pHead, pData, wDataSize, hWndSource);
    case IPC_MAIN_CONTROL:
        return OnSocketMainControl(pHead, pData, wDataSize, hWndSource);
    case IPC_MAIN_VUNO:
        return OnSocketMainVUNO(pHead, pData, wDataSize, hWndSource);
    case IPC_MAIN_HEAD_IMAGE:
        return OnSocketMainHeadImage(pHead, pData, wDataSize, hWndSource);
    default:
        return false;
    }
}

bool CClientKernel::OnSocketMainRelay(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND)
{
    if (pHead->wSubCmdID != IPC_SUB_SOCKET_RECV)
        return false;
    if (wDataSize < sizeof(tagSocketCommand))
        return false;

    // The test above makes sure that the command is complete and that the subtraction for the
    // payload size cannot wrap. A message holding just the command gives a payload of 0, for which
    // the sink gets null instead of a pointer past the end.
    const tagSocketCommand Command = ReadAt<tagSocketCommand>(pData, 0);
    const BYTE* pcbPayload = static_cast<const BYTE*>(pData) + sizeof(tagSocketCommand);
    const WORD wPayloadSize = static_cast<WORD>(wDataSize - sizeof(tagSocketCommand));

    bool bHandled = false;
    if (m_pIClientKernelSink != nullptr)
        bHandled = m_pIClientKernelSink->OnEventSocket(Command, wPayloadSize > 0 ? pcbPayload : nullptr, wPayloadSize);
    if (bHandled)
        return true;

    switch (Command.wMainCmdID)
    {
    // Game messages belong to the sink; one that gets this far was declined, and the false below
    // makes the dispatcher close the frame.
    case MDM_GF_GAME:
    {
        char szMessage[512];
        FormatAnsiText(szMessage, sizeof(szMessage), "游戏客户端有消息未处理，wSubCmdID = %d", Command.wSubCmdID);
        InsertSystemMessage(szMessage, 0);
        return false;
    }
    case MDM_GF_FRAME:
        return OnFrameMessage(Command, pcbPayload, wPayloadSize);
    case MDM_GF_EXTRA:
        // These are accepted without being read, so that they do not close the frame; two of them
        // must also have their exact size.
        switch (Command.wSubCmdID)
        {
        case SUB_GF_EXTRA_500:
        case SUB_GF_EXTRA_501:
        case SUB_GF_EXTRA_553:
            return true;
        case SUB_GF_EXTRA_552:
            ASSERT(wPayloadSize == SUB_GF_EXTRA_552_SIZE);
            return wPayloadSize == SUB_GF_EXTRA_552_SIZE;
        case SUB_GF_EXTRA_554:
            ASSERT(wPayloadSize == SUB_GF_EXTRA_554_SIZE);
            return wPayloadSize == SUB_GF_EXTRA_554_SIZE;
        default:
            return false;
        }
    default:
        return false;
    }
}

bool CClientKernel::OnFrameMessage(const tagSocketCommand& Command, const BYTE* pcbPayload, WORD wPayloadSize)
{
    switch (Command.wSubCmdID)
    {
    // The scene hook gets the status and looker-on mode as they stand now, so a game status
    // message has to arrive before its scene to count.
    case SUB_GF_GAME_SCENE:
        if (m_pIClientKernelSink == nullptr)
            return false;
        return m_pIClientKernelSink->OnEventGameScene(m_cbGameStatus, m_bLookonMode,
                                                      wPayloadSize > 0 ? pcbPayload : nullptr, wPayloadSize);
    case SUB_GF_LOOKON_CONTROL:
        if (wPayloadSize != sizeof(tagLookonControl))
            return false;
        // For a player the message is taken but changes nothing.
        if (m_bLookonMode)
        {
            // Just the value 1 allows looking on here, so 2 counts as no, while the game status
            // message below takes any value but 0 as yes.
            m_bAllowLookon = pcbPayload[offsetof(tagLookonControl, cbAllowLookon)] == 1;
            if (m_pIClientKernelSink != nullptr)
                m_pIClientKernelSink->OnEventLookonChanged(1, nullptr, 0);
        }
        return true;
    case SUB_GF_GAME_STATUS:
    {
        if (wPayloadSize != sizeof(tagGameStatusMessage))
            return false;
        const auto Status = ReadAt<tagGameStatusMessage>(pcbPayload, 0);
        m_cbGameStatus = Status.cbGameStatus;
        m_bAllowLookon = Status.cbAllowLookon != 0;
        return true;
    }
    case SUB_GF_USER_CHAT:
    {
        // The text is a copy that ends within the line, terminated or not on the wire.
        proto::ChatMessageView Chat;
        if (!proto::ReadChatMessage(pcbPayload, wPayloadSize, Chat))
            return false;
        tagUserData* pSendUserData = SearchUserItem(Chat.dwSendUserID);
        // A chat line from a user the kernel does not hold is dropped, but counts as taken so that
        // the frame stays open.
        if (pSendUserData == nullptr)
            return true;
        // Null stands both for a line to nobody in particular and for a target the kernel does not
        // hold.
        tagUserData* pTargetUserData = Chat.dwTargetUserID != 0 ? SearchUserItem(Chat.dwTargetUserID) : nullptr;
        // A limit of 2 on the sender hides the line from others; the own user still sees what they
        // sent.
        if (Chat.dwSendUserID != m_dwUserID && pSendUserData->cbChatLimit == 2)
            return true;
        if (m_pIClientKernelSink != nullptr)
            m_pIClientKernelSink->OnUserChatMessage(pSendUserData, pTargetUserData, Chat.text.c_str(),
                                                    Chat.dwChatColor);
        return true;
    }
    case SUB_GF_SYSTEM_MESSAGE:
    {
        // The text is a copy whose last byte is taken as its terminator.
        WORD wMessageType = 0;
        std::string strMessage;
        if (!proto::ReadSystemMessage(pcbPayload, wPayloadSize, wMessageType, strMessage))
            return false;
        // The bits are tested separately, so one message can both be listed and close the room.
        // The channel is closed at the start and the frame at the end, with the sink tested afresh
        // because the steps between may have closed the kernel.
        if ((wMessageType & SMT_CLOSE_ROOM) != 0)
        {
            KillGameTimer(m_dwTimerID);
            if (IChannelService* pIChannelService = GetChannelService())
                pIChannelService->CloseChannel(true, true);
        }
        if ((wMessageType & SMT_SHOW_LIST) != 0)
            InsertSystemMessage(strMessage.c_str(), 64);
        if ((wMessageType & SMT_CLOSE_ROOM) != 0 && m_pIClientKernelSink != nullptr)
            m_pIClientKernelSink->CloseGameFrame(true);
        return true;
    }
    default:
        return false;
    }
}

bool CClientKernel::OnSocketMainConfig(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND)
{
    if (pHead->wSubCmdID != IPC_SUB_SERVER_INFO)
        return false;
    // ActiveUserItem recognises the own user by this id and refuses chairs at or above this chair
    // count, so entries that came earlier would be judged by old values.
    if (!proto::ReadServerConfig(pData, wDataSize, m_dwUserID, m_wTableID, m_wChairID, m_ServerAttribute))
        return false;

    if (m_pIClientKernelSink != nullptr)
        m_pIClientKernelSink->OnGetServerInfoFinish();
    return true;
}

bool CClientKernel::OnSocketMainUser(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND)
{
    switch (pHead->wSubCmdID)
    {
    case IPC_SUB_USER_COME:
    {
        tagUserData UserData;
        if (!proto::ReadUserEnter(pData, wDataSize, UserData))
        {
            ASSERT(FALSE);
            return false;
        }
        // The entry is taken whatever the activation gives.
        ActiveUserItem(&UserData);
        return true;
    }
    case IPC_SUB_USER_STATUS:
    {
        tagUserStatusMessage Status;
        if (!ReadUserMessage(pData, wDataSize, Status))
            return false;
        // A status below US_SIT means the user is no longer at the table. For another user one
        // record goes; for the own user the whole table is cleared, since none of its users
        // concern this client any more.
        if (Status.cbUserStatus < US_SIT)
        {
            if (Status.dwUserID == m_dwUserID)
                ResetUserItems();
            else
                DeleteUserItem(Status.dwUserID);
        }
        else
        {
            UpdateUserStatus(Status.dwUserID, Status.cbUserStatus);
        }
        return true;
    }
    case IPC_SUB_USER_SCORE:
        return ApplyUserMessage<tagUserScoreMessage>(
            *this, pData, wDataSize,
            [&](const tagUserScoreMessage& Score, tagUserData& UserData)
            {
                UserData.dwScore1 = Score.dwScore1;
                UserData.dwScore2 = Score.dwScore2;
                UserData.dwScore9 = Score.dwScore9;
                UserData.dwScore10 = Score.dwScore10;
                UserData.dwScore11 = Score.dwScore11;
                UserData.dwScore12 = Score.dwScore12;
                UserData.dwScore13 = Score.dwScore13;
                // Scores 3 to 8 come from the raw block inside the same message. This call is last
                // because it also tells the sink, which then finds all thirteen scores in place.
                UpdateUserScore(Score.dwUserID, static_cast<const BYTE*>(pData) + USER_SCORE_BLOCK_OFFSET);
            });
    case IPC_SUB_GAME_START:
    case IPC_SUB_GAME_FINISH:
    {
        const BYTE cbStatus = pHead->wSubCmdID == IPC_SUB_GAME_START ? US_PLAY : US_SIT;
        // Start and finish name no single user: everyone on a chair gets the new status, with one
        // call to the sink per occupied chair. Lookers-on keep theirs, as they are not in this
        // array.
        const WORD wChairCount = std::min<WORD>(m_ServerAttribute.wChairCount, MAX_CHAIR);
        for (WORD i = 0; i < wChairCount; ++i)
        {
            tagUserData* pUserData = m_pChairUserData[i];
            if (pUserData == nullptr)
                continue;
            pUserData->cbUserStatus = cbStatus;
            if (m_pIClientKernelSink != nullptr)
                m_pIClientKernelSink->OnEventUserStatus(pUserData, i, false);
        }
        return true;
    }
    case IPC_SUB_USER_OWN_VALUE:
    {
        tagUserOwnValueMessage OwnValue;
        if (!ReadUserMessage(pData, wDataSize, OwnValue))
            return false;
        tagUserData* pUserData = SearchUserItem(m_dwUserID);
        if (pUserData != nullptr)
            pUserData->dwOwnValue = OwnValue.dwOwnValue;
        return true;
    }
    case IPC_SUB_USER_ATTRIBUTE:
        return ApplyUserMessage<tagUserAttributeMessage>(
            *this, pData, wDataSize,
            [&](const tagUserAttributeMessage& Attribute, tagUserData& UserData)
            {
                UserData.cbAttribute = Attribute.cbAttribute;
                if (m_pIClientKernelSink != nullptr)
                    m_pIClientKernelSink->OnEventUserAttribute(&UserData, UserData.wChairID, false);
            });
    case IPC_SUB_USER_GOODS:
    {
        // The message is a plain run of records. Whole division drops an incomplete one at the
        // end, and an empty message gives no records and still succeeds.
        const WORD wCount = static_cast<WORD>(wDataSize / sizeof(tagGoodsValue));
        for (WORD i = 0; i < wCount; ++i)
        {
            const auto Goods = ReadAt<tagGoodsValue>(pData, i * sizeof(tagGoodsValue));
            // Stored before the sink is told, so a hook that calls GetGoodsValue already reads the
            // new value.
            UpdateUserGoods(Goods.dwGoodsID, Goods.dwValue);
            if (m_pIClientKernelSink != nullptr)
                m_pIClientKernelSink->OnEventUpdateGoods(Goods.dwGoodsID, Goods.dwValue);
        }
        return true;
    }
    default:
        return false;
    }
}

bool CClientKernel::OnSocketMainControl(const tagChannelHead* pHead, const void*, WORD, HWND)
{
    switch (pHead->wSubCmdID)
    {
    case IPC_SUB_START_FINISH:
    case IPC_SUB_START_AGAIN:
    {
        // Each start, first or repeated, tells the server the present looker-on choice before the
        // frame learns that the network is ready.
        tagLookonOption Option{static_cast<BYTE>(m_bAllowLookonOption ? 1 : 0)};
        SendSocketData(MDM_GF_FRAME, SUB_GF_LOOKON_OPTION, &Option, sizeof(Option));
        if (m_pIClientKernelSink != nullptr)
            m_pIClientKernelSink->OnNetInitFinish();
        return true;
    }
    case IPC_SUB_CLOSE_FRAME:
        // The channel is closed before the frame, which may release the kernel from within its own
        // closing.
        if (IChannelService* pIChannelService = GetChannelService())
            pIChannelService->CloseChannel(false, false);
        if (m_pIClientKernelSink != nullptr)
            m_pIClientKernelSink->CloseGameFrame(true);
        return true;
    default:
        return false;
    }
}

bool CClientKernel::OnSocketMainVUNO(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND)
{
    // Both lists go to the sink unread, with the subcommand to tell them apart; without a sink the
    // message still counts as taken.
    if (pHead->wSubCmdID != IPC_SUB_VUNO_LIST1 && pHead->wSubCmdID != IPC_SUB_VUNO_LIST2)
        return false;
    if (m_pIClientKernelSink != nullptr)
        m_pIClientKernelSink->OnEventVUNO(pHead->wSubCmdID, pData, wDataSize);
    return true;
}

bool CClientKernel::OnSocketMainHeadImage(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND)
{
    switch (pHead->wSubCmdID)
    {
    case IPC_SUB_HEAD_RESULT:
        // Two DWORDs, then a text that must end within the message.
        if (wDataSize < HEAD_IMAGE_RESULT_HEAD)
            return false;
        std::memcpy(m_szCopyBuffer, pData, wDataSize);
        m_szCopyBuffer[wDataSize] = '\0';
        if (m_pIClientKernelSink != nullptr)
            m_pIClientKernelSink->OnEventSetHeadImage(pHead->wSubCmdID, m_szCopyBuffer, wDataSize);
        return true;
    case IPC_SUB_HEAD_DATA:
        if (m_pIClientKernelSink != nullptr)
            m_pIClientKernelSink->OnEventSetHeadImage(pHead->wSubCmdID, pData, wDataSize);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// User tables

bool CClientKernel::ActiveUserItem(const tagUserData* pUserData)
{
    ASSERT(pUserData != nullptr);
    if (pUserData == nullptr)
        return false;
    const WORD wChairID = pUserData->wChairID;
    ASSERT(pUserData->wTableID != kNoTable);
    ASSERT(wChairID < m_ServerAttribute.wChairCount && wChairID < MAX_CHAIR);
    // Both chair limits are needed: the count is the server's and may exceed the array, whose
    // bound is MAX_CHAIR. With a count of 4, chairs 0 to 3 pass. Lookers-on must name a valid
    // chair as well, although they are not put on it.
    if (pUserData->wTableID == kNoTable || wChairID >= m_ServerAttribute.wChairCount || wChairID >= MAX_CHAIR)
        return false;

    tagUserData* pActiveUserData = m_UserItemFactory.ActiveItem();
    if (pActiveUserData == nullptr)
        return false;
    // The pool needs its own copy, since the caller's record is a local that ends with the
    // message.
    std::memcpy(pActiveUserData, pUserData, sizeof(tagUserData));

    const bool bLookonUser = pActiveUserData->cbUserStatus == US_LOOKON;
    if (bLookonUser)
    {
        m_LookonUserArray.Add(pActiveUserData);
    }
    else
    {
        // A seat conflict keeps the earlier record in the pool, off the chair.
        if (tagUserData* pLastUserData = m_pChairUserData[wChairID])
        {
            WriteKernelLog(KERNEL_LOG_FILE, FormatSeatConflictText(pLastUserData->dwUserID, pActiveUserData->dwUserID,
                                                                   pLastUserData->wTableID, pLastUserData->wChairID,
                                                                   m_pMeUserData ? m_pMeUserData->wTableID : kNoTable,
                                                                   m_pMeUserData ? m_pMeUserData->wChairID : kNoChair));
        }
        m_pChairUserData[wChairID] = pActiveUserData;
    }

    // The own user's entry also sets mode, table and chair. This comes before the call to the
    // sink, so a hook that asks for GetMeUserData or GetMeChairID gets the new values.
    if (pActiveUserData->dwUserID == m_dwUserID)
    {
        m_bLookonMode = bLookonUser;
        m_pMeUserData = pActiveUserData;
        m_wTableID = pActiveUserData->wTableID;
        m_wChairID = pActiveUserData->wChairID;
    }
    if (m_pIClientKernelSink != nullptr)
        m_pIClientKernelSink->OnEventUserEnter(pActiveUserData, wChairID, bLookonUser);
    return true;
}

bool CClientKernel::DeleteUserItem(DWORD dwUserID)
{
    // Chairs are searched before the lookers-on, and the last argument to the sink tells in which
    // of the two the user was found. The search ends at the first match; false means that neither
    // list has the user.
    const WORD wChairCount = std::min<WORD>(m_ServerAttribute.wChairCount, MAX_CHAIR);
    for (WORD i = 0; i < wChairCount; ++i)
    {
        tagUserData* pUserData = m_pChairUserData[i];
        if (pUserData == nullptr || pUserData->dwUserID != dwUserID)
            continue;
        // The chair is emptied before the sink is told, so a hook that asks GetUserData for this
        // chair finds it free.
        m_pChairUserData[i] = nullptr;
        m_UserItemFactory.FreeItem(pUserData);
        if (pUserData == m_pMeUserData)
            m_pMeUserData = nullptr;
        if (m_pIClientKernelSink != nullptr)
            m_pIClientKernelSink->OnEventUserLeave(pUserData, pUserData->wChairID, false);
        return true;
    }
    for (INT_PTR i = 0; i < m_LookonUserArray.GetCount(); ++i)
    {
        tagUserData* pUserData = m_LookonUserArray[i];
        if (pUserData->dwUserID != dwUserID)
            continue;
        // Removing shifts the later entries down by one, which would upset the loop; it returns
        // right after this match instead of going on.
        m_LookonUserArray.RemoveAt(i);
        m_UserItemFactory.FreeItem(pUserData);
        if (pUserData == m_pMeUserData)
            m_pMeUserData = nullptr;
        if (m_pIClientKernelSink != nullptr)
            m_pIClientKernelSink->OnEventUserLeave(pUserData, pUserData->wChairID, true);
        return true;
    }
    return false;
}

bool CClientKernel::UpdateUserStatus(DWORD dwUserID, BYTE cbUserStatus)
{
    tagUserData* pUserData = SearchUserItem(dwUserID);
    if (pUserData == nullptr)
        return false;
    // The record is changed in place, then the sink is told, so the hook reads the new status from
    // the record it is given.
    pUserData->cbUserStatus = cbUserStatus;
    if (m_pIClientKernelSink != nullptr)
        m_pIClientKernelSink->OnEventUserStatus(pUserData, pUserData->wChairID, cbUserStatus == US_LOOKON);
    return true;
}

bool CClientKernel::UpdateUserScore(DWORD dwUserID, const BYTE* pcbScoreBlock)
{
    tagUserData* pUserData = SearchUserItem(dwUserID);
    if (pUserData == nullptr)
        return false;
    // The fields do not follow the order of the bytes: dwScore4 comes from offset 28, behind
    // dwScore8 at 24, and the bytes from 4 to 11 are not read. The last read ends at byte 32, so
    // the caller must supply at least that many.
    pUserData->dwScore3 = ReadAt<DWORD>(pcbScoreBlock, 0);
    pUserData->dwScore4 = ReadAt<DWORD>(pcbScoreBlock, 28);
    pUserData->dwScore5 = ReadAt<DWORD>(pcbScoreBlock, 12);
    pUserData->dwScore6 = ReadAt<DWORD>(pcbScoreBlock, 16);
    pUserData->dwScore7 = ReadAt<DWORD>(pcbScoreBlock, 20);
    pUserData->dwScore8 = ReadAt<DWORD>(pcbScoreBlock, 24);
    if (m_pIClientKernelSink != nullptr)
        m_pIClientKernelSink->OnEventUserScore(pUserData, pUserData->wChairID, pUserData->cbUserStatus == US_LOOKON);
    return true;
}

bool CClientKernel::UpdateUserGoods(DWORD dwGoodsID, DWORD dwValue)
{
    m_GoodsMap[dwGoodsID] = dwValue;
    return true;
}

// ---------------------------------------------------------------------------
// Sends

bool CClientKernel::SendSocketData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize)
{
    // Without a channel, nothing is sent and the caller gets false.
    IChannelService* pIChannelService = GetChannelService();
    if (pIChannelService == nullptr)
        return false;
    ASSERT(wDataSize <= SOCKET_PACKET_MAX_DATA);
    // Tested again next to the assertion, which checks in debug builds alone. The copy into the
    // fixed buffer below relies on this limit.
    if (wDataSize > SOCKET_PACKET_MAX_DATA)
        return false;
    ASSERT(wDataSize == 0 || pData != nullptr);
    if (wDataSize > 0 && pData == nullptr)
        return false;

    BYTE cbBuffer[SOCKET_PACKET_MAX_SIZE];
    tagSocketCommand Command{wMainCmdID, wSubCmdID};
    // The packet is the command followed at once by the data, the same layout that
    // OnSocketMainRelay takes apart on the way in.
    std::memcpy(cbBuffer, &Command, sizeof(Command));
    if (wDataSize > 0)
        std::memcpy(cbBuffer + sizeof(Command), pData, wDataSize);
    return pIChannelService->SendData(IPC_MAIN_SOCKET, IPC_SUB_SOCKET_SEND, cbBuffer,
                                      static_cast<WORD>(sizeof(Command) + wDataSize));
}

bool CClientKernel::SendSocketData(WORD wMainCmdID, WORD wSubCmdID)
{
    IChannelService* pIChannelService = GetChannelService();
    if (pIChannelService == nullptr)
        return false;
    tagSocketCommand Command{wMainCmdID, wSubCmdID};
    return pIChannelService->SendData(IPC_MAIN_SOCKET, IPC_SUB_SOCKET_SEND, &Command, sizeof(Command));
}

bool CClientKernel::SendProcessData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize)
{
    IChannelService* pIChannelService = GetChannelService();
    if (pIChannelService == nullptr)
        return false;
    // Unlike SendSocketData, this puts no command in front: the two ids go to the channel itself
    // and address the peer, not the game server.
    return pIChannelService->SendData(wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CClientKernel::SendProcessData(WORD wMainCmdID, WORD wSubCmdID)
{
    IChannelService* pIChannelService = GetChannelService();
    if (pIChannelService == nullptr)
        return false;
    return pIChannelService->SendData(wMainCmdID, wSubCmdID);
}

bool CClientKernel::SendUserReady(void* pData, WORD wDataSize)
{
    return SendSocketData(MDM_GF_FRAME, SUB_GF_USER_READY, pData, wDataSize);
}

bool CClientKernel::SendChatMessage(DWORD dwTargetUserID, LPCTSTR pszChatMessage, DWORD crFontColor)
{
    // The own record supplies the sender id, so nothing can be said before the own user has
    // entered or after they have left.
    if (m_pMeUserData == nullptr)
        return false;
    tagChatMessage ChatMessage;
    // Cut on a character boundary: no GBK lead byte without its trail.
    const WORD wSendSize =
        proto::BuildChatMessage(crFontColor, m_pMeUserData->dwUserID, dwTargetUserID, pszChatMessage, ChatMessage);
    // The size is the one the builder returned, not that of the whole structure.
    return SendSocketData(MDM_GF_FRAME, SUB_GF_USER_CHAT, &ChatMessage, wSendSize);
}

bool CClientKernel::AllowUserLookon(DWORD dwUserID, bool bAllowLookon)
{
    // User id 0 sets the general choice, which is kept for the next start message and saved in the
    // profile; another id concerns that user alone and is not remembered. In both cases a player
    // informs the server, while a looker-on sends nothing. The result is true even when the send
    // fails.
    if (dwUserID == 0)
    {
        m_bAllowLookonOption = bAllowLookon;
        win::WriteProfileInt("GameOption", "AllowLookon", bAllowLookon ? 1 : 0);
    }
    if (!m_bLookonMode)
    {
        tagLookonControl LookonControl{};
        LookonControl.dwUserID = dwUserID;
        LookonControl.cbAllowLookon = bAllowLookon ? 1 : 0;
        SendSocketData(MDM_GF_FRAME, SUB_GF_LOOKON_CONTROL, &LookonControl, sizeof(LookonControl));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Queries

bool CClientKernel::IsUserFree()
{
    // The user counts as busy just when three things hold: not looking on, an own record exists,
    // and its status is US_PLAY.
    return m_bLookonMode || m_pMeUserData == nullptr || m_pMeUserData->cbUserStatus != US_PLAY;
}

bool CClientKernel::IsLookonMode()
{
    return m_bLookonMode;
}

bool CClientKernel::IsAllowLookon()
{
    return m_bAllowLookon;
}

const tagServerAttribute* CClientKernel::GetServerAttribute()
{
    // The caller gets the kernel's own structure, not a copy, so its contents change when the next
    // configuration arrives.
    return &m_ServerAttribute;
}

bool CClientKernel::GetAllowLookonOption()
{
    return m_bAllowLookonOption;
}

BYTE CClientKernel::GetGameStatus()
{
    return m_cbGameStatus;
}

void CClientKernel::SetGameStatus(BYTE cbGameStatus)
{
    m_cbGameStatus = cbGameStatus;
}

WORD CClientKernel::GetMeChairID()
{
    return m_wChairID;
}

tagUserData* CClientKernel::GetMeUserData()
{
    return m_pMeUserData;
}

tagUserData* CClientKernel::GetUserData(WORD wChairID)
{
    // Both limits are tested for the same reason as on entry; within them the result is still null
    // for an empty chair.
    if (wChairID >= MAX_CHAIR || wChairID >= m_ServerAttribute.wChairCount)
        return nullptr;
    return m_pChairUserData[wChairID];
}

bool CClientKernel::InsertSystemMessage(LPCTSTR, WORD)
{
    return true;
}

WORD CClientKernel::GetTimeChairID()
{
    return m_wTimerChairID;
}

bool CClientKernel::SetGameTimer(WORD, UINT, UINT)
{
    return false;
}

bool CClientKernel::KillGameTimer(UINT)
{
    return false;
}

tagUserData* CClientKernel::SearchUserItem(DWORD dwUserID)
{
    // Walks the active records of the pool, so seated users and lookers-on are both found in one
    // pass and the first match wins. The loop has no bound of its own: the null that the pool
    // gives after its last record ends it.
    for (INT_PTR i = 0;; ++i)
    {
        tagUserData* pUserData = m_UserItemFactory.EnumActiveObject(i);
        if (pUserData == nullptr)
            return nullptr;
        if (pUserData->dwUserID == dwUserID)
            return pUserData;
    }
}

tagUserData* CClientKernel::EnumLookonUser(WORD wIndex)
{
    // Null past the end lets a caller count up from 0 until it gets null.
    if (wIndex >= m_LookonUserArray.GetCount())
        return nullptr;
    return m_LookonUserArray[wIndex];
}

// ---------------------------------------------------------------------------
// The library's creation function for the kernel.

DECLARE_CREATE_MODULE_EXPORT(CreateClientKernel)
{
    // Declared outside the try block so that the handler can delete it. If allocation or
    // construction fails it is still null, and deleting null does nothing; if the interface is
    // refused it holds the finished kernel, which is then destroyed. On success the caller owns
    // the object and ends it through Release.
    CClientKernel* pClientKernel = nullptr;
    try
    {
        pClientKernel = new (std::nothrow) CClientKernel();
        if (pClientKernel == nullptr)
            throw "创建失败";
        void* pObject = pClientKernel->QueryInterface(riid, dwInterfaceVer);
        if (pObject == nullptr)
            throw "接口查询失败";
        return pObject;
    }
    catch (...)
    {
        delete pClientKernel;
        return nullptr;
    }
}
