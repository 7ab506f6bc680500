/*
 * Implements the arithmetic behind the value types, chiefly the 2D affine transforms. Translate,
 * scale and rotate put the new step before the existing transform, while concat takes its two
 * operands in the order they apply. The functions return new values and share no state.
 */
#include "engine/CCGeometry.h"

#include <algorithm>
#include <cmath>

const CCPoint CCPointZero(0, 0);
const CCSize CCSizeZero(0, 0);
const CCRect CCRectZero(0, 0, 0, 0);
const ccColor3B ccWHITE{255, 255, 255};
const ccColor3B ccBLACK{0, 0, 0};
const CCAffineTransform CCAffineTransformIdentity{1, 0, 0, 1, 0, 0};

bool CCPoint::fuzzyEquals(const CCPoint& o, float variance) const
{
    // Each axis is compared on its own, limit included: with variance 1, (0, 0) and (1, 1) match
    // although they are about 1.41 apart.
    return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
}

float CCPoint::getLength() const
{
    return std::sqrt(x * x + y * y);
}

CCPoint CCPointApplyAffineTransform(const CCPoint& p, const CCAffineTransform& t)
{
    return CCPoint(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

CCSize CCSizeApplyAffineTransform(const CCSize& s, const CCAffineTransform& t)
{
    // A size has no position, so tx and ty are left out. Components can turn negative: 10 x 4
    // turned by 90 degrees gives (-4, 10).
    return CCSize(t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height);
}

CCRect CCRectApplyAffineTransform(const CCRect& r, const CCAffineTransform& t)
{
    // All four corners are needed because rotation can make any of them the extreme one. A 10 x 4
    // rectangle at the origin turned by 90 degrees gives origin (-4, 0) and size 4 x 10.
    const CCPoint corners[4] = {
        CCPointApplyAffineTransform(CCPoint(r.getMinX(), r.getMinY()), t),
        CCPointApplyAffineTransform(CCPoint(r.getMaxX(), r.getMinY()), t),
        CCPointApplyAffineTransform(CCPoint(r.getMinX(), r.getMaxY()), t),
        CCPointApplyAffineTransform(CCPoint(r.getMaxX(), r.getMaxY()), t),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const CCPoint& c : corners)
    {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return CCRect(minX, minY, maxX - minX, maxY - minY);
}

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty)
{
    // The offset is measured in t's own space: under a scale of 2, moving by 3 adds 6 to tx.
    return CCAffineTransform{t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy)
{
    return CCAffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float radians)
{
    const float s = std::sin(radians), c = std::cos(radians);
    // With y pointing up, a positive angle turns counter-clockwise. The translation stays, as the
    // turn is about t's own origin.
    return CCAffineTransform{t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    // t2 after t1: p -> t2(t1(p)).
    return CCAffineTransform{t2.a * t1.a + t2.c * t1.b,           t2.b * t1.a + t2.d * t1.b,
                             t2.a * t1.c + t2.c * t1.d,           t2.b * t1.c + t2.d * t1.d,
                             t2.a * t1.tx + t2.c * t1.ty + t2.tx, t2.b * t1.tx + t2.d * t1.ty + t2.ty};
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t)
{
    const float det = t.a * t.d - t.b * t.c;
    // Degenerate (a scale of 0): the node covers no area, so no point lies in it. Every
    // point goes far outside any node-space rectangle (still a valid int when
    // truncated), so hit tests through such a node find nothing.
    if (det == 0)
        return CCAffineTransform{0, 0, 0, 0, -1.0e9f, -1.0e9f};
    // For a scale of 2 with tx = 10, det is 4 and the inverse has scale 0.5 and tx = -5, so 16
    // goes back to 3.
    const float k = 1.0f / det;
    return CCAffineTransform{
        k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx), k * (t.b * t.tx - t.a * t.ty)};
}

bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    // Exact comparison: equal transforms reached by different arithmetic may differ in the last
    // bits and count as unequal.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}
