/*
 * A button built from three sprites and a title label, all children of one widget. Loading a
 * texture records whether it succeeded, and the press state handlers use those flags to choose
 * which sprite shows, falling back to the normal one. The normal sprite also supplies the content
 * size, and onSizeChanged keeps all four children centred. init must succeed before the setters
 * are used, since they reach the children without a null check.
 */
#include "engine/ui/UIButton.h"

#include "engine/CCLabelTTF.h"
#include "engine/CCSprite.h"

namespace ui
{

Button* Button::create()
{
    Button* button = new Button();
    if (button->init())
    {
        button->autorelease();
        return button;
    }
    // Not yet handed to the autorelease pool, so it is deleted directly.
    delete button;
    return nullptr;
}

Button::Button() = default;
Button::~Button() = default;

bool Button::init()
{
    m_pButtonNormalRenderer = CCSprite::create();
    m_pButtonClickedRenderer = CCSprite::create();
    m_pButtonDisableRenderer = CCSprite::create();
    m_pTitleRenderer = CCLabelTTF::create("", "", m_fTitleFontSize);
    if (!m_pButtonNormalRenderer || !m_pButtonClickedRenderer || !m_pButtonDisableRenderer || !m_pTitleRenderer)
        return false;
    m_bIgnoreSize = true;
    if (!Widget::init())
        return false;
    // The title's higher z order draws it over the sprites. The three sprites can share one z
    // because showOnly leaves a single one visible.
    addChild(m_pButtonNormalRenderer, -2);
    addChild(m_pButtonClickedRenderer, -2);
    addChild(m_pButtonDisableRenderer, -2);
    addChild(m_pTitleRenderer, -1);
    updateLook();
    return true;
}

// The flag is cleared first, so a null or empty name, like a failed load, ends with an empty
// sprite and loaded false.
void Button::loadInto(CCSprite* renderer, const char* file, bool& loaded)
{
    loaded = false;
    if (file && *file)
        loaded = renderer->initWithFile(file);
    if (!loaded)
        renderer->init(); // back to an empty sprite
}

void Button::loadTextures(const char* normal, const char* selected, const char* disabled, TextureResType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const char* normal, TextureResType)
{
    loadInto(m_pButtonNormalRenderer, normal, m_bNormalLoaded);
    // Only the normal texture can change the content size, so only this loader calls updateSize.
    // The other two just call onSizeChanged, to centre and scale the new sprite.
    updateSize();
    updateLook();
}

void Button::loadTexturePressed(const char* selected, TextureResType)
{
    loadInto(m_pButtonClickedRenderer, selected, m_bPressedLoaded);
    onSizeChanged();
    updateLook();
}

void Button::loadTextureDisabled(const char* disabled, TextureResType)
{
    loadInto(m_pButtonDisableRenderer, disabled, m_bDisabledLoaded);
    onSizeChanged();
    updateLook();
}

void Button::setTitleText(const std::string& text)
{
    m_titleText = text;
    m_pTitleRenderer->setString(text.c_str());
}

void Button::setTitleColor(const ccColor3B& color)
{
    m_titleColor = color;
    m_pTitleRenderer->setColor(color);
}

void Button::setTitleFontSize(float size)
{
    m_fTitleFontSize = size;
    m_pTitleRenderer->setFontSize(size);
}

void Button::setTitleFontName(const char* fontName)
{
    // Null becomes an empty name, since a std::string cannot be built from a null pointer.
    m_titleFontName = fontName ? fontName : "";
    m_pTitleRenderer->setFontName(m_titleFontName.c_str());
}

void Button::ignoreContentAdaptWithSize(bool ignore)
{
    Widget::ignoreContentAdaptWithSize(ignore);
}

CCSize Button::getContentRendererSize()
{
    return m_pButtonNormalRenderer ? m_pButtonNormalRenderer->getContentSize() : CCSizeZero;
}

void Button::onSizeChanged()
{
    CCPoint centre(m_size.width / 2, m_size.height / 2);
    for (CCSprite* r : {m_pButtonNormalRenderer, m_pButtonClickedRenderer, m_pButtonDisableRenderer})
    {
        if (!r)
            continue;
        // Each sprite is scaled from its own texture size, so differently sized textures fill the
        // same area: at button width 200, a 50 wide sprite gets 4 and a 100 wide one gets 2. An
        // empty sprite keeps scale 1, which avoids dividing by zero.
        r->setPosition(centre);
        const CCSize& own = r->getContentSize();
        // Stretched to a size of the button's own; at its size otherwise.
        r->setScaleX(!m_bIgnoreSize && own.width > 0 ? m_size.width / own.width : 1);
        r->setScaleY(!m_bIgnoreSize && own.height > 0 ? m_size.height / own.height : 1);
    }
    if (m_pTitleRenderer)
        m_pTitleRenderer->setPosition(centre);
}

void Button::showOnly(CCSprite* renderer)
{
    m_pButtonNormalRenderer->setVisible(renderer == m_pButtonNormalRenderer);
    m_pButtonClickedRenderer->setVisible(renderer == m_pButtonClickedRenderer);
    m_pButtonDisableRenderer->setVisible(renderer == m_pButtonDisableRenderer);
}

void Button::onPressStateChangedToNormal()
{
    if (!m_pButtonNormalRenderer)
        return;
    showOnly(m_pButtonNormalRenderer);
    if (m_bPressedActionEnabled)
        setScale(1.0f); // back from the press's growth; a scale of the caller's stays
}

void Button::onPressStateChangedToPressed()
{
    if (!m_pButtonNormalRenderer)
        return;
    // Without a pressed texture the normal sprite stays visible, so the button does not vanish
    // while held.
    showOnly(m_bPressedLoaded ? m_pButtonClickedRenderer : m_pButtonNormalRenderer);
    // The scale is set, not multiplied, so repeated presses do not add up.
    if (m_bPressedActionEnabled)
        setScale(1.1f);
}

void Button::onPressStateChangedToDisabled()
{
    if (!m_pButtonNormalRenderer)
        return;
    // Falls back like the pressed state, and drops the press's growth in case the button is
    // disabled while held.
    showOnly(m_bDisabledLoaded ? m_pButtonDisableRenderer : m_pButtonNormalRenderer);
    if (m_bPressedActionEnabled)
        setScale(1.0f);
}

} // namespace ui
