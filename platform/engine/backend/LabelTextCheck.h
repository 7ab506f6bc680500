// The one check of the text that engine labels are given: TrueType labels,
// text fields and rich text run it through OpenFont, bitmap-font labels when
// they lay out their characters.
//
// Labels take UTF-8. GBK text handed over unconverted (a game's literals, the
// frame's texts) still draws, as marks, so the first text of the process that
// is not UTF-8 is reported on stderr, naming the conversion to use; later ones
// are not, so that a label set every frame cannot flood the output.
#pragma once

#include <string_view>

#include "win/ExecCharset.h"

namespace textbackend
{

// Well-formed UTF-8: no stray or missing continuation bytes, overlong forms,
// surrogates or code points above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Reports `text` on stderr when it is not UTF-8 and no text was reported
// before in this process; true when it is UTF-8.
bool CheckLabelText(std::string_view text);

} // namespace textbackend
