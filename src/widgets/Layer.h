// The base layer of every panel, and a thin scene for games.
#pragma once

#include "engine/Engine.h"

// An engine layer that asks the director each frame whether the window was
// asked to close (UpdateLyaer). A subclass that overrides UpdateLyaer without
// calling the base stops asking for itself.
class ZEMLayer : public CCLayer
{
public:
    static ZEMLayer* create();

    virtual bool init() override;
    virtual void addChild(CCNode* child) override;
    virtual void addChild(CCNode* child, int zOrder) override;
    virtual void addChild(CCNode* child, int zOrder, int tag) override;
    virtual CCNode* getChildByTag(int tag) override;
    virtual void registerWithTouchDispatcher() override;
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    // Scheduled every frame by init; the base hands the frame to the director.
    virtual void UpdateLyaer(float dt);
};

class ZEMScene : public CCScene
{
public:
    // At the window's size.
    static ZEMScene* create();
    // At exactly this size, whatever the window's.
    static ZEMScene* createWithSize(const CCSize& size);

    virtual void addChild(CCNode* child) override;
    virtual void addChild(CCNode* child, int zOrder) override;
    virtual void addChild(CCNode* child, int zOrder, int tag) override;
    virtual CCNode* getChildByTag(int tag) override;

protected:
    ZEMScene();
    virtual ~ZEMScene();
    virtual bool init() override;
    bool initWithSize(const CCSize& size);
};
