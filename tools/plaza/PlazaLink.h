// The plaza's end of the link: the shared block it names on the game's
// command line and the SOCK_SEQPACKET socket the game's channel connects to.
//
// Used by the plaza stand-in, and by tests and benchmarks that play the
// plaza inside their own process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <sys/un.h>
#include <vector>

#include "win/FileMapping.h"

namespace plaza
{

struct Message
{
    std::uint32_t own = 0;
    std::uint16_t main = 0;
    std::uint16_t sub = 0;
    std::vector<unsigned char> data;
};

class PlazaLink
{
public:
    // How long a send waits for room when the game does not read.
    static constexpr int kDefaultSendTimeoutMs = 5000;

    PlazaLink() = default;
    ~PlazaLink();
    PlazaLink(const PlazaLink&) = delete;
    PlazaLink& operator=(const PlazaLink&) = delete;

    // Creates the block (mode 0600, never an existing one) of blockBytes bytes,
    // writes sizeWord at offset 0 and peerId at offset 12, and listens on the
    // socket for peerId. A peer id that a live plaza serves (it holds the id's
    // lock, or anything answers on its socket) is refused; a stale socket is
    // replaced. A failure leaves nothing behind and says why in error.
    bool Open(const std::string& blockName, std::uint32_t peerId, std::string* error, std::size_t blockBytes = 16,
              std::uint16_t sizeWord = 16);
    void Close();
    // Removes the block's and the socket's names, so that no new game finds them;
    // the game already connected keeps its link and its view of the block.
    void RemoveNames();

    // Waits up to timeoutMs for the game's channel to connect. Only a peer of
    // our own uid is kept.
    bool Accept(int timeoutMs);
    bool Connected() const { return m_client >= 0; }
    void DropClient();

    // False with errno saying why: ENOTCONN without a client, EMSGSIZE for more
    // than a message carries, else what the socket said. A game that leaves its
    // queue full for the send timeout is taken for stuck: the send fails and the
    // plaza hangs up (ClientStalled), so that it never waits for it without end.
    bool Send(std::uint16_t main, std::uint16_t sub, const void* data, std::size_t size);
    // Sends bytes as one datagram exactly as given (malformed-input tests).
    bool SendRaw(const void* datagram, std::size_t size);
    void SetSendTimeout(int timeoutMs); // also for a game connected already
    // True when the plaza hung up on the game because it stopped reading.
    bool ClientStalled() const { return m_stalled; }

    enum class Recv
    {
        kMessage,
        kTimeout,
        kClosed,
        kMalformed
    };
    Recv Receive(Message* out, int timeoutMs);

    std::uint32_t WindowHandle() const; // DWORD the client wrote at offset 4
    unsigned char* BlockBytes() const { return m_block ? static_cast<unsigned char*>(m_block->Data()) : nullptr; }
    std::string BlockName() const { return m_block ? m_block->Name() : std::string(); }
    std::uint32_t PeerId() const { return m_peerId; }
    const std::string& SocketPath() const { return m_socketPath; }
    int ClientFd() const { return m_client; }
    pid_t ClientPid() const { return m_clientPid; }

private:
    void ApplySendTimeout();
    // The end of a send: true when all of it went; a send that timed out hangs up.
    bool Sent(ssize_t sent, std::size_t whole);
    // Takes the peer id's lock and makes sure nobody listens on its socket.
    bool ClaimPeer(const sockaddr_un& addr, std::string* error);

    std::unique_ptr<win::SharedMapping> m_block;
    bool m_blockNamed = false; // its name is still ours to remove
    int m_lock = -1;           // held for as long as the socket is ours
    std::string m_lockPath;
    std::string m_socketPath;
    std::uint32_t m_peerId = 0;
    int m_listen = -1;
    int m_client = -1;
    pid_t m_clientPid = 0;
    int m_sendTimeoutMs = kDefaultSendTimeoutMs;
    bool m_stalled = false;
    std::vector<unsigned char> m_buffer;
    std::vector<unsigned char> m_small; // a small datagram put together to be sent
};

} // namespace plaza
