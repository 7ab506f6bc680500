/*
 * Provides window-sized container nodes: a layer that can receive touches, a layer filled with one
 * colour, and a scene. A touch layer separates the wish for touches from the actual registration,
 * so that it is listed with the dispatcher only between onEnter and onExit. The colour layer keeps
 * its colour and opacity apart and joins them again when it submits a quad to the current
 * renderer. The create functions return autoreleased objects, which a caller must retain or add to
 * a parent to keep.
 */
#include "engine/CCLayer.h"

#include "engine/CCDirector.h"
#include "engine/CCRenderer.h"
#include "engine/CCTouchDispatcher.h"

// --- CCLayer

CCLayer* CCLayer::create()
{
    CCLayer* l = new CCLayer();
    if (l->init())
    {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

CCLayer::CCLayer()
{
    // The position then sets the lower left corner, while rotation and scaling still turn about
    // the centre set by the anchor.
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer() = default;

bool CCLayer::init()
{
    // Read once: a later change of the window size does not resize the layer.
    setContentSize(CCDirector::sharedDirector()->getWinSize());
    return true;
}

void CCLayer::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, 0);
}

void CCLayer::setTouchEnabled(bool value)
{
    if (m_bTouchEnabled == value)
        return;
    m_bTouchEnabled = value;
    // Outside a running scene just the wish is recorded; onEnter does the registration.
    if (!m_bRunning)
        return;
    if (value)
    {
        registerWithTouchDispatcher();
        m_bRegistered = true;
    }
    else
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        m_bRegistered = false;
    }
}

void CCLayer::onEnter()
{
    // The parent registers before its children enter, so at equal priority the
    // children (registered later) are offered touches first.
    if (m_bTouchEnabled && !m_bRegistered)
    {
        registerWithTouchDispatcher();
        m_bRegistered = true;
    }
    CCNode::onEnter();
}

void CCLayer::onExit()
{
    // Checks the registration and leaves m_bTouchEnabled as it is, so a layer that enters again is
    // registered again without a new call to setTouchEnabled.
    if (m_bRegistered)
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        m_bRegistered = false;
    }
    CCNode::onExit();
}

bool CCLayer::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
    // For a targeted delegate, true claims the touch, so a subclass that wants only some touches
    // must override this and return false for the rest.
    return true;
}
void CCLayer::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
}
void CCLayer::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
}
void CCLayer::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
}
void CCLayer::ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent)
{
    (void)pTouches;
    (void)pEvent;
}
void CCLayer::ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent)
{
    (void)pTouches;
    (void)pEvent;
}
void CCLayer::ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent)
{
    (void)pTouches;
    (void)pEvent;
}
void CCLayer::ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent)
{
    (void)pTouches;
    (void)pEvent;
}

// --- CCLayerColor

CCLayerColor* CCLayerColor::create()
{
    CCLayerColor* l = new CCLayerColor();
    if (l->init())
    {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color)
{
    CCLayerColor* l = new CCLayerColor();
    if (l->initWithColor(color))
    {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, float width, float height)
{
    CCLayerColor* l = new CCLayerColor();
    if (l->initWithColor(color, width, height))
    {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool CCLayerColor::init()
{
    // Transparent black: the layer shows nothing until it is given an opacity.
    return initWithColor(ccc4(0, 0, 0, 0));
}

bool CCLayerColor::initWithColor(const ccColor4B& color)
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color, float width, float height)
{
    // Has to run before setContentSize below, since it sets the window size and would overwrite
    // the requested one.
    if (!CCLayer::init())
        return false;
    // Split because colour and opacity are separate properties of the layer; draw() puts them
    // together.
    m_tColor = ccc3(color.r, color.g, color.b);
    m_cOpacity = color.a;
    setContentSize(CCSize(width, height));
    return true;
}

void CCLayerColor::changeWidth(float w)
{
    setContentSize(CCSize(w, m_obContentSize.height));
}
void CCLayerColor::changeHeight(float h)
{
    setContentSize(CCSize(m_obContentSize.width, h));
}
void CCLayerColor::changeWidthAndHeight(float w, float h)
{
    setContentSize(CCSize(w, h));
}

void CCLayerColor::draw()
{
    CCRenderer* r = CCRenderer::current();
    // Without a current renderer, or with a width or height of zero or less, there is nothing to
    // submit.
    if (!r || m_obContentSize.width <= 0 || m_obContentSize.height <= 0)
        return;
    CCQuadCommand q;
    q.size = m_obContentSize;
    q.transform = m_sDrawTransform;
    // The layer's own opacity is scaled by the draw opacity and the fraction is cut off: 255 at
    // 0.5 gives 127.
    q.color = ccc4(m_tColor.r, m_tColor.g, m_tColor.b, static_cast<GLubyte>(m_cOpacity * m_fDrawOpacity));
    r->drawQuad(q);
}

// --- CCScene

CCScene* CCScene::create()
{
    CCScene* s = new CCScene();
    if (s->init())
    {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

CCScene::CCScene()
{
    // As in CCLayer: placed by the lower left corner, turned and scaled about the centre.
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCScene::~CCScene() = default;

bool CCScene::init()
{
    // Takes the window size at creation, so the director must know it before a scene is made.
    setContentSize(CCDirector::sharedDirector()->getWinSize());
    return true;
}
