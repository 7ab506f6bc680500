/*
 * Draws a widget with its children, confined to the widget's own rectangle while clipping is on.
 */
#include "engine/ui/UILayout.h"

#include "engine/backend/ClipScope.h"

namespace ui
{

Layout* Layout::create()
{
    Layout* layout = new Layout();
    if (layout->init())
    {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

Layout::Layout() = default;
Layout::~Layout() = default;

bool Layout::init()
{
    return Widget::init();
}

void Layout::visit()
{
    CCRenderer* renderer = CCRenderer::current();
    if (!m_bVisible || !m_bClippingEnabled || !renderer)
    {
        Widget::visit();
        return;
    }
    // The clip must be in place before Widget::visit draws, so the world transform is worked out
    // here.
    CCAffineTransform toWorld = m_pParent
                                    ? CCAffineTransformConcat(nodeToParentTransform(), m_pParent->getDrawTransform())
                                    : nodeToParentTransform();
    // A rotated layout is clipped to the upright box around its rectangle.
    CCRect clip = CCRectApplyAffineTransform(CCRect(0, 0, m_size.width, m_size.height), toWorld);
    textbackend::ClipScope scope(renderer, clip);
    if (!scope.empty())
        Widget::visit();
}

} // namespace ui
