/*
 * Passes caret rectangles and composition text between text fields and SDL. Starting installs the
 * handler and turns input on; stopping turns it off and drops the handler.
 */
#include "engine/backend/ImeBridge.h"

#include <SDL.h>

namespace textbackend
{

namespace
{

bool g_active = false;
ImeRect g_rect;
ImeCompositionHandler g_onComposition;

// SDL ignores the result of an event watch; the event stays in the queue for the view.
int WatchEditing(void*, SDL_Event* event)
{
    if (event->type == SDL_TEXTEDITING && g_active && g_onComposition)
        g_onComposition(event->edit.text);
    return 0;
}

} // namespace

void ImeSetCaretRect(int x, int y, int w, int h)
{
    g_rect = ImeRect{x, y, w, h};
    SDL_Rect rect{x, y, w, h};
    SDL_SetTextInputRect(&rect);
}

void ImeStartTextInput(int x, int y, int w, int h, ImeCompositionHandler onComposition)
{
    // The watch is added once and stays, so repeated starts do not deliver a composition twice.
    static bool watching = false;
    if (!watching)
    {
        SDL_AddEventWatch(WatchEditing, nullptr);
        watching = true;
    }
    g_onComposition = std::move(onComposition);
    ImeSetCaretRect(x, y, w, h);
    SDL_StartTextInput();
    g_active = true;
}

void ImeStopTextInput()
{
    SDL_StopTextInput();
    g_active = false;
    g_onComposition = nullptr;
}

bool ImeTextInputActive()
{
    return g_active;
}

ImeRect ImeCaretRect()
{
    return g_rect;
}

} // namespace textbackend
