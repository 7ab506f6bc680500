// TrueType text to pixels, on SDL2_ttf.
//
// Labels and the rich text measure and break lines here and get white glyphs
// on transparency (RGBA bytes), which the node's colour then tints. Text is
// UTF-8.
#pragma once

#include <string>
#include <vector>

#include "win/ExecCharset.h"

namespace textbackend
{

class Font; // one face at one pixel size; owned by the cache below

// The face for a font name at a size, able to draw `text`: when the named face
// lacks a glyph of the text the Chinese fallback face is taken instead.
// Null only when no font is installed at all. Every text a label draws passes
// here first, so here it is checked to be UTF-8 (LabelTextCheck.h).
const Font* OpenFont(const std::string& name, float size, const std::string& text = std::string());

int LineHeight(const Font* font);
int TextWidth(const Font* font, const std::string& utf8);

// Bytes of text[from..] that go on one line of at most maxWidth pixels,
// breaking after spaces or around Chinese characters. A line never breaks
// inside a word unless the word alone is wider than a line. When the line
// already holds something (lineEmpty false) the answer may be 0: nothing
// fits, start a new line. `next` receives where the following line starts
// (spaces at the break are dropped). A '\n' ends the line and is skipped.
size_t BreakLine(const Font* font, const std::string& text, size_t from, float maxWidth, bool lineEmpty, size_t* next);

// The text cut into lines: at each '\n' and, when maxWidth > 0, wherever a
// line would be wider than maxWidth.
std::vector<std::string> WrapText(const Font* font, const std::string& text, float maxWidth);

struct Bitmap
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba; // width * height * 4 bytes, rows top to bottom
};

enum class HAlign
{
    Left = 0,
    Center = 1,
    Right = 2
};
enum class VAlign
{
    Top = 0,
    Center = 1,
    Bottom = 2
};

// The text laid out in a box: boxWidth 0 means no wrapping and the width of
// the longest line; boxHeight 0 means as high as the lines. Lines outside a
// fixed box are cut off.
Bitmap RenderText(const std::string& text, const std::string& fontName, float size, float boxWidth, float boxHeight,
                  HAlign hAlign, VAlign vAlign);

} // namespace textbackend
