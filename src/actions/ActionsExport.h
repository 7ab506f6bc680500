// The visibility mark of the action classes, which are part of the library's public surface.
//
// Games derive from them and run them, so they keep default visibility even if the library
// is ever built with hidden symbols.
#pragma once

#include "win/ExecCharset.h"

#define ZEM_ACTIONS_API __attribute__((visibility("default")))
