/*
 * Limits the drawing of a node's children to the rectangle of a stencil node. The stencil is not a
 * child, so the enter and exit events are passed on to it by hand. On each visit its local
 * rectangle is carried into world space and held as a clip scope while the ordinary node visit
 * runs.
 */
#include "engine/CCClippingNode.h"

#include "engine/CCDrawNode.h"
#include "engine/CCRenderer.h"
#include "engine/backend/ClipScope.h"

CCClippingNode* CCClippingNode::create()
{
    return create(nullptr);
}

CCClippingNode* CCClippingNode::create(CCNode* pStencil)
{
    CCClippingNode* node = new CCClippingNode();
    if (node->init(pStencil))
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

CCClippingNode::CCClippingNode() = default;

CCClippingNode::~CCClippingNode()
{
    CCSafeRelease(m_pStencil);
}

bool CCClippingNode::init()
{
    return init(nullptr);
}

bool CCClippingNode::init(CCNode* pStencil)
{
    if (!CCNode::init())
        return false;
    setStencil(pStencil);
    return true;
}

void CCClippingNode::setStencil(CCNode* pStencil)
{
    // Setting the same stencil again must not make it exit and re-enter.
    if (pStencil == m_pStencil)
        return;
    // The old stencil exits while our reference still keeps it alive.
    if (m_pStencil && m_bRunning)
        m_pStencil->onExit();
    CCAssignRetained(m_pStencil, pStencil);
    // The isRunning check keeps a stencil that is already on stage from entering twice.
    if (m_pStencil && m_bRunning && !m_pStencil->isRunning())
        m_pStencil->onEnter();
}

void CCClippingNode::onEnter()
{
    CCNode::onEnter();
    if (m_pStencil && !m_pStencil->isRunning())
        m_pStencil->onEnter();
}

void CCClippingNode::onEnterTransitionDidFinish()
{
    CCNode::onEnterTransitionDidFinish();
    if (m_pStencil)
        m_pStencil->onEnterTransitionDidFinish();
}

void CCClippingNode::onExitTransitionDidStart()
{
    // The stencil leaves before the node, the reverse of the order on entering.
    if (m_pStencil)
        m_pStencil->onExitTransitionDidStart();
    CCNode::onExitTransitionDidStart();
}

void CCClippingNode::onExit()
{
    if (m_pStencil && m_pStencil->isRunning())
        m_pStencil->onExit();
    CCNode::onExit();
}

CCRect CCClippingNode::stencilRect(const CCAffineTransform& nodeToWorld)
{
    if (!m_pStencil)
        return CCRect();
    CCRect local;
    if (auto* shapes = dynamic_cast<CCDrawNode*>(m_pStencil))
        local = shapes->getShapesBoundingBox();
    else
        local = CCRect(0, 0, m_pStencil->getContentSize().width, m_pStencil->getContentSize().height);
    // Stencil space goes to this node's space first, then to world. With pure shifts of (10, 20)
    // and (5, 5), a 100 by 50 stencil ends up at (15, 25).
    CCAffineTransform stencilToWorld = CCAffineTransformConcat(m_pStencil->nodeToParentTransform(), nodeToWorld);
    return CCRectApplyAffineTransform(local, stencilToWorld);
}

CCRect CCClippingNode::getClipRectInWorld()
{
    return stencilRect(nodeToWorldTransform());
}

void CCClippingNode::visit()
{
    if (!m_bVisible)
        return;
    CCRenderer* renderer = CCRenderer::current();
    // Without a stencil the children are drawn unclipped, not hidden.
    if (!renderer || !m_pStencil || m_bInverted)
    {
        CCNode::visit();
        return;
    }
    // The draw transform of this visit: our transform under the parent's, which
    // the parent's visit has set.
    CCAffineTransform nodeToWorld =
        m_pParent ? CCAffineTransformConcat(nodeToParentTransform(), m_pParent->getDrawTransform())
                  : nodeToParentTransform();
    // The scope has to outlive the children's visit below; an empty one skips them altogether.
    textbackend::ClipScope scope(renderer, stencilRect(nodeToWorld));
    if (!scope.empty())
        CCNode::visit();
}
