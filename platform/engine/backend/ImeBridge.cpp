#include "engine/backend/ImeBridge.h"

#include <SDL.h>

namespace textbackend {
namespace {

ImeSink* g_sink = nullptr;
bool g_watching = false;

int WatchEvents(void*, SDL_Event* event)
{
    if (!g_sink)
        return 0;
    switch (event->type) {
    case SDL_TEXTINPUT:
        g_sink->imeInsertText(event->text.text);
        break;
    case SDL_TEXTEDITING:
        g_sink->imeComposition(event->edit.text);
        break;
    case SDL_KEYDOWN:
        if (event->key.keysym.sym == SDLK_BACKSPACE)
            g_sink->imeDeleteBackward();
        break;
    default:
        break;
    }
    return 0;
}

void EnsureWatch()
{
    if (!g_watching) {
        SDL_AddEventWatch(WatchEvents, nullptr);
        g_watching = true;
    }
}

}  // namespace

void ImeSetCaretRect(int x, int y, int w, int h)
{
    SDL_Rect rect{x, y, w, h};
    SDL_SetTextInputRect(&rect);
}

void ImeAttach(ImeSink* sink, int x, int y, int w, int h)
{
    EnsureWatch();
    g_sink = sink;
    ImeSetCaretRect(x, y, w, h);
    SDL_StartTextInput();
}

void ImeDetach(ImeSink* sink)
{
    if (g_sink != sink)
        return;
    g_sink = nullptr;
    SDL_StopTextInput();
}

ImeSink* ImeCurrentSink()
{
    return g_sink;
}

}  // namespace textbackend
