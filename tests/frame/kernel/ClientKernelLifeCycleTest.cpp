/*
 * Tests how a kernel is created, asked for its interfaces, started from a command line and closed.
 * Block supplies the named shared memory, and Unstarted joins a fresh kernel to an in-memory
 * channel and a recording sink. Init passes the command line on, so the kernel looks up the block
 * by name, takes the peer from it and connects the channel. The tests then read the outcome from
 * the fields the fakes record and from the block's own bytes. The channel has to be attached
 * before the start, which Unstarted's constructor sees to.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>

#include "../../support/KernelTestSupport.h"
#include "win/FileMapping.h"

using namespace kerneltest;

extern "C" void* CreateClientKernel(const IID& riid, DWORD dwInterfaceVer);

namespace
{

// A plaza's block: the size word at 0 and the channel peer at 12.
struct Block
{
    // The defaults give a block the kernel accepts. realSize and sizeWord are separate so that a
    // test can make the stored size disagree with the rule while the memory itself is large
    // enough.
    explicit Block(std::size_t realSize = 16, WORD sizeWord = 16, DWORD peer = 0x4242)
    {
        // The process id keeps parallel test runs apart, and the counter keeps blocks within one
        // run apart.
        static int serial = 0;
        name = "kernel-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        mapping = win::SharedMapping::Create(name.c_str(), realSize);
        // The peer occupies bytes 12 to 15, so a smaller mapping is left unwritten rather than
        // written past its end.
        if (mapping && realSize >= 16)
        {
            std::memcpy(Data(), &sizeWord, 2);
            std::memcpy(Data() + 12, &peer, 4);
        }
    }
    ~Block()
    {
        if (mapping)
            mapping->Unlink();
    }
    BYTE* Data() { return static_cast<BYTE*>(mapping->Data()); }
    // Reads the four bytes at offset 4, which a successful start fills in. The mapping must exist
    // and hold at least 8 bytes.
    DWORD WindowWord()
    {
        DWORD v;
        std::memcpy(&v, Data() + 4, 4);
        return v;
    }
    std::string name;
    std::unique_ptr<win::SharedMapping> mapping;
};

// A kernel not yet started, over the in-memory channel.
struct Unstarted
{
    Unstarted()
    {
        kernel = new CClientKernel();
        kernel->AttachChannelService(&channel);
    }
    // The destructor body runs before the members are destroyed, so the kernel is released while
    // the channel and sink it points to still exist.
    ~Unstarted() { kernel->Release(); }
    bool Init(const std::string& commandLine) { return kernel->InitClientKernel(commandLine.c_str(), &sink); }
    FakeChannel channel;
    RecordingSink sink;
    CClientKernel* kernel;
};

// The vtable slot a virtual member function occupies (g++'s member pointer: one
// plus the slot's byte offset).
template <class MemberFunction>
std::size_t SlotOf(MemberFunction function)
{
    // Mirrors the two words of a g++ member pointer. The bytes are copied because the language has
    // no cast from a member pointer to an integer.
    struct
    {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof(function) == sizeof(raw), "");
    std::memcpy(&raw, &function, sizeof(raw));
    // With 8-byte pointers, slot 3 is stored as 1 + 3 * 8 = 25, and (25 - 1) / 8 gives 3 again.
    // The result means nothing for a function that is not virtual.
    return (raw.pointer - 1) / sizeof(void*);
}

} // namespace

// Modules built apart call each other through these slots, so every interface's own
// operations follow the three of IUnknownEx directly, in their fixed order.
TEST(KernelInterfaces, OperationsSitInTheirSlots)
{
    struct Case
    {
        const char* name;
        std::size_t slot;
        std::size_t expected;
    };
    // Overloaded operations need the static_cast to pick one signature, since SlotOf could not
    // deduce its argument otherwise. Inserting or reordering a virtual function shifts the later
    // slots and fails here.
    const Case cases[] = {
        {"IUnknownEx::IsValid", SlotOf(&IUnknownEx::IsValid), 0},
        {"IUnknownEx::QueryInterface", SlotOf(&IUnknownEx::QueryInterface), 2},
        {"IClientKernel::CheckParameter", SlotOf(&IClientKernel::CheckParameter), 3},
        {"IClientKernel::InitClientKernel", SlotOf(&IClientKernel::InitClientKernel), 5},
        {"IClientKernel::GetUserData", SlotOf(&IClientKernel::GetUserData), 16},
        {"IClientKernel::SendSocketData with data",
         SlotOf(static_cast<bool (IClientKernel::*)(WORD, WORD, void*, WORD)>(&IClientKernel::SendSocketData)), 18},
        {"IClientKernel::SendSocketData without data",
         SlotOf(static_cast<bool (IClientKernel::*)(WORD, WORD)>(&IClientKernel::SendSocketData)), 19},
        {"IClientKernel::SendChatMessage", SlotOf(&IClientKernel::SendChatMessage), 23},
        {"IClientKernel::EnumLookonUser", SlotOf(&IClientKernel::EnumLookonUser), 28},
        {"IChannelMessageSink::OnChannelMessage", SlotOf(&IChannelMessageSink::OnChannelMessage), 3},
        {"IChannelService::SetChannelMessageSink", SlotOf(&IChannelService::SetChannelMessageSink), 4},
        {"IChannelService::ConnectChannel", SlotOf(&IChannelService::ConnectChannel), 8},
        {"IChannelService::SendData without data",
         SlotOf(static_cast<bool (IChannelService::*)(WORD, WORD)>(&IChannelService::SendData)), 11},
        {"IClientKernelSink::GetFrameWnd", SlotOf(&IClientKernelSink::GetFrameWnd), 3},
        {"IClientKernelSink::OnEventChannel", SlotOf(&IClientKernelSink::OnEventChannel), 8},
        {"IClientKernelSink::OnEventSetHeadImage", SlotOf(&IClientKernelSink::OnEventSetHeadImage), 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.slot, c.expected) << c.name;
}

TEST(KernelInterfaces, QueriesAnswerEachFaceUnderTheVersionRule)
{
    CClientKernel* kernel = new CClientKernel();
    void* kernelFace = kernel->QueryInterface(IID_IClientKernel, VER_IClientKernel);
    void* sinkFace = kernel->QueryInterface(IID_IChannelMessageSink, VER_IChannelMessageSink);
    // Each face is a base at its own offset inside the kernel, so the casts adjust the address. A
    // void pointer from a query may only be cast back to the interface that was asked for.
    EXPECT_EQ(kernelFace, static_cast<IClientKernel*>(kernel));
    EXPECT_EQ(sinkFace, static_cast<IChannelMessageSink*>(kernel));
    EXPECT_NE(kernelFace, sinkFace);
    // Either face could serve as IUnknownEx, so this pins the choice to the IClientKernel one.
    EXPECT_EQ(kernel->QueryInterface(IID_IUnknownEx, VER_IUnknownEx), kernelFace);

    struct Case
    {
        DWORD version;
        bool answers;
    };
    // The cases fit one rule: the top two bytes must match, the third may be lower than the
    // kernel's but not higher, and the lowest is ignored. So 0x080501FF is answered, while
    // 0x08050200 is refused.
    const Case cases[] = {{0x08050100, true},  {0x080501FF, true},  {0x08050000, true},
                          {0x08050200, false}, {0x08060100, false}, {0x09050100, false}};
    for (const Case& c : cases)
        EXPECT_EQ(kernel->QueryInterface(IID_IClientKernel, c.version) != nullptr, c.answers) << std::hex << c.version;
    EXPECT_EQ(kernel->QueryInterface(IID_IClientKernelSink, VER_IClientKernelSink), nullptr);
    kernel->Release();
}

TEST(KernelInterfaces, CreationFunctionAnswersTheAskedFaceOrNothing)
{
    void* face = CreateClientKernel(IID_IChannelMessageSink, VER_IChannelMessageSink);
    ASSERT_NE(face, nullptr);
    // The pointer already addresses the sink face, so it is cast to that type and released through
    // it.
    static_cast<IChannelMessageSink*>(face)->Release();
    EXPECT_EQ(CreateClientKernel(IID_IClientKernelSink, VER_IClientKernelSink), nullptr);
    EXPECT_EQ(CreateClientKernel(IID_IClientKernel, 0x08060100), nullptr);
}

TEST(KernelStart, CommandLineNamesTheBlockByItsOption)
{
    Block block;
    ASSERT_TRUE(block.mapping);
    struct Case
    {
        std::string commandLine;
        bool connects;
    };
    // The value ends at a space, the first of two options wins, and the option's name is
    // case-sensitive.
    const Case cases[] = {
        {"game.exe /RoomToken:" + block.name + " /x", true},
        {"game.exe /x  /RoomToken:" + block.name, true},
        {"/RoomToken:" + block.name + " /RoomToken:other", true},
        {"game.exe /roomtoken:" + block.name, false},
        {"game.exe /RoomToken:", false},
        {"game.exe /RoomToken", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.commandLine);
        Unstarted s;
        // A command line that names no block still starts the kernel; it just leaves the channel
        // unconnected.
        EXPECT_TRUE(s.Init(c.commandLine));
        EXPECT_TRUE(s.kernel->IsWindow());
        EXPECT_EQ(s.channel.peer != nullptr, c.connects);
        if (c.connects)
        {
            EXPECT_EQ(HandleToDword(s.channel.peer), 0x4242u);
            EXPECT_TRUE(s.channel.connectWait);
            EXPECT_EQ(s.channel.sink, static_cast<IChannelMessageSink*>(s.kernel));
            EXPECT_EQ(block.WindowWord(), 0x1234u);
        }
    }
}

TEST(KernelStart, BadBlocksFailTheStartBeforeTheChannel)
{
    QuietAsserts quiet;
    // One byte below the 16 that the default block declares, with the real memory unchanged, so
    // the size word alone causes the refusal.
    Block shortWord(16, 15);
    Block tooSmall(8);
    Block noPeer(16, 16, 0);
    struct Case
    {
        const char* name;
        std::string blockName;
    };
    const Case cases[] = {
        {"size word 15", shortWord.name},
        {"real size 8", tooSmall.name},
        {"peer 0", noPeer.name},
        {"no such block", "kernel-test-missing"},
        {"a name the platform refuses", "../etc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Unstarted s;
        // Unlike a missing option, an option naming an unusable block fails the start.
        EXPECT_FALSE(s.Init("game.exe /RoomToken:" + c.blockName));
        EXPECT_EQ(s.channel.peer, nullptr);
    }
    EXPECT_EQ(shortWord.WindowWord(), 0u); // nothing written into a refused block
}

TEST(KernelStart, RefusedConnectFailsTheStart)
{
    Block block;
    Unstarted s;
    // The block is valid here, so the failure can come from the channel's answer alone.
    s.channel.connectResult = false;
    EXPECT_FALSE(s.Init("game.exe /RoomToken:" + block.name));
}

TEST(KernelStart, SinkMustAnswerItsInterface)
{
    QuietAsserts quiet;
    Unstarted s;
    s.sink.answersSink = false;
    // An empty command line is enough for a start with a willing sink, so the refusal comes from
    // the sink.
    EXPECT_FALSE(s.Init(""));
    EXPECT_FALSE(s.kernel->InitClientKernel(nullptr, &s.sink));
    EXPECT_FALSE(s.kernel->InitClientKernel("", nullptr));
}

TEST(KernelStart, CloseForgetsTheSinkAndRepeatsOnlyTheChannelClose)
{
    QuietAsserts quiet;
    Block block;
    Unstarted s;
    ASSERT_TRUE(s.Init("game.exe /RoomToken:" + block.name));
    EXPECT_TRUE(s.kernel->CloseClientKernel());
    EXPECT_FALSE(s.kernel->IsWindow());
    EXPECT_TRUE(s.kernel->CloseClientKernel());
    // The second close also returns true and reaches the channel again, hence two equal entries.
    EXPECT_EQ(s.channel.closes, (std::vector<std::string>{"10", "10"}));

    // Messages after the close reach no sink.
    tagChannelHead head{};
    head.wMainCmdID = 4;
    head.wSubCmdID = 1;
    // The message still returns true although no sink is left to receive it.
    EXPECT_TRUE(s.kernel->OnChannelMessage(&head, nullptr, 0, nullptr));
    EXPECT_TRUE(s.sink.calls.empty());
}
