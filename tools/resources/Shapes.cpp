/*
 * Small composite drawings built from the canvas's lines, circles and polygons. They keep no
 * state, and Smiley draws its mouth with Arc. Angles are in degrees and y grows downwards, so 0
 * points right and 90 points down.
 */
#include "Shapes.h"

#include <cmath>

namespace
{
const float kPi = 3.14159265f;
}

void Arc(Canvas& c, float cx, float cy, float radius, float from, float to, float width, Color color)
{
    // Twelve straight chords stand in for the curve; from -45 to 45 each one covers 7.5 degrees.
    const int pieces = 12;
    for (int i = 0; i < pieces; ++i)
    {
        float a0 = (from + (to - from) * i / pieces) * kPi / 180;
        float a1 = (from + (to - from) * (i + 1) / pieces) * kPi / 180;
        c.Line(Point{cx + radius * std::cos(a0), cy + radius * std::sin(a0)},
               Point{cx + radius * std::cos(a1), cy + radius * std::sin(a1)}, width, color);
    }
}

void Cross(Canvas& c, const Rect& r, float width, Color color)
{
    c.Line(Point{r.x, r.y}, Point{r.x + r.w, r.y + r.h}, width, color);
    c.Line(Point{r.x + r.w, r.y}, Point{r.x, r.y + r.h}, width, color);
}

void Speaker(Canvas& c, float cx, float cy, float size, Color color)
{
    // The shape lies left of cx, ending at cx - 0.05 * size, which leaves room for sound waves
    // centred on cx. The box overlaps the cone slightly, so no gap shows.
    float left = cx - size;
    c.FillRect(Rect{left, cy - size * 0.3f, size * 0.45f, size * 0.6f}, color);
    c.FillPolygon({{left + size * 0.4f, cy - size * 0.3f},
                   {left + size * 0.95f, cy - size * 0.75f},
                   {left + size * 0.95f, cy + size * 0.75f},
                   {left + size * 0.4f, cy + size * 0.3f}},
                  color);
}

void Smiley(Canvas& c, float cx, float cy, float radius, Color face, Color ink, float phase)
{
    c.FillCircle(cx, cy, radius, face);
    c.StrokeCircle(cx, cy, radius, std::max(1.0f, radius / 12), ink);
    float eye = radius * 0.14f;
    // Eyes blink at the middle of the cycle.
    float eyeHeight = std::fabs(phase - 0.5f) < 0.13f ? eye * 0.3f : eye;
    c.FillRoundRect(Rect{cx - radius * 0.4f - eye, cy - radius * 0.3f - eyeHeight, 2 * eye, 2 * eyeHeight}, eye, ink);
    c.FillRoundRect(Rect{cx + radius * 0.4f - eye, cy - radius * 0.3f - eyeHeight, 2 * eye, 2 * eyeHeight}, eye, ink);
    // The mouth opens and closes with the phase.
    float open = 0.3f + 0.7f * std::fabs(std::sin(phase * kPi * 2));
    // open runs from 0.3 to 1, so sweep runs from 55 to 90 degrees: at phase 0.25 the mouth is a
    // half circle from 0 to 180.
    float sweep = 40 + 50 * open;
    Arc(c, cx, cy + radius * 0.05f, radius * 0.55f, 90 - sweep, 90 + sweep, std::max(1.5f, radius / 9), ink);
}
