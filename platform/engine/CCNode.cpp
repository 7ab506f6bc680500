/*
 * Keeps a tree of nodes and carries enter, exit, clean-up, drawing and coordinates through it. The
 * child array is held sorted by z, then by insertion, and visit relies on that to draw children
 * before and after the node's own draw. Adding to a running node sends the child its enter calls
 * at once; removal sends the exit calls while the parent link still stands. Actions and timers
 * live in managers taken from the director: onEnter resumes them for the node and onExit pauses
 * them, so what is set up off stage waits.
 */
#include "engine/CCNode.h"

#include "engine/CCAction.h"
#include "engine/CCActionManager.h"
#include "engine/CCDirector.h"
#include "engine/CCRenderer.h"
#include "engine/CCScheduler.h"
#include "engine/CCTouch.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
unsigned int s_globalOrderOfArrival = 1;

float radians(float degrees)
{
    return degrees * 3.14159265358979323846f / 180.0f;
}

// A snapshot of the children, retained, for walks that call out to code which may
// change the tree (enter, exit, clean-up).
class ChildrenSnapshot
{
public:
    // Holds a reference to each child for its own lifetime, so a node removed by a callback stays
    // valid in the list. It may no longer belong to the parent, which is why the enter and exit
    // walks test m_pParent again.
    explicit ChildrenSnapshot(CCArray* children)
    {
        if (!children)
            return;
        m_nodes.reserve(children->count());
        for (CCObject* o : *children)
        {
            o->retain();
            m_nodes.push_back(static_cast<CCNode*>(o));
        }
    }
    ~ChildrenSnapshot()
    {
        for (CCNode* n : m_nodes)
            n->release();
    }
    const std::vector<CCNode*>& nodes() const { return m_nodes; }

private:
    std::vector<CCNode*> m_nodes;
};
} // namespace

CCNode* CCNode::create()
{
    CCNode* n = new CCNode();
    if (n->init())
    {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

CCNode::CCNode() : m_sDrawTransform(CCAffineTransformIdentity)
{
    CCDirector* director = CCDirector::sharedDirector();
    m_pScheduler = director->getScheduler();
    CCSafeRetain(m_pScheduler);
    m_pActionManager = director->getActionManager();
    CCSafeRetain(m_pActionManager);
}

CCNode::~CCNode()
{
    // The managers know this node by its address, so its entries go first, while both managers are
    // still held.
    if (m_pActionManager)
        m_pActionManager->removeAllActionsFromTarget(this);
    if (m_pScheduler)
        m_pScheduler->unscheduleAllForTarget(this);
    CCSafeRelease(m_pActionManager);
    CCSafeRelease(m_pScheduler);
    CCSafeRelease(m_pUserObject);
    if (m_pChildren)
    {
        // A child held elsewhere outlives this node and must not keep a pointer to it. No exit or
        // clean-up call is made here.
        for (CCObject* o : *m_pChildren)
            static_cast<CCNode*>(o)->m_pParent = nullptr;
        CCSafeRelease(m_pChildren);
    }
}

bool CCNode::init()
{
    return true;
}

void CCNode::setZOrder(int zOrder)
{
    // With a parent, the array has to be reordered along with the field, or visit would draw by a
    // stale order.
    if (m_pParent)
        m_pParent->reorderChild(this, zOrder);
    else
        m_nZOrder = zOrder;
}

void CCNode::setUserObject(CCObject* pUserObject)
{
    CCAssignRetained(m_pUserObject, pUserObject);
}

// --- transform setters

void CCNode::setPosition(const CCPoint& position)
{
    m_obPosition = position;
}
void CCNode::setPosition(float x, float y)
{
    setPosition(CCPoint(x, y));
}
void CCNode::getPosition(float* x, float* y)
{
    if (x)
        *x = m_obPosition.x;
    if (y)
        *y = m_obPosition.y;
}
void CCNode::setPositionX(float x)
{
    setPosition(CCPoint(x, m_obPosition.y));
}
void CCNode::setPositionY(float y)
{
    setPosition(CCPoint(m_obPosition.x, y));
}

void CCNode::setAnchorPoint(const CCPoint& anchorPoint)
{
    m_obAnchorPoint = anchorPoint;
    // Derived from size and anchor, so setContentSize computes it too. 200 x 100 with anchor (0.5,
    // 0.5) gives (100, 50).
    m_obAnchorPointInPoints = CCPoint(m_obContentSize.width * anchorPoint.x, m_obContentSize.height * anchorPoint.y);
}

void CCNode::setContentSize(const CCSize& contentSize)
{
    m_obContentSize = contentSize;
    m_obAnchorPointInPoints = CCPoint(contentSize.width * m_obAnchorPoint.x, contentSize.height * m_obAnchorPoint.y);
}

// The uniform and separate setters write the fields directly, so that an override of
// one never runs when the other is called.
void CCNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
}
float CCNode::getScale()
{
    return m_fScaleX;
}
void CCNode::setScaleX(float fScaleX)
{
    m_fScaleX = fScaleX;
}
void CCNode::setScaleY(float fScaleY)
{
    m_fScaleY = fScaleY;
}
void CCNode::setRotation(float fRotation)
{
    m_fRotationX = m_fRotationY = fRotation;
}
float CCNode::getRotation()
{
    return m_fRotationX;
}
void CCNode::setRotationX(float fRotationX)
{
    m_fRotationX = fRotationX;
}
void CCNode::setRotationY(float fRotationY)
{
    m_fRotationY = fRotationY;
}
void CCNode::setSkewX(float fSkewX)
{
    m_fSkewX = fSkewX;
}
void CCNode::setSkewY(float fSkewY)
{
    m_fSkewY = fSkewY;
}
void CCNode::ignoreAnchorPointForPosition(bool ignore)
{
    m_bIgnoreAnchorPointForPosition = ignore;
}
void CCNode::setVisible(bool visible)
{
    m_bVisible = visible;
}

// --- tree

void CCNode::childrenAlloc()
{
    // The array is made on first use, so code that reads m_pChildren must allow for null.
    if (!m_pChildren)
    {
        m_pChildren = new CCArray();
        m_pChildren->initWithCapacity(4);
    }
}

void CCNode::addChild(CCNode* child)
{
    addChild(child, child ? child->m_nZOrder : 0, child ? child->m_nTag : 0);
}

void CCNode::addChild(CCNode* child, int zOrder)
{
    addChild(child, zOrder, child ? child->m_nTag : 0);
}

void CCNode::addChild(CCNode* child, int zOrder, int tag)
{
    if (!child)
    {
        std::fprintf(stderr, "engine: addChild refused: the child is null\n");
        return;
    }
    if (child->m_pParent)
    {
        std::fprintf(stderr, "engine: addChild refused: the node already has a parent\n");
        return;
    }
    // Starts at this node, so adding a node to itself is refused too. A loop in the tree would
    // make visit recurse and nodeToWorldTransform run without end.
    for (CCNode* n = this; n; n = n->m_pParent)
    {
        if (n == child)
        {
            std::fprintf(stderr, "engine: addChild refused: a node cannot be its own descendant\n");
            return;
        }
    }
    insertChild(child, zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    // Tag and parent are set by now, so onEnter can use them. Off stage nothing is called: this
    // node's own onEnter reaches the child later.
    if (m_bRunning)
    {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void CCNode::insertChild(CCNode* child, int z)
{
    childrenAlloc();
    child->m_nZOrder = z;
    child->m_uOrderOfArrival = s_globalOrderOfArrival++;
    // The newest arrival goes after every child of the same or a lower z.
    unsigned int i = m_pChildren->count();
    // For children with z 0, 0, 2 and a new z of 0, the search steps back over the 2 and stops at
    // index 2, after both zeros and before the 2.
    while (i > 0 && static_cast<CCNode*>(m_pChildren->objectAtIndex(i - 1))->m_nZOrder > z)
        --i;
    m_pChildren->insertObject(child, i);
}

CCNode* CCNode::getChildByTag(int tag)
{
    if (!m_pChildren)
        return nullptr;
    for (CCObject* o : *m_pChildren)
    {
        CCNode* n = static_cast<CCNode*>(o);
        if (n->m_nTag == tag)
            return n;
    }
    return nullptr;
}

CCArray* CCNode::getChildren()
{
    // Makes the array if needed, so callers can walk it without a null test. It is the live array:
    // changing it directly skips the parent links and life-cycle calls.
    childrenAlloc();
    return m_pChildren;
}

unsigned int CCNode::getChildrenCount() const
{
    return m_pChildren ? m_pChildren->count() : 0;
}

void CCNode::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void CCNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent)
        m_pParent->removeChild(this, cleanup);
}

void CCNode::removeChild(CCNode* child)
{
    removeChild(child, true);
}

void CCNode::removeChild(CCNode* child, bool cleanup)
{
    if (!child)
    {
        std::fprintf(stderr, "engine: removeChild refused: the child is null\n");
        return;
    }
    if (child->m_pParent != this || !m_pChildren || !m_pChildren->containsObject(child))
    {
        std::fprintf(stderr, "engine: removeChild refused: the node is not a child of this node\n");
        return;
    }
    detachChild(child, cleanup);
}

void CCNode::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void CCNode::removeChildByTag(int tag, bool cleanup)
{
    CCNode* child = getChildByTag(tag);
    if (!child)
    {
        std::fprintf(stderr, "engine: removeChildByTag: no child with tag %d\n", tag);
        return;
    }
    removeChild(child, cleanup);
}

void CCNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void CCNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!m_pChildren)
        return;
    // Exit and clean-up calls may remove siblings or add nodes. The parent test skips those
    // already gone, and nodes added meanwhile stay. removeChild is not called, so its overrides do
    // not see these removals.
    ChildrenSnapshot snapshot(m_pChildren);
    for (CCNode* child : snapshot.nodes())
        if (child->m_pParent == this)
            detachChild(child, cleanup);
}

// The order matters: the child leaves the stage while it still has its parent, and is unlinked
// after that. Without doCleanup its actions and timers stay registered, paused by onExit, and
// resume when the child enters again.
void CCNode::detachChild(CCNode* child, bool doCleanup)
{
    child->retain(); // the exit calls may drop other references
    if (m_bRunning)
    {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup)
        child->cleanup();
    child->setParent(nullptr);
    m_pChildren->removeObject(child);
    child->release();
}

void CCNode::reorderChild(CCNode* child, int zOrder)
{
    if (!child || child->m_pParent != this || !m_pChildren)
    {
        std::fprintf(stderr, "engine: reorderChild refused: the node is not a child of this node\n");
        return;
    }
    // The array's reference may be the last one, and removeObject drops it. The child gets no exit
    // or enter calls, and goes after others of equal z even when its own z is unchanged.
    child->retain();
    m_pChildren->removeObject(child);
    insertChild(child, zOrder);
    child->release();
}

void CCNode::sortAllChildren()
{
    // Children are kept in order on every insertion; nothing to do.
}

// --- life cycle

void CCNode::onEnter()
{
    // Set before the children are walked, so a node added by one of their handlers enters through
    // addChild. The m_bRunning test below then keeps a child that was removed and added again from
    // entering twice.
    m_bRunning = true;
    resumeSchedulerAndActions();
    ChildrenSnapshot snapshot(m_pChildren);
    for (CCNode* child : snapshot.nodes())
        if (child->m_pParent == this && !child->m_bRunning)
            child->onEnter();
}

void CCNode::onEnterTransitionDidFinish()
{
    ChildrenSnapshot snapshot(m_pChildren);
    for (CCNode* child : snapshot.nodes())
        if (child->m_pParent == this)
            child->onEnterTransitionDidFinish();
}

void CCNode::onExitTransitionDidStart()
{
    ChildrenSnapshot snapshot(m_pChildren);
    for (CCNode* child : snapshot.nodes())
        if (child->m_pParent == this)
            child->onExitTransitionDidStart();
}

void CCNode::onExit()
{
    pauseSchedulerAndActions();
    // Cleared before the walk, so a child added by an exit handler is not sent onEnter.
    m_bRunning = false;
    ChildrenSnapshot snapshot(m_pChildren);
    for (CCNode* child : snapshot.nodes())
        if (child->m_pParent == this && child->m_bRunning)
            child->onExit();
}

void CCNode::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    ChildrenSnapshot snapshot(m_pChildren);
    for (CCNode* child : snapshot.nodes())
        child->cleanup();
}

// --- drawing

void CCNode::draw() {}

void CCNode::visit()
{
    if (!m_bVisible)
        return;
    const CCAffineTransform local = nodeToParentTransform();
    if (m_pParent)
    {
        // Local first, then the parent's, which is up to date because visit runs from the top
        // down. Opacity multiplies along the same path: 0.5 under 0.5 draws at 0.25.
        m_sDrawTransform = CCAffineTransformConcat(local, m_pParent->m_sDrawTransform);
        m_fDrawOpacity = m_pParent->m_fDrawOpacity * m_fVisitOpacity;
    }
    else
    {
        m_sDrawTransform = local;
        m_fDrawOpacity = m_fVisitOpacity;
    }
    CCRect clip;
    // Comes after m_sDrawTransform is set, since clipInNodeSpace inverts it.
    const bool cull = m_pChildCuller && m_pChildren && clipInNodeSpace(&clip);
    auto visitChild = [&](CCNode* child)
    {
        if (!cull || !m_pChildCuller->isChildOutside(child, clip))
            child->visit();
    };
    // Index walks: drawing does not change the tree, but a bad draw override must
    // not walk off the end.
    unsigned int i = 0;
    const unsigned int n = m_pChildren ? m_pChildren->count() : 0;
    for (; i < n && i < m_pChildren->count(); ++i)
    {
        CCNode* child = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
        // Stops at the first child of z 0 or more, and i stays there for the second loop. With z
        // -1, 0, 3 the order is -1, this node, 0, 3.
        if (child->m_nZOrder >= 0)
            break;
        visitChild(child);
    }
    draw();
    for (; m_pChildren && i < m_pChildren->count(); ++i)
        visitChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(i)));
}

// False means do not cull, and leaves clip untouched. For a rotated node the result is the upright
// box around the turned clip, which can only cover more, so culling errs on the side of drawing.
bool CCNode::clipInNodeSpace(CCRect* clip) const
{
    CCRenderer* renderer = CCRenderer::current();
    if (!renderer || !renderer->isClipEnabled())
        return false;
    const CCAffineTransform& t = m_sDrawTransform;
    // A node scaled to nothing shows nothing; its draws may go ahead unculled.
    if (t.a * t.d - t.b * t.c == 0)
        return false;
    *clip = CCRectApplyAffineTransform(renderer->getClipRect(), CCAffineTransformInvert(t));
    return true;
}

bool CCChildCuller::isRectOutside(const CCRect& box, const CCRect& clip)
{
    // A node without a size may still draw or have children, so it is not culled.
    if (box.size.width <= 0 || box.size.height <= 0)
        return false;
    return box.getMaxX() <= clip.getMinX() || box.getMinX() >= clip.getMaxX() || box.getMaxY() <= clip.getMinY() ||
           box.getMinY() >= clip.getMaxY();
}

bool CCChildCuller::isBoxOutside(CCNode* child, const CCRect& clip)
{
    return isRectOutside(child->boundingBox(), clip);
}

CCRect CCNode::boundingBox()
{
    return CCRectApplyAffineTransform(CCRect(0, 0, m_obContentSize.width, m_obContentSize.height),
                                      nodeToParentTransform());
}

// --- actions

void CCNode::setActionManager(CCActionManager* actionManager)
{
    if (actionManager == m_pActionManager)
        return;
    // Actions are removed, not moved: those under the old manager end here. setScheduler treats
    // timers the same way.
    if (m_pActionManager)
        m_pActionManager->removeAllActionsFromTarget(this);
    CCAssignRetained(m_pActionManager, actionManager);
}

CCAction* CCNode::runAction(CCAction* action)
{
    if (!action)
    {
        std::fprintf(stderr, "engine: runAction refused: the action is null\n");
        return nullptr;
    }
    if (!m_pActionManager)
        return action;
    // The last argument adds the action paused when the node is not on stage; onEnter resumes it.
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void CCNode::stopAllActions()
{
    if (m_pActionManager)
        m_pActionManager->removeAllActionsFromTarget(this);
}

void CCNode::stopAction(CCAction* action)
{
    if (m_pActionManager)
        m_pActionManager->removeAction(action);
}

void CCNode::stopActionByTag(int tag)
{
    if (m_pActionManager)
        m_pActionManager->removeActionByTag(static_cast<unsigned int>(tag), this);
}

CCAction* CCNode::getActionByTag(int tag)
{
    return m_pActionManager ? m_pActionManager->getActionByTag(static_cast<unsigned int>(tag), this) : nullptr;
}

unsigned int CCNode::numberOfRunningActions()
{
    return m_pActionManager ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

// --- scheduling

void CCNode::setScheduler(CCScheduler* scheduler)
{
    if (scheduler == m_pScheduler)
        return;
    if (m_pScheduler)
        m_pScheduler->unscheduleAllForTarget(this);
    CCAssignRetained(m_pScheduler, scheduler);
}

bool CCNode::isScheduled(SEL_SCHEDULE selector)
{
    return m_pScheduler && m_pScheduler->isScheduledForTarget(selector, this);
}

void CCNode::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void CCNode::scheduleUpdateWithPriority(int priority)
{
    if (m_pScheduler)
        m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void CCNode::unscheduleUpdate()
{
    if (m_pScheduler)
        m_pScheduler->unscheduleUpdateForTarget(this);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (!selector)
    {
        std::fprintf(stderr, "engine: schedule refused: the selector is null\n");
        return;
    }
    // Negative intervals become zero, the value the short form passes for a call every frame.
    if (interval < 0)
        interval = 0;
    if (m_pScheduler)
        m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, kCCRepeatForever, 0);
}

void CCNode::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0, kCCRepeatForever, 0);
}

void CCNode::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    // Interval 0 and repeat 0 give a single call once the delay has passed.
    schedule(selector, 0, 0, delay);
}

void CCNode::unschedule(SEL_SCHEDULE selector)
{
    if (m_pScheduler && selector)
        m_pScheduler->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors()
{
    if (m_pScheduler)
        m_pScheduler->unscheduleAllForTarget(this);
}

void CCNode::resumeSchedulerAndActions()
{
    if (m_pScheduler)
        m_pScheduler->resumeTarget(this);
    if (m_pActionManager)
        m_pActionManager->resumeTarget(this);
}

void CCNode::pauseSchedulerAndActions()
{
    if (m_pScheduler)
        m_pScheduler->pauseTarget(this);
    if (m_pActionManager)
        m_pActionManager->pauseTarget(this);
}

// --- coordinates

CCAffineTransform CCNode::nodeToParentTransform()
{
    // L = rotation * skew * scale; columns are the images of the node's axes.
    const float rx = radians(m_fRotationX), ry = radians(m_fRotationY);
    const float tkx = m_fSkewX != 0 ? std::tan(radians(m_fSkewX)) : 0.0f;
    const float tky = m_fSkewY != 0 ? std::tan(radians(m_fSkewY)) : 0.0f;
    const float cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
    CCAffineTransform t;
    // Without skew this is a plain rotation times the scales. At 90 degrees and scale 1, a = 0, b
    // = -1, c = 1, d = 0, so the node's x axis points to (0, -1): positive angles turn clockwise
    // with y up.
    t.a = m_fScaleX * (cx + tky * sy);
    t.b = m_fScaleX * (-sx + tky * cy);
    t.c = m_fScaleY * (tkx * cx + sy);
    t.d = m_fScaleY * (-tkx * sx + cy);
    const CCPoint& ap = m_obAnchorPointInPoints;
    // Moves the node so that its anchor lands on the position. A 100 x 50 node with centre anchor
    // and scale 2 at (200, 100) gets tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50.
    float tx = m_obPosition.x - (t.a * ap.x + t.c * ap.y);
    float ty = m_obPosition.y - (t.b * ap.x + t.d * ap.y);
    // Adds the anchor back unscaled, so an unscaled, unturned node has its origin on the position,
    // while scale and rotation still work about the anchor. The node above gets (150, 75).
    if (m_bIgnoreAnchorPointForPosition)
    {
        tx += ap.x;
        ty += ap.y;
    }
    t.tx = tx;
    t.ty = ty;
    return t;
}

CCAffineTransform CCNode::parentToNodeTransform()
{
    return CCAffineTransformInvert(nodeToParentTransform());
}

CCAffineTransform CCNode::nodeToWorldTransform()
{
    // Built afresh from the current fields, so it does not depend on the node having been drawn,
    // unlike m_sDrawTransform. Each parent is applied after its child.
    CCAffineTransform t = nodeToParentTransform();
    for (CCNode* p = m_pParent; p; p = p->m_pParent)
        t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    return t;
}

CCAffineTransform CCNode::worldToNodeTransform()
{
    return CCAffineTransformInvert(nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint)
{
    return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint)
{
    return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint)
{
    // Measured from the anchor: in a 100 x 50 node with centre anchor, the corner at the origin
    // gives (-50, -25). convertToWorldSpaceAR adds the same offset back.
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint)
{
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch)
{
    return touch ? convertToNodeSpace(touch->getLocation()) : CCPointZero;
}

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* touch)
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : CCPointZero;
}
