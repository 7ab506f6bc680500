/*
 * Sends failed assertions to a replaceable handler and writes trace text to standard error.
 * ReportAssert picks the installed handler or the default printer at each failure. Trace formats
 * its text and passes it to OutputDebugString, which converts it from ANSI to UTF-8 before
 * writing.
 */
#include "win/Debug.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win/CodePage.h"

namespace win
{
namespace
{
std::atomic<AssertHandler> g_assertHandler{nullptr};

void DefaultAssert(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, %s:%d\n", expression, file, line);
    const char* abortSetting = std::getenv("TAVREL_ASSERT_ABORT");
    if (abortSetting != nullptr && abortSetting[0] == '1')
        std::abort();
}
} // namespace

AssertHandler SetAssertHandler(AssertHandler handler)
{
    return g_assertHandler.exchange(handler);
}

void ReportAssert(const char* expression, const char* file, int line)
{
    // Loaded once, so the null test and the call see the same pointer even if another thread swaps
    // the handler.
    AssertHandler handler = g_assertHandler.load();
    if (handler != nullptr)
    {
        handler(expression, file, line);
    }
    else
    {
        DefaultAssert(expression, file, line);
    }
}

void OutputDebugString(LPCSTR text)
{
    if (text == nullptr)
        return;
    const std::string shown = AnsiToUtf8Lossy(text);
    std::fputs(shown.c_str(), stderr);
}

void Trace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Measuring uses up the argument list it is given, so it runs on a copy and leaves args for
    // the second pass. For "%d" with 42 it returns 2, so the buffer gets 3 bytes.
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed > 0)
    {
        std::string text(static_cast<std::size_t>(needed) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<std::size_t>(needed));
        OutputDebugString(text.c_str());
    }
    va_end(args);
}

} // namespace win
