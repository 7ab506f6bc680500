// Local-time formatting in strftime form ("%Y-%m-%d %H:%M:%S ").
#pragma once

#include <ctime>
#include <string>

#include "win/ExecCharset.h"

namespace win
{
std::string FormatLocalTime(const char* format);
std::string FormatLocalTime(std::time_t when, const char* format);
// Milliseconds since the system started (monotonic), as GetTickCount.
unsigned GetTickCount();
} // namespace win
