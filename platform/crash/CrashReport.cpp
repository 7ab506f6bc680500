#include "crash/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "win/FileSystem.h"

namespace
{

const int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

// Larger mail settings files are no settings file.
const std::size_t kMaxCrashConfigBytes = 1024 * 1024;
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// The handler reads this while the process is failing, so the folder is a plain array that needs
// no allocation. Entry i of previous belongs to kSignals[i].
struct InstalledState
{
    bool bInstalled = false;
    struct sigaction previous[kSignalCount];
    char szSaveDir[4096];
    // The mail settings are held for a transport this platform does not have.
    std::string strMailTo, strSmtpHost, strSmtpLogin, strSmtpPassword;
    stack_t previousStack;
    bool bOwnStack = false;
};

InstalledState g_state;
// Own stack so that a stack overflow can still be reported.
alignas(16) char g_altStack[64 * 1024];

// --- async-signal-safe helpers: no allocation, no stdio ---

struct Out
{
    // The next byte to write; left counts the bytes from here on, including the one kept for the
    // terminator.
    char* p;
    size_t left;
    // Text that does not fit is cut off, and the buffer is terminated after each call, so calls
    // can follow one another without checks.
    void put(const char* s)
    {
        while (*s && left > 1)
        {
            *p++ = *s++;
            --left;
        }
        *p = 0;
    }
    void putUnsigned(unsigned long long v, unsigned base = 10)
    {
        // Digits come out lowest first and are then reversed: 26 in base 16 gives 'a', then '1',
        // and is put as "1a". The do loop makes zero print as "0".
        char tmp[32];
        int n = 0;
        do
        {
            unsigned d = static_cast<unsigned>(v % base);
            tmp[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            v /= base;
        } while (v && n < 31);
        char s[33];
        for (int i = 0; i < n; ++i)
            s[i] = tmp[n - 1 - i];
        s[n] = 0;
        put(s);
    }
};

void writeAll(int fd, const char* s, size_t n)
{
    // write may take only part of the data, so the loop goes on from where it stopped. An error or
    // a zero result ends it, as a handler has nobody to report to.
    while (n > 0)
    {
        ssize_t w = ::write(fd, s, n);
        if (w <= 0)
            return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

const char* signalName(int sig)
{
    switch (sig)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGBUS:
        return "SIGBUS";
    default:
        return "signal";
    }
}

// Where the signal came from. si_addr is a fault address only for a fault the
// kernel found; a signal that a process sent carries its sender instead (in the
// same bytes), and one raised by the kernel for another reason carries neither.
void putOrigin(Out& text, const siginfo_t* info)
{
    if (info == nullptr)
    {
        text.put("address: unknown\n");
        return;
    }
    switch (info->si_code)
    {
    case SI_USER:
    case SI_QUEUE:
    case SI_TKILL:
        text.put("sent by: process ");
        text.putUnsigned(static_cast<unsigned long long>(info->si_pid));
        if (info->si_pid == ::getpid())
            text.put(" (this process)");
        text.put(", user ");
        text.putUnsigned(static_cast<unsigned long long>(info->si_uid));
        text.put("\n");
        return;
    // This code is positive, so without its own case it would reach the address line below.
    case SI_KERNEL:
        text.put("address: unknown (raised by the kernel)\n");
        return;
    default:
        break;
    }
    if (info->si_code <= 0)
    {
        // A timer, a message queue or asynchronous I/O: no sender pid, no address.
        text.put("sent by: the system (code -");
        // The minus sign is already in the text, so the number is negated here, after widening so
        // that the negation cannot overflow.
        text.putUnsigned(static_cast<unsigned long long>(-static_cast<long long>(info->si_code)));
        text.put(")\n");
        return;
    }
    text.put("address: 0x");
    text.putUnsigned(reinterpret_cast<uintptr_t>(info->si_addr), 16);
    text.put("\n");
}

void onFatalSignal(int sig, siginfo_t* info, void*)
{
    // The folder takes at most 4095 characters and the rest at most 7 + 20 + 1 + 20 + 4 = 52, so
    // 4147 and the terminator fit.
    char path[4200];
    Out name{path, sizeof(path)};
    name.put(g_state.szSaveDir);
    name.put("/crash-");
    name.putUnsigned(static_cast<unsigned long long>(::time(nullptr)));
    name.put("-");
    name.putUnsigned(static_cast<unsigned long long>(::getpid()));
    name.put(".txt");

    // The name holds the time in seconds and the pid, so a second report within the same second
    // replaces the first. Mode 0600 keeps the report to its owner.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0)
    {
        char head[512];
        Out text{head, sizeof(head)};
        text.put("signal: ");
        text.put(signalName(sig));
        text.put(" (");
        text.putUnsigned(static_cast<unsigned>(sig));
        text.put(")\n");
        putOrigin(text, info);
        text.put("pid: ");
        text.putUnsigned(static_cast<unsigned long long>(::getpid()));
        text.put("\nbacktrace:\n");
        // The head is written before the backtrace is taken, so the signal and its origin are
        // already in the file if unwinding a damaged stack fails.
        writeAll(fd, head, std::strlen(head));
        void* frames[64];
        int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }

    // Hand the signal on to whoever had it before, so the process still dies
    // (or a debugger still sees it) the way it would have without us.
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig)
            ::sigaction(sig, &g_state.previous[i], nullptr);
    ::raise(sig);
}

std::string trim(const std::string& s)
{
    // For "  a b " b is 2 and e is 4, which gives the three characters "a b". A blank text has no
    // b and must return before the subtraction.
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace

int crashInstallA(const CR_INSTALL_INFOA* info)
{
    // All checks come before the first write to the state, so a refused record leaves an earlier
    // install as it was.
    if (info == nullptr || info->cb != sizeof(CR_INSTALL_INFOA))
        return -1;
    if (info->pszErrorReportSaveDir == nullptr || info->pszErrorReportSaveDir[0] == 0)
        return -1;
    // One handler bit is enough, and it installs the whole set of signals.
    if ((info->dwFlags & CR_INST_ALL_HANDLERS) == 0)
        return -1;
    size_t len = std::strlen(info->pszErrorReportSaveDir);
    // A length equal to the array size is refused too, since the terminator needs a byte.
    if (len >= sizeof(g_state.szSaveDir))
        return -1;

    std::memcpy(g_state.szSaveDir, info->pszErrorReportSaveDir, len + 1);
    // Drop trailing separators so the report path has exactly one.
    while (len > 1 && (g_state.szSaveDir[len - 1] == '/' || g_state.szSaveDir[len - 1] == '\\'))
        g_state.szSaveDir[--len] = 0;
    g_state.strMailTo = info->pszEmailTo ? info->pszEmailTo : "";
    g_state.strSmtpHost = info->pszSmtpProxy ? info->pszSmtpProxy : "";
    g_state.strSmtpLogin = info->pszSmtpLogin ? info->pszSmtpLogin : "";
    g_state.strSmtpPassword = info->pszSmtpPassword ? info->pszSmtpPassword : "";

    // Stops here on a repeated install: saving again would record our own handler as the previous
    // one, and the handler would then hand the signal back to itself.
    if (g_state.bInstalled)
        return 0;

    // backtrace() loads its unwinder lazily; do it now, outside any handler.
    void* warm[2];
    ::backtrace(warm, 2);

    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof(g_altStack);
    g_state.bOwnStack = ::sigaltstack(&alt, &g_state.previousStack) == 0;

    struct sigaction act
    {
    };
    act.sa_sigaction = onFatalSignal;
    // SA_SIGINFO makes the kernel pass the siginfo_t that putOrigin reads; SA_ONSTACK moves the
    // handler to the alternate stack.
    act.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&act.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &act, &g_state.previous[i]);
    g_state.bInstalled = true;
    return 0;
}

int crashUninstall()
{
    if (!g_state.bInstalled)
        return 1;
    // The handlers go first, so ours is no longer in place when the stack and the folder it uses
    // are taken away.
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_state.previous[i], nullptr);
    if (g_state.bOwnStack)
        ::sigaltstack(&g_state.previousStack, nullptr);
    g_state.bOwnStack = false;
    g_state.bInstalled = false;
    g_state.szSaveDir[0] = 0;
    // Overwrites the characters first, because clear only resets the length.
    g_state.strSmtpPassword.assign(g_state.strSmtpPassword.size(), '\0');
    g_state.strSmtpPassword.clear();
    return 0;
}

bool crashIsInstalled()
{
    return g_state.bInstalled;
}

std::string crashSaveFolder()
{
    return g_state.bInstalled ? std::string(g_state.szSaveDir) : std::string();
}

CrashMailSettings crashLoadMailSettings()
{
    CrashMailSettings settings;
    const char* configPath = std::getenv("TAVREL_CRASH_CONFIG");
    // Anything but a regular file at the path reads as no file; one too large
    // for settings, or cut while read, too, but that is worth a word.
    const char* path = configPath && *configPath ? configPath : "crashreport.conf";
    std::string text;
    const win::FileRead read = win::ReadRegularFile(path, kMaxCrashConfigBytes, text);
    if (read == win::FileRead::TooLarge || read == win::FileRead::Failed)
        std::fprintf(stderr, "crash report: %s %s; its mail settings are not used\n", path,
                     read == win::FileRead::TooLarge ? "is larger than 1 MiB" : "could not be read to its end");
    std::istringstream file(text);
    std::string line;
    while (std::getline(file, line))
    {
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (key == "mail_to")
            settings.strMailTo = value;
        else if (key == "smtp_host")
            settings.strSmtpHost = value;
        else if (key == "smtp_password")
            settings.strSmtpPassword = value;
    }
    // The environment wins over the file.
    if (const char* v = std::getenv("TAVREL_CRASH_MAIL_TO"))
        settings.strMailTo = v;
    if (const char* v = std::getenv("TAVREL_CRASH_SMTP_HOST"))
        settings.strSmtpHost = v;
    if (const char* v = std::getenv("TAVREL_CRASH_SMTP_PASSWORD"))
        settings.strSmtpPassword = v;
    return settings;
}
