#include "ChannelService.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "channel/ChannelWire.h"
#include "win/Debug.h"
#include "win/Waitable.h"

namespace
{

// How long ConnectChannel waits for a plaza that is still starting.
constexpr int kConnectWaitMs = 2000;
// Datagrams up to this size are copied into one piece before they are sent.
constexpr std::size_t kSmallDatagram = 4096;

void Report(const char* text, const std::string& detail)
{
    std::fprintf(stderr, "ChannelModule: %s%s%s\n", text, detail.empty() ? "" : ": ", detail.c_str());
}

// The socket folder must be a folder of ours that nobody else can enter,
// so that nobody else can stand in for the plaza.
bool IsPrivateDirectory(const std::string& dir)
{
    struct stat st
    {
    };
    if (lstat(dir.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

int ConnectOnce(const sockaddr_un& addr, bool wait, int* error)
{
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        *error = errno;
        return -1;
    }
    if (wait)
    {
        timeval tv{kConnectWaitMs / 1000, (kConnectWaitMs % 1000) * 1000};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    }
    else
    {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0)
    {
        *error = errno;
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CChannelService::CChannelService() : m_Buffer(channel::kMaxDatagram + 1) {}

CChannelService::~CChannelService()
{
    Drop(nullptr);
}

bool CChannelService::IsValid()
{
    return true;
}

void CChannelService::Release()
{
    if (m_bDelivering)
    {
        m_bReleasePending = true;
        Drop(nullptr);
        return;
    }
    delete this;
}

void* CChannelService::QueryInterface(const IID& riid, DWORD dwQueryVer)
{
    if (InterfaceMatches(riid, dwQueryVer, IID_IChannelService, VER_IChannelService))
        return static_cast<IChannelService*>(this);
    if (InterfaceMatches(riid, dwQueryVer, IID_IUnknownEx, VER_IUnknownEx))
        return static_cast<IUnknownEx*>(this);
    return nullptr;
}

bool CChannelService::IsChannelConnected()
{
    return m_nSocket >= 0;
}

bool CChannelService::SetChannelMessageSink(IUnknownEx* pIUnknownEx)
{
    if (pIUnknownEx == nullptr)
        return false;
    auto* sink = static_cast<IChannelMessageSink*>(
        pIUnknownEx->QueryInterface(IID_IChannelMessageSink, VER_IChannelMessageSink));
    if (sink == nullptr)
        return false;
    m_pIChannelMessageSink = sink;
    return true;
}

DWORD CChannelService::GetDroppedCount()
{
    return m_dwDropped;
}

DWORD CChannelService::GetDeliveredCount()
{
    return m_dwDelivered;
}

HWND CChannelService::GetPeerHandle()
{
    return m_hWndPeer;
}

bool CChannelService::ConnectChannel(HWND hWndPeer, bool bWaitPlaza)
{
    Drop(nullptr);
    DWORD peer = HandleToDword(hWndPeer);
    if (peer == 0)
    {
        Report("no plaza to connect to", "peer id 0");
        return false;
    }
    const std::string dir = channel::SocketDirectory();
    const std::string path = channel::SocketPath(peer);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path))
    {
        Report("socket path too long", path);
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectWaitMs);
    int fd = -1;
    int error = 0;
    for (;;)
    {
        if (IsPrivateDirectory(dir))
        {
            fd = ConnectOnce(addr, bWaitPlaza, &error);
            if (fd >= 0)
                break;
        }
        else
        {
            error = ENOENT;
        }
        bool plazaNotUpYet = error == ENOENT || error == ECONNREFUSED;
        if (!bWaitPlaza || !plazaNotUpYet || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0)
    {
        if (!IsPrivateDirectory(dir))
            Report("socket folder missing or not private to this user", dir);
        else
            Report("cannot connect to the plaza", path + ": " + std::strerror(error));
        return false;
    }

    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid())
    {
        close(fd);
        Report("refused a plaza of another user", path);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    timeval none{0, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof(none));
    if (!win::RegisterWaitable(fd, [this](int) { OnReadable(); }))
    {
        close(fd);
        Report("cannot register the channel socket", path);
        return false;
    }
    m_nSocket = fd;
    m_hWndPeer = hWndPeer;
    return true;
}

// bNotifyPlaza: tell the plaza that the client leaves on purpose (a farewell
// datagram) before the socket is closed; false when the plaza itself asked.
// bRoomClosed: the farewell's reason is the game server's close of the room
// rather than the client's own leave. Either way the link is closed, no more
// messages are delivered and every later send fails. Closing twice is harmless.
//
// The farewell goes behind whatever waits in the outbox, and the close gives the
// plaza up to kCloseFlushMs to take it all. What it has not taken by then is
// discarded and reported, the farewell with it: the plaza then sees the link end
// without one, as after a crash, but never a message out of its order.
bool CChannelService::CloseChannel(bool bNotifyPlaza, bool bRoomClosed)
{
    if (m_nSocket < 0)
        return true;
    if (bNotifyPlaza)
    {
        BYTE reason = bRoomClosed ? channel::kFarewellRoomClosed : channel::kFarewellLeave;
        SendDatagram(channel::kOwnFarewell, 0, 0, &reason, 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseFlushMs);
    for (;;)
    {
        FlushOutbox();
        if (m_nSocket < 0 || m_Outbox.empty())
            break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            Report("the plaza did not take the last messages before the close", "");
            break;
        }
        pollfd pfd{m_nSocket, POLLOUT, 0};
        poll(&pfd, 1, static_cast<int>(left.count()));
    }
    Drop(nullptr);
    return true;
}

bool CChannelService::SendData(WORD wMainCmdID, WORD wSubCmdID, const void* pData, WORD wDataSize)
{
    if (wDataSize > 0 && pData == nullptr)
        return false;
    return SendDatagram(channel::kOwnMessage, wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CChannelService::SendData(WORD wMainCmdID, WORD wSubCmdID)
{
    return SendDatagram(channel::kOwnMessage, wMainCmdID, wSubCmdID, nullptr, 0);
}

bool CChannelService::SendDatagram(DWORD dwOwn, WORD wMainCmdID, WORD wSubCmdID, const void* pData, WORD wDataSize)
{
    if (m_nSocket < 0)
        return false;
    unsigned char head[channel::kHeadSize];
    channel::Head h;
    h.own = dwOwn;
    h.main = wMainCmdID;
    h.sub = wSubCmdID;
    channel::PackHead(head, h);
    // Behind a queued message even when the socket has room again: never out of order.
    if (!m_Outbox.empty())
        return Enqueue(head, pData, wDataSize);
    switch (SendPieces(head, sizeof(head), pData, wDataSize))
    {
    case SendResult::kSent:
        return true;
    case SendResult::kFull:
        return Enqueue(head, pData, wDataSize);
    case SendResult::kLost:
        break;
    }
    return false;
}

CChannelService::SendResult CChannelService::SendPieces(const void* pFirst, std::size_t cbFirst, const void* pSecond,
                                                        std::size_t cbSecond)
{
    const std::size_t whole = cbFirst + cbSecond;
    // A small datagram goes out in one piece: a plain send costs the kernel less than
    // gathering two.
    unsigned char small[kSmallDatagram];
    const void* onePiece = nullptr;
    if (cbSecond == 0)
    {
        onePiece = pFirst;
    }
    else if (whole <= sizeof(small))
    {
        std::memcpy(small, pFirst, cbFirst);
        std::memcpy(small + cbFirst, pSecond, cbSecond);
        onePiece = small;
    }
    iovec iov[2] = {{const_cast<void*>(pFirst), cbFirst}, {const_cast<void*>(pSecond), cbSecond}};
    msghdr msg{};
    msg.msg_iov = iov;
    msg.msg_iovlen = 2;
    for (;;)
    {
        ssize_t sent = onePiece != nullptr ? send(m_nSocket, onePiece, whole, MSG_NOSIGNAL | MSG_DONTWAIT)
                                           : sendmsg(m_nSocket, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == static_cast<ssize_t>(whole))
            return SendResult::kSent;
        if (sent >= 0)
        {
            // A datagram socket never sends part of a message; the plaza would read a broken one.
            Drop("the channel sent part of a datagram");
            return SendResult::kLost;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return SendResult::kFull;
        Drop(std::strerror(errno));
        return SendResult::kLost;
    }
}

bool CChannelService::Enqueue(const unsigned char* pHead, const void* pData, WORD wDataSize)
{
    const std::size_t whole = channel::kHeadSize + wDataSize;
    if (m_Outbox.size() >= kOutboxMaxMessages || m_cbOutbox + whole > kOutboxMaxBytes)
    {
        // The plaza has stopped reading: as lost as a plaza that closed the link.
        Drop("the plaza does not read and its outbox is full; the link is taken for lost");
        return false;
    }
    std::vector<unsigned char> datagram(pHead, pHead + channel::kHeadSize);
    if (wDataSize > 0)
    {
        const auto* data = static_cast<const unsigned char*>(pData);
        datagram.insert(datagram.end(), data, data + wDataSize);
    }
    if (m_Outbox.empty() && !win::WatchWritable(m_nSocket, [this](int) { FlushOutbox(); }))
    {
        Drop("cannot watch the channel socket for room");
        return false;
    }
    m_Outbox.push_back(std::move(datagram));
    m_cbOutbox += whole;
    return true;
}

void CChannelService::FlushOutbox()
{
    while (m_nSocket >= 0 && !m_Outbox.empty())
    {
        const std::vector<unsigned char>& front = m_Outbox.front();
        const std::size_t whole = front.size();
        if (SendPieces(front.data(), whole, nullptr, 0) != SendResult::kSent)
            return; // full: the next wake-up goes on; lost: Drop emptied the outbox
        m_Outbox.pop_front();
        m_cbOutbox -= whole;
    }
    if (m_nSocket >= 0)
        win::UnwatchWritable(m_nSocket);
}

// One datagram per wake-up. The main loop's poll is level-triggered, so it reports
// the socket again at once while more are queued: nothing is left unread, no recv is
// spent only to learn that the queue is empty, and the loop bounds how long it serves.
void CChannelService::OnReadable()
{
    if (m_bDelivering || m_nSocket < 0)
        return;
    ssize_t n = recv(m_nSocket, m_Buffer.data(), m_Buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0)
    {
        // A plaza that closed with our messages unread reports the reset once;
        // what it sent before is still queued and the next wake-up delivers it.
        if (errno != EINTR && errno != ECONNRESET && errno != EAGAIN && errno != EWOULDBLOCK)
            Drop(std::strerror(errno));
        return;
    }
    if (n == 0)
    {
        // Either the plaza hung up or it sent an empty datagram.
        pollfd hang{m_nSocket, POLLRDHUP, 0};
        if (poll(&hang, 1, 0) > 0 && (hang.revents & (POLLRDHUP | POLLHUP)) != 0)
        {
            Drop("the plaza closed the channel");
            return;
        }
        ++m_dwDropped;
        return;
    }
    const std::size_t size = static_cast<std::size_t>(n);
    if (size < channel::kHeadSize || size > channel::kMaxDatagram)
    {
        ++m_dwDropped;
        TRACE("ChannelModule: dropped a datagram of %zu bytes\n", size);
        return;
    }
    channel::Head head = channel::UnpackHead(m_Buffer.data());
    if (head.own != channel::kOwnMessage || m_pIChannelMessageSink == nullptr)
    {
        ++m_dwDropped;
        return;
    }
    tagChannelHead channelHead{};
    channelHead.wMainCmdID = head.main;
    channelHead.wSubCmdID = head.sub;
    const WORD dataSize = static_cast<WORD>(size - channel::kHeadSize);
    ++m_dwDelivered;
    m_bDelivering = true;
    m_pIChannelMessageSink->OnChannelMessage(
        &channelHead, dataSize > 0 ? m_Buffer.data() + channel::kHeadSize : nullptr, dataSize, m_hWndPeer);
    m_bDelivering = false;
    if (m_bReleasePending)
        delete this;
}

void CChannelService::Drop(const char* reason)
{
    if (m_nSocket < 0)
        return;
    if (reason != nullptr)
        Report(reason, "");
    if (!m_Outbox.empty())
        Report("messages never sent to the plaza",
               std::to_string(m_Outbox.size()) + " (" + std::to_string(m_cbOutbox) + " bytes)");
    m_Outbox.clear();
    m_cbOutbox = 0;
    win::UnregisterWaitable(m_nSocket);
    close(m_nSocket);
    m_nSocket = -1;
}

DECLARE_CREATE_MODULE_EXPORT(CreateChannelService)
{
    CChannelService* service = new (std::nothrow) CChannelService();
    if (service == nullptr)
        return nullptr;
    void* face = service->QueryInterface(riid, dwInterfaceVer);
    if (face == nullptr)
        delete service;
    return face;
}
