// The channel service of libChannelModuleD.so: one SOCK_SEQPACKET link to the
// plaza, found by the plaza's peer id (channel/ChannelWire.h).
//
// Plaza messages are read when the main loop pumps the waitable registry and
// handed to the sink one at a time, in arrival order, never re-entrantly.
//
// A send never waits for the plaza. What its queue cannot take yet waits in the
// outbox, in order, and goes when the main loop finds the socket writable; once
// anything waits there, later sends wait behind it. SendData is true for a
// message sent or queued: it will go, in its turn, unless the link is lost first.
// A plaza that lets the outbox fill up is taken for lost: the link is dropped
// as when the plaza closes it, and what waited is discarded and reported.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "channel/IChannelService.h"

class CChannelService final : public IChannelService
{
public:
    // How much may wait for a plaza that does not read: far more than a busy table
    // sends in the seconds a plaza that is only slow may fall behind.
    static constexpr std::size_t kOutboxMaxMessages = 4096;
    static constexpr std::size_t kOutboxMaxBytes = std::size_t{4} << 20;
    // How long a close waits for the plaza to take what is queued before it.
    static constexpr int kCloseFlushMs = 200;

    CChannelService();
    virtual ~CChannelService();
    CChannelService(const CChannelService&) = delete;
    CChannelService& operator=(const CChannelService&) = delete;

    // IUnknownEx
    bool IsValid() override;
    // Called from inside a delivery (the kernel's exit flow), the delete waits
    // until the delivery has returned.
    void Release() override;
    void* QueryInterface(const IID& riid, DWORD dwQueryVer) override;

    // IChannelService
    bool IsChannelConnected() override;
    bool SetChannelMessageSink(IUnknownEx* pIUnknownEx) override;
    DWORD GetDroppedCount() override;
    DWORD GetDeliveredCount() override;
    HWND GetPeerHandle() override;
    bool ConnectChannel(HWND hWndPeer, bool bWaitPlaza) override;
    bool CloseChannel(bool bNotifyPlaza, bool bRoomClosed) override;
    bool SendData(WORD wMainCmdID, WORD wSubCmdID, const void* pData, WORD wDataSize) override;
    bool SendData(WORD wMainCmdID, WORD wSubCmdID) override;

private:
    enum class SendResult
    {
        kSent,
        kFull, // the plaza's queue has no room now
        kLost  // the link is dropped
    };

    void OnReadable();
    // Closes the socket without a farewell and discards the outbox; a reason, and
    // what was discarded, go to stderr.
    void Drop(const char* reason);
    bool SendDatagram(DWORD dwOwn, WORD wMainCmdID, WORD wSubCmdID, const void* pData, WORD wDataSize);
    // One datagram in one or two pieces, without waiting.
    SendResult SendPieces(const void* pFirst, std::size_t cbFirst, const void* pSecond, std::size_t cbSecond);
    bool Enqueue(const unsigned char* pHead, const void* pData, WORD wDataSize);
    // Sends from the front of the outbox until it is empty or the plaza's queue is full;
    // the main loop calls it while the socket is watched for room.
    void FlushOutbox();

    int m_nSocket = -1;
    HWND m_hWndPeer = nullptr;
    IChannelMessageSink* m_pIChannelMessageSink = nullptr;
    DWORD m_dwDropped = 0;
    DWORD m_dwDelivered = 0;
    bool m_bDelivering = false;
    bool m_bReleasePending = false;
    std::vector<unsigned char> m_Buffer;
    std::deque<std::vector<unsigned char>> m_Outbox; // whole datagrams, oldest first
    std::size_t m_cbOutbox = 0;
};
