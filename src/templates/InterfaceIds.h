// Identifiers and versions of the frame's interfaces.
//
// Plain constexpr (internal linkage), not inline: an inline variable becomes a unique
// symbol, and a module holding one can never be unloaded.
#pragma once

#include "win/Guid.h"
#include "win/WinTypes.h"

// {5FEEC21E-DBF3-46F0-9F57-D1CD711C46DE}
constexpr IID IID_IUnknownEx = {0x5FEEC21E, 0xDBF3, 0x46F0, {0x9F, 0x57, 0xD1, 0xCD, 0x71, 0x1C, 0x46, 0xDE}};
constexpr DWORD VER_IUnknownEx = 0x08010100;

// {7A672DCA-141E-45A6-95C4-4379237F2973}
constexpr IID IID_IChannelMessageSink = {0x7A672DCA, 0x141E, 0x45A6, {0x95, 0xC4, 0x43, 0x79, 0x23, 0x7F, 0x29, 0x73}};
constexpr DWORD VER_IChannelMessageSink = 0x08010100;

// {4D0151E9-BD65-4A4C-A6F8-257468176E74}
constexpr IID IID_IChannelService = {0x4D0151E9, 0xBD65, 0x4A4C, {0xA6, 0xF8, 0x25, 0x74, 0x68, 0x17, 0x6E, 0x74}};
constexpr DWORD VER_IChannelService = 0x08010100;

// {0850581D-1D7A-4137-A4B7-F003361C00ED}
constexpr IID IID_IClientKernel = {0x0850581D, 0x1D7A, 0x4137, {0xA4, 0xB7, 0xF0, 0x03, 0x36, 0x1C, 0x00, 0xED}};
constexpr DWORD VER_IClientKernel = 0x08050100;

// {EBDA1F6E-3CE2-448D-9905-876E52716B7F}
constexpr IID IID_IClientKernelSink = {0xEBDA1F6E, 0x3CE2, 0x448D, {0x99, 0x05, 0x87, 0x6E, 0x52, 0x71, 0x6B, 0x7F}};
constexpr DWORD VER_IClientKernelSink = 0x08010100;
