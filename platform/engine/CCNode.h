// The scene-graph node: a tree of children sorted by z order then by arrival, a 2D
// transform, visibility, life cycle, scheduling and actions.
//
// Transform: a point p of node space maps to the parent as
//   position + L * (p - anchorInPoints)               (anchor used for position)
//   position + anchorInPoints + L * (p - anchorInPoints)   (anchor ignored: layers, scenes)
// where L = rotation * skew * scale. Rotation is clockwise in degrees (rotation X turns
// the node's x axis, rotation Y its y axis; setRotation sets both); skew X shears x by
// y, skew Y shears y by x, in degrees.
//
// Life cycle: a node is "running" while it is part of the running scene. Its schedules
// and actions are paused while it is not running and resumed when it enters; cleanup
// ends them for good.
#pragma once

#include "engine/CCArray.h"
#include "engine/CCGeometry.h"
#include "engine/CCObject.h"

class CCAction;
class CCActionManager;
class CCNode;
class CCScheduler;
class CCTouch;

// Tells a container which children lie outside the clip, so that its visit skips them.
class CCChildCuller
{
public:
    virtual ~CCChildCuller() = default;
    // `clip` is the active clip rectangle in the container's space.
    virtual bool isChildOutside(CCNode* child, const CCRect& clip) = 0;
    // The plain tests: a rectangle, or the child's bounding box, misses the clip. One
    // without area is never outside, since what it stands for is not known.
    static bool isRectOutside(const CCRect& box, const CCRect& clip);
    static bool isBoxOutside(CCNode* child, const CCRect& clip);
};

// Repeat count meaning "for ever" for node and scheduler timers.
const unsigned int kCCRepeatForever = 0xfffffffe;
// Priority of scheduleUpdate targets that run before all others (the action manager).
const int kCCPrioritySystem = -2147483647 - 1;
// Tag of a node or action that has none.
const int kCCNodeTagInvalid = -1;
const int kCCActionTagInvalid = -1;

class CCNode : public CCObject
{
public:
    static CCNode* create();

    CCNode();
    ~CCNode() override;

    virtual bool init();

    // --- z order and tags
    virtual void setZOrder(int zOrder);
    virtual int getZOrder() const { return m_nZOrder; }
    virtual int getTag() const { return m_nTag; }
    virtual void setTag(int nTag) { m_nTag = nTag; }
    virtual void* getUserData() { return m_pUserData; }
    virtual void setUserData(void* pUserData) { m_pUserData = pUserData; }
    virtual CCObject* getUserObject() { return m_pUserObject; }
    virtual void setUserObject(CCObject* pUserObject); // retained

    // --- transform
    virtual void setPosition(const CCPoint& position);
    virtual const CCPoint& getPosition() { return m_obPosition; }
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX() { return m_obPosition.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() { return m_obPosition.y; }
    virtual void setAnchorPoint(const CCPoint& anchorPoint);
    virtual const CCPoint& getAnchorPoint() { return m_obAnchorPoint; }
    virtual const CCPoint& getAnchorPointInPoints() { return m_obAnchorPointInPoints; }
    virtual void setContentSize(const CCSize& contentSize);
    virtual const CCSize& getContentSize() const { return m_obContentSize; }
    // Uniform scale: sets X and Y. getScale answers X (the two may differ).
    virtual void setScale(float scale);
    virtual float getScale();
    virtual void setScaleX(float fScaleX);
    virtual float getScaleX() { return m_fScaleX; }
    virtual void setScaleY(float fScaleY);
    virtual float getScaleY() { return m_fScaleY; }
    // Sets rotation X and Y together; getRotation answers X.
    virtual void setRotation(float fRotation);
    virtual float getRotation();
    virtual void setRotationX(float fRotationX);
    virtual float getRotationX() { return m_fRotationX; }
    virtual void setRotationY(float fRotationY);
    virtual float getRotationY() { return m_fRotationY; }
    virtual void setSkewX(float fSkewX);
    virtual float getSkewX() { return m_fSkewX; }
    virtual void setSkewY(float fSkewY);
    virtual float getSkewY() { return m_fSkewY; }
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() { return m_bIgnoreAnchorPointForPosition; }
    virtual void setVisible(bool visible);
    // The node's own flag; a hidden ancestor is not taken into account.
    virtual bool isVisible() { return m_bVisible; }

    // --- tree
    // Refused with a message on stderr: a null child, a child that has a parent (so a
    // node added twice), the node itself or one of its ancestors.
    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    virtual void addChild(CCNode* child, int zOrder, int tag);
    // The first child in child order with the tag, or null.
    virtual CCNode* getChildByTag(int tag);
    // Children sorted by z order, then arrival; an empty array when there are none.
    virtual CCArray* getChildren();
    virtual unsigned int getChildrenCount() const;
    virtual void setParent(CCNode* parent) { m_pParent = parent; }
    virtual CCNode* getParent() { return m_pParent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(CCNode* child);
    // Refused with a message on stderr when child is not a child of this node.
    virtual void removeChild(CCNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves the child to a new z order; it arrives last among its new equals.
    virtual void reorderChild(CCNode* child, int zOrder);
    virtual void sortAllChildren();

    // --- life cycle
    virtual bool isRunning() { return m_bRunning; }
    // Entering the running scene: resumes schedules and actions, then enters children.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    // Leaving it: pauses schedules and actions, then exits children.
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Ends the node's actions and schedules for good, then cleans its children.
    virtual void cleanup();

    // --- drawing
    // Draws this node alone with getDrawTransform(). The base draws nothing.
    virtual void draw();
    // Skips hidden nodes (and their subtree); else computes the draw transform, visits
    // the children of negative z, draws this node, then visits the others.
    virtual void visit();
    // Node space to design space, valid during this node's visit.
    const CCAffineTransform& getDrawTransform() const { return m_sDrawTransform; }
    // Opacity of the subtree's draws, multiplied down the visit (0..1). Nodes do not
    // cascade their own opacity; transitions use this to fade whole scenes.
    float getDrawOpacity() const { return m_fDrawOpacity; }
    void setVisitOpacity(float opacity) { m_fVisitOpacity = opacity; }
    // Containers of many items (list and table views, rich text) skip the children that
    // the culler finds outside the active clip. Not retained; null (the default) skips none.
    void setChildCuller(CCChildCuller* culler) { m_pChildCuller = culler; }
    CCChildCuller* getChildCuller() const { return m_pChildCuller; }

    // The node's rectangle in its parent's space.
    CCRect boundingBox();

    // --- actions
    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCActionManager* getActionManager() { return m_pActionManager; }
    // Starts the action on this node at once (its first step comes on the next tick);
    // paused while the node is not running. Returns the action.
    CCAction* runAction(CCAction* action);
    // Drops the node's actions without calling their stop.
    void stopAllActions();
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    // --- scheduling
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCScheduler* getScheduler() { return m_pScheduler; }
    bool isScheduled(SEL_SCHEDULE selector);
    // update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // The selector every `interval` seconds (0: every frame), repeat + 1 times
    // (kCCRepeatForever: for ever), the first call `delay` seconds after scheduling.
    // Scheduling a selector already scheduled on this node updates it.
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();

    // --- coordinates
    // Node space to parent space (see the top of this file).
    virtual CCAffineTransform nodeToParentTransform();
    virtual CCAffineTransform parentToNodeTransform();
    // Node space to world (design) space: through every ancestor, the scene included.
    virtual CCAffineTransform nodeToWorldTransform();
    virtual CCAffineTransform worldToNodeTransform();
    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    // The same, measured from the anchor point.
    CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
    CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);
    CCPoint convertTouchToNodeSpace(CCTouch* touch);
    CCPoint convertTouchToNodeSpaceAR(CCTouch* touch);

protected:
    void insertChild(CCNode* child, int z);
    void detachChild(CCNode* child, bool doCleanup);
    void childrenAlloc();
    // The renderer's active clip in this node's space during its visit; false when
    // nothing is clipped.
    bool clipInNodeSpace(CCRect* clip) const;

    float m_fRotationX = 0;
    float m_fRotationY = 0;
    float m_fScaleX = 1;
    float m_fScaleY = 1;
    CCPoint m_obPosition;
    float m_fSkewX = 0;
    float m_fSkewY = 0;
    CCPoint m_obAnchorPointInPoints;
    CCPoint m_obAnchorPoint;
    CCSize m_obContentSize;
    CCAffineTransform m_sDrawTransform;
    float m_fDrawOpacity = 1;
    float m_fVisitOpacity = 1;
    CCArray* m_pChildren = nullptr;
    CCNode* m_pParent = nullptr;
    int m_nTag = kCCNodeTagInvalid;
    void* m_pUserData = nullptr;
    CCObject* m_pUserObject = nullptr;
    CCScheduler* m_pScheduler = nullptr;
    CCActionManager* m_pActionManager = nullptr;
    CCChildCuller* m_pChildCuller = nullptr;
    bool m_bRunning = false;
    bool m_bVisible = true;
    bool m_bIgnoreAnchorPointForPosition = false;
    bool m_bReorderChildDirty = false;
    int m_nZOrder = 0;
    unsigned int m_uOrderOfArrival = 0;
};
