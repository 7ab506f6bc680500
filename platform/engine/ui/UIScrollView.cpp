/*
 * Scrolls content by moving one inner layout beneath a clipping view. On each axis the container's
 * position runs from minOffset() (top or right end in view) to 0 (bottom or left end). Touches
 * come in through the view's own handlers or, when a child was pressed, through
 * interceptTouchEvent(); both feed startDrag(), dragTo() and endDrag() in that order. scrollBy()
 * turns a drag into a new position, and endDrag() pulls any overshoot back.
 */
#include "engine/ui/UIScrollView.h"

#include "engine/CCTouch.h"

#include <algorithm>
#include <cmath>

namespace ui
{

namespace
{
// A press moves this far (design points) before it becomes a drag.
constexpr float kDragThreshold = 7.0f;
} // namespace

ScrollView* ScrollView::create()
{
    ScrollView* view = new ScrollView();
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

bool ScrollView::init()
{
    if (!Layout::init())
        return false;
    m_pInnerContainer = Layout::create();
    if (!m_pInnerContainer)
        return false;
    // With the corner as anchor, the position is that of the container's lower-left corner, which
    // the arithmetic in minOffset() relies on; a widget's default anchor is its centre.
    m_pInnerContainer->setAnchorPoint(CCPoint(0, 0));
    Layout::addChild(m_pInnerContainer, 1, kCCNodeTagInvalid);
    m_bClippingEnabled = true;
    return true;
}

void ScrollView::onSizeChanged()
{
    if (!m_pInnerContainer)
        return;
    CCSize inner = m_pInnerContainer->getSize();
    setInnerContainerSize(inner);
}

void ScrollView::setInnerContainerSize(const CCSize& size)
{
    if (!m_pInnerContainer)
        return;
    // The container is made at least as large as the view, so minOffset() is not positive: in a
    // view 300 high, a request of 200 gives 300 and offset 0, while 800 gives -500.
    CCSize s(std::max(size.width, m_size.width), std::max(size.height, m_size.height));
    m_pInnerContainer->setSize(s);
    // Keep the content's top where it was (the top of the view at first).
    jumpToTop();
}

const CCSize& ScrollView::getInnerContainerSize() const
{
    return m_pInnerContainer->getSize();
}

CCPoint ScrollView::minOffset()
{
    CCSize inner = m_pInnerContainer->getSize();
    return CCPoint(m_size.width - inner.width, m_size.height - inner.height);
}

void ScrollView::jumpToTop()
{
    m_pInnerContainer->setPosition(CCPoint(m_pInnerContainer->getPosition().x, minOffset().y));
}

void ScrollView::jumpToBottom()
{
    m_pInnerContainer->setPosition(CCPoint(m_pInnerContainer->getPosition().x, 0));
}

void ScrollView::jumpToLeft()
{
    m_pInnerContainer->setPosition(CCPoint(0, m_pInnerContainer->getPosition().y));
}

void ScrollView::jumpToRight()
{
    m_pInnerContainer->setPosition(CCPoint(minOffset().x, m_pInnerContainer->getPosition().y));
}

void ScrollView::addChild(CCNode* child)
{
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : kCCNodeTagInvalid);
}

void ScrollView::addChild(CCNode* child, int zOrder)
{
    addChild(child, zOrder, child ? child->getTag() : kCCNodeTagInvalid);
}

void ScrollView::addChild(CCNode* child, int zOrder, int tag)
{
    // The container itself must go to the base, or it would be added to itself.
    if (m_pInnerContainer && child != m_pInnerContainer)
        m_pInnerContainer->addChild(child, zOrder, tag);
    else
        Layout::addChild(child, zOrder, tag);
}

void ScrollView::removeAllChildren()
{
    m_pInnerContainer->removeAllChildren();
}

CCArray* ScrollView::getChildren()
{
    return m_pInnerContainer->getChildren();
}

unsigned int ScrollView::getChildrenCount() const
{
    return m_pInnerContainer->getChildrenCount();
}

CCNode* ScrollView::getChildByTag(int tag)
{
    return m_pInnerContainer->getChildByTag(tag);
}

void ScrollView::scrollBy(CCPoint delta)
{
    switch (m_eDirection)
    {
    case SCROLLVIEW_DIR_VERTICAL:
        delta.x = 0;
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        delta.y = 0;
        break;
    case SCROLLVIEW_DIR_NONE:
        return;
    default:
        break;
    }
    CCPoint pos = m_pInnerContainer->getPosition() + delta;
    if (!m_bBounceEnabled)
    {
        CCPoint lo = minOffset();
        // The lower bound is capped at 0 because std::clamp needs low <= high, and a container
        // resized directly could be smaller than the view. With bounds -500 and 0, a move from
        // -480 by -40 stops at -500.
        pos.x = std::clamp(pos.x, std::min(lo.x, 0.0f), 0.0f);
        pos.y = std::clamp(pos.y, std::min(lo.y, 0.0f), 0.0f);
    }
    m_pInnerContainer->setPosition(pos);
}

void ScrollView::relocate()
{
    CCPoint lo = minOffset();
    CCPoint pos = m_pInnerContainer->getPosition();
    pos.x = std::clamp(pos.x, std::min(lo.x, 0.0f), 0.0f);
    pos.y = std::clamp(pos.y, std::min(lo.y, 0.0f), 0.0f);
    m_pInnerContainer->setPosition(pos);
}

void ScrollView::startDrag(const CCPoint& worldPoint)
{
    m_bTracking = true;
    m_bDragging = false;
    m_startPoint = m_lastPoint = worldPoint;
}

void ScrollView::dragTo(const CCPoint& worldPoint)
{
    if (!m_bTracking)
        return;
    if (!m_bDragging)
    {
        // Measured from the press, not from the last move: (3, 4) is 5 points and is ignored, (6,
        // 8) is 10 and starts the drag. m_lastPoint stays at the press until then, so the first
        // scroll covers the whole distance.
        if ((worldPoint - m_startPoint).getLength() < kDragThreshold)
            return;
        m_bDragging = true;
    }
    // The delta in the view's own space, so that a scaled view scrolls with the finger.
    CCPoint a = convertToNodeSpace(m_lastPoint), b = convertToNodeSpace(worldPoint);
    m_lastPoint = worldPoint;
    scrollBy(b - a);
}

void ScrollView::endDrag()
{
    if (m_bTracking)
        relocate();
    m_bTracking = false;
    m_bDragging = false;
}

bool ScrollView::onTouchBegan(CCTouch* touch, CCEvent* event)
{
    bool claimed = Layout::onTouchBegan(touch, event);
    startDrag(touch->getLocation());
    return claimed;
}

void ScrollView::onTouchMoved(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchMoved(touch, event);
    dragTo(touch->getLocation());
}

void ScrollView::onTouchEnded(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchEnded(touch, event);
    endDrag();
}

void ScrollView::onTouchCancelled(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchCancelled(touch, event);
    endDrag();
}

void ScrollView::interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    switch (handleState)
    {
    case 0:
        startDrag(touchPoint);
        break;
    case 1:
        // The sender has just set its focus from its own hit test, and does so on each move, so
        // the focus has to be cleared again each time. Its end then finds no focus and reports a
        // cancel.
        dragTo(touchPoint);
        // Once the content is dragged the press no longer counts as a click.
        if (m_bDragging)
            sender->setFocused(false);
        break;
    default:
        endDrag();
        break;
    }
    Layout::interceptTouchEvent(handleState, sender, touchPoint);
}

} // namespace ui
