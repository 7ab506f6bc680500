// What the kernel tests share: an in-memory channel, a recording sink, a byte
// builder and a fixture.
//
// The sink records every call in order, the builder makes wire messages, and the
// fixture starts a kernel over them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/GameProtocol.h"
#include "common/PlazaProtocol.h"
#include "frame/ClientKernel.h"
#include "win/Debug.h"

namespace kerneltest
{

// Little-endian bytes, written field by field.
class Bytes
{
public:
    // Keeps only the low byte, so 0x1FF is written as 0xFF. Like the other writers it returns the
    // builder, so that fields can be chained.
    Bytes& u8(unsigned v)
    {
        m_Data.push_back(static_cast<BYTE>(v));
        return *this;
    }
    // Copies the first two bytes of the value as they lie in memory, which are the low ones on a
    // little-endian host: 0x1234 becomes 34 12.
    Bytes& u16(unsigned v) { return put(&v, 2); }
    Bytes& u32(unsigned v) { return put(&v, 4); }
    Bytes& zeros(std::size_t n)
    {
        m_Data.insert(m_Data.end(), n, 0);
        return *this;
    }
    Bytes& text(const std::string& s)
    {
        m_Data.insert(m_Data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& bytes(const std::vector<BYTE>& b)
    {
        m_Data.insert(m_Data.end(), b.begin(), b.end());
        return *this;
    }
    // Sets the exact length: pads with zeros or cuts off the end, unlike grow, which never
    // shortens.
    Bytes& resize(std::size_t n)
    {
        m_Data.resize(n, 0);
        return *this;
    }
    // Overwrites four bytes at a byte offset and first extends the message if it is too short. On
    // an empty builder, at32(4, v) gives eight bytes, the first four zero.
    Bytes& at32(std::size_t offset, unsigned v)
    {
        grow(offset + 4);
        // memcpy because the offset need not be aligned for a 32-bit write.
        std::memcpy(&m_Data[offset], &v, 4);
        return *this;
    }
    Bytes& at16(std::size_t offset, unsigned v)
    {
        grow(offset + 2);
        std::memcpy(&m_Data[offset], &v, 2);
        return *this;
    }
    Bytes& at8(std::size_t offset, unsigned v)
    {
        grow(offset + 1);
        m_Data[offset] = static_cast<BYTE>(v);
        return *this;
    }
    // A reference into the builder: copy it if the builder is a temporary or will be written to
    // again.
    const std::vector<BYTE>& data() const { return m_Data; }
    std::size_t size() const { return m_Data.size(); }

private:
    void grow(std::size_t n)
    {
        if (m_Data.size() < n)
            m_Data.resize(n, 0);
    }
    Bytes& put(const void* p, std::size_t n)
    {
        const BYTE* b = static_cast<const BYTE*>(p);
        m_Data.insert(m_Data.end(), b, b + n);
        return *this;
    }
    std::vector<BYTE> m_Data;
};

// One message the kernel sent. withData tells which SendData overload was used, so a null pointer
// passed with a size, stored as empty data, still differs from a call without data.
struct Sent
{
    WORD main;
    WORD sub;
    std::vector<BYTE> data;
    bool withData;
};

// The channel as the kernel sees it, in memory.
class FakeChannel : public IChannelService
{
public:
    bool IsValid() override { return true; }
    // Does nothing, because the channel is a member of the fixture and not a heap object that a
    // release could delete.
    void Release() override {}
    void* QueryInterface(const IID&, DWORD) override { return nullptr; }
    bool IsChannelConnected() override { return connected; }
    bool SetChannelMessageSink(IUnknownEx* p) override
    {
        // Asks the given object for its message sink interface. A null argument clears the sink
        // and makes the call return false.
        sink =
            p ? static_cast<IChannelMessageSink*>(p->QueryInterface(IID_IChannelMessageSink, VER_IChannelMessageSink))
              : nullptr;
        return sink != nullptr;
    }
    DWORD GetDroppedCount() override { return 0; }
    DWORD GetDeliveredCount() override { return 0; }
    HWND GetPeerHandle() override { return peer; }
    bool ConnectChannel(HWND hWndPeer, bool bWait) override
    {
        peer = hWndPeer;
        connectWait = bWait;
        // A test sets connectResult to false beforehand to play a refused connection; the peer and
        // the wait flag are recorded either way.
        connected = connectResult;
        return connectResult;
    }
    bool CloseChannel(bool a, bool b) override
    {
        // Both flags become one string, so CloseChannel(true, false) is recorded as "10".
        closes.push_back(std::string(a ? "1" : "0") + (b ? "1" : "0"));
        connected = false;
        return true;
    }
    bool SendData(WORD main, WORD sub, const void* data, WORD size) override
    {
        const BYTE* p = static_cast<const BYTE*>(data);
        // Copies the bytes, since the caller's buffer may be gone when the test looks. The message
        // is recorded even when sendResult makes the call fail.
        sent.push_back({main, sub, p ? std::vector<BYTE>(p, p + size) : std::vector<BYTE>(), true});
        return sendResult;
    }
    bool SendData(WORD main, WORD sub) override
    {
        sent.push_back({main, sub, {}, false});
        return sendResult;
    }

    IChannelMessageSink* sink = nullptr;
    HWND peer = nullptr;
    bool connectWait = false;
    bool connected = false;
    bool connectResult = true;
    bool sendResult = true;
    std::vector<std::string> closes;
    std::vector<Sent> sent;
};

// Records each call as one line, e.g. "UserEnter 1001 chair=2 lookon=0 status=2".
class RecordingSink : public IClientKernelSink
{
public:
    bool IsValid() override { return true; }
    void Release() override {}
    void* QueryInterface(const IID& riid, DWORD ver) override
    {
        // With answersSink off each query fails, so a test can offer the kernel an object that is
        // not a usable sink.
        if (!answersSink)
            return nullptr;
        // The cast before the conversion to void* matters: the receiver casts back to exactly this
        // interface, so the pointer must already be the right one.
        if (InterfaceMatches(riid, ver, IID_IClientKernelSink, VER_IClientKernelSink))
            return static_cast<IClientKernelSink*>(this);
        if (InterfaceMatches(riid, ver, IID_IUnknownEx, VER_IUnknownEx))
            return static_cast<IUnknownEx*>(this);
        return nullptr;
    }
    HWND GetFrameWnd() override { return frameWnd; }
    void ResetGameFrame() override { calls.push_back("ResetGameFrame"); }
    void CloseGameFrame(bool b) override { calls.push_back(std::string("CloseGameFrame ") + (b ? "1" : "0")); }
    bool IsEnabled() override { return true; }
    bool OnEventSocket(const tagSocketCommand& c, const void* data, WORD size) override
    {
        calls.push_back("Socket " + std::to_string(c.wMainCmdID) + "/" + std::to_string(c.wSubCmdID) +
                        " size=" + std::to_string(size) + (data ? "" : " null"));
        // Without a hook the message counts as not handled; a test sets onSocket to inspect the
        // data or to answer true.
        return onSocket ? onSocket(c, data, size) : false;
    }
    bool OnEventChannel(const tagChannelHead* h, const void*, WORD size, HWND) override
    {
        calls.push_back("Channel " + std::to_string(h->wMainCmdID) + "/" + std::to_string(h->wSubCmdID) +
                        " size=" + std::to_string(size));
        return takeChannel;
    }
    void OnNetInitFinish() override { calls.push_back("NetInitFinish"); }
    void OnGetServerInfoFinish() override { calls.push_back("GetServerInfoFinish"); }
    bool OnEventGameScene(BYTE status, bool lookon, const void*, WORD size) override
    {
        calls.push_back("GameScene status=" + std::to_string(status) + " lookon=" + (lookon ? "1" : "0") +
                        " size=" + std::to_string(size));
        return sceneResult;
    }
    bool OnUserChatMessage(tagUserData* from, tagUserData* to, LPCTSTR text, DWORD color) override
    {
        // Kept apart from the log line so that a test can compare the text by itself. A null
        // receiver is logged as "-".
        chatText = text;
        calls.push_back("Chat " + std::to_string(from->dwUserID) + " to=" + (to ? std::to_string(to->dwUserID) : "-") +
                        " color=" + std::to_string(color) + " text=" + text);
        return true;
    }
    void OnEventNotify() override { calls.push_back("Notify"); }
    void OnEventLookonChanged(BYTE v, const void* data, WORD size) override
    {
        calls.push_back("LookonChanged " + std::to_string(v) + (data ? " data" : " null") +
                        " size=" + std::to_string(size));
    }
    void OnEventUserEnter(tagUserData* u, WORD chair, bool lookon) override { User("UserEnter", u, chair, lookon); }
    void OnEventUserLeave(tagUserData* u, WORD chair, bool lookon) override { User("UserLeave", u, chair, lookon); }
    void OnEventUserScore(tagUserData* u, WORD chair, bool lookon) override { User("UserScore", u, chair, lookon); }
    void OnEventUserStatus(tagUserData* u, WORD chair, bool lookon) override { User("UserStatus", u, chair, lookon); }
    void OnEventUserAttribute(tagUserData* u, WORD chair, bool lookon) override
    {
        User("UserAttribute", u, chair, lookon);
    }
    // This handler and the next two leave no line in calls, so a comparison of the whole log does
    // not show them.
    void OnEventInitProperty(tagPropertyInfo*, int) override {}
    void OnEventInitFlower(tagFlowerInfo*, int) override {}
    void OnEventFlower(const tagUserData*, const tagUserData*, UINT, UINT) override {}
    void OnEventVUNO(WORD sub, const void*, WORD size) override
    {
        calls.push_back("VUNO " + std::to_string(sub) + " size=" + std::to_string(size));
    }
    void OnEventUpdateGoods(DWORD id, DWORD value) override
    {
        calls.push_back("Goods " + std::to_string(id) + "=" + std::to_string(value));
    }
    void OnEventSetHeadImage(WORD sub, const void* data, WORD size) override
    {
        calls.push_back("HeadImage " + std::to_string(sub) + " size=" + std::to_string(size));
        // For an answer (6/2) the byte just past the message is the kernel's terminator.
        const char* p = static_cast<const char*>(data);
        headImage.assign(p, p + size + (sub == 2 ? 1 : 0));
    }

    // Shared by the user events. The status is read during the call, so the line keeps the value
    // of that moment even if the kernel changes the user later; u must not be null.
    void User(const char* what, tagUserData* u, WORD chair, bool lookon)
    {
        calls.push_back(std::string(what) + " " + std::to_string(u->dwUserID) + " chair=" + std::to_string(chair) +
                        " lookon=" + (lookon ? "1" : "0") + " status=" + std::to_string(u->cbUserStatus));
    }

    // Grows in call order until TakeCalls empties it, so tests can compare order as well as
    // content.
    std::vector<std::string> calls;
    std::function<bool(const tagSocketCommand&, const void*, WORD)> onSocket;
    bool takeChannel = false;
    bool sceneResult = true;
    bool answersSink = true;
    HWND frameWnd = DwordToHandle(0x1234);
    std::string chatText;
    std::vector<char> headImage;
};

// The head of a user entering, 92 bytes, then descriptors.
inline Bytes EnterHead(DWORD userID, WORD table, WORD chair, BYTE status)
{
    Bytes b;
    // User id at 4, table at 28, chair at 30, status at 32; the other bytes stay zero. Descriptors
    // are appended from offset 92, so the length must be fixed first.
    b.resize(92).at32(4, userID).at16(28, table).at16(30, chair).at8(32, status);
    return b;
}

// Appends size, type and data. The size counts the data only, not the four bytes before it: "Ann"
// with its terminator has size 4 and takes 8 bytes.
inline Bytes& Descriptor(Bytes& b, WORD type, const std::string& data)
{
    b.u16(static_cast<unsigned>(data.size())).u16(type).text(data);
    return b;
}

// Builds the 192-byte message that Room delivers. Fields without a parameter stay zero, and kind
// and mode have defaults because few tests care about them.
inline Bytes Config(DWORD ownID, WORD table, WORD chair, WORD chairCount, WORD kind = 3001, DWORD mode = 0)
{
    Bytes b;
    b.resize(192).at32(0, ownID).at16(4, table).at16(6, chair).at16(8, kind).at16(14, chairCount).at32(88, mode);
    return b;
}

// Puts the inner command pair before the payload, so Relay(6, 2) alone is the four bytes 06 00 02
// 00. DeliverRelay wraps the result in the socket command.
inline Bytes Relay(WORD main, WORD sub, const Bytes& payload = Bytes())
{
    Bytes b;
    b.u16(main).u16(sub).bytes(payload.data());
    return b;
}

inline Bytes Chat(DWORD from, DWORD to, const std::string& text, DWORD color = 0xFF0000)
{
    Bytes b;
    // The length counts the terminating zero: "hi" is written with length 3, and the message has
    // 16 bytes of head plus 3 of text, 19 in all.
    b.u16(static_cast<unsigned>(text.size() + 1)).u16(0).u32(color).u32(from).u32(to).text(text).u8(0);
    return b;
}

// Assertions are reports in debug builds; the tests that provoke them keep them quiet.
class QuietAsserts
{
public:
    QuietAsserts()
    {
        // Remembers the handler that was active, so nested objects restore the right one as long
        // as they end in reverse order.
        m_Previous = win::SetAssertHandler([](const char*, const char*, int) {});
    }
    ~QuietAsserts() { win::SetAssertHandler(m_Previous); }

private:
    win::AssertHandler m_Previous;
};

// A kernel started without a block (empty command line) over the in-memory channel.
class KernelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kernel = new CClientKernel();
        // The channel is attached before the kernel is initialised, so that the start already runs
        // over the fake one.
        kernel->AttachChannelService(&channel);
        ASSERT_TRUE(kernel->InitClientKernel("", &sink));
    }
    void TearDown() override
    {
        // A test that releases the kernel itself must set the pointer to null, or it would be
        // released twice. The channel and the sink are members and still exist here.
        if (kernel != nullptr)
            kernel->Release();
    }

    // Plays the part of the channel: hands the kernel one message through its sink interface and
    // returns the kernel's answer.
    bool Deliver(WORD main, WORD sub, const Bytes& data = Bytes())
    {
        tagChannelHead head{};
        head.wMainCmdID = main;
        head.wSubCmdID = sub;
        IChannelMessageSink* face =
            static_cast<IChannelMessageSink*>(kernel->QueryInterface(IID_IChannelMessageSink, VER_IChannelMessageSink));
        // An empty message is passed as a null pointer with size 0. The size is cut to 16 bits, so
        // data must stay below 65536 bytes.
        return face->OnChannelMessage(&head, data.size() ? data.data().data() : nullptr, static_cast<WORD>(data.size()),
                                      nullptr);
    }
    bool DeliverRelay(WORD main, WORD sub, const Bytes& payload = Bytes())
    {
        return Deliver(IPC_MAIN_SOCKET, IPC_SUB_SOCKET_RECV, Relay(main, sub, payload));
    }
    // A room of `chairs` chairs for the local user 1001 at table 3.
    void Room(WORD chairs = 4) { ASSERT_TRUE(Deliver(2, 1, Config(1001, 3, 0xFFFF, chairs))); }
    // Seats a user at table 3, the table Room uses. A failed assertion in this helper ends only
    // the helper, not the calling test.
    void Enter(DWORD id, WORD chair, BYTE status = US_SIT, const std::string& name = "")
    {
        Bytes b = EnterHead(id, 3, chair, status);
        // Without a name the message has no descriptor at all. The terminator is added as a string
        // of one zero character, because appending the literal "\0" would add nothing.
        if (!name.empty())
            Descriptor(b, 11, name + std::string(1, '\0'));
        ASSERT_TRUE(Deliver(3, 1, b));
    }
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        // The swap leaves the sink's list empty, so the next TakeCalls returns only what happened
        // in between.
        calls.swap(sink.calls);
        return calls;
    }

    FakeChannel channel;
    RecordingSink sink;
    CClientKernel* kernel = nullptr;
};

} // namespace kerneltest
