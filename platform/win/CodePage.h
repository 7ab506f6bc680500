// Code-page conversion on iconv. The ANSI code page (CP_ACP, CP_THREAD_ACP, 936) is
// GBK; CP_UTF8 is UTF-8; wide text is wchar_t, one code point per unit. Each thread
// keeps its iconv handles, one per direction, so a conversion opens none; beyond the
// string it returns, a conversion allocates nothing once its thread has converted
// text of that size before.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win/WinTypes.h"

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

namespace win
{

// Strict conversions: nullopt when the input is not valid in its code page or a
// character has no form in the target.
std::optional<std::wstring> AnsiToWide(std::string_view ansi);
std::optional<std::string> WideToAnsi(std::wstring_view wide);
std::optional<std::wstring> Utf8ToWide(std::string_view utf8);
std::optional<std::string> WideToUtf8(std::wstring_view wide);
std::optional<std::string> AnsiToUtf8(std::string_view ansi);
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

// Lenient forms for display and traces: a bad sequence becomes '?'.
std::string AnsiToUtf8Lossy(std::string_view ansi);
std::string Utf8ToAnsiLossy(std::string_view utf8);

// Windows semantics: a source length of -1 means "up to and including the terminator";
// an output size of 0 asks for the needed size. Returns the units written (or needed),
// 0 on failure with GetLastError() set: ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER
// (unknown code page), ERROR_NO_UNICODE_TRANSLATION (invalid input with
// MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS). Without those flags a bad sequence
// becomes U+FFFD (to wide) or the default character (to multi-byte, '?' unless given).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR dest, int destUnits);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceUnits, LPSTR dest, int destBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// True when `codePage` is one of those above.
bool IsSupportedCodePage(UINT codePage);

} // namespace win
