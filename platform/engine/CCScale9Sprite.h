// A nine-patch sprite: an image cut by its cap insets so that it can take any content size.
//
// Its corners keep their size, its edges stretch along one axis and its centre along both.
// Children are placed in its content space from the bottom left and do not move when it
// grows. The default anchor is the centre.
#pragma once

#include "engine/CCNode.h"
#include "engine/CCProtocols.h"

class CCTexture2D;

class CCScale9Sprite : public CCNode, public CCRGBAProtocol
{
public:
    // The cap insets are the centre rectangle in the image rectangle's node
    // orientation: its origin is the left cap and the bottom cap, its size the
    // stretchable middle (so the top cap is the rest of the height). A zero
    // rectangle takes the middle third. `rect` is in texture pixels from the
    // image's top left, as sprite rectangles are; a zero `rect` means the whole
    // image. Null when the image cannot be loaded or the rectangle does not lie
    // inside it.
    static CCScale9Sprite* create(const char* file, CCRect rect, CCRect capInsets);
    static CCScale9Sprite* create(const char* file, CCRect rect);
    static CCScale9Sprite* create(CCRect capInsets, const char* file);
    static CCScale9Sprite* create(const char* file);
    static CCScale9Sprite* create();

    CCScale9Sprite();
    ~CCScale9Sprite() override;

    bool init() override;
    virtual bool initWithFile(const char* file, CCRect rect, CCRect capInsets);
    virtual bool initWithTexture(CCTexture2D* texture, CCRect rect, CCRect capInsets);

    // The size of the image rectangle, unstretched.
    CCSize getOriginalSize() const { return m_originalSize; }
    // The centre rectangle (see create); it does not change with the content size.
    CCRect getCapInsets() const { return m_capInsets; }
    void setCapInsets(CCRect capInsets);
    CCSize getPreferredSize() { return getContentSize(); }
    void setPreferredSize(CCSize size) { setContentSize(size); }
    float getInsetLeft() const { return m_capInsets.origin.x; }
    float getInsetBottom() const { return m_capInsets.origin.y; }
    float getInsetRight() const { return m_originalSize.width - m_capInsets.getMaxX(); }
    float getInsetTop() const { return m_originalSize.height - m_capInsets.getMaxY(); }

    void draw() override;

    // --- CCRGBAProtocol
    void setColor(const ccColor3B& color) override { m_tColor = color; }
    const ccColor3B& getColor() override { return m_tColor; }
    const ccColor3B& getDisplayedColor() override { return m_tColor; }
    GLubyte getDisplayedOpacity() override { return m_cOpacity; }
    GLubyte getOpacity() override { return m_cOpacity; }
    void setOpacity(GLubyte opacity) override { m_cOpacity = opacity; }
    void setOpacityModifyRGB(bool bValue) override { m_bOpacityModifyRGB = bValue; }
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

private:
    CCTexture2D* m_pTexture = nullptr; // retained
    CCRect m_rect;                     // pixels of the image used
    CCRect m_capInsets;
    CCSize m_originalSize;
    ccColor3B m_tColor{255, 255, 255};
    GLubyte m_cOpacity = 255;
    bool m_bOpacityModifyRGB = false;
};
