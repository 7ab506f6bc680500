// The input method's side of text fields: switching SDL's text input on and
// off and placing the candidate window at the caret.
//
// Typed text itself comes through the view (CCEGLView::handleTextInput) to
// the IME dispatcher.
#pragma once

#include <functional>
#include <string>

#include "win/ExecCharset.h"

namespace textbackend
{

// Text being composed in the input method (SDL's editing events), not yet
// committed; "" when the composition ends. The view does not carry these, so
// the bridge watches SDL's queue for them while text input is on.
using ImeCompositionHandler = std::function<void(const std::string& utf8)>;

// The rectangle is in window pixels with the origin at the top left. The
// handler (may be empty) receives the compositions until text input stops.
void ImeStartTextInput(int x, int y, int w, int h, ImeCompositionHandler onComposition = {});
void ImeSetCaretRect(int x, int y, int w, int h);
void ImeStopTextInput();
bool ImeTextInputActive();

struct ImeRect
{
    int x = 0, y = 0, w = 0, h = 0;
};
// The candidate rectangle last given.
ImeRect ImeCaretRect();

} // namespace textbackend
