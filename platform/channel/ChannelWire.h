// The plaza link's transport, shared by the channel module and the plaza stand-in.
//
// Where the plaza's socket lives and how one channel message is framed in one
// SOCK_SEQPACKET datagram:
//
//   offset 0  DWORD  the channel's own word: 0 for a channel message,
//                    kOwnFarewell for the client's farewell (never delivered)
//   offset 4  WORD   main command
//   offset 6  WORD   sub command
//   offset 8  data   0 to 65535 bytes
//
// A datagram shorter than the head, longer than head + 65535 bytes or with an
// unknown own word is malformed: the receiver drops and counts it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "win/ExecCharset.h"

namespace channel
{

constexpr std::size_t kHeadSize = 8;
constexpr std::size_t kMaxData = 65535;
constexpr std::size_t kMaxDatagram = kHeadSize + kMaxData;

constexpr std::uint32_t kOwnMessage = 0;
// Sent by the client just before it closes the link on purpose, so that the
// plaza can tell a deliberate close from a crash. One data byte: the reason.
constexpr std::uint32_t kOwnFarewell = 1;
constexpr std::uint8_t kFarewellLeave = 1;      // the client closed its kernel
constexpr std::uint8_t kFarewellRoomClosed = 2; // the game server closed the room

struct Head
{
    std::uint32_t own = 0;
    std::uint16_t main = 0;
    std::uint16_t sub = 0;
};

inline void PackHead(unsigned char* out, const Head& head)
{
    std::memcpy(out, &head.own, 4);
    std::memcpy(out + 4, &head.main, 2);
    std::memcpy(out + 6, &head.sub, 2);
}

inline Head UnpackHead(const unsigned char* in)
{
    Head head;
    std::memcpy(&head.own, in, 4);
    std::memcpy(&head.main, in + 4, 2);
    std::memcpy(&head.sub, in + 6, 2);
    return head;
}

// $XDG_RUNTIME_DIR/tavrel when the variable names an absolute path, else
// /tmp/tavrel-<uid>. The folder must be ours and closed to others (0700).
inline std::string SocketDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/tavrel";
    return "/tmp/tavrel-" + std::to_string(static_cast<unsigned long>(getuid()));
}

inline std::string SocketPath(std::uint32_t peerId)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/plaza-%08x.sock", static_cast<unsigned>(peerId));
    return SocketDirectory() + name;
}

} // namespace channel
