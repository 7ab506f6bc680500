// The plaza's end of the link, against a game's socket in this process.

#include <gtest/gtest.h>
#include "../support/RemoveTree.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "PlazaLink.h"

namespace
{

int ConnectGame(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
    {
        close(fd);
        fd = -1;
    }
    return fd;
}

} // namespace

// The game here never reads, as a game that hangs or is stopped.
TEST(PlazaLink, GameThatStopsReadingIsHungUpOnNotWaitedForWithoutEnd)
{
    char runtime[] = "/tmp/plaza-link-test-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    plaza::PlazaLink link;
    std::string error;
    ASSERT_TRUE(link.Open("plaza-link-test-" + std::to_string(getpid()), 0x00C0FFEE, &error)) << error;
    const int game = ConnectGame(link.SocketPath());
    ASSERT_GE(game, 0);
    ASSERT_TRUE(link.Accept(2000));
    link.SetSendTimeout(50);

    const std::vector<unsigned char> data(1000, 0x5A);
    const int enough = 100000; // far more than any socket holds
    int sent = 0;
    while (sent < enough && link.Send(5, 4, data.data(), data.size()))
        ++sent;
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, enough);
    EXPECT_FALSE(link.Connected());
    EXPECT_TRUE(link.ClientStalled());

    // The game still finds everything that went, then the end of the link.
    std::vector<unsigned char> got(data.size() + 16);
    int received = 0;
    while (recv(game, got.data(), got.size(), MSG_DONTWAIT) > 0)
        ++received;
    EXPECT_EQ(received, sent);
    close(game);

    // A game that connects afresh is not taken for stuck.
    const int next = ConnectGame(link.SocketPath());
    ASSERT_GE(next, 0);
    ASSERT_TRUE(link.Accept(2000));
    EXPECT_FALSE(link.ClientStalled());
    EXPECT_TRUE(link.Send(5, 4, data.data(), data.size()));
    close(next);
    link.Close();
    RemoveTree(runtime);
    unsetenv("XDG_RUNTIME_DIR");
}
