// Kernel dispatch throughput in process, and the plaza round trip over the
// real channel next to a bare SOCK_SEQPACKET ping-pong of the same size.
// Targets: at least 2 million status updates a second; round-trip median at most
// 1.25 times the bare ping-pong's, 99th percentile at most 1.5 times. Against a
// plaza that does not read, no send holds the caller more than a few milliseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "../support/BenchSink.h"
#include "../support/ConnectedKernel.h"
#include "frame/ClientKernel.h"
#include "win/Waitable.h"

namespace
{

// Times a CClientKernel handling incoming messages at two depths. The dispatch benchmarks build a
// Table over a channel that does nothing and pass prepared packets straight to the kernel's
// message sink, so no transport cost enters their figures. The round trip instead uses a
// ConnectedKernel and its plaza link, and takes a bare socket sample in the same iteration so that
// both see the same machine conditions. Packets are built before the timed loops and reused
// unchanged.
class NullChannel : public IChannelService
{
public:
    bool IsValid() override { return true; }
    void Release() override {}
    void* QueryInterface(const IID&, DWORD) override { return nullptr; }
    bool IsChannelConnected() override { return true; }
    bool SetChannelMessageSink(IUnknownEx*) override { return true; }
    DWORD GetDroppedCount() override { return 0; }
    DWORD GetDeliveredCount() override { return 0; }
    HWND GetPeerHandle() override { return nullptr; }
    bool ConnectChannel(HWND, bool) override { return true; }
    bool CloseChannel(bool, bool) override { return true; }
    // Reports success and drops the data, so whatever the kernel sends during a dispatch costs
    // next to nothing here.
    bool SendData(WORD, WORD, const void*, WORD) override { return true; }
    bool SendData(WORD, WORD) override { return true; }
};

// Game messages the benchmarks relay; the sink takes any.
constexpr WORD kDispatchedSub = 7;
constexpr WORD kEchoedSub = 9;

// Copies the object's raw memory, padding included, so T must be a trivially copyable record.
template <class T>
std::vector<BYTE> Bytes(const T& record)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&record);
    return std::vector<BYTE>(p, p + sizeof(T));
}

// A relayed game message of `payload` bytes of `fill`.
std::vector<BYTE> GamePacket(WORD wSubCmdID, std::size_t payload, BYTE fill)
{
    // The fill covers the whole packet first and the command then overwrites the front, leaving
    // exactly `payload` bytes of fill behind it.
    std::vector<BYTE> packet(sizeof(tagSocketCommand) + payload, fill);
    const tagSocketCommand command{MDM_GF_GAME, wSubCmdID};
    std::memcpy(packet.data(), &command, sizeof(command));
    return packet;
}

// The size is narrowed to WORD, so data must stay within 65535 bytes. The head lives on this stack
// frame and is valid only during the call.
bool Deliver(IChannelMessageSink* face, WORD main, WORD sub, const std::vector<BYTE>& data)
{
    tagChannelHead head{};
    head.wMainCmdID = main;
    head.wSubCmdID = sub;
    return face->OnChannelMessage(&head, data.data(), static_cast<WORD>(data.size()), nullptr);
}

// A kernel over the null channel in an eight-chair room with eight users seated.
struct Table
{
    Table()
    {
        kernel = new CClientKernel();
        kernel->AttachChannelService(&channel);
        kernel->InitClientKernel("", &sink);
        face =
            static_cast<IChannelMessageSink*>(kernel->QueryInterface(IID_IChannelMessageSink, VER_IChannelMessageSink));
        // User 1000 is the kernel's own user and also the first of the eight seated below, in
        // chair 0.
        tagServerConfigMessage config{};
        config.dwUserID = 1000;
        config.wChairCount = 8;
        Deliver(face, IPC_MAIN_CONFIG, IPC_SUB_SERVER_INFO, Bytes(config));
        for (WORD chair = 0; chair < 8; ++chair)
        {
            tagUserEnterHead enter{};
            enter.dwUserID = 1000 + chair;
            enter.wTableID = 1;
            enter.wChairID = chair;
            enter.cbUserStatus = US_SIT;
            Deliver(face, IPC_MAIN_USER, IPC_SUB_USER_COME, Bytes(enter));
        }
    }
    // Members are destroyed after this body runs, so the channel and sink still exist while the
    // kernel is released. The face must not be used afterwards.
    ~Table() { kernel->Release(); }
    NullChannel channel;
    BenchSink sink;
    CClientKernel* kernel;
    IChannelMessageSink* face;
};

void BM_DispatchUserStatus(benchmark::State& state)
{
    Table table;
    std::vector<std::vector<BYTE>> messages;
    // Every message changes a status: number 3 moves user 1003 from US_SIT to US_PLAY and number
    // 11 moves it back, so the cycle can repeat without a redundant update.
    for (DWORD i = 0; i < 16; ++i)
    {
        tagUserStatusMessage status{};
        status.dwUserID = 1000 + (i % 8);
        status.cbUserStatus = i < 8 ? US_PLAY : US_SIT;
        messages.push_back(Bytes(status));
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Deliver(table.face, IPC_MAIN_USER, IPC_SUB_USER_STATUS, messages[i]));
        // The mask wraps 15 to 0 and works because there are 16 messages, a power of two.
        i = (i + 1) & 15;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchUserStatus);

void BM_DispatchRelay(benchmark::State& state)
{
    Table table;
    const std::vector<BYTE> relay = GamePacket(kDispatchedSub, static_cast<std::size_t>(state.range(0)), 0x11);
    for (auto _ : state)
        benchmark::DoNotOptimize(Deliver(table.face, IPC_MAIN_SOCKET, IPC_SUB_SOCKET_RECV, relay));
    state.SetItemsProcessed(state.iterations());
    // Counts the command in front of the payload as well as the payload.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(relay.size()));
}
BENCHMARK(BM_DispatchRelay)->Arg(16)->Arg(1024)->Arg(8176);

// Takes the samples by value, so sorting leaves the caller's order alone. The index is rounded
// down: 20000 samples at 0.99 give 19799. Samples must not be empty, and p must lie between 0 and
// 1.
double Percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1))];
}

// Each iteration: one plaza -> sink -> SendSocketData -> plaza round trip over
// the real channel module, then one bare ping-pong of the same datagram size.
void BM_RoundTripNextToBarePingPong(benchmark::State& state)
{
    // Declared before the table so that it is destroyed after it.
    BenchSink sink;
    ConnectedKernel table("kernel-bench", 0x00BE4C40, &sink);
    if (!table.error().empty())
    {
        state.SkipWithError(table.error().c_str());
        return;
    }
    plaza::PlazaLink& link = table.link;
    sink.kernel = table.kernel;

    const std::size_t payload = static_cast<std::size_t>(state.range(0));
    const std::vector<BYTE> relay = GamePacket(kEchoedSub, payload, 0x22);
    int pair[2];
    socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair);
    // Adds the channel head to the relay size so that the bare datagram matches what the channel
    // carries.
    std::vector<BYTE> datagram(CHANNEL_HEAD_SIZE + relay.size(), 0x33), back(datagram.size() + 1);

    std::vector<double> real, bare;
    plaza::Message reply;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        auto t0 = Clock::now();
        link.Send(IPC_MAIN_SOCKET, IPC_SUB_SOCKET_RECV, relay.data(), relay.size());
        // The kernel runs in this process, so its side must be pumped before a reply can exist;
        // hence the pump comes first.
        do
            win::PumpWaitables(100);
        while (link.Receive(&reply, 0) != plaza::PlazaLink::Recv::kMessage);
        auto t1 = Clock::now();
        // One thread plays both ends, so each recv finds its datagram already queued and the bare
        // figure contains no thread switch.
        send(pair[0], datagram.data(), datagram.size(), 0);
        recv(pair[1], back.data(), back.size(), 0);
        send(pair[1], datagram.data(), datagram.size(), 0);
        recv(pair[0], back.data(), back.size(), 0);
        auto t2 = Clock::now();
        // Samples are stored after t2, which keeps vector growth out of both intervals; t1 ends
        // one and starts the other.
        real.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    close(pair[0]);
    close(pair[1]);
    sink.kernel = nullptr;

    // With no samples, the index in Percentile would wrap around. Both vectors grow together, so
    // checking one is enough.
    if (real.empty())
        return;
    const double realP50 = Percentile(real, 0.50), realP99 = Percentile(real, 0.99);
    const double bareP50 = Percentile(bare, 0.50), bareP99 = Percentile(bare, 0.99);
    state.counters["channel_p50_us"] = realP50;
    state.counters["channel_p99_us"] = realP99;
    state.counters["bare_p50_us"] = bareP50;
    state.counters["bare_p99_us"] = bareP99;
    // Each ratio divides separately sorted percentiles, not paired samples: 12 us over 10 us gives
    // 1.2.
    state.counters["ratio_p50"] = realP50 / bareP50;
    state.counters["ratio_p99"] = realP99 / bareP99;
}
// The fixed count leaves 200 samples above the 99th percentile's index.
BENCHMARK(BM_RoundTripNextToBarePingPong)->Arg(16)->Arg(1024)->Arg(8176)->Iterations(20000);

// Each iteration: a burst of game messages to a plaza that does not read (hung,
// stopped, swapped out), far more than the socket holds; then, off the clock, the
// plaza reads again until it has everything the channel took. longest_send_ms is how
// long one send held the caller, the main loop, at worst; refused counts the sends
// that failed.
void BM_SendToAPlazaThatDoesNotRead(benchmark::State& state)
{
    BenchSink sink;
    ConnectedKernel table("send-bench", 0x00BE5E4D, &sink);
    if (!table.error().empty())
    {
        state.SkipWithError(table.error().c_str());
        return;
    }
    plaza::PlazaLink& link = table.link;
    const unsigned burst = static_cast<unsigned>(state.range(0));
    std::vector<BYTE> payload(100, 0x5A);
    using Clock = std::chrono::steady_clock;
    double longestMs = 0;
    unsigned refused = 0;
    for (auto _ : state)
    {
        unsigned taken = 0;
        for (unsigned i = 0; i < burst; ++i)
        {
            const auto t0 = Clock::now();
            const bool sent = table.kernel->SendSocketData(MDM_GF_GAME, kEchoedSub, payload.data(),
                                                           static_cast<WORD>(payload.size()));
            longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            sent ? ++taken : ++refused;
        }
        state.PauseTiming();
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        plaza::Message m;
        while (taken > 0 && Clock::now() < deadline)
        {
            if (link.Receive(&m, 0) == plaza::PlazaLink::Recv::kMessage)
                --taken;
            else
                win::PumpWaitables(1);
        }
        if (taken > 0)
            state.SkipWithError("the plaza did not get what the channel took");
        state.ResumeTiming();
    }
    state.counters["longest_send_ms"] = longestMs;
    state.counters["refused"] = refused;
}
BENCHMARK(BM_SendToAPlazaThatDoesNotRead)->Arg(300)->Arg(2000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
