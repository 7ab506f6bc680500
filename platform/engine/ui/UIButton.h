// A button of three images (normal, pressed, disabled) with an optional title.
//
// It takes the normal image's size unless given a size of its own, in which case the
// images are stretched to it. A missing image leaves that state empty; an empty file
// name means no image for the state (the normal one is shown instead).
#pragma once

#include "engine/ui/UIWidget.h"

#include <string>

class CCSprite;
class CCLabelTTF;

namespace ui
{

class Button : public Widget
{
public:
    static Button* create();
    Button();
    ~Button() override;

    bool init() override;

    void loadTextures(const char* normal, const char* selected, const char* disabled,
                      TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureNormal(const char* normal, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTexturePressed(const char* selected, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureDisabled(const char* disabled, TextureResType texType = UI_TEX_TYPE_LOCAL);

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return m_titleText; }
    void setTitleColor(const ccColor3B& color);
    const ccColor3B& getTitleColor() const { return m_titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return m_fTitleFontSize; }
    void setTitleFontName(const char* fontName);
    const char* getTitleFontName() const { return m_titleFontName.c_str(); }
    // A pressed button grows slightly while held.
    void setPressedActionEnabled(bool enabled) { m_bPressedActionEnabled = enabled; }

    void ignoreContentAdaptWithSize(bool ignore) override;

    // The three image renderers and the title (for tests and callers that look).
    CCSprite* getNormalRenderer() { return m_pButtonNormalRenderer; }
    CCSprite* getClickedRenderer() { return m_pButtonClickedRenderer; }
    CCSprite* getDisabledRenderer() { return m_pButtonDisableRenderer; }
    CCLabelTTF* getTitleRenderer() { return m_pTitleRenderer; }

protected:
    CCSize getContentRendererSize() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void showOnly(CCSprite* renderer);
    void loadInto(CCSprite* renderer, const char* file, bool& loaded);

    CCSprite* m_pButtonNormalRenderer = nullptr;
    CCSprite* m_pButtonClickedRenderer = nullptr;
    CCSprite* m_pButtonDisableRenderer = nullptr;
    CCLabelTTF* m_pTitleRenderer = nullptr;
    bool m_bNormalLoaded = false;
    bool m_bPressedLoaded = false;
    bool m_bDisabledLoaded = false;
    bool m_bPressedActionEnabled = false;
    std::string m_titleText;
    std::string m_titleFontName;
    float m_fTitleFontSize = 14;
    ccColor3B m_titleColor{255, 255, 255};
};

} // namespace ui
