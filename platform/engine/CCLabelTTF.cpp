/*
 * Shows text as a single sprite texture drawn by the text rasterizer. The create and init
 * overloads funnel into the longest initWithString, which stores the settings, marks the label
 * ready and draws the text. After that, each setter compares the new value with the stored one and
 * calls updateTexture only on a change, as drawing the text is the costly step. The stored
 * settings are enough to make the texture again, which draw() relies on when the pixels are gone.
 */
#include "engine/CCLabelTTF.h"

#include "engine/CCTexture2D.h"
#include "engine/backend/TextRasterizer.h"

namespace
{

const char* const kDefaultFont = "Helvetica";

} // namespace

CCLabelTTF* CCLabelTTF::create()
{
    CCLabelTTF* label = new CCLabelTTF();
    if (label->init())
    {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize)
{
    // Text made this way is centred, whereas initWithString with the same three arguments aligns
    // left.
    return create(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment)
{
    return create(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    CCLabelTTF* label = new CCLabelTTF();
    if (label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment))
    {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelTTF::CCLabelTTF() = default;
CCLabelTTF::~CCLabelTTF() = default;

bool CCLabelTTF::init()
{
    // Goes through the full initialisation with an empty text, so a label from create() is ready
    // for its setters.
    return initWithString("", kDefaultFont, 12);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize)
{
    return initWithString(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment)
{
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    // Null is refused here, though setString treats it as an empty text.
    if (!string || !CCSprite::init())
        return false;
    // Negative sizes become 0, meaning no limit. setDimensions clamps the same way before
    // comparing, so passing -5 to a label whose size is 0 draws nothing again.
    m_tDimensions = CCSize(dimensions.width < 0 ? 0 : dimensions.width, dimensions.height < 0 ? 0 : dimensions.height);
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_pFontName = fontName ? fontName : kDefaultFont;
    m_fFontSize = fontSize;
    m_string = string;
    // Must come before updateTexture, which does nothing while this is false. Setters called
    // before initialisation therefore just store their value.
    m_bInitialised = true;
    updateTexture();
    return true;
}

void CCLabelTTF::draw()
{
    // An empty text has no texture and is skipped. Otherwise the text is drawn again when the
    // pixels are neither in the texture nor held by the renderer, and this has to happen before
    // the sprite draws.
    if (m_pobTexture && !m_pobTexture->hasPixels() && !m_pobTexture->isOnlyInRenderer())
        updateTexture();
    CCSprite::draw();
}

void CCLabelTTF::setString(const char* label)
{
    std::string text = label ? label : "";
    if (text == m_string)
        return;
    m_string = text;
    updateTexture();
}

const char* CCLabelTTF::getString()
{
    return m_string.c_str();
}

void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment)
{
    if (alignment != m_hAlignment)
    {
        m_hAlignment = alignment;
        updateTexture();
    }
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment verticalAlignment)
{
    if (verticalAlignment != m_vAlignment)
    {
        m_vAlignment = verticalAlignment;
        updateTexture();
    }
}

void CCLabelTTF::setDimensions(const CCSize& dim)
{
    CCSize d(dim.width < 0 ? 0 : dim.width, dim.height < 0 ? 0 : dim.height);
    if (d != m_tDimensions)
    {
        m_tDimensions = d;
        updateTexture();
    }
}

void CCLabelTTF::setFontSize(float fontSize)
{
    if (fontSize != m_fFontSize)
    {
        m_fFontSize = fontSize;
        updateTexture();
    }
}

void CCLabelTTF::setFontName(const char* fontName)
{
    std::string name = fontName ? fontName : kDefaultFont;
    if (name != m_pFontName)
    {
        m_pFontName = name;
        updateTexture();
    }
}

void CCLabelTTF::updateTexture()
{
    if (!m_bInitialised)
        return;
    // The casts need the alignment enums on both sides to keep the same numeric values; a
    // reordering in one would silently change the alignment.
    textbackend::Bitmap bmp = textbackend::RenderText(
        m_string, m_pFontName, m_fFontSize, m_tDimensions.width, m_tDimensions.height,
        static_cast<textbackend::HAlign>(m_hAlignment), static_cast<textbackend::VAlign>(m_vAlignment));
    if (bmp.width <= 0 || bmp.height <= 0 || bmp.rgba.empty())
    {
        // The old texture must go, or the previous text would stay on screen. The rect still takes
        // the bitmap's size, so the label keeps any extent the rasterizer reported.
        setTexture(nullptr);
        setTextureRect(CCRect(0, 0, float(bmp.width), float(bmp.height)));
        return;
    }
    CCTexture2D* texture = new CCTexture2D();
    CCSize size(float(bmp.width), float(bmp.height));
    if (texture->initWithData(bmp.rgba.data(), kCCTexture2DPixelFormat_RGBA8888, bmp.width, bmp.height, size))
    {
        // Tells the texture that its pixels can be made again, which draw() does from the stored
        // text.
        texture->setPixelsRedrawable(true);
        setTexture(texture);
        setTextureRect(CCRect(0, 0, size.width, size.height));
    }
    // Gives up the reference from new in both cases: on success the sprite's own reference keeps
    // the texture, on failure the object is freed and the label goes on showing its former
    // texture.
    texture->release();
}
