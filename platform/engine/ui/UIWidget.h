// Base of the GUI widgets (namespace ui): a node with a size, touch handling and a
// touch-event listener.
//
// Touch handling is switched on per widget; a widget is pressed (focused) while a touch that
// began on it stays on it. Widgets receive touches through a TouchGroup, which offers each
// press to the front-most touch-enabled widget under it. A widget's parents see its touches
// first-hand (interceptTouchEvent), which is how a list takes a drag that began on one of its
// buttons. The default anchor is the centre.
#pragma once

#include "engine/CCNode.h"

class CCTouch;
class CCEvent;

namespace ui
{

enum TouchEventType
{
    TOUCH_EVENT_BEGAN = 0,
    TOUCH_EVENT_MOVED = 1,
    TOUCH_EVENT_ENDED = 2,
    TOUCH_EVENT_CANCELED = 3,
};

typedef void (CCObject::*SEL_TouchEvent)(CCObject*, TouchEventType);
#define toucheventselector(_SELECTOR) static_cast<ui::SEL_TouchEvent>(&_SELECTOR)

// Where a widget's image comes from: a file (local) or a sprite frame name (not
// supported here; treated as a file).
enum TextureResType
{
    UI_TEX_TYPE_LOCAL = 0,
    UI_TEX_TYPE_PLIST = 1,
};

class Widget : public CCNode
{
public:
    static Widget* create();
    Widget();
    ~Widget() override;

    bool init() override;

    // A disabled widget takes no touches; its look is decided by setBright.
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    // Not bright: the disabled look.
    virtual void setBright(bool bright);
    bool isBright() const { return m_bBright; }
    // Off by default.
    virtual void setTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    // Pressed: a touch began on the widget and is still on it.
    virtual void setFocused(bool focus);
    bool isFocused() const { return m_bFocus; }

    // The size used when the widget does not adapt to its content.
    virtual void setSize(const CCSize& size);
    const CCSize& getSize() const { return m_size; }
    const CCSize& getCustomSize() const { return m_customSize; }
    // True: the size follows the content (an image's size, a text's extent).
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_bIgnoreSize; }

    // The listener is not retained.
    void addTouchEventListener(CCObject* target, SEL_TouchEvent selector);

    // Whether a design-space point lies on the widget's rectangle.
    virtual bool hitTest(const CCPoint& pt);
    // Whether the point lies inside every clipping ancestor.
    bool clippingParentAreaContainPoint(const CCPoint& pt);
    // Whether the widget and all its ancestors are visible.
    bool isVisibleUpTheTree();

    virtual bool onTouchBegan(CCTouch* touch, CCEvent* event);
    virtual void onTouchMoved(CCTouch* touch, CCEvent* event);
    virtual void onTouchEnded(CCTouch* touch, CCEvent* event);
    virtual void onTouchCancelled(CCTouch* touch, CCEvent* event);
    // A child's touch, seen by its ancestors: state 0 began, 1 moved, 2 ended,
    // 3 cancelled. The base passes it on to its own parent widget.
    virtual void interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint);

    // The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent();
    // Clipping layouts (scroll and list views) bound their children's touches.
    virtual bool isClippingWidget() { return false; }

    const CCPoint& getTouchStartPos() const { return m_touchStartPos; }
    const CCPoint& getTouchMovePos() const { return m_touchMovePos; }
    const CCPoint& getTouchEndPos() const { return m_touchEndPos; }

protected:
    // The content's own size, used while the widget ignores its custom size.
    virtual CCSize getContentRendererSize() { return m_customSize; }
    // Size changed: subclasses place their renderers again.
    virtual void onSizeChanged() {}
    void updateSize();
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void updateLook();

    void pushDownEvent();
    void moveEvent();
    void releaseUpEvent();
    void cancelUpEvent();
    void sendTouchEvent(TouchEventType type);

    bool m_bEnabled = true;
    bool m_bBright = true;
    bool m_bTouchEnabled = false;
    bool m_bFocus = false;
    bool m_bIgnoreSize = false;
    CCSize m_size;
    CCSize m_customSize;
    CCObject* m_pTouchEventListener = nullptr;
    SEL_TouchEvent m_pfnTouchEventSelector = nullptr;
    CCPoint m_touchStartPos;
    CCPoint m_touchMovePos;
    CCPoint m_touchEndPos;
};

} // namespace ui
