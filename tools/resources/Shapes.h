// Small icons that several screens share.
#pragma once

#include "Canvas.h"

// An arc of a circle as short line pieces; angles in degrees, 0 = right,
// growing clockwise (image y points down).
void Arc(Canvas& c, float cx, float cy, float radius, float from, float to, float width, Color color);
// An "X" of two strokes inside r.
void Cross(Canvas& c, const Rect& r, float width, Color color);
// A speaker facing right, centred at (cx, cy), about 2 * size wide.
void Speaker(Canvas& c, float cx, float cy, float size, Color color);
// A smiling face whose mouth and eyes follow phase (0..1).
void Smiley(Canvas& c, float cx, float cy, float radius, Color face, Color ink, float phase);
