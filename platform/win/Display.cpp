#include "win/Display.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

struct Screen {
    int w = 1920;
    int h = 1080;
};

Screen envScreen()
{
    Screen s;
    if (const char* v = std::getenv("TAVREL_SCREEN_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(v, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
            s.w = w;
            s.h = h;
        }
    }
    return s;
}

int builtinBits() { return 32; }
int builtinWidth() { return envScreen().w; }
int builtinHeight() { return envScreen().h; }
LONG builtinChange(int) { return DISP_CHANGE_SUCCESSFUL; }

const win::DisplayProvider kBuiltin = {builtinBits, builtinWidth, builtinHeight, builtinChange};
const win::DisplayProvider* g_provider = &kBuiltin;

// The one display device context there is.
HDC displayDc() { return reinterpret_cast<HDC>(&g_provider); }

}  // namespace

namespace win {

const DisplayProvider* SetDisplayProvider(const DisplayProvider* provider)
{
    const DisplayProvider* previous = g_provider;
    g_provider = provider ? provider : &kBuiltin;
    return previous;
}

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*)
{
    if (driver != nullptr && std::string_view(driver) != "DISPLAY")
        return nullptr;
    return displayDc();
}

int GetDeviceCaps(HDC dc, int index)
{
    if (dc != displayDc() || index != BITSPIXEL)
        return 0;
    return g_provider->bitsPerPixel();
}

BOOL DeleteDC(HDC dc) { return dc == displayDc() ? TRUE : FALSE; }

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD)
{
    if (mode == nullptr || mode->dmSize != sizeof(DEVMODEA) || (mode->dmFields & DM_BITSPERPEL) == 0)
        return DISP_CHANGE_FAILED;
    return g_provider->changeBitsPerPixel(static_cast<int>(mode->dmBitsPerPel));
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return g_provider->screenWidth();
    case SM_CYSCREEN: return g_provider->screenHeight();
    default: return 0;
    }
}

}  // namespace win
