// The display's colour depth.
//
// Linux desktops do not switch depth on request, so the calls go through a
// replaceable back end: the default reports 32 bits per pixel and refuses changes;
// tests install a fake display.
#pragma once

#include "win/WinTypes.h"

namespace win
{
class DisplayBackend
{
public:
    virtual ~DisplayBackend() = default;
    virtual int GetBitsPerPixel() = 0;
    // True when the primary display now runs at `bitsPerPixel`.
    virtual bool SetBitsPerPixel(int bitsPerPixel) = 0;
};
// Not owned; null restores the default back end.
void SetDisplayBackend(DisplayBackend* backend);
int GetDisplayBitsPerPixel();
bool ChangeDisplayBitsPerPixel(int bitsPerPixel);
} // namespace win
