/*
 * Collects filled shapes in node space and turns them into renderer quads on each draw. The public
 * shape calls bring the colour to 0..1, break the shape into stored parallelograms and triangles,
 * and widen one shared bounding box. Drawing then maps each stored piece through the node's
 * current transform and opacity, so moving or fading the node needs no new shapes. Pieces pile up
 * until clear, so a caller that redraws a changing shape has to clear first.
 */
#include "engine/CCDrawNode.h"

#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"

#include <algorithm>
#include <cmath>

namespace
{

// The renderer draws textured parallelograms; a triangle is the lower-left half of
// a square mask stretched over the triangle's two edges.
constexpr int kMaskSize = 64;

CCTexture2D* TriangleMask()
{
    // Built on first use, because making a texture has no point until a triangle is drawn, and
    // then shared by all draw nodes.
    static CCTexture2D* mask = []
    {
        std::vector<unsigned char> rgba(kMaskSize * kMaskSize * 4, 255);
        for (int v = 0; v < kMaskSize; ++v) // row from the top
            for (int u = 0; u < kMaskSize; ++u)
            {
                // Node space y = kMaskSize - v; inside when u + y <= size.
                float coverage = std::clamp(float(v) - float(u) + 0.5f, 0.0f, 1.0f);
                // The half step softens the diagonal edge: in row 10, column 9 clamps to 1 (alpha
                // 255), column 10 gives 0.5 (alpha 127) and column 11 gives 0. Red, green and blue
                // stay 255 throughout.
                rgba[(v * kMaskSize + u) * 4 + 3] = static_cast<unsigned char>(coverage * 255);
            }
        auto* texture = new CCTexture2D();
        texture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, kMaskSize, kMaskSize,
                              CCSize(kMaskSize, kMaskSize));
        return texture; // kept for the process
    }();
    return mask;
}

ccColor4B ToBytes(const ccColor4F& c, float opacity)
{
    // Clamping comes before the cast, so a component outside 0..1 cannot wrap round: 1.2 gives
    // 255, and 0.5 gives 127.5, rounded to 128.
    auto byte = [](float f) { return static_cast<GLubyte>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    return ccColor4B{byte(c.r), byte(c.g), byte(c.b), byte(c.a * opacity)};
}

// Colours may come as 0..1 or, as some callers write them, 0..255.
ccColor4F Normalised(const ccColor4F& c)
{
    // One component above 1 makes the whole colour count as 0..255: (255, 51, 0, 255) becomes (1,
    // 0.2, 0, 1).
    if (c.r > 1 || c.g > 1 || c.b > 1 || c.a > 1)
        return ccColor4F{c.r / 255, c.g / 255, c.b / 255, c.a / 255};
    return c;
}

} // namespace

CCDrawNode* CCDrawNode::create()
{
    CCDrawNode* node = new CCDrawNode();
    if (node->init())
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

CCDrawNode::CCDrawNode() = default;
CCDrawNode::~CCDrawNode() = default;

bool CCDrawNode::init()
{
    return CCNode::init();
}

void CCDrawNode::addTriangle(const CCPoint& a, const CCPoint& b, const CCPoint& c, const ccColor4F& color)
{
    m_triangles.push_back({a, b, c, color});
}

void CCDrawNode::addQuad(const CCPoint& origin, const CCPoint& u, const CCPoint& v, const ccColor4F& color)
{
    m_quads.push_back({origin, u, v, color});
}

void CCDrawNode::addLine(const CCPoint& from, const CCPoint& to, float width, const ccColor4F& color)
{
    CCPoint d = to - from;
    float len = d.getLength();
    // A zero length would divide by zero in the normal below.
    if (len <= 0 || width <= 0)
        return;
    // n is half the width, at right angles to the line. From (0, 0) to (10, 0) with width 4, n is
    // (0, 2), so the quad starts at (0, -2) and spans (10, 0) and (0, 4).
    CCPoint n(-d.y / len * width / 2, d.x / len * width / 2);
    addQuad(from - n, d, n * 2, color);
}

void CCDrawNode::drawDot(const CCPoint& pos, float radius, const ccColor4F& color)
{
    // The circle becomes a 24-sided polygon, one corner every 15 degrees, which drawPolygon fills
    // as 22 triangles.
    const int segments = 24;
    std::vector<CCPoint> verts;
    for (int i = 0; i < segments; ++i)
    {
        float a = float(i) / segments * 2 * float(M_PI);
        verts.emplace_back(pos.x + radius * std::cos(a), pos.y + radius * std::sin(a));
    }
    drawPolygon(verts.data(), static_cast<unsigned>(verts.size()), color, 0, color);
}

void CCDrawNode::drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color)
{
    ccColor4F c = Normalised(color);
    addLine(from, to, radius * 2, c);
    CCRect r(std::min(from.x, to.x) - radius, std::min(from.y, to.y) - radius, std::fabs(to.x - from.x) + 2 * radius,
             std::fabs(to.y - from.y) + 2 * radius);
    // The first shape sets the bounds outright; joining it with the empty rectangle would pull (0,
    // 0) into the result.
    if (!m_bHasShapes)
    {
        m_bounds = r;
    }
    else
    {
        float minX = std::min(m_bounds.getMinX(), r.getMinX()), minY = std::min(m_bounds.getMinY(), r.getMinY());
        float maxX = std::max(m_bounds.getMaxX(), r.getMaxX()), maxY = std::max(m_bounds.getMaxY(), r.getMaxY());
        m_bounds = CCRect(minX, minY, maxX - minX, maxY - minY);
    }
    m_bHasShapes = true;
}

void CCDrawNode::drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                             const ccColor4F& borderColor)
{
    if (!verts || count < 3)
        return;
    ccColor4F fill = Normalised(fillColor);
    ccColor4F border = Normalised(borderColor);
    const CCPoint* v = verts;
    // A parallelogram (rectangles included) is one quad; others a triangle fan.
    if (count == 4 && std::fabs(v[0].x + v[2].x - v[1].x - v[3].x) < 1e-3f &&
        std::fabs(v[0].y + v[2].y - v[1].y - v[3].y) < 1e-3f)
    {
        // The test above holds when both diagonals share a midpoint: (0, 0), (4, 0), (5, 2), (1,
        // 2) passes since 0 + 5 = 4 + 1 and 0 + 2 = 0 + 2.
        addQuad(v[0], v[1] - v[0], v[3] - v[0], fill);
    }
    else
    {
        // All triangles share v[0], which covers the outline exactly only if it is convex. Five
        // vertices give three triangles.
        for (unsigned i = 1; i + 1 < count; ++i)
            addTriangle(v[0], v[i], v[i + 1], fill);
    }
    if (borderWidth > 0)
        for (unsigned i = 0; i < count; ++i)
            addLine(v[i], v[(i + 1) % count], borderWidth, border);

    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (unsigned i = 1; i < count; ++i)
    {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    if (m_bHasShapes)
    {
        minX = std::min(minX, m_bounds.getMinX());
        minY = std::min(minY, m_bounds.getMinY());
        maxX = std::max(maxX, m_bounds.getMaxX());
        maxY = std::max(maxY, m_bounds.getMaxY());
    }
    m_bounds = CCRect(minX, minY, maxX - minX, maxY - minY);
    m_bHasShapes = true;
}

void CCDrawNode::clear()
{
    m_triangles.clear();
    m_quads.clear();
    m_bounds = CCRect();
    m_bHasShapes = false;
}

CCRect CCDrawNode::getShapesBoundingBox() const
{
    return m_bounds;
}

void CCDrawNode::draw()
{
    CCRenderer* renderer = CCRenderer::current();
    if (!renderer)
        return;
    const CCAffineTransform& world = getDrawTransform();
    float opacity = getDrawOpacity();
    for (const Quad& q : m_quads)
    {
        CCQuadCommand cmd;
        cmd.size = CCSize(1, 1);
        // Maps the unit square onto the parallelogram: (0, 0) lands on origin, (1, 0) on origin +
        // u and (0, 1) on origin + v.
        CCAffineTransform local = CCAffineTransformMake(q.u.x, q.u.y, q.v.x, q.v.y, q.origin.x, q.origin.y);
        cmd.transform = CCAffineTransformConcat(local, world);
        cmd.color = ToBytes(q.color, opacity);
        renderer->drawQuad(cmd);
    }
    CCTexture2D* mask = m_triangles.empty() ? nullptr : TriangleMask();
    for (const Triangle& t : m_triangles)
    {
        CCQuadCommand cmd;
        cmd.texture = mask;
        cmd.textureRect = CCRect(0, 0, kMaskSize, kMaskSize);
        cmd.size = CCSize(1, 1);
        // The mask's opaque half has its corners at (0, 0), (1, 0) and (0, 1) of the unit square,
        // which this transform takes to a, b and c.
        CCPoint u = t.b - t.a, v = t.c - t.a;
        CCAffineTransform local = CCAffineTransformMake(u.x, u.y, v.x, v.y, t.a.x, t.a.y);
        cmd.transform = CCAffineTransformConcat(local, world);
        cmd.color = ToBytes(t.color, opacity);
        renderer->drawQuad(cmd);
    }
}
