/*
 * Turns UTF-8 text into white RGBA pixels whose alpha channel carries the glyphs. RenderText gets
 * a face from OpenFont, cuts the text with WrapText (a loop over BreakLine), sizes the bitmap from
 * the measured lines, then copies each drawn line in. Open faces and font file bytes live in
 * function-local static maps that OpenFace fills on demand. These maps have no lock, so calls must
 * not overlap across threads. Measuring and drawing must use the same Font, or breaks and
 * alignment will not match the pixels.
 */
#include "engine/backend/TextRasterizer.h"

#include "engine/backend/FontResolver.h"
#include "engine/backend/LabelTextCheck.h"
#include "win/FileSystem.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

namespace textbackend
{

// Pairs the SDL_ttf handle with the face it came from, so OpenFont can tell whether the fallback
// is already in use. It has no destructor that closes the handle; FontCloser does that.
class Font
{
public:
    Font(TTF_Font* ttf, FontFace face) : m_ttf(ttf), m_face(std::move(face)) {}
    TTF_Font* ttf() const { return m_ttf; }
    const FontFace& face() const { return m_face; }

private:
    TTF_Font* m_ttf;
    FontFace m_face;
};

namespace
{

// One file may hold several faces, and each pixel size is a separate SDL_ttf handle, so all three
// parts make up the key.
struct FontKey
{
    std::string path;
    int index;
    int pixels;
    bool operator<(const FontKey& o) const
    {
        return std::tie(path, index, pixels) < std::tie(o.path, o.index, o.pixels);
    }
};

struct FontCloser
{
    void operator()(Font* f) const
    {
        // SDL_ttf handles may be closed only while the library is initialised; otherwise just the
        // wrapper is freed.
        if (TTF_WasInit())
            TTF_CloseFont(f->ttf());
        delete f;
    }
};

std::map<FontKey, std::unique_ptr<Font, FontCloser>>& FontCache()
{
    static std::map<FontKey, std::unique_ptr<Font, FontCloser>> cache;
    return cache;
}

bool EnsureTtf()
{
    // The static runs TTF_Init once, and a failure is remembered too: every later OpenFace then
    // returns null without another attempt.
    static bool ok = []
    {
        if (TTF_Init() != 0)
        {
            std::fprintf(stderr, "engine: TTF_Init failed: %s\n", TTF_GetError());
            return false;
        }
        return true;
    }();
    return ok;
}

// Whole font files, kept for the process (the open faces read from them).
const std::vector<char>* FontFileData(const std::string& path)
{
    static std::map<std::string, std::vector<char>> files;
    auto it = files.find(path);
    if (it != files.end())
        return &it->second;
    // One block read: a character-by-character copy of a 5 MB face costs
    // about half a second in unoptimised builds. The largest face collections
    // are tens of megabytes.
    std::string text;
    if (win::ReadRegularFile(path, 512u * 1024 * 1024, text) != win::FileRead::Ok || text.empty())
        return nullptr;
    // Map nodes do not move when entries are added, so this pointer and the bytes behind it stay
    // valid for faces already open.
    return &files.emplace(path, std::vector<char>(text.begin(), text.end())).first->second;
}

// Returns a pointer the cache keeps owning, so callers must not delete it. A failed open is not
// stored, and the next request tries again.
const Font* OpenFace(const FontFace& face, int pixels)
{
    if (face.empty() || !EnsureTtf())
        return nullptr;
    FontKey key{face.path, face.index, pixels};
    auto& cache = FontCache();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();
    // Faces are read from memory: reading glyphs from the file costs a seek and a
    // read each, which dominated laying out long texts.
    const std::vector<char>* data = FontFileData(face.path);
    // SDL_RWFromConstMem does not copy the bytes. The 1 passed to TTF_OpenFontIndexRW hands the
    // stream to SDL_ttf, which closes it even when opening fails.
    SDL_RWops* rw = data ? SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())) : nullptr;
    TTF_Font* ttf = rw ? TTF_OpenFontIndexRW(rw, 1, pixels, face.index) : nullptr;
    if (!ttf)
    {
        std::fprintf(stderr, "engine: cannot open font %s: %s\n", face.path.c_str(), TTF_GetError());
        return nullptr;
    }
    Font* font = new Font(ttf, face);
    cache.emplace(key, std::unique_ptr<Font, FontCloser>(font));
    return font;
}

// Decodes one UTF-8 character at s[i]; advances i. Broken bytes count as one
// character each so that no input can stall the loops below.
Uint32 NextCodepoint(const std::string& s, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra == 0)
    {
        ++i;
        return c;
    }
    // The last continuation byte sits at i + extra and must lie inside the string; a sequence cut
    // off by the end counts as broken.
    if (extra < 0 || i + extra >= s.size())
    {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For E4 B8 AD, extra is 2 and the mask 0x0F gives 4;
    // the loop then makes 0x138 and finally 0x4E2D.
    Uint32 cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
    {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
        {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded on its
            // own next.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Characters after or before which a line may break without a space.
bool IsIdeographic(Uint32 cp)
{
    // The first range spans kana and CJK punctuation as well as ideographs. Hangul syllables lie
    // outside all of them and break only at spaces.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x3000 && cp <= 0x303F);
}

bool ProvidesAll(const Font* font, const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        Uint32 cp = NextCodepoint(text, i);
        // Spaces, control characters and broken bytes need no glyph, so they never force the
        // fallback face.
        if (cp <= 0x20 || cp == 0xFFFD)
            continue;
        if (!TTF_GlyphIsProvided32(font->ttf(), cp))
            return false;
    }
    return true;
}

} // namespace

const Font* OpenFont(const std::string& name, float size, const std::string& text)
{
    CheckLabelText(text);
    // SDL_ttf takes whole pixels: 12.5 becomes 13, and 0.4 rounds to 0 and is raised to 1.
    int pixels = std::max(1, static_cast<int>(std::lround(size)));
    const Font* font = OpenFace(ResolveFont(name), pixels);
    if (font && !text.empty() && !ProvidesAll(font, text))
    {
        const FontFace& fallback = CjkFallbackFace();
        if (fallback.path != font->face().path || fallback.index != font->face().index)
        {
            // If the fallback cannot be opened, the named face stays, with some glyphs missing.
            if (const Font* cjk = OpenFace(fallback, pixels))
                font = cjk;
        }
    }
    if (!font)
        font = OpenFace(CjkFallbackFace(), pixels);
    return font;
}

int LineHeight(const Font* font)
{
    return font ? TTF_FontLineSkip(font->ttf()) : 0;
}

int TextWidth(const Font* font, const std::string& utf8)
{
    if (!font || utf8.empty())
        return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font->ttf(), utf8.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

// `from` must not exceed text.size(), or substr throws. A result of 0 has two meanings, told apart
// by `next`: unchanged means nothing fitted, moved on means an empty line or one of spaces only.
size_t BreakLine(const Font* font, const std::string& text, size_t from, float maxWidth, bool lineEmpty, size_t* next)
{
    size_t end = text.find('\n', from);
    bool hardBreak = end != std::string::npos;
    if (!hardBreak)
        end = text.size();
    std::string para = text.substr(from, end - from);
    if (maxWidth <= 0 || !font || TextWidth(font, para) <= maxWidth)
    {
        if (next)
            *next = hardBreak ? end + 1 : end;
        return para.size();
    }

    std::vector<std::pair<size_t, Uint32>> chars; // byte offset and code point
    for (size_t i = 0; i < para.size();)
    {
        size_t at = i;
        chars.emplace_back(at, NextCodepoint(para, i));
    }
    int extent = 0, count = 0;
    TTF_MeasureUTF8(font->ttf(), para.c_str(), static_cast<int>(maxWidth), &extent, &count);
    // `count` stays 0 if measuring fails, and the clamp keeps the index within the characters
    // decoded here.
    size_t fit = std::min(static_cast<size_t>(std::max(count, 0)), chars.size());
    auto offsetOf = [&](size_t k) { return k < chars.size() ? chars[k].first : para.size(); };

    // A break may come before character k when it or the one before it is a
    // space, or either of them is ideographic.
    size_t lineLen = 0;
    // Walks back from the widest fit to the nearest allowed break. For "hello world" with 8
    // characters fitting, k = 6 follows the space, so lineLen is 6; trimming below returns 5 and
    // `next` is 6.
    for (size_t k = fit; k >= 1; --k)
    {
        if (k >= chars.size())
            continue;
        Uint32 prev = chars[k - 1].second, cur = chars[k].second;
        if (prev == ' ' || cur == ' ' || IsIdeographic(prev) || IsIdeographic(cur))
        {
            lineLen = offsetOf(k);
            break;
        }
    }
    if (lineLen == 0)
    {
        if (!lineEmpty)
        {
            if (next)
                *next = from;
            return 0; // nothing fits here: the word starts the next line
        }
        // Takes at least one character even when none fits, so a very narrow box still makes
        // progress.
        lineLen = offsetOf(std::max<size_t>(fit, 1)); // a word wider than the line is cut
    }
    size_t resume = from + lineLen;
    while (resume < end && text[resume] == ' ')
        ++resume;
    // When the skipped spaces reach the '\n', it is consumed too; otherwise the next call would
    // report an extra empty line.
    if (resume == end && hardBreak)
        ++resume;
    while (lineLen > 0 && para[lineLen - 1] == ' ')
        --lineLen;
    if (next)
        *next = resume;
    return lineLen;
}

std::vector<std::string> WrapText(const Font* font, const std::string& text, float maxWidth)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t next = pos;
        // lineEmpty is true because each line starts fresh, so BreakLine cuts a long word instead
        // of asking for a new line.
        size_t len = BreakLine(font, text, pos, maxWidth, true, &next);
        lines.push_back(text.substr(pos, len));
        if (next <= pos)
            next = pos + std::max<size_t>(len, 1);
        pos = next;
    }
    // The loop ends right after a final '\n', so the empty line behind it is added here: "a\n"
    // gives two lines.
    if (!text.empty() && text.back() == '\n')
        lines.emplace_back();
    return lines;
}

Bitmap RenderText(const std::string& text, const std::string& fontName, float size, float boxWidth, float boxHeight,
                  HAlign hAlign, VAlign vAlign)
{
    Bitmap bmp;
    const Font* font = OpenFont(fontName, size, text);
    std::vector<std::string> lines = text.empty() ? std::vector<std::string>() : WrapText(font, text, boxWidth);
    int lineSkip = LineHeight(font);
    int textWidth = 0;
    std::vector<int> widths;
    for (const std::string& line : lines)
    {
        widths.push_back(TextWidth(font, line));
        textWidth = std::max(textWidth, widths.back());
    }
    int textHeight = static_cast<int>(lines.size()) * lineSkip;
    bmp.width = boxWidth > 0 ? static_cast<int>(std::ceil(boxWidth)) : textWidth;
    bmp.height = boxHeight > 0 ? static_cast<int>(std::ceil(boxHeight)) : textHeight;
    if (bmp.width <= 0 || bmp.height <= 0)
    {
        bmp.width = std::max(bmp.width, 0);
        bmp.height = std::max(bmp.height, 0);
        return bmp;
    }
    bmp.rgba.assign(static_cast<size_t>(bmp.width) * bmp.height * 4, 0);
    // Colour is white even where alpha is 0, so tinting or smoothing at glyph edges mixes in no
    // black.
    for (size_t p = 0; p < bmp.rgba.size(); p += 4)
        bmp.rgba[p] = bmp.rgba[p + 1] = bmp.rgba[p + 2] = 255;
    if (!font)
        return bmp;

    // `top` goes negative when the text is taller than the box: three lines of 20 centred in 40
    // give -10, and 10 pixels are cut at each end.
    int top = 0;
    if (vAlign == VAlign::Center)
        top = (bmp.height - textHeight) / 2;
    else if (vAlign == VAlign::Bottom)
        top = bmp.height - textHeight;

    const SDL_Color white{255, 255, 255, 255};
    for (size_t n = 0; n < lines.size(); ++n)
    {
        int y0 = top + static_cast<int>(n) * lineSkip;
        if (lines[n].empty() || y0 >= bmp.height || y0 + lineSkip <= 0)
            continue;
        SDL_Surface* raw = TTF_RenderUTF8_Blended(font->ttf(), lines[n].c_str(), white);
        if (!raw)
            continue;
        // Fixes the pixel layout so that alpha is the top byte of each Uint32, as the shift below
        // expects.
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
            SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
        SDL_FreeSurface(raw);
        if (!surface)
            continue;
        int x0 = 0;
        if (hAlign == HAlign::Center)
            x0 = (bmp.width - widths[n]) / 2;
        else if (hAlign == HAlign::Right)
            x0 = bmp.width - widths[n];
        SDL_LockSurface(surface.get());
        for (int y = 0; y < surface->h; ++y)
        {
            int ty = y0 + y;
            if (ty < 0 || ty >= bmp.height)
                continue;
            // The pitch counts bytes and may include padding, so the row is found through a byte
            // pointer.
            const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                                static_cast<size_t>(y) * surface->pitch);
            for (int x = 0; x < surface->w; ++x)
            {
                int tx = x0 + x;
                if (tx < 0 || tx >= bmp.width)
                    continue;
                unsigned char a = static_cast<unsigned char>(row[x] >> 24);
                unsigned char& dst = bmp.rgba[(static_cast<size_t>(ty) * bmp.width + tx) * 4 + 3];
                // Keeps the stronger coverage, so transparent pixels of one line cannot erase
                // glyphs of another where their surfaces overlap.
                dst = std::max(dst, a);
            }
        }
        SDL_UnlockSurface(surface.get());
    }
    return bmp;
}

} // namespace textbackend
