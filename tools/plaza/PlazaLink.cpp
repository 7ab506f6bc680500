#include "PlazaLink.h"

#include "channel/ChannelWire.h"
#include "common/PlazaProtocol.h"
#include "win/FileMapping.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

namespace plaza
{

namespace
{

// Datagrams up to this size are copied into one piece before they are sent.
constexpr std::size_t kSmallDatagram = 4096;

std::string Errno(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// The socket folder must be ours and closed to everybody else; create it when
// missing.
bool PrepareDirectory(const std::string& dir, std::string* error)
{
    // An existing folder is no error here; the checks below judge it like a new one.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    {
        *error = Errno("cannot create " + dir);
        return false;
    }
    struct stat st
    {
    };
    // lstat looks at a symbolic link itself, so a link to a folder fails the S_ISDIR test.
    if (lstat(dir.c_str(), &st) != 0)
    {
        *error = Errno("cannot inspect " + dir);
        return false;
    }
    // The mask picks the group and other bits: 0700 leaves 0 and passes, 0750 leaves 050 and is
    // refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    {
        *error = dir + " is not a private folder of this user (want mode 0700)";
        return false;
    }
    return true;
}

} // namespace

PlazaLink::~PlazaLink()
{
    Close();
}

bool PlazaLink::Open(const std::string& blockName, std::uint32_t peerId, std::string* error, std::size_t blockBytes,
                     std::uint16_t sizeWord)
{
    std::string scratch;
    if (error == nullptr)
        error = &scratch;
    Close();
    if (peerId == 0)
    {
        *error = "the peer id must not be 0";
        return false;
    }
    m_buffer.assign(channel::kMaxDatagram + 1, 0);
    m_small.assign(kSmallDatagram, 0);

    win::MappingError mappingError = win::MappingError::None;
    m_block = win::SharedMapping::Create(blockName.c_str(), blockBytes, &mappingError);
    if (!m_block)
    {
        *error = std::string("cannot create block ") + blockName + ": " + win::MappingErrorText(mappingError);
        return false;
    }
    m_blockNamed = true;
    unsigned char* view = BlockBytes();
    // A block cut short (to play a malformed one) gets the fields that fit.
    constexpr std::size_t kSizeEnd = offsetof(tagShareMemory, wDataSize) + sizeof(tagShareMemory::wDataSize);
    constexpr std::size_t kPeerEnd = offsetof(tagShareMemory, dwChannelPeer) + sizeof(tagShareMemory::dwChannelPeer);
    if (m_block->Size() >= kSizeEnd)
        std::memcpy(view + offsetof(tagShareMemory, wDataSize), &sizeWord, sizeof(sizeWord));
    if (m_block->Size() >= kPeerEnd)
        std::memcpy(view + offsetof(tagShareMemory, dwChannelPeer), &peerId, sizeof(peerId));

    m_peerId = peerId;
    if (!PrepareDirectory(channel::SocketDirectory(), error))
    {
        Close();
        return false;
    }
    m_socketPath = channel::SocketPath(peerId);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (m_socketPath.size() >= sizeof(addr.sun_path))
    {
        *error = "socket path too long: " + m_socketPath;
        m_socketPath.clear();
        Close();
        return false;
    }
    std::memcpy(addr.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    if (!ClaimPeer(addr, error))
    {
        m_socketPath.clear(); // another plaza's: not ours to remove
        Close();
        return false;
    }
    m_listen = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
    {
        *error = Errno("cannot make socket");
        Close();
        return false;
    }
    unlink(m_socketPath.c_str()); // a stale socket of an earlier run with the same id
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(m_listen, 4) != 0)
    {
        *error = Errno("cannot listen on " + m_socketPath);
        Close();
        return false;
    }
    chmod(m_socketPath.c_str(), 0600);
    return true;
}

bool PlazaLink::ClaimPeer(const sockaddr_un& addr, std::string* error)
{
    // The lock says a live plaza of this build holds the id; it goes with its
    // holder, so a crashed plaza's leaves nothing in the way.
    const std::string lockPath = m_socketPath + ".lock";
    for (;;)
    {
        const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
        {
            *error = Errno("cannot open " + lockPath);
            return false;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            const bool held = errno == EWOULDBLOCK;
            *error = held ? "another plaza is serving channel id " + std::to_string(m_peerId) + " (" + m_socketPath +
                                "); give this one another --peer"
                          : Errno("cannot lock " + lockPath);
            close(fd);
            return false;
        }
        // The holder may have removed the name between our open and our lock.
        struct stat held
        {
        };
        struct stat named
        {
        };
        if (fstat(fd, &held) == 0 && stat(lockPath.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev)
        {
            m_lock = fd;
            m_lockPath = lockPath;
            break;
        }
        close(fd);
    }
    // Whoever else listens there without the lock (a plaza that took no lock)
    // still answers a connect; a socket nobody listens on refuses it and is stale.
    const int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
    {
        *error = Errno("cannot make socket");
        return false;
    }
    const bool answered = connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0 ||
                          errno == EAGAIN || errno == EINPROGRESS;
    close(probe);
    if (answered)
    {
        *error = "a live listener holds " + m_socketPath + " (channel id " + std::to_string(m_peerId) +
                 "); give this plaza another --peer";
        return false;
    }
    return true;
}

void PlazaLink::Close()
{
    DropClient();
    RemoveNames();
    m_block.reset();
    if (m_lock >= 0)
    {
        close(m_lock);
        m_lock = -1;
    }
    m_peerId = 0;
}

void PlazaLink::RemoveNames()
{
    if (m_listen >= 0)
    {
        close(m_listen);
        m_listen = -1;
    }
    if (!m_socketPath.empty())
    {
        unlink(m_socketPath.c_str());
        m_socketPath.clear();
    }
    // The lock's name goes while the lock is still held: a plaza that opened it
    // meanwhile finds it no longer named and tries again.
    if (!m_lockPath.empty())
    {
        unlink(m_lockPath.c_str());
        m_lockPath.clear();
    }
    if (m_block && m_blockNamed)
        m_block->Unlink();
    m_blockNamed = false;
}

bool PlazaLink::Accept(int timeoutMs)
{
    if (m_listen < 0)
        return false;
    DropClient();
    pollfd pfd{m_listen, POLLIN, 0};
    if (poll(&pfd, 1, timeoutMs) <= 0)
        return false;
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid())
    {
        close(fd);
        return false;
    }
    m_client = fd;
    m_clientPid = cred.pid;
    m_stalled = false;
    ApplySendTimeout();
    return true;
}

void PlazaLink::SetSendTimeout(int timeoutMs)
{
    m_sendTimeoutMs = timeoutMs;
    ApplySendTimeout();
}

void PlazaLink::ApplySendTimeout()
{
    if (m_client < 0)
        return;
    // Zero would mean no limit; the shortest limit is a millisecond.
    const int ms = m_sendTimeoutMs > 0 ? m_sendTimeoutMs : 1;
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(m_client, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

bool PlazaLink::Sent(ssize_t sent, std::size_t whole)
{
    if (sent == static_cast<ssize_t>(whole))
        return true;
    // A datagram goes whole or not at all; a short count would still be a fault.
    if (sent >= 0)
        errno = EMSGSIZE;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
    {
        DropClient();
        m_stalled = true;
    }
    return false;
}

void PlazaLink::DropClient()
{
    if (m_client >= 0)
    {
        close(m_client);
        m_client = -1;
    }
    m_clientPid = 0;
}

bool PlazaLink::Send(std::uint16_t main, std::uint16_t sub, const void* data, std::size_t size)
{
    if (m_client < 0 || size > channel::kMaxData)
    {
        errno = m_client < 0 ? ENOTCONN : EMSGSIZE;
        return false;
    }
    unsigned char head[channel::kHeadSize];
    channel::Head h;
    h.main = main;
    h.sub = sub;
    channel::PackHead(head, h);
    const std::size_t whole = sizeof(head) + size;
    // A small datagram goes out in one piece: a plain send costs the kernel less than
    // gathering two.
    if (whole <= m_small.size())
    {
        std::memcpy(m_small.data(), head, sizeof(head));
        if (size > 0)
            std::memcpy(m_small.data() + sizeof(head), data, size);
        return Sent(send(m_client, m_small.data(), whole, MSG_NOSIGNAL), whole);
    }
    iovec iov[2] = {{head, sizeof(head)}, {const_cast<void*>(data), size}};
    msghdr msg{};
    msg.msg_iov = iov;
    msg.msg_iovlen = 2;
    return Sent(sendmsg(m_client, &msg, MSG_NOSIGNAL), whole);
}

bool PlazaLink::SendRaw(const void* datagram, std::size_t size)
{
    if (m_client < 0)
    {
        errno = ENOTCONN;
        return false;
    }
    return Sent(send(m_client, datagram, size, MSG_NOSIGNAL), size);
}

// Fills out only when it returns kMessage; with the other results the old contents stay.
PlazaLink::Recv PlazaLink::Receive(Message* out, int timeoutMs)
{
    if (m_client < 0)
        return Recv::kClosed;
    // What is queued already is taken without waiting; poll only for the rest.
    ssize_t n = recv(m_client, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
    {
        pollfd pfd{m_client, POLLIN, 0};
        int ready = poll(&pfd, 1, timeoutMs);
        if (ready == 0)
            return Recv::kTimeout;
        // A signal cuts the wait short and is reported as a timeout, so kTimeout can come before
        // timeoutMs is over.
        if (ready < 0)
            return errno == EINTR ? Recv::kTimeout : Recv::kClosed;
        n = recv(m_client, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    }
    // A peer that closed with our messages unread reports the reset once;
    // what it sent before is still queued.
    if (n < 0 && errno == ECONNRESET)
        n = recv(m_client, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0)
    {
        if (errno == EAGAIN || errno == EINTR)
            return Recv::kTimeout;
        return Recv::kClosed;
    }
    if (n == 0)
    {
        // Zero bytes is the end of the link, or an empty (malformed) datagram.
        pollfd hang{m_client, POLLRDHUP, 0};
        // A poll without waiting tells the two apart: a hang-up flag means the peer is gone,
        // otherwise the datagram was empty.
        if (poll(&hang, 1, 0) > 0 && (hang.revents & (POLLRDHUP | POLLHUP)) != 0)
            return Recv::kClosed;
        return Recv::kMalformed;
    }
    // MSG_TRUNC makes recv return the datagram's real length even if the buffer was smaller. This
    // test therefore catches oversized ones, and has to come before n is used as a range in the
    // buffer.
    if (static_cast<std::size_t>(n) < channel::kHeadSize || static_cast<std::size_t>(n) > channel::kMaxDatagram)
        return Recv::kMalformed;
    channel::Head head = channel::UnpackHead(m_buffer.data());
    out->own = head.own;
    out->main = head.main;
    out->sub = head.sub;
    out->data.assign(m_buffer.begin() + channel::kHeadSize, m_buffer.begin() + n);
    return Recv::kMessage;
}

// Gives 0 when the link is closed or the block is too short to hold the field. The value is read
// afresh on each call because the client writes it from its own process.
std::uint32_t PlazaLink::WindowHandle() const
{
    std::uint32_t value = 0;
    constexpr std::size_t kWindowEnd = offsetof(tagShareMemory, dwFrameWnd) + sizeof(tagShareMemory::dwFrameWnd);
    if (m_block && m_block->Size() >= kWindowEnd)
        std::memcpy(&value, BlockBytes() + offsetof(tagShareMemory, dwFrameWnd), sizeof(value));
    return value;
}

} // namespace plaza
