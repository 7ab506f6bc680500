/*
 * Shows one sprite inside a widget: a load refills the sprite made in init and calls updateSize,
 * and onSizeChanged centres it and stretches it when the widget has a size of its own.
 */
#include "engine/ui/UIImageView.h"

#include "engine/CCSprite.h"

namespace ui
{

ImageView* ImageView::create()
{
    ImageView* view = new ImageView();
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ImageView::ImageView() = default;
ImageView::~ImageView() = default;

bool ImageView::init()
{
    m_pImageRenderer = CCSprite::create();
    if (!m_pImageRenderer)
        return false;
    m_bIgnoreSize = true;
    if (!Widget::init())
        return false;
    addChild(m_pImageRenderer, -1);
    return true;
}

bool ImageView::loadTexture(const char* fileName, TextureResType)
{
    bool loaded = fileName && *fileName && m_pImageRenderer->initWithFile(fileName);
    if (!loaded)
        m_pImageRenderer->init();
    updateSize();
    return loaded;
}

CCSize ImageView::getContentRendererSize()
{
    return m_pImageRenderer ? m_pImageRenderer->getContentSize() : CCSizeZero;
}

void ImageView::onSizeChanged()
{
    if (!m_pImageRenderer)
        return;
    m_pImageRenderer->setPosition(CCPoint(m_size.width / 2, m_size.height / 2));
    const CCSize& own = m_pImageRenderer->getContentSize();
    // An image 50 wide in a custom width of 200 is scaled by 4. A zero width or height keeps the
    // scale at 1, which avoids dividing by zero.
    m_pImageRenderer->setScaleX(!m_bIgnoreSize && own.width > 0 ? m_size.width / own.width : 1);
    m_pImageRenderer->setScaleY(!m_bIgnoreSize && own.height > 0 ? m_size.height / own.height : 1);
}

} // namespace ui
