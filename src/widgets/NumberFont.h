// A number drawn from pictures: a strip of the ten digits 0 to 9 side by side, an
// optional decimal point and an optional unit drawn after the number.
//
// Every change of what it shows rebuilds all its glyph sprites (and removes any
// other child).
#pragma once

#include <map>
#include <string>

#include "engine/Engine.h"
#include "win/WinTypes.h"

enum enNumFontDir : int
{
    enNumFontDir_Left = 0,
    enNumFontDir_Center = 1,
    enNumFontDir_Right = 2,
};

// Origin of a digit's frame in the strip, in pixels.
struct tagNumTextureInfo
{
    float x;
    float y;
};

class ZEMSprite;

class ZEMNumFont : public CCNode
{
public:
    virtual ~ZEMNumFont();

    // From a digit strip file; null, with the missing-file message, when it
    // cannot be loaded.
    static ZEMNumFont* create(const std::string& file, enNumFontDir eDir);
    // Null for a null texture.
    static ZEMNumFont* create(CCTexture2D* pTexture, enNumFontDir eDir);

    // Integer display of the absolute value; redraws only when the value changes.
    void setValue(long long llValue);
    long long getValue();
    // Float display with up to four decimals, trailing zeros cut.
    void setFloatValue(float fValue);
    void setDir(enNumFontDir eDir);
    enNumFontDir getDir();
    // Added to every advance; -1 by default, so glyphs overlap by one pixel.
    void setSpace(float fSpace);
    float getSpace();
    // The point and the unit pictures and the unit's visibility take effect at the
    // next redraw, so set them before the value.
    void setDotImage(const std::string& file);
    void setUOMImage(const std::string& file);
    void setUOMVisible(bool bVisible);

    void updateNum();
    void updateFloatNum();

protected:
    ZEMNumFont();
    virtual bool init(CCTexture2D* pTexture, enNumFontDir eDir);
    virtual bool init(const std::string& file, enNumFontDir eDir);

    // Keys 0 to 9 the digits, 11 the point, 12 the unit; null for others.
    ZEMSprite* getNumItem(int key);
    void renderNumbers(float x, float y, int key);

    BOOL m_bFloat;
    long long m_llValue;
    float m_fValue;
    enNumFontDir m_eDir;
    CCTexture2D* m_pTexture;
    std::map<unsigned char, tagNumTextureInfo> m_mapTextureInfo;
    CCTexture2D* m_pDotTexture;
    CCTexture2D* m_pUOMTexture;
    float m_fFrameWidth;
    float m_fFrameHeight;
    float m_fSpace;
    bool m_bUOMVisible;

private:
    // The x where the text starts for a layout width (truncated to a whole number).
    float startX(float fWidth);
};

// Glyph keys of the point and the unit.
const int kZEMNumFontDot = 11;
const int kZEMNumFontUnit = 12;
