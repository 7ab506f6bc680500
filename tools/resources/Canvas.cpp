/*
 * Draws anti-aliased shapes, gradients and text into a 32-bit RGBA surface and saves it as PNG.
 * Each shape gives Shade a signed distance function; Shade turns distance into coverage and passes
 * it pixel by pixel to Blend, which the gradients, Text and Draw also use. Blend reads with At and
 * writes with Set, and these do the clipping, so callers may draw partly off the canvas. Clear,
 * ScaleAlpha and FlipX overwrite pixels without blending. Results depend on call order, as later
 * drawing covers earlier drawing. Colour channels are not premultiplied by alpha.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

Color Rgb(std::uint32_t hex, std::uint8_t alpha)
{
    // Each cast keeps the low 8 bits: for 0x2A6AC0 the shift by 8 leaves 0x2A6A, and the cast
    // gives green 0x6A.
    return Color{std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), alpha};
}

namespace
{

std::uint8_t Channel(float v)
{
    // Rounds and then limits, so -3 becomes 0 and 300 becomes 255 where a bare cast would wrap
    // around.
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Distance to a rounded box (negative inside).
float RoundBox(float px, float py, const Rect& r, float radius)
{
    // A radius above half the shorter side is cut down to it: a 140 x 50 box asked for 40 gets 25,
    // a full half-circle end.
    radius = std::min({radius, r.w / 2, r.h / 2});
    // qx and qy measure how far the point lies beyond the centres of the corner arcs. For a 20 x
    // 10 box of radius 2, the middle gives -8 and -3, so the result is -3 - 2 = -5, the distance
    // to the nearest edge. A point 3 px right of the box gives 5 - 2 = 3.
    float qx = std::fabs(px - r.CenterX()) - r.w / 2 + radius;
    float qy = std::fabs(py - r.CenterY()) - r.h / 2 + radius;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

} // namespace

Color Lighten(Color c, float amount)
{
    // Amount 0 keeps the colour and 1 gives white; a channel of 100 at 0.5 becomes 178. Alpha is
    // unchanged.
    return Color{Channel(c.r + (255 - c.r) * amount), Channel(c.g + (255 - c.g) * amount),
                 Channel(c.b + (255 - c.b) * amount), c.a};
}

Color Darken(Color c, float amount)
{
    return Color{Channel(c.r * (1 - amount)), Channel(c.g * (1 - amount)), Channel(c.b * (1 - amount)), c.a};
}

Color Greyed(Color c)
{
    // Brightness weighted by how strongly the eye sees each channel. After the pull to grey,
    // results lie roughly between 64 for black and 192 for white.
    float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    // Pulled towards a middle grey so that every disabled face looks alike.
    std::uint8_t v = Channel(luma * 0.5f + 128 * 0.5f);
    return Color{v, v, v, c.a};
}

Color WithAlpha(Color c, std::uint8_t alpha)
{
    c.a = alpha;
    return c;
}

void Canvas::SurfaceFree::operator()(SDL_Surface* s) const
{
    SDL_FreeSurface(s);
}

Canvas::Canvas(int width, int height) : m_width(width), m_height(height)
{
    // RGBA32 fixes the byte order in memory as r, g, b, a on any platform, which At, Set and Text
    // rely on when they index bytes.
    m_surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!m_surface)
        throw std::runtime_error(std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
                                 " picture: " + SDL_GetError());
    // Clears by pitch, not width * 4, because rows may carry padding.
    SDL_memset(m_surface->pixels, 0, size_t(m_surface->pitch) * height);
}

Canvas::~Canvas() = default;
// Moving empties the source's surface but leaves its width and height, so a moved-from canvas may
// only be destroyed or assigned to.
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;

Color Canvas::At(int x, int y) const
{
    // Outside the picture reads as fully transparent, so drawing such a pixel changes nothing.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Color{0, 0, 0, 0};
    const std::uint8_t* p = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
    return Color{p[0], p[1], p[2], p[3]};
}

void Canvas::Set(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    std::uint8_t* p = static_cast<std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Canvas::Blend(int x, int y, Color c, float coverage)
{
    // The clamp is needed because Shade passes raw values far above 1 deep inside a shape and
    // below 0 outside it.
    float sa = c.a / 255.0f * Clamp01(coverage);
    // Leaving at zero alpha also keeps oa above zero for the division below.
    if (sa <= 0 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    Color d = At(x, y);
    float da = d.a / 255.0f;
    float oa = sa + da * (1 - sa);
    // Dividing by oa turns the weighted sum back into a plain colour. White at half coverage over
    // opaque black gives 128 with alpha 255; over a transparent pixel it stays 255 with alpha 128.
    auto mix = [&](std::uint8_t s, std::uint8_t t) { return Channel((s * sa + t * da * (1 - sa)) / oa); };
    Set(x, y, Color{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), Channel(oa * 255)});
}

// Fills wherever distance is negative. The bounds must enclose the whole shape, as nothing beyond
// them plus a small margin is visited.
template <class Distance>
void Canvas::Shade(const Rect& bounds, Distance distance, Color c)
{
    int x0 = std::max(0, int(std::floor(bounds.x)) - 1);
    int y0 = std::max(0, int(std::floor(bounds.y)) - 1);
    int x1 = std::min(m_width, int(std::ceil(bounds.x + bounds.w)) + 1);
    int y1 = std::min(m_height, int(std::ceil(bounds.y + bounds.h)) + 1);
    // Distance is sampled at the pixel's centre, and coverage falls from 1 to 0 across one pixel.
    // For a left edge at x = 2, pixel 2 has distance -0.5 and is full, pixel 1 has 0.5 and is
    // empty; an edge at 1.5 leaves pixel 1 half covered.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Blend(x, y, c, 0.5f - distance(x + 0.5f, y + 0.5f));
}

void Canvas::Clear(Color c)
{
    // Replaces alpha too, so a transparent colour erases the picture.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            Set(x, y, c);
}

void Canvas::FillRect(const Rect& r, Color c)
{
    Shade(
        r, [&](float px, float py) { return RoundBox(px, py, r, 0); }, c);
}

void Canvas::FillRoundRect(const Rect& r, float radius, Color c)
{
    Shade(
        r, [&](float px, float py) { return RoundBox(px, py, r, radius); }, c);
}

void Canvas::StrokeRoundRect(const Rect& r, float radius, float width, Color c)
{
    // Turns the solid shape into a band from the edge to width inside it. At width 2, distance -1
    // becomes -1 (mid-stroke), 0 and -2 become 0 (its borders), and -5 becomes 3, outside the
    // stroke.
    Shade(
        r, [&](float px, float py) { return std::fabs(RoundBox(px, py, r, radius) + width / 2) - width / 2; }, c);
}

void Canvas::FillCircle(float cx, float cy, float radius, Color c)
{
    Rect box{cx - radius, cy - radius, 2 * radius, 2 * radius};
    Shade(
        box, [&](float px, float py) { return Length(px - cx, py - cy) - radius; }, c);
}

void Canvas::StrokeCircle(float cx, float cy, float radius, float width, Color c)
{
    Rect box{cx - radius, cy - radius, 2 * radius, 2 * radius};
    // The radius is the outer edge: 17 with a width of 2 covers 15 to 17.
    Shade(
        box, [&](float px, float py) { return std::fabs(Length(px - cx, py - cy) - radius + width / 2) - width / 2; },
        c);
}

void Canvas::Line(Point a, Point b, float width, Color c)
{
    Rect box{std::min(a.x, b.x) - width, std::min(a.y, b.y) - width, std::fabs(a.x - b.x) + 2 * width,
             std::fabs(a.y - b.y) + 2 * width};
    float ex = b.x - a.x, ey = b.y - a.y;
    // The lower limit avoids dividing by zero when both ends coincide; the line is then a round
    // dot.
    float len2 = std::max(ex * ex + ey * ey, 1e-6f);
    Shade(
        box,
        [&](float px, float py)
        {
            // Clamping t to the segment gives round ends. From (0, 0) to (10, 0), the point (14,
            // 3) has t 1.4, cut to 1, and so lies 5 from the end.
            float t = Clamp01(((px - a.x) * ex + (py - a.y) * ey) / len2);
            return Length(px - a.x - ex * t, py - a.y - ey * t) - width / 2;
        },
        c);
}

void Canvas::FillPolygon(const std::vector<Point>& v, Color c)
{
    if (v.size() < 3)
        return;
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (const Point& p : v)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    Shade(
        Rect{minX, minY, maxX - minX, maxY - minY},
        [&](float px, float py)
        {
            // Holds the smallest squared distance so far; the root is taken once at the end.
            float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
            float sign = 1;
            // j trails i and starts at the last vertex, so the closing edge is included and
            // callers need not repeat the first point.
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
            {
                float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
                float wx = px - v[i].x, wy = py - v[i].y;
                float t = Clamp01((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-6f));
                float bx = wx - ex * t, by = wy - ey * t;
                d = std::min(d, bx * bx + by * by);
                // Flips the sign for each edge crossed by a ray going right from the point; an odd
                // count means inside, whatever the winding. Pairing >= with < makes a vertex
                // shared by two edges count once.
                bool c1 = py >= v[i].y, c2 = py<v[j].y, c3 = ex * wy> ey * wx;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
                    sign = -sign;
            }
            return sign * std::sqrt(d);
        },
        c);
}

void Canvas::GradientV(const Rect& r, Color top, Color bottom)
{
    for (int y = std::max(0, int(r.y)); y < std::min(m_height, int(r.y + r.h)); ++y)
    {
        // Dividing by h - 1 gives the last row exactly the bottom colour: 5 rows use 0, 0.25, 0.5,
        // 0.75 and 1. A single row takes the top colour.
        float t = r.h > 1 ? (y - r.y) / (r.h - 1) : 0;
        Color c{Channel(top.r + (bottom.r - top.r) * t), Channel(top.g + (bottom.g - top.g) * t),
                Channel(top.b + (bottom.b - top.b) * t), Channel(top.a + (bottom.a - top.a) * t)};
        for (int x = std::max(0, int(r.x)); x < std::min(m_width, int(r.x + r.w)); ++x)
            Blend(x, y, c);
    }
}

void Canvas::GradientH(const Rect& r, Color left, Color right)
{
    // Columns are the outer loop here so that each colour is computed once. Edges are cut to whole
    // pixels, without anti-aliasing.
    for (int x = std::max(0, int(r.x)); x < std::min(m_width, int(r.x + r.w)); ++x)
    {
        float t = r.w > 1 ? (x - r.x) / (r.w - 1) : 0;
        Color c{Channel(left.r + (right.r - left.r) * t), Channel(left.g + (right.g - left.g) * t),
                Channel(left.b + (right.b - left.b) * t), Channel(left.a + (right.a - left.a) * t)};
        for (int y = std::max(0, int(r.y)); y < std::min(m_height, int(r.y + r.h)); ++y)
            Blend(x, y, c);
    }
}

bool Canvas::Text(TTF_Font* font, const char* utf8, float cx, float cy, Color c, float anchorX)
{
    // Empty or null text counts as success with nothing drawn; a null font is a failure.
    if (font == nullptr || utf8 == nullptr || *utf8 == '\0')
        return font != nullptr;
    // Rendered in white; the colour is applied here so that its alpha blends too.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr)
        return false;
    // After conversion, byte 3 of each pixel is the alpha, whatever format the renderer returned.
    // The original surface is freed before the result is checked, so neither path leaks it.
    std::unique_ptr<SDL_Surface, SurfaceFree> text(SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(rendered);
    if (!text)
        return false;
    // For a 40 px wide text at cx 100, anchor 0.5 starts at 80 and anchor 0 at 100.
    int left = int(std::lround(cx - text->w * anchorX));
    int top = int(std::lround(cy - text->h / 2.0f));
    for (int y = 0; y < text->h; ++y)
    {
        const std::uint8_t* row = static_cast<const std::uint8_t*>(text->pixels) + y * text->pitch;
        for (int x = 0; x < text->w; ++x)
            Blend(left + x, top + y, c, row[x * 4 + 3] / 255.0f);
    }
    return true;
}

void Canvas::ScaleAlpha(const Rect& r, float factor)
{
    for (int y = std::max(0, int(r.y)); y < std::min(m_height, int(r.y + r.h)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(m_width, int(r.x + r.w)); ++x)
        {
            // Repeated calls on overlapping regions compound: alpha 200 at factor 0.5 becomes 100,
            // then 50.
            Color c = At(x, y);
            c.a = Channel(c.a * factor);
            Set(x, y, c);
        }
}

void Canvas::FlipX()
{
    // Swaps mirrored pairs up to the middle; going the full width would swap them back. An odd
    // width leaves its centre column alone.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width / 2; ++x)
        {
            Color left = At(x, y);
            Set(x, y, At(m_width - 1 - x, y));
            Set(m_width - 1 - x, y, left);
        }
}

void Canvas::Draw(const Canvas& src, int x, int y)
{
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx)
            Blend(x + sx, y + sy, src.At(sx, sy));
}

bool Canvas::SavePng(const std::string& path, std::string& error) const
{
    // On failure the reason goes into error; on success error is left untouched.
    if (IMG_SavePNG(m_surface.get(), path.c_str()) != 0)
    {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}
