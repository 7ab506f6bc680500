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
// Asks for a registered fd's writability too: onWritable runs on the thread that pumps when fd can take
// more (hang-ups and errors still go to the fd's own call-back, which runs first). Ask only while there is
// something to write: the poll is level-triggered, so a writable fd is reported on every pump. Asking again
// replaces onWritable. Returns false when fd is not registered.
bool WatchWritable(int fd, WaitableCallback onWritable);
void UnwatchWritable(int fd); // safe from inside a call-back, also from inside onWritable itself
// Waits up to timeoutMs (0 = poll, <0 = forever) for any registered fd, runs the call-backs of the
// ready ones, one at a time and never re-entrantly (a pump called from inside a call-back serves nothing
// and returns 0), and returns how many call-backs ran (an fd that is both readable and writable counts two). With nothing registered it sleeps up to the timeout.
// Each ready fd's call-backs run once a pump; a pump allocates nothing once the registry stops growing.
int PumpWaitables(int timeoutMs);
// True while a call-back of PumpWaitables is running.
bool IsPumpingWaitables();
} // namespace win
