#include "win/Display.h"

namespace {

// Linux gives a program no say over the display's depth: report 32 bits and
// refuse a change, so that the frame's depth step does nothing.
class DefaultDisplay : public win::DisplayBackend {
public:
    int GetBitsPerPixel() override { return 32; }
    bool SetBitsPerPixel(int bitsPerPixel) override { return bitsPerPixel == 32; }
};

DefaultDisplay g_defaultDisplay;
win::DisplayBackend* g_display = &g_defaultDisplay;

}  // namespace

namespace win {

void SetDisplayBackend(DisplayBackend* backend)
{
    g_display = backend != nullptr ? backend : &g_defaultDisplay;
}

int GetDisplayBitsPerPixel()
{
    return g_display->GetBitsPerPixel();
}

bool ChangeDisplayBitsPerPixel(int bitsPerPixel)
{
    return g_display->SetBitsPerPixel(bitsPerPixel);
}

}  // namespace win
