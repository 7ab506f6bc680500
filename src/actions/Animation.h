// Animations cut from sprite sheets or built from frames, and the action that plays them.
#pragma once

#include <string>
#include <vector>

#include "actions/ActionBase.h"
#include "engine/CCAnimation.h"

class CCArray;
class CCSpriteFrame;
class CCTexture2D;

// An engine animation with two builders: a grid cut of a texture, or a ready
// array of sprite frames.
class ZEM_ACTIONS_API ZEMAnimation : public CCAnimation
{
public:
    virtual ~ZEMAnimation();

    // The first count cells of the texture cut into cols x rows, row by row,
    // each shown for delay seconds. Autoreleased, and also retained when
    // retain is true (the caller then owns one reference). Null when the
    // texture is null or cols, rows or count is not positive.
    static ZEMAnimation* GetAnimation(CCTexture2D* texture, int cols, int rows, int count, float delay, bool retain);
    // Null when the array is null.
    static ZEMAnimation* createWithSpriteFrames(CCArray* arrayOfSpriteFrameNames, float delay);
};

// Loads a sprite sheet through the director's texture cache and cuts it like
// ZEMAnimation::GetAnimation; tells the user when the file cannot be loaded.
class ZEM_ACTIONS_API ZEMAnimationHelper : public CCObject
{
public:
    virtual ~ZEMAnimationHelper();

    static ZEMAnimationHelper* GetInstance();

    ZEMAnimation* GetAnimation(const std::string& szImagePath, int cols, int rows, int count, float delay, bool retain);

    static ZEMAnimationHelper* sm_pSharedHelper;
};

// Plays an animation on a sprite (the target must be a CCSprite): the frames
// are spread over t, the loops repeat, and when the animation asks for it the
// frame from before the start is put back on stop.
class ZEM_ACTIONS_API ZEMAnimate : public ZEMActionInterval
{
public:
    ZEMAnimate();
    virtual ~ZEMAnimate();

    // Null when the animation is null.
    static ZEMAnimate* create(CCAnimation* pAnimation);
    bool initWithAnimation(CCAnimation* pAnimation);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;
    virtual void startWithTarget(CCNode* pTarget) override;
    virtual void stop() override;
    // The frames last to first, same delay, loops and restore flag.
    virtual ZEMActionInterval* reverse() override;

    virtual CCAnimation* getAnimation() const;
    virtual void setAnimation(CCAnimation* pAnimation);

protected:
    CCAnimation* m_pAnimation;
    // Normalised time within one loop at which each frame begins.
    std::vector<float> m_splitTimes;
    int m_nNextFrame;
    CCSpriteFrame* m_pOrigFrame;
    unsigned int m_uExecutedLoops;
};
