/*
 * Splits the work between signal context and the main loop. onEndSignal records the signal and
 * writes its number to a pipe; onEndPipe reads that number back on the pumping side and calls
 * g_end.onEnd. Installing and removing depend on order: the pipe exists before the handlers go in
 * and is closed after they are gone.
 */
#include "engine/CCEndSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "win/Waitable.h"

namespace
{

const int kEndSignals[] = {SIGTERM, SIGINT};
constexpr int kEndSignalCount = sizeof(kEndSignals) / sizeof(kEndSignals[0]);

struct EndSignalState
{
    bool bInstalled = false;
    int pipe[2] = {-1, -1};
    // Same index as kEndSignals, so each saved action goes back to its own signal.
    struct sigaction previous[kEndSignalCount];
    std::function<void(int)> onEnd;
};

EndSignalState g_end;
volatile sig_atomic_t g_nReceived = 0; // the first signal, 0 before it
volatile sig_atomic_t g_nWriteFd = -1;

// Async-signal-safe: a flag, a write, and for a second signal the default action.
void onEndSignal(int sig)
{
    if (g_nReceived != 0)
    {
        struct sigaction fallback
        {
        };
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(sig, &fallback, nullptr);
        ::raise(sig); // delivered once this handler returns
        return;
    }
    g_nReceived = sig;
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (g_nWriteFd >= 0)
        (void)!::write(g_nWriteFd, &byte, 1);
    errno = saved;
}

void onEndPipe(int fd)
{
    unsigned char bytes[16];
    int sig = 0;
    ssize_t n;
    // The pipe is non-blocking, so read returns -1 once it is drained and the loop ends; the last
    // byte read wins.
    while ((n = ::read(fd, bytes, sizeof(bytes))) > 0)
        sig = bytes[n - 1];
    if (sig != 0 && g_end.onEnd)
        g_end.onEnd(sig);
}

} // namespace

bool CCInstallEndSignals(std::function<void(int signal)> onEnd)
{
    g_end.onEnd = std::move(onEnd);
    if (g_end.bInstalled)
        return true;
    if (::pipe2(g_end.pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    g_nWriteFd = g_end.pipe[1];
    g_nReceived = 0;
    win::RegisterWaitable(g_end.pipe[0], onEndPipe);

    struct sigaction act
    {
    };
    act.sa_handler = onEndSignal;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART; // the program's own calls go on; the pump's poll still wakes
    for (int i = 0; i < kEndSignalCount; ++i)
        ::sigaction(kEndSignals[i], &act, &g_end.previous[i]);
    g_end.bInstalled = true;
    return true;
}

void CCRemoveEndSignals()
{
    if (!g_end.bInstalled)
        return;
    // Handlers go first: a signal after the close would otherwise write to a closed or reused
    // descriptor.
    for (int i = 0; i < kEndSignalCount; ++i)
        ::sigaction(kEndSignals[i], &g_end.previous[i], nullptr);
    g_nWriteFd = -1;
    win::UnregisterWaitable(g_end.pipe[0]);
    ::close(g_end.pipe[0]);
    ::close(g_end.pipe[1]);
    g_end.pipe[0] = g_end.pipe[1] = -1;
    g_end.onEnd = nullptr;
    g_end.bInstalled = false;
}
