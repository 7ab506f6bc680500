// A node that draws filled shapes: polygons with a border, dots and segments. The
// shapes are kept in node space and drawn every frame until cleared.
#pragma once

#include "engine/CCNode.h"

#include <vector>

class CCTexture2D;

class CCDrawNode : public CCNode
{
public:
    static CCDrawNode* create();
    CCDrawNode();
    ~CCDrawNode() override;

    bool init() override;
    void draw() override;

    // A filled circle of `radius` around pos.
    void drawDot(const CCPoint& pos, float radius, const ccColor4F& color);
    // A line of width 2 * radius from `from` to `to`.
    void drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color);
    // A convex polygon (count vertices in order) filled with fillColor, its edges
    // drawn borderWidth wide in borderColor (no border when the width is 0).
    void drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                     const ccColor4F& borderColor);
    void clear();

    // The rectangle that holds every shape, in node space (zero when empty).
    CCRect getShapesBoundingBox() const;

private:
    struct Triangle
    {
        CCPoint a, b, c;
        ccColor4F color;
    };
    struct Quad // parallelogram from origin along u and v
    {
        CCPoint origin, u, v;
        ccColor4F color;
    };
    void addTriangle(const CCPoint& a, const CCPoint& b, const CCPoint& c, const ccColor4F& color);
    void addQuad(const CCPoint& origin, const CCPoint& u, const CCPoint& v, const ccColor4F& color);
    void addLine(const CCPoint& from, const CCPoint& to, float width, const ccColor4F& color);

    std::vector<Triangle> m_triangles;
    std::vector<Quad> m_quads;
    CCRect m_bounds;
    bool m_bHasShapes = false;
};
