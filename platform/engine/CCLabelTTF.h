// A label of TrueType text: a sprite whose texture is the text drawn in white,
// tinted by the sprite's colour.
//
// Text is UTF-8. Font names are looked up through fontconfig; a name the system
// lacks falls back to a face that draws Chinese, so a label never refuses a font
// name. The default anchor is the centre. Its pixels are
// kept once, by the renderer, after the first draw.
#pragma once

#include "engine/CCSprite.h"

#include <string>

class CCLabelTTF : public CCSprite
{
public:
    static CCLabelTTF* create();
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    CCLabelTTF();
    ~CCLabelTTF() override;

    bool init() override;
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment);
    // False only for a null text. Dimensions: width 0 means one line per paragraph
    // (no wrapping), else lines wrap within the width; height 0 means as high as
    // the lines, else the text is aligned (and cut) within that height.
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    // Draws the text again when the renderer let go of the only copy of its pixels.
    void draw() override;

    // The text is drawn again at once, so the content size is current on return.
    virtual void setString(const char* label);
    virtual const char* getString();

    CCTextAlignment getHorizontalAlignment() { return m_hAlignment; }
    void setHorizontalAlignment(CCTextAlignment alignment);
    CCVerticalTextAlignment getVerticalAlignment() { return m_vAlignment; }
    void setVerticalAlignment(CCVerticalTextAlignment verticalAlignment);
    const CCSize& getDimensions() { return m_tDimensions; }
    void setDimensions(const CCSize& dim);
    float getFontSize() { return m_fFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() { return m_pFontName.c_str(); }
    void setFontName(const char* fontName);

protected:
    // Draws the text into a new texture and shows it; an empty text leaves the
    // label with no texture and the size of its dimensions.
    void updateTexture();

    CCSize m_tDimensions;
    CCTextAlignment m_hAlignment = kCCTextAlignmentCenter;
    CCVerticalTextAlignment m_vAlignment = kCCVerticalTextAlignmentTop;
    std::string m_pFontName;
    float m_fFontSize = 0;
    std::string m_string;
    bool m_bInitialised = false;
};
