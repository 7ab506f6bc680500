// Window ids.
//
// Child windows here are invisible objects that handle no messages; all that matters is
// a process-unique, nonzero 32-bit id and whether it is still alive. The frame's main
// window (the engine view) is registered by its own id when it has one.
#pragma once

#include "win/WinTypes.h"

namespace win
{
// A new invisible child window; never returns null.
HWND CreateChildWindow(HWND parent);
BOOL IsWindow(HWND hWnd);
// False for an id that is not a live child window (the main window is not destroyed here).
BOOL DestroyWindow(HWND hWnd);
// The desktop's id: a fixed nonzero value that IsWindow accepts.
HWND GetDesktopWindow();

void SetMainWindowHandle(HWND hWnd);
HWND GetMainWindowHandle();
} // namespace win
