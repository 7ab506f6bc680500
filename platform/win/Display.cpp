/*
 * Forwards depth queries and changes to one process-wide back end, held in an atomic pointer that
 * starts at the fixed 32-bit one.
 */
#include "win/Display.h"

#include <atomic>

namespace win
{
namespace
{

class FixedDisplay : public DisplayBackend
{
public:
    int GetBitsPerPixel() override { return 32; }
    bool SetBitsPerPixel(int bitsPerPixel) override { return bitsPerPixel == 32; }
};

FixedDisplay g_fixedDisplay;
std::atomic<DisplayBackend*> g_display{&g_fixedDisplay};

} // namespace

void SetDisplayBackend(DisplayBackend* backend)
{
    // Null is replaced here, so the calls below can use the pointer unchecked.
    g_display.store(backend ? backend : &g_fixedDisplay);
}
int GetDisplayBitsPerPixel()
{
    return g_display.load()->GetBitsPerPixel();
}
bool ChangeDisplayBitsPerPixel(int bitsPerPixel)
{
    return g_display.load()->SetBitsPerPixel(bitsPerPixel);
}

} // namespace win
