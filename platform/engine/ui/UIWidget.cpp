/*
 * Keeps a widget's size, look and touch state, and reports touches to one listener. Size changes
 * meet in updateSize() and look changes in updateLook(), which call virtual hooks for subclasses
 * to fill in. Each touch handler first updates the focus, then tells the ancestor widgets through
 * interceptTouchEvent(), and sends the listener's event last, so an ancestor can clear the focus
 * before the listener is called.
 */
#include "engine/ui/UIWidget.h"

#include "engine/CCTouch.h"

namespace ui
{

Widget* Widget::create()
{
    Widget* widget = new Widget();
    if (widget->init())
    {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

Widget::Widget() = default;
Widget::~Widget() = default;

bool Widget::init()
{
    if (!CCNode::init())
        return false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    updateSize();
    return true;
}

void Widget::setBright(bool bright)
{
    m_bBright = bright;
    updateLook();
}

void Widget::setFocused(bool focus)
{
    if (focus == m_bFocus)
        return;
    m_bFocus = focus;
    updateLook();
}

void Widget::updateLook()
{
    // The disabled look wins over the pressed one, though m_bFocus is still kept up to date.
    if (!m_bBright)
        onPressStateChangedToDisabled();
    else if (m_bFocus)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void Widget::setSize(const CCSize& size)
{
    m_customSize = size;
    updateSize();
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    m_bIgnoreSize = ignore;
    updateSize();
}

void Widget::updateSize()
{
    // The custom size is kept while the content decides: with custom 100x40 and content 60x20,
    // m_size is 60x20 until adaptation is switched off, then 100x40. Both sizes are set before
    // onSizeChanged() so that overrides read the new ones.
    m_size = m_bIgnoreSize ? getContentRendererSize() : m_customSize;
    setContentSize(m_size);
    onSizeChanged();
}

void Widget::addTouchEventListener(CCObject* target, SEL_TouchEvent selector)
{
    m_pTouchEventListener = target;
    m_pfnTouchEventSelector = selector;
}

bool Widget::hitTest(const CCPoint& pt)
{
    // Local space takes scale into account: at scale 2, a point 150 from the left edge of a widget
    // 100 wide is at 75, a hit.
    CCPoint local = convertToNodeSpace(pt);
    return CCRect(0, 0, m_size.width, m_size.height).containsPoint(local);
}

// A button scrolled out of a list's view fails here even though its own rectangle contains the
// point.
bool Widget::clippingParentAreaContainPoint(const CCPoint& pt)
{
    for (Widget* parent = getWidgetParent(); parent; parent = parent->getWidgetParent())
        if (parent->isClippingWidget() && !parent->hitTest(pt))
            return false;
    return true;
}

bool Widget::isVisibleUpTheTree()
{
    for (CCNode* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

Widget* Widget::getWidgetParent()
{
    for (CCNode* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n))
            return w;
    return nullptr;
}

bool Widget::onTouchBegan(CCTouch* touch, CCEvent*)
{
    m_touchStartPos = touch->getLocation();
    setFocused(true);
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(0, this, m_touchStartPos);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(CCTouch* touch, CCEvent*)
{
    m_touchMovePos = touch->getLocation();
    setFocused(hitTest(m_touchMovePos));
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(1, this, m_touchMovePos);
    moveEvent();
}

void Widget::onTouchEnded(CCTouch* touch, CCEvent*)
{
    m_touchEndPos = touch->getLocation();
    // Read before it is cleared, since it decides between ENDED and CANCELED: a finger that slid
    // off, or a scroll view that took the drag, leaves it false.
    bool focus = m_bFocus;
    setFocused(false);
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(2, this, m_touchEndPos);
    if (focus)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(CCTouch*, CCEvent*)
{
    setFocused(false);
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(3, this, m_touchMovePos);
    cancelUpEvent();
}

void Widget::interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(handleState, sender, touchPoint);
}

void Widget::sendTouchEvent(TouchEventType type)
{
    if (!m_pTouchEventListener || !m_pfnTouchEventSelector)
        return;
    // The listener may drop the last reference to this widget.
    retain();
    (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, type);
    // The widget may be gone after this, so neither this method nor the handlers may use its
    // members afterwards.
    release();
}

void Widget::pushDownEvent()
{
    sendTouchEvent(TOUCH_EVENT_BEGAN);
}
void Widget::moveEvent()
{
    sendTouchEvent(TOUCH_EVENT_MOVED);
}
void Widget::releaseUpEvent()
{
    sendTouchEvent(TOUCH_EVENT_ENDED);
}
void Widget::cancelUpEvent()
{
    sendTouchEvent(TOUCH_EVENT_CANCELED);
}

} // namespace ui
