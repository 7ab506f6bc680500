/*
 * Creates labels whose scale is shifted by the window's larger scale factor.
 */
#include "widgets/Font.h"

#include "widgets/Director.h"

ZEMFont::ZEMFont() {}

ZEMFont::~ZEMFont() {}

void ZEMFont::setScale(float fScale)
{
    // The factor is added, not multiplied: at 1.25, scale 1 shows at 1.25 and scale 2 at 2.25.
    CCLabelTTF::setScale(fScale + ZEMDirector::getInstance()->getFactorScaleMax() - 1.0f);
}

ZEMFont* ZEMFont::create(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                         CCTextAlignment hAlignment)
{
    ZEMFont* pFont = new ZEMFont();
    if (pFont->initWithString(text, fontName, fontSize, dimensions, hAlignment))
    {
        // Applies the factor to a new label; it is read only here, so a later change needs another
        // setScale.
        pFont->setScale(1.0f);
        pFont->autorelease();
        return pFont;
    }
    delete pFont;
    return nullptr;
}

bool ZEMFont::initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                             CCTextAlignment hAlignment)
{
    return CCLabelTTF::initWithString(text, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}
