// Value types of the engine: points, sizes, rectangles, colours, alignments and the
// 2D affine transform that maps node space to its parent's space.
#pragma once

#include <cstdint>

#include "win/ExecCharset.h"

// Matches the type OpenGL headers declare under this name, so including one of them as well
// repeats the typedef without conflict.
typedef unsigned char GLubyte;

// Serves both as a position and as a vector: subtracting two positions gives the offset between
// them, which getLength then measures.
class CCPoint
{
public:
    float x;
    float y;

    CCPoint() : x(0), y(0) {}
    CCPoint(float fx, float fy) : x(fx), y(fy) {}

    CCPoint operator+(const CCPoint& o) const { return CCPoint(x + o.x, y + o.y); }
    CCPoint operator-(const CCPoint& o) const { return CCPoint(x - o.x, y - o.y); }
    CCPoint operator-() const { return CCPoint(-x, -y); }
    CCPoint operator*(float a) const { return CCPoint(x * a, y * a); }
    // There is no check for zero; the caller has to rule it out, or the result holds infinities or
    // NaN.
    CCPoint operator/(float a) const { return CCPoint(x / a, y / a); }
    CCPoint& operator+=(const CCPoint& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    CCPoint& operator-=(const CCPoint& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact float comparison. Use fuzzyEquals for values that went through a transform or other
    // rounding.
    bool operator==(const CCPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CCPoint& o) const { return !(*this == o); }

    void setPoint(float fx, float fy)
    {
        x = fx;
        y = fy;
    }
    bool equals(const CCPoint& o) const { return *this == o; }
    bool fuzzyEquals(const CCPoint& o, float variance) const;
    float getLength() const;
    float getDistance(const CCPoint& o) const { return (*this - o).getLength(); }
};

// Plain width and height with no lower limit: negative values are stored as given, and code that
// needs a real area must check for itself.
class CCSize
{
public:
    float width;
    float height;

    CCSize() : width(0), height(0) {}
    CCSize(float w, float h) : width(w), height(h) {}

    CCSize operator*(float a) const { return CCSize(width * a, height * a); }
    CCSize operator/(float a) const { return CCSize(width / a, height / a); }
    bool operator==(const CCSize& o) const { return width == o.width && height == o.height; }
    bool operator!=(const CCSize& o) const { return !(*this == o); }
    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }
    bool equals(const CCSize& o) const { return *this == o; }
};

// Stored as a corner plus a size, with the max edges computed on demand. The tests below assume a
// size that is not negative.
class CCRect
{
public:
    CCPoint origin;
    CCSize size;

    // The members' own constructors make this a zero rectangle at (0, 0).
    CCRect() {}
    CCRect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    void setRect(float x, float y, float w, float h)
    {
        origin.setPoint(x, y);
        size.setSize(w, h);
    }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    // Changing origin moves this edge too, since the size stays fixed. To move one edge alone,
    // both origin and size have to change.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    bool equals(const CCRect& o) const { return origin == o.origin && size == o.size; }
    // Edges count as inside: a point on the border of two touching rectangles is in both.
    bool containsPoint(const CCPoint& p) const
    {
        // A zero-sized rectangle still contains its own origin. With a negative width no x can
        // satisfy both limits, so nothing is inside.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const CCRect& o) const
    {
        // Looks for a gap on either axis and negates the answer. The comparisons are strict, so
        // touching counts, in line with containsPoint: spans 0..10 and 10..20 intersect because 10
        // < 10 is false.
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
};

// Defined once in the .cpp file, so the whole program shares these objects.
extern const CCPoint CCPointZero;
extern const CCSize CCSizeZero;
extern const CCRect CCRectZero;

inline CCPoint CCPointMake(float x, float y)
{
    return CCPoint(x, y);
}
inline CCSize CCSizeMake(float w, float h)
{
    return CCSize(w, h);
}
inline CCRect CCRectMake(float x, float y, float w, float h)
{
    return CCRect(x, y, w, h);
}

// The colour structs have no constructors: a local declared without braces holds undefined values,
// and brace initialisation depends on the order of the members.
struct ccColor3B
{
    GLubyte r;
    GLubyte g;
    GLubyte b;
};
struct ccColor4B
{
    GLubyte r;
    GLubyte g;
    GLubyte b;
    GLubyte a;
};
// Components are meant as 0..1 but nothing here enforces it; CCDrawNode also accepts 0..255 and
// scales it down.
struct ccColor4F
{
    float r;
    float g;
    float b;
    float a;
};
inline ccColor3B ccc3(GLubyte r, GLubyte g, GLubyte b)
{
    return ccColor3B{r, g, b};
}
inline ccColor4B ccc4(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    return ccColor4B{r, g, b, a};
}
inline ccColor4F ccc4f(float r, float g, float b, float a)
{
    return ccColor4F{r, g, b, a};
}
// Bytes compare exactly, so no tolerance is needed here, unlike with the float types.
inline bool ccc3BEqual(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
extern const ccColor3B ccWHITE;
extern const ccColor3B ccBLACK;

enum CCTextAlignment
{
    kCCTextAlignmentLeft = 0,
    kCCTextAlignmentCenter = 1,
    kCCTextAlignmentRight = 2,
};
enum CCVerticalTextAlignment
{
    kCCVerticalTextAlignmentTop = 0,
    kCCVerticalTextAlignmentCenter = 1,
    kCCVerticalTextAlignmentBottom = 2,
};
// How the design resolution is laid over the frame. Only exact fit is implemented:
// the design size is stretched to the frame independently in x and y.
enum ResolutionPolicy
{
    kResolutionExactFit = 0,
    kResolutionNoBorder = 1,
    kResolutionShowAll = 2,
    kResolutionFixedHeight = 3,
    kResolutionFixedWidth = 4,
    // The view's starting state, meaning that no design size has been set. While it lasts, the
    // design size follows the frame size.
    kResolutionUnKnown = 5,
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct CCAffineTransform
{
    // (a, b) is where the x axis unit vector lands and (c, d) where the y axis one does. A scale
    // of 2 with a move by (10, 5) is {2, 0, 0, 2, 10, 5} and takes (3, 4) to (16, 13).
    float a, b, c, d;
    float tx, ty;
};
extern const CCAffineTransform CCAffineTransformIdentity;
// Arguments follow the member order, with both parts of the x axis before the y axis: a quarter
// turn counter-clockwise is (0, 1, -1, 0, 0, 0).
inline CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return CCAffineTransform{a, b, c, d, tx, ty};
}
CCPoint CCPointApplyAffineTransform(const CCPoint& p, const CCAffineTransform& t);
CCSize CCSizeApplyAffineTransform(const CCSize& s, const CCAffineTransform& t);
// The bounding box of the transformed rectangle.
CCRect CCRectApplyAffineTransform(const CCRect& r, const CCAffineTransform& t);
// These three return the result and leave t unchanged, so a call whose result is dropped has no
// effect. The new step acts on a point before t does.
CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty);
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float radians);
// First t1, then t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
// Takes parent-space points back to node space. A transform with no area has no true inverse and
// yields one that sends each point to the same far-off spot.
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
