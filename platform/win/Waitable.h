// Main-thread delivery of ready descriptors: the counterpart of a window's message
// queue.
//
// Owners register a descriptor and a call-back; the main loop pumps. Call only from
// the thread that pumps. A running call-back is kept alive until it returns, so its
// owner must not unload the module that holds its code from inside it.
#pragma once

#include <functional>

#include "win/ExecCharset.h"

namespace win
{
using WaitableCallback = std::function<void(int fd)>;
// Registers fd; the call-back runs on the thread that pumps, when fd is readable (or hung up / in error).
// Re-registering an fd replaces its call-back. Returns false for fd < 0.
bool RegisterWaitable(int fd, WaitableCallback callback);
void UnregisterWaitable(int fd); // safe from inside a call-back, also for its own fd
// Waits up to timeoutMs (0 = poll, <0 = forever) for any registered fd, runs the call-backs of the
// ready ones, one at a time and never re-entrantly (a pump called from inside a call-back serves nothing
// and returns 0), and returns how many call-backs ran. With nothing registered it sleeps up to the timeout.
// Each ready fd's call-back runs once a pump; a pump allocates nothing once the registry stops growing.
int PumpWaitables(int timeoutMs);
// True while a call-back of PumpWaitables is running.
bool IsPumpingWaitables();
} // namespace win
