// The interfaces of the channel module: the plaza link it creates and the
// receiver it hands plaza messages to. The library's kernel implements the
// receiver and drives the link through this header; the module needs nothing
// of the library's.
#pragma once

#include <cstddef>

#include "win/Guid.h"
#include "win/UnknownEx.h"
#include "win/WinTypes.h"

// {7A672DCA-141E-45A6-95C4-4379237F2973}
constexpr IID IID_IChannelMessageSink = {0x7A672DCA, 0x141E, 0x45A6, {0x95, 0xC4, 0x43, 0x79, 0x23, 0x7F, 0x29, 0x73}};
constexpr DWORD VER_IChannelMessageSink = 0x08010100;

// {4D0151E9-BD65-4A4C-A6F8-257468176E74}
constexpr IID IID_IChannelService = {0x4D0151E9, 0xBD65, 0x4A4C, {0xA6, 0xF8, 0x25, 0x74, 0x68, 0x17, 0x6E, 0x74}};
constexpr DWORD VER_IChannelService = 0x08010100;

// Head handed to the kernel beside the data. Bytes 0-3 belong to the channel module.
struct tagChannelHead
{
    BYTE cbChannelData[4];
    WORD wMainCmdID;
    WORD wSubCmdID;
};
static_assert(sizeof(tagChannelHead) == 8, "");
static_assert(offsetof(tagChannelHead, wMainCmdID) == 4, "");
static_assert(offsetof(tagChannelHead, wSubCmdID) == 6, "");

// Receiver of the channel service's messages: the kernel's channel-sink face.
class IChannelMessageSink : public IUnknownEx
{
public:
    // One plaza message; pData is valid only during the call. True = taken.
    virtual bool OnChannelMessage(const tagChannelHead* pHead, const void* pData, WORD wDataSize, HWND hWndSource) = 0;
};

// The plaza link, created from "ChannelModuleD.dll". Messages reach the sink on
// the thread that pumps the waitable registry (the host's main loop), one at a
// time, in arrival order. The slots between the kernel's operations carry the
// link's state and counters.
class IChannelService : public IUnknownEx
{
public:
    virtual bool IsChannelConnected() = 0;
    // The receiver must answer IChannelMessageSink; true when accepted.
    virtual bool SetChannelMessageSink(IUnknownEx* pIUnknownEx) = 0;
    // Datagrams refused as malformed (too short, too long, unknown framing).
    virtual DWORD GetDroppedCount() = 0;
    virtual DWORD GetDeliveredCount() = 0;
    virtual HWND GetPeerHandle() = 0;
    // Connects to the plaza whose channel id is hWndPeer. bWaitPlaza: wait up to
    // two seconds for a plaza that is still setting up its socket; false makes
    // one attempt. Only a plaza of the same user is accepted.
    virtual bool ConnectChannel(HWND hWndPeer, bool bWaitPlaza) = 0;
    // bNotifyPlaza: send the plaza a farewell before closing, so that it can tell
    // a deliberate close from a crash (false when the plaza asked for the close).
    // bRoomClosed: the farewell says the game server closed the room, not the
    // player. The farewell goes after every message sent before it; a plaza that
    // does not take them within a short time gets neither them nor the farewell.
    // Afterwards nothing is delivered and every send fails.
    virtual bool CloseChannel(bool bNotifyPlaza, bool bRoomClosed) = 0;
    // Never waits for the plaza: true when the message went or waits, in order,
    // for room in the plaza's queue; false without a link, or when the plaza has
    // let so much wait that the link is taken for lost (and closed).
    virtual bool SendData(WORD wMainCmdID, WORD wSubCmdID, const void* pData, WORD wDataSize) = 0;
    virtual bool SendData(WORD wMainCmdID, WORD wSubCmdID) = 0;
};
