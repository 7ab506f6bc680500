// A widget showing one image, at the image's size unless given a size of its own (then
// stretched). A missing image leaves it empty (size zero).
#pragma once

#include "engine/ui/UIWidget.h"

class CCSprite;

namespace ui
{

class ImageView : public Widget
{
public:
    static ImageView* create();
    ImageView();
    ~ImageView() override;

    bool init() override;
    // False (and an empty image) when the file cannot be loaded.
    bool loadTexture(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    CCSprite* getImageRenderer() { return m_pImageRenderer; }

protected:
    CCSize getContentRendererSize() override;
    void onSizeChanged() override;

    CCSprite* m_pImageRenderer = nullptr;
};

} // namespace ui
