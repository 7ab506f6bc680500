// AngelCode bitmap-font descriptors in their text form (".fnt"): the glyph
// rectangles on the page images and the metrics. The binary form is refused.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "win/ExecCharset.h"

namespace textbackend
{

struct BMGlyph
{
    unsigned id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct BMFontFile
{
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages; // page image paths, resolved beside the descriptor
    std::map<unsigned, BMGlyph> glyphs;
    std::map<std::pair<unsigned, unsigned>, int> kernings;
};

// Parses descriptor text. `dir` is prefixed to the page file names. False,
// with a reason in `error`, for anything malformed: no common line, a page
// or glyph with missing or non-numeric fields, a glyph on an unknown page, a
// rectangle, offset, advance, kerning or line metric beyond what a page holds.
bool ParseBMFont(const std::string& text, const std::string& dir, BMFontFile& out, std::string* error);

// Reads and parses a descriptor file; its pages are looked up beside it.
// Anything but a regular file at the path counts as missing.
bool LoadBMFont(const std::string& path, BMFontFile& out, std::string* error);

} // namespace textbackend
