// A textured rectangle. Content size is the texture rectangle's size; the default
// anchor is the centre. Node space has its origin at the bottom left of the content.
#pragma once

#include "engine/CCNode.h"
#include "engine/CCProtocols.h"

class CCSpriteFrame;
class CCTexture2D;

class CCSprite : public CCNode, public CCRGBAProtocol, public CCTextureProtocol
{
public:
    static CCSprite* create();
    static CCSprite* create(const char* pszFileName);
    static CCSprite* create(const char* pszFileName, const CCRect& rect);
    static CCSprite* createWithTexture(CCTexture2D* pTexture);
    static CCSprite* createWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* pSpriteFrame);

    CCSprite();
    ~CCSprite() override;

    // An empty sprite: no texture, size zero.
    bool init() override;
    // Each answers false when the texture, frame or file is missing or the rectangle
    // does not lie inside the texture (negative sizes included).
    virtual bool initWithTexture(CCTexture2D* pTexture);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    // The load flag is passed to CCTextureCache::addImage unchanged.
    virtual bool initWithFile(const char* pszFilename, bool flag = false);
    virtual bool initWithFile(const char* pszFilename, const CCRect& rect, bool flag = false);

    // --- CCTextureProtocol
    CCTexture2D* getTexture() override { return m_pobTexture; }
    void setTexture(CCTexture2D* texture) override; // retained
    // The rectangle of the texture shown, in pixels from the image's top left; also
    // sets the content size.
    virtual void setTextureRect(const CCRect& rect);
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    const CCRect& getTextureRect() { return m_obRect; }

    // --- frames
    virtual void setDisplayFrame(CCSpriteFrame* pNewFrame);
    virtual bool isFrameDisplayed(CCSpriteFrame* pFrame);
    // A new autoreleased frame of what the sprite shows now.
    virtual CCSpriteFrame* displayFrame();

    // --- flipping (plain operations)
    void setFlipX(bool bFlipX);
    bool isFlipX() { return m_bFlipX; }
    void setFlipY(bool bFlipY);
    bool isFlipY() { return m_bFlipY; }

    // --- CCNode overrides
    void setPosition(const CCPoint& pos) override;
    void setPosition(float x, float y) override;
    void setScale(float fScale) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    void setVisible(bool bVisible) override;
    void draw() override;

    // --- CCRGBAProtocol
    void setColor(const ccColor3B& color3) override;
    const ccColor3B& getColor() override { return m_sColor; }
    const ccColor3B& getDisplayedColor() override { return m_sColor; }
    GLubyte getDisplayedOpacity() override { return m_nOpacity; }
    GLubyte getOpacity() override { return m_nOpacity; }
    void setOpacity(GLubyte opacity) override;
    void setOpacityModifyRGB(bool bValue) override { m_bOpacityModifyRGB = bValue; }
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

protected:
    CCTexture2D* m_pobTexture = nullptr;
    CCRect m_obRect;
    bool m_bRectRotated = false;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    ccColor3B m_sColor{255, 255, 255};
    GLubyte m_nOpacity = 255;
    bool m_bOpacityModifyRGB = false;
};
