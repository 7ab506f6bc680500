// UTF-8 and UTF-16 text of the engine's text input. The buffers are allocated with
// new[] and owned by the caller (delete[]).
#pragma once

#include "win/ExecCharset.h"

// A zero-terminated UTF-16 copy of `length` bytes of UTF-8 (-1: up to the terminator);
// the unit count (terminator not counted) goes to rUtf16Size. Null for null or
// invalid UTF-8.
unsigned short* cc_utf8_to_utf16(const char* str_old, int length = -1, int* rUtf16Size = nullptr);
// A zero-terminated UTF-8 copy of `len` UTF-16 units (-1: up to the terminator). Null
// for null input or unpaired surrogates.
char* cc_utf16_to_utf8(const unsigned short* str, int len = -1, long* items_read = nullptr,
                       long* items_written = nullptr);
// Units before the terminator.
int cc_wcslen(const unsigned short* str);
