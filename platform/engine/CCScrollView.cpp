/*
 * Scrolls by moving one container child under a clipped view, so the scroll offset is simply the
 * container's position and is stored nowhere else. A touch that begins inside the view starts a
 * drag, and its moves become deltas passed to setContentOffset. The end or cancel of the touch
 * calls relocateContainer, which pulls an overshot container back within the limits. Both methods
 * tell the delegate after moving the container.
 */
#include "engine/CCScrollView.h"

#include "engine/CCDirector.h"
#include "engine/CCRenderer.h"
#include "engine/CCTouch.h"
#include "engine/CCTouchDispatcher.h"
#include "engine/backend/ClipScope.h"

#include <algorithm>

CCScrollView* CCScrollView::create(CCSize size, CCNode* container)
{
    CCScrollView* view = new CCScrollView();
    if (view->initWithViewSize(size, container))
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

CCScrollView* CCScrollView::create()
{
    CCScrollView* view = new CCScrollView();
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

CCScrollView::CCScrollView() = default;
CCScrollView::~CCScrollView() = default;

bool CCScrollView::init()
{
    return initWithViewSize(CCSize(200, 200), nullptr);
}

bool CCScrollView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCLayer::init())
        return false;
    if (!container)
    {
        container = CCLayer::create();
        if (!container)
            return false;
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(CCPoint(0, 0));
        container->setContentSize(size);
    }
    setViewSize(size);
    setContainer(container);
    return true;
}

void CCScrollView::setViewSize(CCSize size)
{
    m_tViewSize = size;
    CCLayer::setContentSize(size);
}

// Swaps the container and resets the offset to zero. Null or the current container changes
// nothing, so a view that has a container keeps one. The zero anchor makes the container's
// position its bottom-left corner, which the limit arithmetic relies on.
void CCScrollView::setContainer(CCNode* pContainer)
{
    if (!pContainer || pContainer == m_pContainer)
        return;
    if (m_pContainer)
        CCLayer::removeChild(m_pContainer, true);
    m_pContainer = pContainer;
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(CCPoint(0, 0));
    CCLayer::addChild(m_pContainer, 0, kCCNodeTagInvalid);
    m_pContainer->setPosition(CCPoint(0, 0));
}

CCSize CCScrollView::getContainerSize()
{
    return m_pContainer ? m_pContainer->getContentSize() : CCSizeZero;
}

void CCScrollView::setContainerSize(CCSize size)
{
    if (m_pContainer)
    {
        m_pContainer->setContentSize(size);
        // The limits follow the size: in a view 200 high, shrinking the container from 500 to 300
        // raises the minimum y from -300 to -100, so an offset of -250 becomes -100.
        relocateContainer();
    }
}

CCPoint CCScrollView::maxContainerOffset()
{
    return CCPoint(0, 0);
}

CCPoint CCScrollView::minContainerOffset()
{
    if (!m_pContainer)
        return CCPoint(0, 0);
    CCSize c = m_pContainer->getContentSize();
    return CCPoint(m_tViewSize.width - c.width * m_pContainer->getScaleX(),
                   m_tViewSize.height - c.height * m_pContainer->getScaleY());
}

// A locked axis ignores the requested value and takes the container's present position, clamped.
// Needs a container.
CCPoint CCScrollView::clampedOffset(CCPoint offset)
{
    // Testing lo > hi first matters because std::clamp is undefined for reversed bounds. A view
    // 200 high with a container 120 high has lo.y = 80 and hi.y = 0, so y becomes 80 and the
    // container's top sits at 200.
    CCPoint lo = minContainerOffset(), hi = maxContainerOffset();
    // With a container smaller than the view, lo > hi: the top-left stays put.
    auto clampAxis = [](float v, float lo, float hi) { return lo > hi ? lo : std::clamp(v, lo, hi); };
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionHorizontal)
        offset.x = clampAxis(offset.x, lo.x, hi.x);
    else
        offset.x = clampAxis(m_pContainer->getPosition().x, lo.x, hi.x);
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionVertical)
        offset.y = clampAxis(offset.y, lo.y, hi.y);
    else
        offset.y = clampAxis(m_pContainer->getPosition().y, lo.y, hi.y);
    return offset;
}

void CCScrollView::setContentOffset(CCPoint offset, bool animated)
{
    (void)animated; // moves are immediate here
    if (!m_pContainer)
        return;
    if (!m_bBounceable)
        offset = clampedOffset(offset);
    m_pContainer->setPosition(offset);
    // Told after the move, so it can read the new offset, and also when clamping left the position
    // as it was.
    if (m_pDelegate)
        m_pDelegate->scrollViewDidScroll(this);
}

CCPoint CCScrollView::getContentOffset()
{
    return m_pContainer ? m_pContainer->getPosition() : CCPointZero;
}

void CCScrollView::relocateContainer()
{
    if (!m_pContainer)
        return;
    CCPoint target = clampedOffset(m_pContainer->getPosition());
    if (target != m_pContainer->getPosition())
    {
        m_pContainer->setPosition(target);
        if (m_pDelegate)
            m_pDelegate->scrollViewDidScroll(this);
    }
}

bool CCScrollView::visibleUpTheTree()
{
    for (CCNode* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

bool CCScrollView::isTouchInside(const CCPoint& worldPoint)
{
    CCPoint local = convertToNodeSpace(worldPoint);
    return CCRect(0, 0, m_tViewSize.width, m_tViewSize.height).containsPoint(local);
}

void CCScrollView::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
}

bool CCScrollView::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    if (!visibleUpTheTree() || !isTouchInside(pTouch->getLocation()))
        return false;
    // Kept in the view's node space, not the container's: the container moves during the drag and
    // would distort the next delta.
    m_tTouchPoint = convertTouchToNodeSpace(pTouch);
    m_bDragging = true;
    m_bTouchMoved = false;
    return true;
}

void CCScrollView::ccTouchMoved(CCTouch* pTouch, CCEvent*)
{
    if (!m_bDragging || !m_pContainer)
        return;
    CCPoint now = convertTouchToNodeSpace(pTouch);
    CCPoint delta = now - m_tTouchPoint;
    m_tTouchPoint = now;
    if (delta == CCPointZero)
        return;
    // Set before the direction is applied, so movement along a locked axis counts too. CCTableView
    // reads this flag to tell a drag from a tap.
    m_bTouchMoved = true;
    switch (m_eDirection)
    {
    case kCCScrollViewDirectionVertical:
        delta.x = 0;
        break;
    case kCCScrollViewDirectionHorizontal:
        delta.y = 0;
        break;
    case kCCScrollViewDirectionNone:
        return;
    default:
        break;
    }
    setContentOffset(m_pContainer->getPosition() + delta);
}

void CCScrollView::ccTouchEnded(CCTouch*, CCEvent*)
{
    // Runs before the flags are cleared, so a delegate called from here still sees isDragging() as
    // true.
    if (m_bDragging)
        relocateContainer();
    m_bDragging = false;
    m_bTouchMoved = false;
}

void CCScrollView::ccTouchCancelled(CCTouch*, CCEvent*)
{
    if (m_bDragging)
        relocateContainer();
    m_bDragging = false;
    m_bTouchMoved = false;
}

// Children other than the container go into the container, so that they scroll.
void CCScrollView::addChild(CCNode* child, int zOrder, int tag)
{
    // Before a container exists, children go to the layer itself. The other overloads end here, so
    // this rule stays in one place.
    if (m_pContainer && child != m_pContainer)
        m_pContainer->addChild(child, zOrder, tag);
    else
        CCLayer::addChild(child, zOrder, tag);
}

void CCScrollView::addChild(CCNode* child, int zOrder)
{
    addChild(child, zOrder, child ? child->getTag() : kCCNodeTagInvalid);
}

void CCScrollView::addChild(CCNode* child)
{
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : kCCNodeTagInvalid);
}

void CCScrollView::visit()
{
    if (!m_bVisible)
        return;
    CCRenderer* renderer = CCRenderer::current();
    if (!renderer)
    {
        CCLayer::visit();
        return;
    }
    // Maps the view's rectangle through its own transform and then the parent's draw transform; a
    // node without a parent has just its own.
    CCAffineTransform toWorld = m_pParent
                                    ? CCAffineTransformConcat(nodeToParentTransform(), m_pParent->getDrawTransform())
                                    : nodeToParentTransform();
    CCRect clip = CCRectApplyAffineTransform(CCRect(0, 0, m_tViewSize.width, m_tViewSize.height), toWorld);
    // The scope lives until the function returns, so it spans the visit of the children. An empty
    // clip skips them altogether.
    textbackend::ClipScope scope(renderer, clip);
    if (!scope.empty())
        CCLayer::visit();
}
