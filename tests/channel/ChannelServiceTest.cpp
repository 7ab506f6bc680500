// The channel module as the kernel loads it ("ChannelModuleD.dll"), against
// the plaza's end of the link in the same process.

#include <gtest/gtest.h>
#include "../support/RemoveTree.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "../support/KernelTestSupport.h"
#include "PlazaLink.h"
#include "channel/ChannelService.h"
#include "channel/ChannelWire.h"
#include "win/Waitable.h"

using namespace kerneltest;

namespace
{

class ChannelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // A socket folder of this test process alone.
        std::snprintf(m_Runtime, sizeof(m_Runtime), "/tmp/channel-test-XXXXXX");
        ASSERT_NE(mkdtemp(m_Runtime), nullptr);
        setenv("XDG_RUNTIME_DIR", m_Runtime, 1);
        m_BlockName = "channel-test-" + std::to_string(getpid());
        std::string error;
        ASSERT_TRUE(plaza.Open(m_BlockName, 0x00C0FFEE, &error)) << error;
    }
    void TearDown() override
    {
        ReleaseKernel();
        plaza.Close();
        RemoveTree(m_Runtime);
        unsetenv("XDG_RUNTIME_DIR");
    }

    // Starts a kernel on the block; with `service`, over that one.
    void StartKernel(IChannelService* service = nullptr)
    {
        // Overwrites the pointer, so an earlier kernel must have been released. A failed ASSERT
        // below leaves only this helper, and the test itself goes on.
        kernel = new CClientKernel();
        // The service has to be in place before InitClientKernel, which makes the connection.
        if (service != nullptr)
            kernel->AttachChannelService(service);
        ASSERT_TRUE(kernel->InitClientKernel(("game /RoomToken:" + m_BlockName).c_str(), &sink));
        // The kernel's connection waits in the socket's backlog until it is accepted here, so one
        // thread can play both sides.
        ASSERT_TRUE(plaza.Accept(2000));
    }

    // Starts a kernel over a service of the test's own, to ask about the link.
    IChannelService* StartKernelOnOwnService()
    {
        ReleaseKernel();
        ownService = std::make_unique<CChannelServiceHelper>();
        if (!ownService->CreateInstance())
        {
            ADD_FAILURE() << ownService->GetErrorDescribe();
            return nullptr;
        }
        StartKernel(ownService->GetInterface());
        return kernel != nullptr ? ownService->GetInterface() : nullptr;
    }
    // The kernel goes before the service it runs over.
    void ReleaseKernel()
    {
        if (kernel != nullptr)
            kernel->Release();
        kernel = nullptr;
        ownService.reset();
    }

    // Pumps the main loop's registry until the sink has seen `count` calls.
    bool PumpUntil(std::size_t count, int timeoutMs = 3000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Counts the calls recorded since the list was last cleared, not since this call, so
        // callers pass a running total. More calls than asked for also count as success.
        while (sink.calls.size() < count)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            win::PumpWaitables(10);
        }
        return true;
    }
    // For tests that expect nothing more to arrive: there is no count to wait for, so it pumps for
    // the whole time.
    void PumpFor(int ms)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline)
            win::PumpWaitables(5);
    }

    // Message i of a numbered run: 7/i with `size` bytes that tell i apart.
    static std::vector<BYTE> Numbered(unsigned i, std::size_t size)
    {
        std::vector<BYTE> data(size);
        for (std::size_t k = 0; k < size; ++k)
            data[k] = static_cast<BYTE>(i + k * 13);
        return data;
    }
    bool SendNumbered(unsigned i, std::size_t size)
    {
        std::vector<BYTE> data = Numbered(i, size);
        return kernel->SendProcessData(7, static_cast<WORD>(i), data.empty() ? nullptr : data.data(),
                                       static_cast<WORD>(size));
    }
    static bool IsNumbered(const plaza::Message& m, unsigned i, std::size_t size)
    {
        return m.own == channel::kOwnMessage && m.main == 7 && m.sub == static_cast<WORD>(i) &&
               m.data == Numbered(i, size);
    }

    plaza::Message ReceiveAtPlaza()
    {
        plaza::Message m;
        // EXPECT instead of ASSERT, because an ASSERT can't return from a function with a result.
        // After a timeout the caller still gets a message and goes on to its own checks.
        EXPECT_EQ(plaza.Receive(&m, 2000), plaza::PlazaLink::Recv::kMessage);
        return m;
    }

    char m_Runtime[64];
    std::string m_BlockName;
    plaza::PlazaLink plaza;
    RecordingSink sink;
    CClientKernel* kernel = nullptr;
    std::unique_ptr<CChannelServiceHelper> ownService;
};

} // namespace

TEST_F(ChannelTest, MessagesTravelBothWaysUnchangedAndInOrder)
{
    StartKernel();
    EXPECT_EQ(plaza.WindowHandle(), 0x1234u);
    Bytes config = Config(1001, 3, 1, 4);
    ASSERT_TRUE(plaza.Send(2, 1, config.data().data(), config.size()));
    Bytes enter = EnterHead(1001, 3, 1, US_SIT);
    ASSERT_TRUE(plaza.Send(3, 1, enter.data().data(), enter.size()));
    sink.onSocket = [](const tagSocketCommand&, const void*, WORD) { return true; };
    for (unsigned i = 0; i < 20; ++i)
    {
        // The number travels in the sub command and in the payload, so a lost or swapped relay
        // shows up in the list.
        Bytes relay = Relay(100, static_cast<WORD>(i), Bytes().u32(i));
        ASSERT_TRUE(plaza.Send(1, 2, relay.data().data(), relay.size()));
    }
    // The configuration and the user's entry make 4 calls together, and each of the 20 relays
    // makes 2, of which the Socket entry is the second. That gives the index 5 + 2 * i below.
    ASSERT_TRUE(PumpUntil(4 + 40));
    EXPECT_EQ(sink.calls[1], "GetServerInfoFinish");
    EXPECT_EQ(sink.calls[3], "UserEnter 1001 chair=1 lookon=0 status=2");
    for (unsigned i = 0; i < 20; ++i)
        EXPECT_EQ(sink.calls[5 + 2 * i], "Socket 100/" + std::to_string(i) + " size=4");

    BYTE payload[3] = {7, 8, 9};
    // Socket data goes out as 1/1, with its own 100/5 at the front of the data. Process data
    // further down keeps its own numbers and gets no such head.
    ASSERT_TRUE(kernel->SendSocketData(100, 5, payload, 3));
    plaza::Message m = ReceiveAtPlaza();
    EXPECT_EQ(m.own, 0u);
    EXPECT_EQ(m.main, 1);
    EXPECT_EQ(m.sub, 1);
    EXPECT_EQ(m.data, Relay(100, 5, Bytes().u8(7).u8(8).u8(9)).data());
    ASSERT_TRUE(kernel->SendProcessData(4, 5));
    m = ReceiveAtPlaza();
    EXPECT_EQ(m.main, 4);
    EXPECT_EQ(m.sub, 5);
    EXPECT_TRUE(m.data.empty());
}

TEST_F(ChannelTest, DeliveryIsNeverReentrant)
{
    StartKernel();
    int depth = 0, deepest = 0, served = 0;
    sink.onSocket = [&](const tagSocketCommand&, const void*, WORD)
    {
        // Raised before the inner pump and lowered after it, so a nested delivery would bring the
        // deepest value to 2.
        deepest = std::max(deepest, ++depth);
        served += win::PumpWaitables(0); // a modal loop inside a hook serves nothing
        --depth;
        return true;
    };
    // All five are waiting before the first pump, so the pump inside the hook has messages it
    // could wrongly deliver.
    for (int i = 0; i < 5; ++i)
    {
        Bytes relay = Relay(100, 1);
        ASSERT_TRUE(plaza.Send(1, 2, relay.data().data(), relay.size()));
    }
    ASSERT_TRUE(PumpUntil(10));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(served, 0);
}

TEST_F(ChannelTest, MalformedDatagramsAreDroppedAndCounted)
{
    // The test makes the service itself in order to read its counters after the kernel has run
    // over it.
    CChannelServiceHelper service;
    ASSERT_TRUE(service.CreateInstance()) << service.GetErrorDescribe();
    StartKernel(service.GetInterface());
    // One byte less than the 8-byte head.
    std::vector<BYTE> tooShort(7, 0);
    std::vector<BYTE> tooLong(channel::kMaxDatagram + 1, 0);
    // Long enough to be read, but its first field is 5 where the other messages here carry 0.
    std::vector<BYTE> foreignFraming = Bytes().u32(5).u16(4).u16(1).data();
    std::vector<BYTE> largest = Bytes().u32(0).u16(5).u16(4).resize(channel::kMaxDatagram).data();
    ASSERT_TRUE(plaza.SendRaw(tooShort.data(), tooShort.size()));
    ASSERT_TRUE(plaza.SendRaw(tooLong.data(), tooLong.size()));
    ASSERT_TRUE(plaza.SendRaw(foreignFraming.data(), foreignFraming.size()));
    // On this kind of socket an empty datagram reads as 0 bytes, just like a hang-up. It must be
    // counted as dropped and leave the link open.
    ASSERT_TRUE(plaza.SendRaw(nullptr, 0));
    // The one good message goes last. As order is kept, the four bad ones have been dealt with
    // once it arrives, and the counters can be compared.
    ASSERT_TRUE(plaza.SendRaw(largest.data(), largest.size()));
    ASSERT_TRUE(PumpUntil(2));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"Channel 5/4 size=65535", "VUNO 4 size=65535"}));
    EXPECT_EQ(service->GetDroppedCount(), 4u);
    EXPECT_EQ(service->GetDeliveredCount(), 1u);
    EXPECT_TRUE(service->IsChannelConnected());
    kernel->Release(); // before the service it runs over
    kernel = nullptr;
}

TEST_F(ChannelTest, PlazaDatagramsOfEverySizeLeaveTheLinkWhole)
{
    // A plain socket takes the kernel's place, so that the exact bytes leaving the plaza can be
    // seen.
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, plaza.SocketPath().c_str(), plaza.SocketPath().size() + 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_TRUE(plaza.Accept(2000));
    // Small datagrams (up to 4 KB) are put together in one piece, larger ones are not;
    // the largest goes first so that stale bytes would show in the shorter ones.
    const std::size_t onePiece = 4096 - channel::kHeadSize;
    // One byte more than the largest datagram, so that one sent too long shows in the length
    // instead of being cut to fit.
    std::vector<BYTE> got(channel::kMaxDatagram + 1);
    // onePiece and onePiece + 1 lie on either side of the change between the two ways of sending.
    for (std::size_t size : {channel::kMaxData, onePiece + 1, onePiece, std::size_t{1}, std::size_t{0}})
    {
        SCOPED_TRACE(size);
        std::vector<BYTE> data(size);
        // The pattern depends on the size, so bytes left from another round differ: byte 0 is 248
        // for 4088 bytes and 1 for a single byte.
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<BYTE>(i * 7 + size);
        const WORD sub = static_cast<WORD>(size);
        ASSERT_TRUE(plaza.Send(0x1234, sub, data.empty() ? nullptr : data.data(), size));
        const std::vector<BYTE> want = Bytes().u32(0).u16(0x1234).u16(sub).bytes(data).data();
        ASSERT_EQ(recv(fd, got.data(), got.size(), 0), static_cast<ssize_t>(want.size()));
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()));
    }
    close(fd);
}

TEST_F(ChannelTest, CloseFlagsDecideTheFarewell)
{
    struct Case
    {
        const char* name;
        std::function<void(ChannelTest*)> close;
        int farewell; // -1: none, else the reason byte
    };
    const Case cases[] = {
        {"the kernel closes", [](ChannelTest* t) { t->kernel->CloseClientKernel(); }, channel::kFarewellLeave},
        {"a system message closes the room",
         [](ChannelTest* t)
         {
             // 0x20 is the bit that closes the room, followed by a length of 1 and a text holding
             // just its terminator.
             Bytes m = Relay(101, 300, Bytes().u16(0x20).u16(1).u8(0));
             t->plaza.Send(1, 2, m.data().data(), m.size());
             t->PumpUntil(3);
         },
         channel::kFarewellRoomClosed},
        {"the plaza orders the close",
         [](ChannelTest* t)
         {
             // The plaza asked for this close itself, so it gets no farewell.
             t->plaza.Send(4, 2, nullptr, 0);
             t->PumpUntil(2);
         },
         -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // PumpUntil counts from the start of the list, so calls left from the previous case would
        // end its wait too early.
        sink.calls.clear();
        StartKernel();
        c.close(this);
        plaza::Message m;
        if (c.farewell >= 0)
        {
            ASSERT_EQ(plaza.Receive(&m, 2000), plaza::PlazaLink::Recv::kMessage);
            EXPECT_EQ(m.own, channel::kOwnFarewell);
            EXPECT_EQ(m.data, std::vector<BYTE>{static_cast<BYTE>(c.farewell)});
        }
        // After the farewell the next thing must be the end of the link. With a farewell of -1
        // this is the first read, so an unexpected farewell would fail here.
        EXPECT_EQ(plaza.Receive(&m, 2000), plaza::PlazaLink::Recv::kClosed);
        EXPECT_FALSE(kernel->SendSocketData(100, 301));
        kernel->Release();
        kernel = nullptr;
    }
}

TEST_F(ChannelTest, PlazaThatHangsUpLeavesTheClientRunningWithoutALink)
{
    StartKernel();
    plaza.DropClient();
    // Gives the client time to notice the hang-up before it tries to send.
    PumpFor(100);
    EXPECT_FALSE(kernel->SendSocketData(100, 301));
    EXPECT_TRUE(kernel->CloseClientKernel());
}

TEST_F(ChannelTest, KernelReleasedFromInsideOnEventSocketOutlivesTheDelivery)
{
    StartKernel();
    int sockets = 0;
    sink.onSocket = [&](const tagSocketCommand&, const void*, WORD)
    {
        ++sockets;
        // Sent just before the close. The plaza must still get it, and ahead of the farewell.
        kernel->SendSocketData(2, 3);
        kernel->CloseClientKernel();
        kernel->Release(); // the exit flow: the kernel, its channel and module go
        // Keeps TearDown from releasing the kernel a second time.
        kernel = nullptr;
        return false; // and the kernel still finishes its own handling
    };
    // The first delivery closes the link while two more relays have been sent, and neither may
    // reach the sink.
    for (int i = 0; i < 3; ++i)
    {
        Bytes relay = Relay(100, 9);
        ASSERT_TRUE(plaza.Send(1, 2, relay.data().data(), relay.size()));
    }
    PumpFor(200);
    EXPECT_EQ(sockets, 1); // nothing is delivered after the close
    plaza::Message m = ReceiveAtPlaza();
    EXPECT_EQ(m.data, Relay(2, 3).data());
    m = ReceiveAtPlaza();
    EXPECT_EQ(m.own, channel::kOwnFarewell);
    EXPECT_EQ(plaza.Receive(&m, 2000), plaza::PlazaLink::Recv::kClosed);
}

TEST_F(ChannelTest, ConnectRefusesMissingPlazasAndForeignFolders)
{
    CChannelServiceHelper service;
    ASSERT_TRUE(service.CreateInstance());
    // Refused for want of a handle, and the next one because no plaza listens under that number.
    EXPECT_FALSE(service->ConnectChannel(nullptr, false));
    EXPECT_FALSE(service->ConnectChannel(DwordToHandle(0x0BADF00D), false));
    const std::string dir = channel::SocketDirectory();
    // A folder that other users can enter is refused. The same plaza is accepted once the mode is
    // back at 0700, so the mode alone made the difference.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    EXPECT_FALSE(service->ConnectChannel(DwordToHandle(0x00C0FFEE), false));
    ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
    EXPECT_TRUE(service->ConnectChannel(DwordToHandle(0x00C0FFEE), false));
    EXPECT_EQ(HandleToDword(service->GetPeerHandle()), 0x00C0FFEEu);
    // Sent before the plaza accepts. The message waits in the socket and is read after Accept.
    EXPECT_TRUE(service->SendData(3, 4));
    ASSERT_TRUE(plaza.Accept(1000));
    plaza::Message m = ReceiveAtPlaza();
    EXPECT_EQ(m.main, 3);
    // A size without data is refused instead of reading from null.
    EXPECT_FALSE(service->SendData(1, 1, nullptr, 5));
}

TEST_F(ChannelTest, PlazaOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "playing another user needs root";
    const std::string path = channel::SocketPath(0x0BADBEEF);
    // The child reports through this pipe that it is listening. Without the wait, the connection
    // could fail just because nobody was there yet.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Bound in our folder, but listening as another user: that is the
        // peer the client sees.
        int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            _exit(1);
        // The group is changed first, since the process no longer has the right to do so once it
        // has given up root.
        if (setgid(65534) != 0 || setuid(65534) != 0 || listen(fd, 1) != 0)
            _exit(1);
        if (write(ready[1], "x", 1) != 1)
            _exit(1);
        // Keeps the listening socket open while the parent tries to connect. _exit then leaves
        // without running the test program's own cleanup in the child.
        sleep(10);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    CChannelServiceHelper service;
    ASSERT_TRUE(service.CreateInstance());
    EXPECT_FALSE(service->ConnectChannel(DwordToHandle(0x0BADBEEF), false));
    EXPECT_FALSE(service->IsChannelConnected());
    // The child would sleep on for seconds, so it is killed, and waitpid then clears its entry
    // from the process table.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    unlink(path.c_str());
    close(ready[0]);
    close(ready[1]);
}

// The plaza's end in this process reads only when the test says so: a plaza that
// has stopped reading (hung, stopped, swapped out).
TEST_F(ChannelTest, PlazaThatStopsReadingGetsEverySendInOrderOnceItReadsAgain)
{
    IChannelService* service = StartKernelOnOwnService();
    ASSERT_NE(service, nullptr);
    // Far more than the socket holds, well within the outbox; both of the ways a
    // datagram is put on the wire.
    const std::size_t sizes[] = {0, 1, 300, 20000};
    const unsigned count = 400;
    auto sizeOf = [&](unsigned i) { return sizes[i % 4]; };
    for (unsigned i = 0; i < count; ++i)
        ASSERT_TRUE(SendNumbered(i, sizeOf(i))) << "send " << i;
    EXPECT_TRUE(service->IsChannelConnected());

    // Only what the socket took has reached the plaza; the rest waits in the outbox.
    unsigned received = 0;
    plaza::Message m;
    while (plaza.Receive(&m, 0) == plaza::PlazaLink::Recv::kMessage)
    {
        ASSERT_TRUE(IsNumbered(m, received, sizeOf(received))) << "message " << received << " is 7/" << m.sub;
        ++received;
    }
    EXPECT_LT(received, count);

    // Reading again, while the main loop runs, the plaza gets the rest in order.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (received < count && std::chrono::steady_clock::now() < deadline)
    {
        if (plaza.Receive(&m, 0) != plaza::PlazaLink::Recv::kMessage)
        {
            win::PumpWaitables(10);
            continue;
        }
        ASSERT_TRUE(IsNumbered(m, received, sizeOf(received))) << "message " << received << " is 7/" << m.sub;
        ++received;
    }
    EXPECT_EQ(received, count);
    // With the outbox empty the loop no longer watches for room, and a send goes at once.
    EXPECT_EQ(win::PumpWaitables(0), 0);
    ASSERT_TRUE(SendNumbered(count, 3));
    ASSERT_EQ(plaza.Receive(&m, 0), plaza::PlazaLink::Recv::kMessage);
    EXPECT_TRUE(IsNumbered(m, count, 3));
}

TEST_F(ChannelTest, FullOutboxLosesTheLinkAsAPlazaHangUpDoes)
{
    struct Case
    {
        const char* name;
        std::size_t size;   // of every message
        std::size_t queued; // at least this many are taken before the outbox is full
    };
    const Case cases[] = {
        {"many small messages", 0, CChannelService::kOutboxMaxMessages},
        {"fewer large ones", channel::kMaxData,
         CChannelService::kOutboxMaxBytes / (channel::kHeadSize + channel::kMaxData)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        IChannelService* service = StartKernelOnOwnService();
        ASSERT_NE(service, nullptr);
        unsigned accepted = 0;
        while (accepted < c.queued + 100000 && SendNumbered(accepted, c.size))
            ++accepted;
        EXPECT_GE(accepted, c.queued);
        EXPECT_LT(accepted, c.queued + 100000);

        // As after a hang-up: no link, every send fails, the kernel closes cleanly.
        EXPECT_FALSE(service->IsChannelConnected());
        EXPECT_FALSE(kernel->SendSocketData(100, 301));
        // The plaza finds what the socket held, in order, then the end of the link
        // without a farewell: what waited in the outbox is gone with it.
        unsigned received = 0;
        plaza::Message m;
        plaza::PlazaLink::Recv got;
        while ((got = plaza.Receive(&m, 2000)) == plaza::PlazaLink::Recv::kMessage)
        {
            ASSERT_TRUE(IsNumbered(m, received, c.size)) << "message " << received << " is 7/" << m.sub;
            ++received;
        }
        EXPECT_EQ(got, plaza::PlazaLink::Recv::kClosed);
        EXPECT_LT(received, accepted);
        EXPECT_TRUE(kernel->CloseClientKernel());
        ReleaseKernel();
    }
}

TEST_F(ChannelTest, FarewellComesAfterWhatWasQueued)
{
    struct Case
    {
        const char* name;
        bool plazaReads; // during the close
    };
    const Case cases[] = {{"the plaza reads again", true}, {"the plaza stays stopped", false}};
    const unsigned count = 60;
    const std::size_t size = 20000; // the socket holds only a few of these
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartKernel();
        for (unsigned i = 0; i < count; ++i)
            ASSERT_TRUE(SendNumbered(i, size)) << "send " << i;

        std::vector<plaza::Message> got;
        bool closed = false;
        auto readAll = [&]
        {
            plaza::Message m;
            plaza::PlazaLink::Recv r;
            while ((r = plaza.Receive(&m, 2000)) == plaza::PlazaLink::Recv::kMessage)
                got.push_back(m);
            closed = r == plaza::PlazaLink::Recv::kClosed;
        };
        std::thread reader;
        if (c.plazaReads)
            reader = std::thread(readAll);
        EXPECT_TRUE(kernel->CloseClientKernel());
        if (reader.joinable())
            reader.join();
        else
            readAll();
        EXPECT_TRUE(closed);

        // Never out of order: the numbered run, then the farewell only if all of it went.
        std::size_t numbered = 0;
        while (numbered < got.size() && got[numbered].own == channel::kOwnMessage)
        {
            EXPECT_TRUE(IsNumbered(got[numbered], static_cast<unsigned>(numbered), size)) << numbered;
            ++numbered;
        }
        if (c.plazaReads)
        {
            ASSERT_EQ(numbered, count);
            ASSERT_EQ(got.size(), count + 1);
            EXPECT_EQ(got.back().own, channel::kOwnFarewell);
            EXPECT_EQ(got.back().data, std::vector<BYTE>{channel::kFarewellLeave});
        }
        else
        {
            EXPECT_LT(numbered, count);
            EXPECT_EQ(got.size(), numbered); // the farewell could not go after them, so it did not go
        }
        ReleaseKernel();
    }
}
