/*
 * Gives panels and scenes their common base: two-step creation, plain forwarding to the engine,
 * and a per-frame call that carries each running layer's tick to the director. Layers start that
 * tick in init, so a subclass with its own init must call this one. Scenes have no tick and differ
 * only in where their size comes from.
 */
#include "widgets/Layer.h"

#include "widgets/Director.h"

// The result is autoreleased, so the caller must add it to a parent or retain it to keep it; a
// failed init gives null.
ZEMLayer* ZEMLayer::create()
{
    ZEMLayer* pLayer = new ZEMLayer();
    if (pLayer->init())
    {
        pLayer->autorelease();
        return pLayer;
    }
    delete pLayer;
    return nullptr;
}

bool ZEMLayer::init()
{
    if (!CCLayer::init())
        return false;
    // The selector is a pointer to a virtual member, so the most derived
    // UpdateLyaer runs.
    schedule(schedule_selector(ZEMLayer::UpdateLyaer), 0.0f, kCCRepeatForever, 0.0f);
    return true;
}

void ZEMLayer::addChild(CCNode* child)
{
    CCNode::addChild(child);
}
void ZEMLayer::addChild(CCNode* child, int zOrder)
{
    CCNode::addChild(child, zOrder);
}
void ZEMLayer::addChild(CCNode* child, int zOrder, int tag)
{
    CCNode::addChild(child, zOrder, tag);
}
CCNode* ZEMLayer::getChildByTag(int tag)
{
    return CCNode::getChildByTag(tag);
}
void ZEMLayer::registerWithTouchDispatcher()
{
    // The engine's default registration; a subclass that wants targeted touches replaces it, as
    // the drop-down list does.
    CCLayer::registerWithTouchDispatcher();
}
bool ZEMLayer::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    return CCLayer::ccTouchBegan(pTouch, pEvent);
}
void ZEMLayer::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    CCLayer::ccTouchMoved(pTouch, pEvent);
}
void ZEMLayer::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    CCLayer::ccTouchEnded(pTouch, pEvent);
}
void ZEMLayer::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    CCLayer::ccTouchCancelled(pTouch, pEvent);
}

void ZEMLayer::UpdateLyaer(float dt)
{
    // With three such layers running, the director is updated three times in one frame, so its
    // update must tolerate repeats.
    ZEMDirector::getInstance()->update(dt);
}

ZEMScene::ZEMScene() {}
ZEMScene::~ZEMScene() {}

ZEMScene* ZEMScene::create()
{
    ZEMScene* pScene = new ZEMScene();
    if (pScene->init())
    {
        pScene->autorelease();
        return pScene;
    }
    delete pScene;
    return nullptr;
}

// Calls initWithSize instead of the virtual init, so a scene made this way never passes through
// init.
ZEMScene* ZEMScene::createWithSize(const CCSize& size)
{
    ZEMScene* pScene = new ZEMScene();
    if (pScene->initWithSize(size))
    {
        pScene->autorelease();
        return pScene;
    }
    delete pScene;
    return nullptr;
}

bool ZEMScene::init()
{
    // Takes the window's size from the director.
    return CCScene::init();
}

bool ZEMScene::initWithSize(const CCSize& size)
{
    // Deliberately not CCScene::init: that would apply the window's size.
    if (CCDirector::existingDirector() == nullptr)
        return false;
    setContentSize(size);
    return true;
}

void ZEMScene::addChild(CCNode* child)
{
    CCNode::addChild(child);
}
void ZEMScene::addChild(CCNode* child, int zOrder)
{
    CCNode::addChild(child, zOrder);
}
void ZEMScene::addChild(CCNode* child, int zOrder, int tag)
{
    CCNode::addChild(child, zOrder, tag);
}
CCNode* ZEMScene::getChildByTag(int tag)
{
    return CCNode::getChildByTag(tag);
}
