// SIGTERM and SIGINT as a request to end the program through its own exit flow.
//
// The handler only writes a byte to a pipe that the waitable registry watches, so
// the call-back runs on the thread that pumps the main loop, between frames. A
// second such signal while the first is still being served ends the program at
// once, as if there were no handler: an exit flow that hangs cannot keep it alive.
// The crash-report signals are not touched.
#pragma once

#include <functional>

// Installs the handlers (replacing SDL's, which would make a close request of the
// signal) and the call-back; false when the pipe cannot be made. Installing again
// only replaces the call-back.
bool CCInstallEndSignals(std::function<void(int signal)> onEnd);
// Puts back the handlers that were there before, and forgets the call-back.
void CCRemoveEndSignals();
