// Every public header reaches this one: the library's narrow strings are GBK
// (the Windows ANSI code page it is written for), and a unit that builds them
// in any other character set compiles and runs, but shows its Chinese text
// garbled. Stop it here instead.
#pragma once

namespace win
{
namespace detail
{
// "中" is D6 D0 in GBK; E4 B8 AD in UTF-8, the compiler's default.
constexpr bool kNarrowLiteralsAreGbk = sizeof("中") == 3 && "中"[0] == '\xd6' && "中"[1] == '\xd0';
} // namespace detail
} // namespace win

static_assert(win::detail::kNarrowLiteralsAreGbk,
              "Tavrel's headers need GBK narrow strings: compile with -finput-charset=UTF-8 -fexec-charset=GBK (g++)");
