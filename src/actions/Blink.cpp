/*
 * Sets a node's visibility by where t falls within equal slices, one for each blink.
 * startWithTarget saves the visibility that stop puts back, so it has to run before update changes
 * the node.
 */
#include "actions/Blink.h"

#include <cmath>

#include "actions/CopyHelper.h"
#include "engine/CCNode.h"

ZEMBlink::ZEMBlink() : m_times(0), m_visibleAtStart(false) {}
ZEMBlink::~ZEMBlink() {}

ZEMBlink* ZEMBlink::create(float duration, unsigned int uBlinks)
{
    ZEMBlink* pRet = new ZEMBlink();
    pRet->initWithDuration(duration, uBlinks);
    pRet->autorelease();
    return pRet;
}

bool ZEMBlink::initWithDuration(float duration, unsigned int uBlinks)
{
    ZEMActionInterval::initWithDuration(duration);
    m_times = uBlinks;
    return true;
}

CCObject* ZEMBlink::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMBlink> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // Adds the blink count to the copy; the saved visibility is not carried over, as the copy
    // reads it at its own start.
    c.copy()->initWithDuration(m_fDuration, m_times);
    return c.copy();
}

void ZEMBlink::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    m_visibleAtStart = pTarget->isVisible();
}

void ZEMBlink::update(float t)
{
    CCNode* pTarget = getTarget();
    // The last tick comes after elapsed reached the duration and changes nothing.
    if (!pTarget || isDone())
    {
        return;
    }
    // With 4 blinks a slice is 0.25: t = 0.3 leaves 0.05 and hides the node, t = 0.4 leaves 0.15,
    // above 0.125, and shows it.
    const float slice = 1.0f / m_times;
    const float m = fmodf(t, slice);
    pTarget->setVisible(m > slice / 2);
}

void ZEMBlink::stop()
{
    if (CCNode* pTarget = getTarget())
    {
        pTarget->setVisible(m_visibleAtStart);
    }
    CCAction::stop();
}

ZEMActionInterval* ZEMBlink::reverse()
{
    return ZEMBlink::create(m_fDuration, m_times);
}
