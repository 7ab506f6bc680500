#pragma once
// The input method's side of text fields: switching SDL's text input on and
// off and placing the candidate window at the caret. Typed text itself comes
// through the view (CCEGLView::handleTextInput) to the IME dispatcher.

namespace textbackend {

// The rectangle is in window pixels with the origin at the top left.
void ImeStartTextInput(int x, int y, int w, int h);
void ImeSetCaretRect(int x, int y, int w, int h);
void ImeStopTextInput();
bool ImeTextInputActive();

struct ImeRect
{
    int x = 0, y = 0, w = 0, h = 0;
};
// The candidate rectangle last given.
ImeRect ImeCaretRect();

}  // namespace textbackend
