/*
 * Stores a texture reference with a rectangle, rotation flag, offset and original size, for
 * sprites to read when they change what they show. The short overloads fill in no rotation, a zero
 * offset and the rectangle's own size. The rectangle is stored as given; CCSprite::initWithTexture
 * tests it against the texture.
 */
#include "engine/CCSpriteFrame.h"

#include "engine/CCTexture2D.h"

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* pobTexture, const CCRect& rect)
{
    return createWithTexture(pobTexture, rect, false, CCPointZero, rect.size);
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                                                const CCPoint& offset, const CCSize& originalSize)
{
    CCSpriteFrame* f = new CCSpriteFrame();
    if (f->initWithTexture(pobTexture, rect, rotated, offset, originalSize))
    {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

CCSpriteFrame::~CCSpriteFrame()
{
    CCSafeRelease(m_pobTexture);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* pobTexture, const CCRect& rect)
{
    return initWithTexture(pobTexture, rect, false, CCPointZero, rect.size);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated, const CCPoint& offset,
                                    const CCSize& originalSize)
{
    if (!pobTexture)
        return false;
    setTexture(pobTexture);
    m_obRect = rect;
    m_bRotated = rotated;
    m_obOffset = offset;
    m_obOriginalSize = originalSize;
    return true;
}

void CCSpriteFrame::setTexture(CCTexture2D* pobTexture)
{
    CCAssignRetained(m_pobTexture, pobTexture);
}

// The copy is not autoreleased, so the caller owns it. Both frames share one texture, each with
// its own reference.
CCObject* CCSpriteFrame::copyWithZone(CCZone* pZone)
{
    (void)pZone;
    CCSpriteFrame* copy = new CCSpriteFrame();
    copy->initWithTexture(m_pobTexture, m_obRect, m_bRotated, m_obOffset, m_obOriginalSize);
    return copy;
}
