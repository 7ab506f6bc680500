// Draws its children only inside its stencil.
//
// The stencil is any node; what counts is its bounding rectangle in window
// coordinates (a draw node's shapes, else its content size), so rectangular stencils
// clip exactly. Clips nest: a clipping node inside another draws in the intersection
// of both. The stencil itself is not drawn.
#pragma once

#include "engine/CCNode.h"

class CCClippingNode : public CCNode
{
public:
    static CCClippingNode* create();
    static CCClippingNode* create(CCNode* pStencil);

    CCClippingNode();
    ~CCClippingNode() override;

    bool init() override;
    virtual bool init(CCNode* pStencil);

    // The stencil is retained; it enters and exits the stage with this node.
    CCNode* getStencil() const { return m_pStencil; }
    void setStencil(CCNode* pStencil);
    // Kept for callers that set them; only the stencil's rectangle is used.
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(float fAlphaThreshold) { m_fAlphaThreshold = fAlphaThreshold; }
    // Inverted: children are drawn everywhere but inside the stencil. Not
    // supported by a rectangle clip; an inverted node draws unclipped.
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool bInverted) { m_bInverted = bInverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    // The stencil's rectangle in design points with this node's current transform
    // (its parent chain up to the scene); zero without a stencil.
    CCRect getClipRectInWorld();

private:
    CCRect stencilRect(const CCAffineTransform& nodeToWorld);

    CCNode* m_pStencil = nullptr;
    float m_fAlphaThreshold = 1;
    bool m_bInverted = false;
};
