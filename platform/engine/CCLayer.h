// Layers and scenes.
//
// Both ignore the anchor for position (their node-space origin is their position),
// take the window's size as content size on init and scale about their centre. A
// plain layer has no colour or opacity.
#pragma once

#include "engine/CCNode.h"
#include "engine/CCProtocols.h"
#include "engine/CCTouchDelegateProtocol.h"

struct CCAcceleration
{
    double x;
    double y;
    double z;
    double timestamp;
};

class CCAccelerometerDelegate
{
public:
    virtual ~CCAccelerometerDelegate() = default;
    virtual void didAccelerate(CCAcceleration* pAccelerationValue) { (void)pAccelerationValue; }
};

class CCKeypadDelegate
{
public:
    virtual ~CCKeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class CCLayer : public CCNode, public CCTouchDelegate, public CCAccelerometerDelegate, public CCKeypadDelegate
{
public:
    static CCLayer* create();
    CCLayer();
    ~CCLayer() override;

    bool init() override;

    // Registers with the touch dispatcher when touch handling is on and the layer is
    // on stage, before its children enter; unregisters on exit.
    void onEnter() override;
    void onExit() override;

    // The base registration: a standard (all-touches) delegate at priority 0, which
    // is offered the touches no targeted delegate swallowed and ignores them.
    // Override to register as a targeted delegate.
    virtual void registerWithTouchDispatcher();

    // Targeted handlers of the base layer: ccTouchBegan answers true, the others do
    // nothing.
    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) override;

    // Touch handling, off by default. Switching it on while on stage registers at
    // once; off unregisters.
    virtual bool isTouchEnabled() { return m_bTouchEnabled; }
    virtual void setTouchEnabled(bool value);
    virtual bool isAccelerometerEnabled() { return m_bAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool value) { m_bAccelerometerEnabled = value; }
    virtual bool isKeypadEnabled() { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool value) { m_bKeypadEnabled = value; }

protected:
    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;
    bool m_bRegistered = false;
};

// A layer filled with one colour and opacity.
class CCLayerColor : public CCLayer, public CCRGBAProtocol
{
public:
    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color);
    static CCLayerColor* create(const ccColor4B& color, float width, float height);

    CCLayerColor() = default;

    bool init() override;
    virtual bool initWithColor(const ccColor4B& color);
    virtual bool initWithColor(const ccColor4B& color, float width, float height);

    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);

    void draw() override;

    void setColor(const ccColor3B& color) override { m_tColor = color; }
    const ccColor3B& getColor() override { return m_tColor; }
    const ccColor3B& getDisplayedColor() override { return m_tColor; }
    GLubyte getDisplayedOpacity() override { return m_cOpacity; }
    GLubyte getOpacity() override { return m_cOpacity; }
    void setOpacity(GLubyte opacity) override { m_cOpacity = opacity; }
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    ccColor3B m_tColor{0, 0, 0};
    GLubyte m_cOpacity = 0;
};

class CCScene : public CCNode
{
public:
    static CCScene* create();
    CCScene();
    ~CCScene() override;

    // Content size: the window's size.
    bool init() override;

    // True for transition scenes, which drive the scenes they hold: the director
    // then leaves the enter and exit calls of those scenes to the transition.
    virtual bool isTransition() const { return false; }
};
