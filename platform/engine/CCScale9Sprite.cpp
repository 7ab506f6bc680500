/*
 * Draws one rectangle of a texture as up to nine quads, so that the content can grow while the
 * corners keep their size. Creation from a file goes through initWithFile to initWithTexture,
 * which checks the rectangle, retains the texture, records the unstretched size and only then cuts
 * the caps. draw() works out the pieces afresh from the caps, content size and colour at each
 * call, so the colour setters only store their values. A sprite without a texture draws nothing.
 */
#include "engine/CCScale9Sprite.h"

#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect, CCRect capInsets)
{
    CCScale9Sprite* sprite = new CCScale9Sprite();
    if (sprite->initWithFile(file, rect, capInsets))
    {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect)
{
    return create(file, rect, CCRectZero);
}

CCScale9Sprite* CCScale9Sprite::create(CCRect capInsets, const char* file)
{
    return create(file, CCRectZero, capInsets);
}

CCScale9Sprite* CCScale9Sprite::create(const char* file)
{
    return create(file, CCRectZero, CCRectZero);
}

CCScale9Sprite* CCScale9Sprite::create()
{
    CCScale9Sprite* sprite = new CCScale9Sprite();
    if (sprite->init())
    {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

CCScale9Sprite::CCScale9Sprite() = default;

CCScale9Sprite::~CCScale9Sprite()
{
    CCSafeRelease(m_pTexture);
}

bool CCScale9Sprite::init()
{
    if (!CCNode::init())
        return false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    return true;
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect, CCRect capInsets)
{
    if (!file || !*file)
        return false;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    return texture && initWithTexture(texture, rect, capInsets);
}

bool CCScale9Sprite::initWithTexture(CCTexture2D* texture, CCRect rect, CCRect capInsets)
{
    if (!texture || !init())
        return false;
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    // Only an all-zero rectangle stands for the whole image; one that merely has no width or no
    // height is rejected below.
    if (rect.equals(CCRectZero))
        rect = CCRect(0, 0, tw, th);
    if (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0 ||
        rect.getMaxX() > tw || rect.getMaxY() > th)
    {
        std::fprintf(stderr, "engine: nine-patch rectangle (%g, %g, %g, %g) lies outside the %gx%g texture\n",
                     rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, tw, th);
        return false;
    }
    CCAssignRetained(m_pTexture, texture);
    m_rect = rect;
    // Must be set before setCapInsets(), which divides and clamps against it.
    m_originalSize = rect.size;
    setCapInsets(capInsets);
    setContentSize(m_originalSize);
    return true;
}

void CCScale9Sprite::setCapInsets(CCRect capInsets)
{
    float w = m_originalSize.width, h = m_originalSize.height;
    // On a 90 x 60 image the zero rectangle becomes (30, 20, 30, 20).
    if (capInsets.equals(CCRectZero))
        capInsets = CCRect(w / 3, h / 3, w / 3, h / 3);
    // Keep the centre inside the image so that no piece has a negative size.
    float x = std::clamp(capInsets.origin.x, 0.0f, w), y = std::clamp(capInsets.origin.y, 0.0f, h);
    // The clamped origin limits the size: with w = 30, an origin of 20 and a middle of 20 give cw
    // = 10 and leave a right cap of 0.
    float cw = std::clamp(capInsets.size.width, 0.0f, w - x), ch = std::clamp(capInsets.size.height, 0.0f, h - y);
    m_capInsets = CCRect(x, y, cw, ch);
}

void CCScale9Sprite::draw()
{
    CCRenderer* renderer = CCRenderer::current();
    if (!renderer || !m_pTexture)
        return;
    const CCSize& size = getContentSize();
    // Source columns and rows (pixels; rows from the image's top) and where they go
    // (node space; rows from the top of the content). When the content is smaller
    // than the caps, the caps shrink in proportion and the centre vanishes.
    float srcW[3] = {m_capInsets.origin.x, m_capInsets.size.width, getInsetRight()};
    // Insets count from the bottom but texture rows from the top, so the top inset comes first.
    float srcH[3] = {getInsetTop(), m_capInsets.size.height, getInsetBottom()};
    auto fit = [](const float src[3], float total, float out[3])
    {
        float caps = src[0] + src[2];
        if (total >= caps)
        {
            out[0] = src[0];
            out[2] = src[2];
            out[1] = total - caps;
        }
        else
        {
            // Caps of 10 and 30 in a total of 20 give k = 0.5, so they are drawn 5 and 15 wide.
            float k = caps > 0 ? total / caps : 0;
            out[0] = src[0] * k;
            out[2] = src[2] * k;
            out[1] = 0;
        }
    };
    float dstW[3], dstH[3];
    // A negative content size counts as zero, which leaves no piece to draw.
    fit(srcW, std::max(0.0f, size.width), dstW);
    fit(srcH, std::max(0.0f, size.height), dstH);

    float opacity = getDrawOpacity() * m_cOpacity / 255.0f;
    // With getDrawOpacity() at 1 and m_cOpacity at 128, the alpha is 128, and a red of 200 becomes
    // 100 when the colour is multiplied below.
    ccColor4B color{m_tColor.r, m_tColor.g, m_tColor.b, static_cast<GLubyte>(std::lround(opacity * 255))};
    if (m_bOpacityModifyRGB)
    {
        color.r = static_cast<GLubyte>(color.r * opacity);
        color.g = static_cast<GLubyte>(color.g * opacity);
        color.b = static_cast<GLubyte>(color.b * opacity);
    }
    const CCAffineTransform& world = getDrawTransform();
    float sy = m_rect.origin.y;
    float dy = size.height; // top of the current row in node space
    for (int row = 0; row < 3; ++row)
    {
        float sx = m_rect.origin.x;
        float dx = 0;
        // Lowered before drawing because a quad is placed by its bottom edge: a height of 100 with
        // rows of 10, 80 and 10 gives dy = 90, 10 and 0.
        dy -= dstH[row];
        for (int col = 0; col < 3; ++col)
        {
            // An empty piece gets no quad, but sx, dx and sy still move past it, so its neighbours
            // stay in place.
            if (srcW[col] > 0 && srcH[row] > 0 && dstW[col] > 0 && dstH[row] > 0)
            {
                CCQuadCommand cmd;
                cmd.texture = m_pTexture;
                cmd.textureRect = CCRect(sx, sy, srcW[col], srcH[row]);
                cmd.size = CCSize(dstW[col], dstH[row]);
                // The offset inside the content is applied first and the node's transform second,
                // so the nine pieces scale and rotate as one.
                cmd.transform = CCAffineTransformConcat(CCAffineTransformMake(1, 0, 0, 1, dx, dy), world);
                cmd.color = color;
                renderer->drawQuad(cmd);
            }
            sx += srcW[col];
            dx += dstW[col];
        }
        sy += srcH[row];
    }
}
