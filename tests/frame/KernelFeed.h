// Plaza messages handed straight to the real kernel's channel face, as the
// channel service would deliver them, for frame tests that need the kernel's
// own user records.
#pragma once

#include "../support/WireBytes.h"
#include "common/PlazaProtocol.h"
#include "common/UserData.h"
#include "frame/IClientKernel.h"
#include "frame/NetWork.h"

class KernelFeed
{
public:
    explicit KernelFeed(CNetWork* pNetWork)
        : m_pSink(static_cast<IChannelMessageSink*>(
              pNetWork->GetClientKernel(IID_IChannelMessageSink, VER_IChannelMessageSink)))
    {
    }

    // A room of wChairCount chairs at table 3 whose local user is dwOwnID.
    bool room(DWORD dwOwnID, WORD wChairCount)
    {
        WireBytes config(192);
        config.u32(0, dwOwnID).u16(4, 3).u16(6, 0xFFFF).u16(8, 3001).u16(14, wChairCount);
        return deliver(IPC_MAIN_CONFIG, IPC_SUB_SERVER_INFO, config);
    }

    // A user entering at table 3.
    bool enter(DWORD dwUserID, WORD wChairID, BYTE cbStatus = US_SIT)
    {
        WireBytes head(92);
        head.u32(4, dwUserID).u16(28, 3).u16(30, wChairID).u8(32, cbStatus);
        return deliver(IPC_MAIN_USER, IPC_SUB_USER_COME, head);
    }

private:
    bool deliver(WORD wMain, WORD wSub, const WireBytes& data)
    {
        if (m_pSink == nullptr)
            return false;
        tagChannelHead head{};
        head.wMainCmdID = wMain;
        head.wSubCmdID = wSub;
        return m_pSink->OnChannelMessage(&head, data.data(), static_cast<WORD>(data.size()), nullptr);
    }

    IChannelMessageSink* m_pSink;
};
