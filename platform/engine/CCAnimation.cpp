/*
 * Builds timed frame lists out of sprite frames or ready records. Both init paths collect
 * CCAnimationFrame records in a fresh array, add up their delay units on the way and hand the
 * array to setFrames. Appending a sprite frame later extends the same array and the same sum, and
 * the duration is worked out from that sum on request.
 */
#include "engine/CCAnimation.h"

#include "engine/CCSpriteFrame.h"

// --- CCAnimationFrame

CCAnimationFrame::~CCAnimationFrame()
{
    CCSafeRelease(m_pSpriteFrame);
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits)
{
    setSpriteFrame(spriteFrame);
    m_fDelayUnits = delayUnits;
    return true;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* frame)
{
    CCAssignRetained(m_pSpriteFrame, frame);
}

CCObject* CCAnimationFrame::copyWithZone(CCZone* pZone)
{
    CCAnimationFrame* copy = nullptr;
    // A zone that already carries an object means the caller has allocated the copy, for example a
    // subclass, so that object is filled in instead of a new one.
    if (pZone && pZone->m_pCopyObject)
        copy = static_cast<CCAnimationFrame*>(pZone->m_pCopyObject);
    else
        copy = new CCAnimationFrame();
    copy->initWithSpriteFrame(m_pSpriteFrame, m_fDelayUnits);
    return copy;
}

// --- CCAnimation

CCAnimation* CCAnimation::create()
{
    CCAnimation* a = new CCAnimation();
    if (a->init())
    {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* arrayOfSpriteFrames, float delay)
{
    CCAnimation* a = new CCAnimation();
    if (a->initWithSpriteFrames(arrayOfSpriteFrames, delay))
    {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

CCAnimation* CCAnimation::create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    CCAnimation* a = new CCAnimation();
    if (a->initWithAnimationFrames(arrayOfAnimationFrames, delayPerUnit, loops))
    {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

CCAnimation::~CCAnimation()
{
    CCSafeRelease(m_pFrames);
}

bool CCAnimation::init()
{
    // A null list still installs an empty array, so frames can be appended straight away; loops
    // become 1 and the total 0.
    return initWithSpriteFrames(nullptr, 0.0f);
}

bool CCAnimation::initWithSpriteFrames(CCArray* pFrames, float delay)
{
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    CCArray* records = CCArray::create();
    m_fTotalDelayUnits = 0;
    if (pFrames)
    {
        for (CCObject* o : *pFrames)
        {
            CCSpriteFrame* frame = dynamic_cast<CCSpriteFrame*>(o);
            if (!frame)
                continue; // nulls and other objects are not frames
            CCAnimationFrame* record = new CCAnimationFrame();
            record->initWithSpriteFrame(frame, 1);
            records->addObject(record);
            // The array retains the record, so dropping the reference from new leaves the array as
            // its owner.
            record->release();
            m_fTotalDelayUnits += 1;
        }
    }
    setFrames(records);
    return true;
}

bool CCAnimation::initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    CCArray* records = CCArray::create();
    m_fTotalDelayUnits = 0;
    if (arrayOfAnimationFrames)
    {
        for (CCObject* o : *arrayOfAnimationFrames)
        {
            // Records are shared with the input and keep their own units, while bare sprite frames
            // are wrapped as one unit; anything else is skipped and adds no time. A record of 2.5
            // units plus a sprite frame total 3.5.
            if (CCAnimationFrame* record = dynamic_cast<CCAnimationFrame*>(o))
            {
                records->addObject(record);
                m_fTotalDelayUnits += record->getDelayUnits();
            }
            else if (CCSpriteFrame* frame = dynamic_cast<CCSpriteFrame*>(o))
            {
                CCAnimationFrame* wrapped = new CCAnimationFrame();
                wrapped->initWithSpriteFrame(frame, 1);
                records->addObject(wrapped);
                wrapped->release();
                m_fTotalDelayUnits += 1;
            }
        }
    }
    // Installed after the walk, because copyWithZone on an object may pass in an array that the
    // old m_pFrames still owns.
    setFrames(records);
    return true;
}

// Swaps the array alone; the methods here that change frames update m_fTotalDelayUnits themselves.
void CCAnimation::setFrames(CCArray* frames)
{
    CCAssignRetained(m_pFrames, frames);
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* pFrame)
{
    if (!pFrame)
        return;
    // There is no array yet if the object was constructed without an init call.
    if (!m_pFrames)
        setFrames(CCArray::create());
    CCAnimationFrame* record = new CCAnimationFrame();
    record->initWithSpriteFrame(pFrame, 1);
    m_pFrames->addObject(record);
    record->release();
    m_fTotalDelayUnits += 1;
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect)
{
    addSpriteFrame(CCSpriteFrame::createWithTexture(pobTexture, rect));
}

float CCAnimation::getDuration()
{
    // The loop count plays no part: 4 units at 0.1 seconds give 0.4, whatever m_uLoops says.
    return m_fTotalDelayUnits * m_fDelayPerUnit;
}

CCObject* CCAnimation::copyWithZone(CCZone* pZone)
{
    CCAnimation* copy = nullptr;
    if (pZone && pZone->m_pCopyObject)
        copy = static_cast<CCAnimation*>(pZone->m_pCopyObject);
    else
        copy = new CCAnimation();
    // Going through init gives the copy its own array and a total recomputed from the records. The
    // restore flag is not an init argument, so it is set separately.
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}
