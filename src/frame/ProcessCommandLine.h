// The process command line as one text, the way the kernel's start expects
// it: the program's arguments joined by single blanks.
#pragma once

#include "win/ExecCharset.h"

namespace frame
{
// Read once from /proc/self/cmdline; empty when it cannot be read.
const char* GetProcessCommandLine();
} // namespace frame
