// Font lookup for TrueType labels: a face name (as the callers pass it, UTF-8
// or GBK bytes) becomes a font file on this system.
//
// The lookup never fails while any font is installed: a name the system lacks
// ("宋体", "黑体", a Windows face) falls back to a face that covers Chinese.
#pragma once

#include <string>

#include "win/ExecCharset.h"

namespace textbackend
{

struct FontFace
{
    std::string path; // font file
    int index = 0;    // face inside a collection (.ttc)
    bool empty() const { return path.empty(); }
};

// The face for a label's font name. Results are cached per name.
FontFace ResolveFont(const std::string& name);

// A face that covers Chinese text (WenQuanYi Micro Hei when installed), or
// the system's default face when no such face exists.
FontFace CjkFallbackFace();

// The name as UTF-8: returned as is when it already is valid UTF-8, else read
// as GBK. Unconvertible bytes are dropped.
std::string FontNameToUtf8(const std::string& name);

} // namespace textbackend
