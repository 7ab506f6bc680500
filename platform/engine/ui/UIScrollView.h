// A clipping layout whose inner container scrolls by dragging.
//
// The drag may begin on the view itself or on any widget inside it (the drag is taken from
// the child once it moves more than a few points, and the child then gets a cancel instead
// of an end). Children added to the view go into the inner container, which is at least as
// large as the view and starts with its top at the view's top.
#pragma once

#include "engine/ui/UILayout.h"

namespace ui
{

enum SCROLLVIEW_DIR
{
    SCROLLVIEW_DIR_NONE = 0,
    SCROLLVIEW_DIR_VERTICAL = 1,
    SCROLLVIEW_DIR_HORIZONTAL = 2,
    SCROLLVIEW_DIR_BOTH = 3,
};

class ScrollView : public Layout
{
public:
    static ScrollView* create();
    ScrollView();
    ~ScrollView() override;

    bool init() override;

    virtual void setDirection(SCROLLVIEW_DIR dir) { m_eDirection = dir; }
    SCROLLVIEW_DIR getDirection() const { return m_eDirection; }
    // Bouncing lets a drag pull the content past its ends; it springs back when
    // the touch ends. Without it the content stops at its ends.
    void setBounceEnabled(bool enabled) { m_bBounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bBounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_bInertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_bInertiaScrollEnabled; }

    Layout* getInnerContainer() { return m_pInnerContainer; }
    void setInnerContainerSize(const CCSize& size);
    const CCSize& getInnerContainerSize() const;
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeAllChildren() override;
    CCArray* getChildren() override;
    unsigned int getChildrenCount() const override;
    CCNode* getChildByTag(int tag) override;

    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;
    void onTouchMoved(CCTouch* touch, CCEvent* event) override;
    void onTouchEnded(CCTouch* touch, CCEvent* event) override;
    void onTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint) override;

protected:
    void onSizeChanged() override;
    // Moves the container by a drag's delta (design points, turned into the
    // view's space), within the ends unless bouncing.
    void scrollBy(CCPoint delta);
    // Back within the ends.
    void relocate();
    CCPoint minOffset(); // container position that shows its right or top end

    void startDrag(const CCPoint& worldPoint);
    void dragTo(const CCPoint& worldPoint);
    void endDrag();

    Layout* m_pInnerContainer = nullptr;
    SCROLLVIEW_DIR m_eDirection = SCROLLVIEW_DIR_VERTICAL;
    bool m_bBounceEnabled = false;
    bool m_bInertiaScrollEnabled = true;
    bool m_bDragging = false; // a touch drags the content
    bool m_bTracking = false; // a touch is down in the view
    CCPoint m_lastPoint;      // design space
    CCPoint m_startPoint;
};

} // namespace ui
