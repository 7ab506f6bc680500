/*
 * Holds a texture, a rectangle within it and the colour, opacity and flip settings, and turns them
 * into one quad command when drawn. The inits that take a texture, frame or file end in the
 * three-argument initWithTexture, which checks the rectangle before storing it. setTextureRect
 * sets the content size along with the rectangle, so changing the frame also resizes the node. The
 * setters just record state, which draw reads on its next call.
 */
#include "engine/CCSprite.h"

#include "engine/CCRenderer.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"

#include <cstdio>

namespace
{
// Runs the given init method on a new sprite and returns it autoreleased, or deletes it and
// returns null if init fails. Callers spell out the argument types to pick one of the overloaded
// init methods. They also pass the load flag themselves, because default arguments do not work
// through a member pointer.
template <class... Args>
CCSprite* makeSprite(bool (CCSprite::*init)(Args...), Args... args)
{
    CCSprite* s = new CCSprite();
    if ((s->*init)(args...))
    {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}
} // namespace

CCSprite* CCSprite::create()
{
    CCSprite* s = new CCSprite();
    if (s->init())
    {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

CCSprite* CCSprite::create(const char* pszFileName)
{
    return makeSprite<const char*, bool>(&CCSprite::initWithFile, pszFileName, false);
}

CCSprite* CCSprite::create(const char* pszFileName, const CCRect& rect)
{
    return makeSprite<const char*, const CCRect&, bool>(&CCSprite::initWithFile, pszFileName, rect, false);
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture)
{
    return makeSprite<CCTexture2D*>(&CCSprite::initWithTexture, pTexture);
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    return makeSprite<CCTexture2D*, const CCRect&>(&CCSprite::initWithTexture, pTexture, rect);
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    return makeSprite<CCSpriteFrame*>(&CCSprite::initWithSpriteFrame, pSpriteFrame);
}

CCSprite::CCSprite()
{
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCSprite::~CCSprite()
{
    CCSafeRelease(m_pobTexture);
}

bool CCSprite::init()
{
    setTexture(nullptr);
    m_obRect = CCRectZero;
    setContentSize(CCSizeZero);
    return true;
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture)
{
    // Tested here as well because the next line reads the size from the texture.
    if (!pTexture)
        return false;
    return initWithTexture(pTexture, CCRect(0, 0, float(pTexture->getPixelsWide()), float(pTexture->getPixelsHigh())));
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    return initWithTexture(pTexture, rect, false);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated)
{
    if (!pTexture)
        return false;
    const float w = float(pTexture->getPixelsWide()), h = float(pTexture->getPixelsHigh());
    // The rectangle may touch the texture's edge but not cross it. In a 64x64 texture, (32, 0, 32,
    // 64) has its right edge at 64 and passes, while (40, 0, 32, 64) reaches 72 and is refused.
    // Refusal comes before setTexture, so the sprite keeps its earlier state.
    if (rect.size.width < 0 || rect.size.height < 0 || rect.origin.x < 0 || rect.origin.y < 0 || rect.getMaxX() > w ||
        rect.getMaxY() > h)
    {
        std::fprintf(stderr, "engine: sprite rectangle (%g, %g, %g, %g) lies outside the %gx%g texture\n",
                     rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, w, h);
        return false;
    }
    setTexture(pTexture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    if (!pSpriteFrame)
        return false;
    return initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect(), pSpriteFrame->isRotated());
}

bool CCSprite::initWithFile(const char* pszFilename, bool flag)
{
    // A null name skips the cache and fails the init just as a null texture does.
    CCTexture2D* t = pszFilename ? CCTextureCache::sharedTextureCache()->addImage(pszFilename, flag) : nullptr;
    return t && initWithTexture(t);
}

bool CCSprite::initWithFile(const char* pszFilename, const CCRect& rect, bool flag)
{
    CCTexture2D* t = pszFilename ? CCTextureCache::sharedTextureCache()->addImage(pszFilename, flag) : nullptr;
    return t && initWithTexture(t, rect);
}

void CCSprite::setTexture(CCTexture2D* texture)
{
    CCAssignRetained(m_pobTexture, texture);
}

void CCSprite::setTextureRect(const CCRect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize)
{
    m_bRectRotated = rotated;
    m_obRect = rect;
    setContentSize(untrimmedSize);
}

void CCSprite::setDisplayFrame(CCSpriteFrame* pNewFrame)
{
    if (!pNewFrame)
        return;
    if (pNewFrame->getTexture() != m_pobTexture)
        setTexture(pNewFrame->getTexture());
    // The content size becomes the frame's original size, which can differ from the size of its
    // rectangle.
    setTextureRect(pNewFrame->getRect(), pNewFrame->isRotated(), pNewFrame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* pFrame)
{
    // Rotation, offset and original size take no part, so frames that differ just in those count
    // as the same.
    return pFrame && pFrame->getTexture() == m_pobTexture && pFrame->getRect().equals(m_obRect);
}

CCSpriteFrame* CCSprite::displayFrame()
{
    if (!m_pobTexture)
        return nullptr;
    // The content size goes in as the original size, so giving this frame back to setDisplayFrame
    // restores the same rectangle, rotation flag and size.
    return CCSpriteFrame::createWithTexture(m_pobTexture, m_obRect, m_bRectRotated, CCPointZero, m_obContentSize);
}

void CCSprite::setFlipX(bool bFlipX)
{
    m_bFlipX = bFlipX;
}
void CCSprite::setFlipY(bool bFlipY)
{
    m_bFlipY = bFlipY;
}

void CCSprite::setPosition(const CCPoint& pos)
{
    CCNode::setPosition(pos);
}
void CCSprite::setPosition(float x, float y)
{
    CCNode::setPosition(x, y);
}
void CCSprite::setScale(float fScale)
{
    CCNode::setScale(fScale);
}
void CCSprite::setAnchorPoint(const CCPoint& anchor)
{
    CCNode::setAnchorPoint(anchor);
}
void CCSprite::setVisible(bool bVisible)
{
    CCNode::setVisible(bVisible);
}

void CCSprite::setColor(const ccColor3B& color3)
{
    m_sColor = color3;
}
void CCSprite::setOpacity(GLubyte opacity)
{
    m_nOpacity = opacity;
}

void CCSprite::draw()
{
    CCRenderer* r = CCRenderer::current();
    if (!r || !m_pobTexture || m_obContentSize.width <= 0 || m_obContentSize.height <= 0)
        return;
    CCQuadCommand q;
    q.texture = m_pobTexture;
    q.textureRect = m_obRect;
    q.size = m_obContentSize;
    q.transform = m_sDrawTransform;
    // The sprite's opacity is scaled by the inherited draw opacity and truncated: 200 at 0.5 gives
    // 100.
    const GLubyte alpha = static_cast<GLubyte>(m_nOpacity * m_fDrawOpacity);
    ccColor3B c = m_sColor;
    // Scales a copy of the colour by alpha, so getColor still answers the colour that was set. At
    // alpha 100 a channel of 128 becomes 128 * 100 / 255 = 50. The product is an int, so it does
    // not wrap before the division.
    if (m_bOpacityModifyRGB)
    {
        c.r = static_cast<GLubyte>(c.r * alpha / 255);
        c.g = static_cast<GLubyte>(c.g * alpha / 255);
        c.b = static_cast<GLubyte>(c.b * alpha / 255);
    }
    q.color = ccc4(c.r, c.g, c.b, alpha);
    q.flipX = m_bFlipX;
    q.flipY = m_bFlipY;
    r->drawQuad(q);
}
