// Frame animations: a list of frame records (sprite frame + delay units) played at
// delayPerUnit seconds per unit, `loops` times (1 by default).
#pragma once

#include "engine/CCArray.h"
#include "engine/CCGeometry.h"
#include "engine/CCObject.h"

class CCSpriteFrame;
class CCTexture2D;

class CCAnimationFrame : public CCObject
{
public:
    CCAnimationFrame() = default;
    ~CCAnimationFrame() override;
    // Retains the sprite frame.
    bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits);

    CCSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
    void setSpriteFrame(CCSpriteFrame* frame);
    float getDelayUnits() { return m_fDelayUnits; }
    void setDelayUnits(float units) { m_fDelayUnits = units; }

    // A new record with the same sprite frame (shared, retained) and delay units.
    CCObject* copyWithZone(CCZone* pZone) override;

private:
    CCSpriteFrame* m_pSpriteFrame = nullptr;
    float m_fDelayUnits = 0;
};

class CCAnimation : public CCObject
{
public:
    static CCAnimation* create();
    // One delay unit per sprite frame, `delay` seconds per unit.
    static CCAnimation* createWithSpriteFrames(CCArray* arrayOfSpriteFrames, float delay = 0.0f);
    // From frame records; a sprite frame in the array counts as a record of one unit,
    // so an array of sprite frames gives `delayPerUnit` seconds per frame.
    static CCAnimation* create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops = 1);

    CCAnimation() = default;
    ~CCAnimation() override;

    bool init();
    bool initWithSpriteFrames(CCArray* pFrames, float delay = 0.0f);
    bool initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);

    void addSpriteFrame(CCSpriteFrame* pFrame);
    void addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect);

    // One loop's duration: total delay units x delay per unit.
    float getDuration();
    float getTotalDelayUnits() { return m_fTotalDelayUnits; }
    float getDelayPerUnit() { return m_fDelayPerUnit; }
    void setDelayPerUnit(float delay) { m_fDelayPerUnit = delay; }
    // The frame records (CCAnimationFrame).
    CCArray* getFrames() { return m_pFrames; }
    void setFrames(CCArray* frames);
    unsigned int getLoops() { return m_uLoops; }
    void setLoops(unsigned int loops) { m_uLoops = loops; }
    // Off by default.
    bool getRestoreOriginalFrame() { return m_bRestoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }

    // Copies the frame records' array (the records themselves are shared).
    CCObject* copyWithZone(CCZone* pZone) override;

private:
    float m_fTotalDelayUnits = 0;
    float m_fDelayPerUnit = 0;
    CCArray* m_pFrames = nullptr;
    bool m_bRestoreOriginalFrame = false;
    unsigned int m_uLoops = 1;
};
