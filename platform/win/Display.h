// The display calls of the frame: colour depth and its change, and the
// primary screen's size. Linux gives a program no say over the display's
// depth, so the change is only recorded; the values come from a provider
// that the engine (or a test) installs, so they can be injected.
#pragma once

#include "win/WinTypes.h"

#define DM_BITSPERPEL 0x00040000
#define BITSPIXEL 12
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_FAILED (-1)

struct HDC__;
typedef HDC__* HDC;

// The members of the display-mode record that the frame sets.
struct DEVMODEA {
    WORD dmSize;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
};

namespace win {

// What the display reports and how a change reaches it.
struct DisplayProvider {
    int (*bitsPerPixel)();
    int (*screenWidth)();
    int (*screenHeight)();
    // Asked to switch depth; returns a DISP_CHANGE_ value.
    LONG (*changeBitsPerPixel)(int bits);
};

// Null restores the built-in provider: 32 bits, and a screen of the size in
// TAVREL_SCREEN_SIZE ("WxH") or else 1920 by 1080. The previous one is returned.
const DisplayProvider* SetDisplayProvider(const DisplayProvider* provider);

// Only "DISPLAY" (or null) names a device; anything else gives null.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
int GetDeviceCaps(HDC dc, int index);
BOOL DeleteDC(HDC dc);
// Only the depth field is understood; the change is dynamic (flags 0).
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
int GetSystemMetrics(int index);

}  // namespace win
