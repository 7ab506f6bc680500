// A layer that shows a window (its view size) onto a larger container node and
// scrolls it by dragging.
//
// Drawing is clipped to the view. The view's node space has its origin at the
// bottom left of the view (a layer ignores its anchor).
#pragma once

#include "engine/CCLayer.h"

class CCScrollView;

class CCScrollViewDelegate
{
public:
    virtual ~CCScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(CCScrollView* view) = 0;
    virtual void scrollViewDidZoom(CCScrollView* view) = 0;
};

enum CCScrollViewDirection
{
    kCCScrollViewDirectionNone = -1,
    kCCScrollViewDirectionHorizontal = 0,
    kCCScrollViewDirectionVertical = 1,
    kCCScrollViewDirectionBoth = 2,
};

class CCScrollView : public CCLayer
{
public:
    // A null container makes an empty node of the view size.
    static CCScrollView* create(CCSize size, CCNode* container = nullptr);
    static CCScrollView* create();

    CCScrollView();
    ~CCScrollView() override;

    bool init() override;
    virtual bool initWithViewSize(CCSize size, CCNode* container = nullptr);

    // The container's position in the view. Moves are kept within the limits
    // below unless the view bounces (then only the end of a drag brings it back).
    void setContentOffset(CCPoint offset, bool animated = false);
    CCPoint getContentOffset();
    // Offsets that show the container's bottom-left (max) and top-right (min)
    // corner; when the container is smaller than the view, min > max and the
    // container's top-left stays at the view's top-left.
    CCPoint minContainerOffset();
    CCPoint maxContainerOffset();

    CCSize getViewSize() { return m_tViewSize; }
    void setViewSize(CCSize size);
    CCNode* getContainer() { return m_pContainer; }
    void setContainer(CCNode* pContainer);
    // The size of what scrolls (the container's content size).
    CCSize getContainerSize();
    void setContainerSize(CCSize size);

    CCScrollViewDirection getDirection() { return m_eDirection; }
    virtual void setDirection(CCScrollViewDirection eDirection) { m_eDirection = eDirection; }
    bool isBounceable() { return m_bBounceable; }
    void setBounceable(bool bBounceable) { m_bBounceable = bBounceable; }
    bool isDragging() { return m_bDragging; }
    bool isTouchMoved() { return m_bTouchMoved; }
    CCScrollViewDelegate* getDelegate() { return m_pDelegate; }
    // Not retained.
    void setDelegate(CCScrollViewDelegate* pDelegate) { m_pDelegate = pDelegate; }
    // Whether a design-space point lies in the view's rectangle.
    bool isTouchInside(const CCPoint& worldPoint);

    // A targeted delegate at priority 0 that claims presses inside the visible
    // view and does not swallow them.
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    void addChild(CCNode* child, int zOrder, int tag) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child) override;
    void visit() override;

protected:
    // Brings the offset back within the limits.
    void relocateContainer();
    // The offset kept within the limits in the scroll direction.
    CCPoint clampedOffset(CCPoint offset);
    bool visibleUpTheTree();

    CCNode* m_pContainer = nullptr;
    CCSize m_tViewSize;
    CCScrollViewDirection m_eDirection = kCCScrollViewDirectionBoth;
    CCScrollViewDelegate* m_pDelegate = nullptr;
    bool m_bBounceable = true;
    bool m_bDragging = false;
    bool m_bTouchMoved = false;
    CCPoint m_tTouchPoint;
};
