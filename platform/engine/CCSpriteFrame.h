// A rectangle of a texture, in pixels, as shown by a sprite.
#pragma once

#include "engine/CCGeometry.h"
#include "engine/CCObject.h"

class CCTexture2D;

class CCSpriteFrame : public CCObject
{
public:
    // Null for a null texture.
    static CCSpriteFrame* createWithTexture(CCTexture2D* pobTexture, const CCRect& rect);
    static CCSpriteFrame* createWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize);
    CCSpriteFrame() = default;
    ~CCSpriteFrame() override;

    bool initWithTexture(CCTexture2D* pobTexture, const CCRect& rect);
    bool initWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated, const CCPoint& offset,
                         const CCSize& originalSize);

    // The rectangle in pixels (equal to points here); origin at the image's top left.
    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect) { m_obRect = rect; }
    const CCRect& getRectInPixels() const { return m_obRect; }
    bool isRotated() const { return m_bRotated; }
    const CCPoint& getOffset() const { return m_obOffset; }
    const CCSize& getOriginalSize() const { return m_obOriginalSize; }
    CCTexture2D* getTexture() { return m_pobTexture; }
    void setTexture(CCTexture2D* pobTexture); // retained

    CCObject* copyWithZone(CCZone* pZone) override;

private:
    CCTexture2D* m_pobTexture = nullptr;
    CCRect m_obRect;
    bool m_bRotated = false;
    CCPoint m_obOffset;
    CCSize m_obOriginalSize;
};
