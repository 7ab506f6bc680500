/*
 * Shows a number as a row of sprites cut from a strip of ten digit frames. A value setter records
 * the mode and the value, and a rebuild then formats the absolute value as text, removes the old
 * children and places one sprite per character from left to right. Changes of direction or spacing
 * rebuild through the mode that was set last. The strip has to be given through init before any
 * rebuild, since the frame sizes and origins come from it.
 */
#include "widgets/NumberFont.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "widgets/Director.h"
#include "widgets/Sprite.h"

ZEMNumFont::ZEMNumFont()
    : m_bFloat(FALSE),
      m_llValue(0),
      m_fValue(0.0f),
      m_eDir(enNumFontDir_Left),
      m_pTexture(nullptr),
      m_pDotTexture(nullptr),
      m_pUOMTexture(nullptr),
      m_fFrameWidth(0.0f),
      m_fFrameHeight(0.0f),
      m_fSpace(-1.0f),
      m_bUOMVisible(true)
{
}

ZEMNumFont::~ZEMNumFont() {}

ZEMNumFont* ZEMNumFont::create(const std::string& file, enNumFontDir eDir)
{
    ZEMNumFont* pFont = new ZEMNumFont();
    if (pFont->init(file, eDir))
    {
        pFont->autorelease();
        return pFont;
    }
    delete pFont;
    return nullptr;
}

ZEMNumFont* ZEMNumFont::create(CCTexture2D* pTexture, enNumFontDir eDir)
{
    ZEMNumFont* pFont = new ZEMNumFont();
    if (pFont->init(pTexture, eDir))
    {
        pFont->autorelease();
        return pFont;
    }
    delete pFont;
    return nullptr;
}

bool ZEMNumFont::init(const std::string& file, enNumFontDir eDir)
{
    CCTexture2D* pTexture = ZEMDirector::getInstance()->addImageToCache(file, false);
    if (pTexture == nullptr)
    {
        ZEMShowMissingFile(file);
        return false;
    }
    return init(pTexture, eDir);
}

bool ZEMNumFont::init(CCTexture2D* pTexture, enNumFontDir eDir)
{
    if (pTexture == nullptr || !CCNode::init())
        return false;
    m_pTexture = pTexture;
    // One tenth of the strip per digit: a strip 200 pixels wide gives frames of 20, and digit 7
    // starts at x 140.
    m_fFrameWidth = pTexture->getPixelsWide() / 10.0f;
    m_fFrameHeight = static_cast<float>(pTexture->getPixelsHigh());
    m_fSpace = -1.0f;
    m_eDir = eDir;
    m_mapTextureInfo.clear();
    for (unsigned char k = 0; k <= 9; ++k)
        m_mapTextureInfo[k] = tagNumTextureInfo{k * m_fFrameWidth, 0.0f};
    m_bFloat = FALSE;
    // The stored value must differ from 0 here, or setValue(0) would return at its equality check
    // and the new node would stay empty.
    m_llValue = -1;
    setValue(0);
    return true;
}

void ZEMNumFont::setValue(long long llValue)
{
    m_bFloat = FALSE;
    if (llValue == m_llValue)
        return;
    m_llValue = llValue;
    updateNum();
}

long long ZEMNumFont::getValue()
{
    return m_llValue;
}

void ZEMNumFont::setFloatValue(float fValue)
{
    m_bFloat = TRUE;
    if (fValue == m_fValue)
        return;
    m_fValue = fValue;
    updateFloatNum();
}

void ZEMNumFont::setDir(enNumFontDir eDir)
{
    if (eDir == m_eDir)
        return;
    m_eDir = eDir;
    // The two modes keep separate values, so the flag decides which of them is laid out again.
    if (m_bFloat)
        updateFloatNum();
    else
        updateNum();
}

enNumFontDir ZEMNumFont::getDir()
{
    return m_eDir;
}

void ZEMNumFont::setSpace(float fSpace)
{
    if (fSpace == m_fSpace)
        return;
    m_fSpace = fSpace;
    if (m_bFloat)
        updateFloatNum();
    else
        updateNum();
}

float ZEMNumFont::getSpace()
{
    return m_fSpace;
}

void ZEMNumFont::setDotImage(const std::string& file)
{
    CCTexture2D* pTexture = ZEMDirector::getInstance()->addImageToCache(file, false);
    if (pTexture == nullptr)
    {
        ZEMShowMissingFile(file);
        return;
    }
    m_pDotTexture = pTexture;
}

void ZEMNumFont::setUOMImage(const std::string& file)
{
    CCTexture2D* pTexture = ZEMDirector::getInstance()->addImageToCache(file, false);
    if (pTexture == nullptr)
    {
        ZEMShowMissingFile(file);
        return;
    }
    m_pUOMTexture = pTexture;
}

void ZEMNumFont::setUOMVisible(bool bVisible)
{
    m_bUOMVisible = bVisible;
}

ZEMSprite* ZEMNumFont::getNumItem(int key)
{
    // The range test comes before the narrowing cast, which would otherwise wrap: key 256 would
    // become 0 and draw a zero.
    if (key >= 0 && key <= 255)
    {
        auto it = m_mapTextureInfo.find(static_cast<unsigned char>(key));
        if (it != m_mapTextureInfo.end())
            return ZEMSprite::createWithTexture(
                m_pTexture, CCRect(it->second.x, it->second.y, m_fFrameWidth, m_fFrameHeight), false);
    }
    // The map holds just 0 to 9, so the point and unit keys fall through to here. The zero
    // rectangle asks for their whole texture.
    if (key == kZEMNumFontDot)
        return ZEMSprite::createWithTexture(m_pDotTexture, CCRectZero, false);
    if (key == kZEMNumFontUnit)
        return ZEMSprite::createWithTexture(m_pUOMTexture, CCRectZero, false);
    return nullptr;
}

void ZEMNumFont::renderNumbers(float x, float y, int key)
{
    ZEMSprite* pItem = getNumItem(key);
    if (pItem == nullptr)
        return;
    pItem->setPosition(x, y);
    // The point sits one z level above the digits and the unit, so it is drawn over them where
    // glyphs overlap.
    if (key == kZEMNumFontDot)
        addChild(pItem, 1);
    else
        addChild(pItem);
}

float ZEMNumFont::startX(float fWidth)
{
    // Cutting to a whole number before halving keeps the start on a full pixel: a width of 45
    // starts at -22 when centred and at -45 for the right direction.
    const int width = static_cast<int>(fWidth);
    if (m_eDir == enNumFontDir_Center)
        return static_cast<float>(-(width / 2));
    if (m_eDir == enNumFontDir_Right)
        return static_cast<float>(-width);
    return 0.0f;
}

void ZEMNumFont::updateNum()
{
    // The magnitude as unsigned, so that the smallest value has one as well.
    const unsigned long long magnitude =
        m_llValue < 0 ? 0ULL - static_cast<unsigned long long>(m_llValue) : static_cast<unsigned long long>(m_llValue);
    char szText[100] = {0};
    std::snprintf(szText, sizeof(szText), "%llu", magnitude);
    const int n = static_cast<int>(std::strlen(szText));

    removeAllChildren();
    if (n <= 0)
        return;
    // Spacing and unit are not part of this width. Three digits of 20 pixels count as 60, so
    // centred text starts at -30 and, with the default spacing of -1, the digits stand at -30, -11
    // and 8.
    float x = startX(n * m_fFrameWidth);
    for (int i = 0; i < n; ++i)
    {
        renderNumbers(x, 0, szText[i] - '0');
        x = x + m_fFrameWidth + m_fSpace;
    }
    if (m_pUOMTexture != nullptr && m_bUOMVisible)
        renderNumbers(x + 5, 0, kZEMNumFontUnit);
}

void ZEMNumFont::updateFloatNum()
{
    char szText[100] = {0};
    std::snprintf(szText, sizeof(szText), "%.*f", 4, static_cast<double>(std::fabs(m_fValue)));
    int last = static_cast<int>(std::strlen(szText)) - 1;
    // Four decimals are printed, so there is a point to stop at and the zeros of a whole part
    // survive: "100.0000" becomes "100." and then "100", while "2.5000" becomes "2.5".
    while (last > 0 && szText[last] == '0')
        szText[last--] = '\0';
    if (last >= 0 && szText[last] == '.')
        szText[last--] = '\0';

    removeAllChildren();
    const int n = static_cast<int>(std::strlen(szText));
    if (n <= 0)
        return;
    // Without a point picture the point takes no room of its own.
    const float dotWidth = m_pDotTexture != nullptr ? static_cast<float>(m_pDotTexture->getPixelsWide()) : 0.0f;
    // The point counts as a character here and adds its picture width as well. With frames of 20
    // and a point 6 wide, "2.5" gives 6 + 3 * 19 + 10 = 73, so centred text starts at -36.
    float x = startX(dotWidth + n * (m_fFrameWidth - 1) + 10);
    for (int i = 0; i < n; ++i)
    {
        const char c = szText[i];
        if (c == '.')
            renderNumbers(x, 0 - m_fFrameHeight / 2 + 3, kZEMNumFontDot);
        else
            renderNumbers(x, 0, c - '0');
        // The steps into and out of the point use its width plus 5 instead of a digit frame. With
        // the same sizes and spacing -1, "2.5" puts its glyphs at -36, -26 and -16. For the last
        // character, i + 1 reads the terminator, which is still inside the text.
        if (c == '.' || szText[i + 1] == '.')
            x = x + (dotWidth + 5) + m_fSpace;
        else
            x = x + m_fFrameWidth + m_fSpace;
    }
    if (m_pUOMTexture != nullptr && m_bUOMVisible)
        renderNumbers(x + 5, 0, kZEMNumFontUnit);
}
