// Identifiers and versions of the frame's interfaces.
//
// Plain constexpr (internal linkage), not inline: an inline variable becomes a unique
// symbol, and a module holding one can never be unloaded.
#pragma once

#include "channel/IChannelService.h"
#include "win/Guid.h"
#include "win/UnknownEx.h"
#include "win/WinTypes.h"

// IUnknownEx's own identifier is in win/UnknownEx.h, the channel's two in
// channel/IChannelService.h.

// {0850581D-1D7A-4137-A4B7-F003361C00ED}
constexpr IID IID_IClientKernel = {0x0850581D, 0x1D7A, 0x4137, {0xA4, 0xB7, 0xF0, 0x03, 0x36, 0x1C, 0x00, 0xED}};
constexpr DWORD VER_IClientKernel = 0x08050100;

// {EBDA1F6E-3CE2-448D-9905-876E52716B7F}
constexpr IID IID_IClientKernelSink = {0xEBDA1F6E, 0x3CE2, 0x448D, {0x99, 0x05, 0x87, 0x6E, 0x52, 0x71, 0x6B, 0x7F}};
constexpr DWORD VER_IClientKernelSink = 0x08010100;
