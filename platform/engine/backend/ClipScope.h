// Nested clipping on the renderer's single clip rectangle.
//
// A scope narrows the clip to the intersection with its rectangle and restores the
// previous clip when it ends.
#pragma once

#include "engine/CCRenderer.h"

#include <algorithm>

namespace textbackend
{

class ClipScope
{
public:
    ClipScope(CCRenderer* renderer, CCRect rect) : m_renderer(renderer)
    {
        if (!m_renderer)
            return;
        m_hadClip = m_renderer->isClipEnabled();
        if (m_hadClip)
        {
            m_previous = m_renderer->getClipRect();
            float minX = std::max(rect.getMinX(), m_previous.getMinX());
            float minY = std::max(rect.getMinY(), m_previous.getMinY());
            float maxX = std::min(rect.getMaxX(), m_previous.getMaxX());
            float maxY = std::min(rect.getMaxY(), m_previous.getMaxY());
            rect = CCRect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
        }
        m_empty = rect.size.width <= 0 || rect.size.height <= 0;
        if (!m_empty)
            m_renderer->setClipRect(rect);
    }
    ~ClipScope()
    {
        if (!m_renderer)
            return;
        if (m_hadClip)
            m_renderer->setClipRect(m_previous);
        else
            m_renderer->disableClip();
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

    // Nothing can show inside an empty clip; callers skip drawing.
    bool empty() const { return m_empty; }

private:
    CCRenderer* m_renderer;
    CCRect m_previous;
    bool m_hadClip = false;
    bool m_empty = false;
};

} // namespace textbackend
