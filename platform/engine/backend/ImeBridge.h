#pragma once
// The text-input seam between SDL and the engine's text fields: SDL's text
// input, editing (composition) and backspace events reach the one attached
// sink; starting input places the input method's window at the caret. The
// bridge watches SDL's event queue itself, so it sees injected events too.

#include <string>

namespace textbackend {

class ImeSink
{
public:
    virtual ~ImeSink() = default;
    virtual void imeInsertText(const std::string& utf8) = 0;
    virtual void imeDeleteBackward() = 0;
    // Text being composed in the input method, not yet committed ("" ends it).
    virtual void imeComposition(const std::string& utf8) = 0;
};

// The sink receives text events until detached. One sink at a time: a new
// one replaces the old. The rectangle (window pixels, top-left origin) is
// where the input method shows its candidates.
void ImeAttach(ImeSink* sink, int x, int y, int w, int h);
void ImeDetach(ImeSink* sink);
void ImeSetCaretRect(int x, int y, int w, int h);
ImeSink* ImeCurrentSink();

}  // namespace textbackend
