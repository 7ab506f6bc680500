// The channel service of libChannelModuleD.so: one SOCK_SEQPACKET link to the
// plaza, found by the plaza's peer id (channel/ChannelWire.h).
//
// Plaza messages are read when the main loop pumps the waitable registry and
// handed to the sink one at a time, in arrival order, never re-entrantly.
#pragma once

#include <vector>

#include "channel/IChannelService.h"

class CChannelService final : public IChannelService
{
public:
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
    void OnReadable();
    // Closes the socket without a farewell; why is traced.
    void Drop(const char* reason);
    bool SendDatagram(DWORD dwOwn, WORD wMainCmdID, WORD wSubCmdID, const void* pData, WORD wDataSize);

    int m_nSocket = -1;
    HWND m_hWndPeer = nullptr;
    IChannelMessageSink* m_pIChannelMessageSink = nullptr;
    DWORD m_dwDropped = 0;
    DWORD m_dwDelivered = 0;
    bool m_bDelivering = false;
    bool m_bReleasePending = false;
    std::vector<unsigned char> m_Buffer;
};
