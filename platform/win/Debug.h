// Debug trace and assertions, active only when NDEBUG is not defined.
//
// A failed ASSERT is reported, not fatal: like a debug build's assertion box answered
// with "ignore", it writes the expression and place to standard error and execution
// carries on, so that the failure paths behind assertions stay testable. Set
// TAVREL_ASSERT_ABORT=1 in the environment to abort instead. Tests may install a
// handler to observe assertions.
#pragma once

#include "win/WinTypes.h"

namespace win
{
using AssertHandler = void (*)(const char* expression, const char* file, int line);
// Returns the previous handler; null restores the default (report to standard error).
AssertHandler SetAssertHandler(AssertHandler handler);
void ReportAssert(const char* expression, const char* file, int line);
// printf-style; the text is ANSI and shown as UTF-8.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OutputDebugString(LPCSTR text);
} // namespace win

#ifndef NDEBUG
#define ASSERT(expr) ((expr) ? static_cast<void>(0) : ::win::ReportAssert(#expr, __FILE__, __LINE__))
#define VERIFY(expr) ASSERT(expr)
#define TRACE(...) ::win::Trace(__VA_ARGS__)
#else
#define ASSERT(expr) static_cast<void>(0)
#define VERIFY(expr) static_cast<void>(expr)
#define TRACE(...) static_cast<void>(0)
#endif
