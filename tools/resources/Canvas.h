// An RGBA picture that the pack's images are drawn on: anti-aliased shapes
// from signed distances, text from a TrueType face, saved as PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

struct Color
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// 0xRRGGBB with an alpha.
Color Rgb(std::uint32_t hex, std::uint8_t alpha = 255);
Color Lighten(Color c, float amount); // towards white
Color Darken(Color c, float amount);  // towards black
Color Greyed(Color c);                // desaturated and flattened
Color WithAlpha(Color c, std::uint8_t alpha);

struct Point
{
    float x = 0, y = 0;
};

// Pixel rectangle, origin at the top-left as in the image file.
struct Rect
{
    float x = 0, y = 0, w = 0, h = 0;
    Rect Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    Rect Moved(float dx, float dy) const { return {x + dx, y + dy, w, h}; }
    float CenterX() const { return x + w / 2; }
    float CenterY() const { return y + h / 2; }
};

class Canvas
{
public:
    Canvas(int width, int height); // fully transparent
    ~Canvas();
    Canvas(Canvas&&) noexcept;
    Canvas& operator=(Canvas&&) noexcept;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Color At(int x, int y) const;
    void Set(int x, int y, Color c);
    // Source-over of c at one pixel, c's alpha scaled by coverage.
    void Blend(int x, int y, Color c, float coverage = 1.0f);

    void Clear(Color c);
    void FillRect(const Rect& r, Color c);
    void FillRoundRect(const Rect& r, float radius, Color c);
    // A stroke of the given width that lies inside the shape's edge.
    void StrokeRoundRect(const Rect& r, float radius, float width, Color c);
    void FillCircle(float cx, float cy, float radius, Color c);
    void StrokeCircle(float cx, float cy, float radius, float width, Color c);
    void Line(Point a, Point b, float width, Color c);
    void FillPolygon(const std::vector<Point>& points, Color c);
    void GradientV(const Rect& r, Color top, Color bottom);
    void GradientH(const Rect& r, Color left, Color right);

    // UTF-8 text whose box is centred on (cx, cy); anchorX 0 puts the box's
    // left edge at cx instead. False when the face cannot render it.
    bool Text(TTF_Font* font, const char* utf8, float cx, float cy, Color c, float anchorX = 0.5f);
    // Multiplies the alpha of a region (for disabled looks).
    void ScaleAlpha(const Rect& r, float factor);
    void FlipX();
    // Copies another picture in at (x, y), source-over.
    void Draw(const Canvas& src, int x, int y);

    bool SavePng(const std::string& path, std::string& error) const;

private:
    template <class Distance>
    void Shade(const Rect& bounds, Distance distance, Color c);

    struct SurfaceFree
    {
        void operator()(SDL_Surface* s) const;
    };
    std::unique_ptr<SDL_Surface, SurfaceFree> m_surface;
    int m_width = 0;
    int m_height = 0;
};
