#include "engine/backend/ImeBridge.h"

#include <SDL.h>

namespace textbackend {

namespace {
bool g_active = false;
ImeRect g_rect;
}

void ImeSetCaretRect(int x, int y, int w, int h)
{
    g_rect = ImeRect{x, y, w, h};
    SDL_Rect rect{x, y, w, h};
    SDL_SetTextInputRect(&rect);
}

void ImeStartTextInput(int x, int y, int w, int h)
{
    ImeSetCaretRect(x, y, w, h);
    SDL_StartTextInput();
    g_active = true;
}

void ImeStopTextInput()
{
    SDL_StopTextInput();
    g_active = false;
}

bool ImeTextInputActive()
{
    return g_active;
}

ImeRect ImeCaretRect()
{
    return g_rect;
}

}  // namespace textbackend
