#pragma once

#include "win/ExecCharset.h"

// Every action class is part of the library's public surface: games derive
// from them and run them, so they keep default visibility even if the library
// is ever built with hidden symbols.
#define ZEM_ACTIONS_API __attribute__((visibility("default")))
