// The countdown's bitmap font: printable ASCII in white with a dark outline,
// one page, described in AngelCode's text format. "48" is the nominal size:
// every glyph cell is at most 48 px high.
#include "Canvas.h"
#include "Fonts.h"
#include "Generator.h"
#include "Pack.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace
{

// TTF_FontHeight plus an outline above and below must stay within this, and it is also the row
// pitch on the page before the gap.
const int kLineHeight = 48;
const int kOutline = 2;
const int kPageWidth = 512;
const int kGap = 1; // keeps filtered glyphs from bleeding into each other

struct FontClose
{
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontClose>;

FontPtr Open(const std::string& path, int size, int outline)
{
    FontPtr font(TTF_OpenFont(path.c_str(), size));
    if (!font)
        throw std::runtime_error("cannot open the face " + path + ": " + TTF_GetError());
    TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
    TTF_SetFontOutline(font.get(), outline);
    return font;
}

// One character's record: its cell on the page in pixels, plus how the pen moves. The zero
// defaults matter, because the space never gets a cell and is recognised later by width 0.
struct Glyph
{
    int id;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, xadvance = 0;
};

} // namespace

void WriteBitmapFont(Pack& pack)
{
    const std::string& face = pack.Faces().Path();
    // The largest size whose outlined line fits the 48 px cell.
    int size = 44;
    FontPtr fill, outline;
    // Steps down from 44 until the face height plus 4 px of outline is at most 48, so a height of
    // 44 passes and 45 does not. Size 8 ends the search even if it is still too tall. Each new
    // face assigned to fill closes the one before.
    for (;; --size)
    {
        fill = Open(face, size, 0);
        if (TTF_FontHeight(fill.get()) + 2 * kOutline <= kLineHeight || size <= 8)
            break;
    }
    // Opened at the size the loop settled on, since fill and outline glyphs only line up when both
    // faces share it.
    outline = Open(face, size, kOutline);
    const int ascent = TTF_FontAscent(fill.get());

    // Glyphs are placed first and drawn in a second pass, because the page height is known only
    // after the last one has its row.
    std::vector<Glyph> glyphs;
    int penX = 0, penY = 0;
    for (int id = 32; id < 127; ++id)
    {
        Glyph g;
        g.id = id;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(fill.get(), Uint32(id), &minx, &maxx, &miny, &maxy, &advance) != 0)
            throw std::runtime_error(std::string("the face has no glyph for '") + char(id) + "'");
        g.xadvance = advance + 1;
        if (id != ' ')
        {
            char text[2] = {char(id), '\0'};
            int w = 0, h = 0;
            TTF_SizeUTF8(outline.get(), text, &w, &h);
            // Rows fill left to right. With the pen at 490, a 30 px glyph would end at 520, past
            // 512, so it starts the next row 49 px lower.
            if (penX + w > kPageWidth)
            {
                penX = 0;
                penY += kLineHeight + kGap;
            }
            g.x = penX;
            g.y = penY;
            g.width = w;
            g.height = std::min(h, kLineHeight);
            // A glyph reaching left of the pen widens the shift: minx -3 gives -5, while minx 4
            // gives just the outline's -2.
            g.xoffset = std::min(0, minx) - kOutline;
            penX += w + kGap;
        }
        glyphs.push_back(g);
    }
    int pageHeight = 64;
    // Doubles until the last row fits: penY 98 needs 146 px, so 64 becomes 128, then 256.
    while (pageHeight < penY + kLineHeight)
        pageHeight *= 2;

    Canvas page(kPageWidth, pageHeight);
    for (const Glyph& g : glyphs)
    {
        if (g.width == 0)
            continue;
        char text[2] = {char(g.id), '\0'};
        int w = 0, h = 0;
        TTF_SizeUTF8(outline.get(), text, &w, &h);
        // Anchor 0 and a centre of h / 2 put the text box's top-left corner exactly on the glyph's
        // cell.
        if (!page.Text(outline.get(), text, float(g.x), g.y + h / 2.0f, Rgb(0x1A1A1A), 0.0f))
            throw std::runtime_error(std::string("cannot render '") + text + "': " + TTF_GetError());
        int fw = 0, fh = 0;
        TTF_SizeUTF8(fill.get(), text, &fw, &fh);
        // The white fill goes on after the dark outline, moved in by the outline width on both
        // axes so that the border is even.
        page.Text(fill.get(), text, float(g.x + kOutline), g.y + kOutline + fh / 2.0f, Rgb(0xFFFFFF), 0.0f);
    }
    const std::string dir = "GameCommon/GameFrame/roomSetting/";
    pack.Save(page, dir + "futura-48.png");

    std::ostringstream fnt;
    fnt << "info face=\"futura\" size=48 bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding="
        << kOutline << "," << kOutline << "," << kOutline << "," << kOutline << " spacing=" << kGap << "," << kGap
        << "\n";
    // The outline pushes the baseline down by its own width, hence the addition to the ascent.
    fnt << "common lineHeight=" << kLineHeight << " base=" << ascent + kOutline << " scaleW=" << kPageWidth
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"futura-48.png\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    // The yoffset is 0 for all because each cell was rendered as a full text line, with the
    // baseline already in place.
    for (const Glyph& g : glyphs)
        fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
            << " xoffset=" << g.xoffset << " yoffset=0 xadvance=" << g.xadvance << " page=0 chnl=15\n";
    pack.WriteFile(dir + "futura-48.fnt", fnt.str());
}
