/*
 * Scales a node by interpolating X and Y from the scale read at start. The multiplying variant
 * shares the fields and the update of the absolute one and replaces just the differences after the
 * base start has run. An update sets the scale outright, so changes made by others since the last
 * one are lost.
 */
#include "actions/Scale.h"

#include "actions/CopyHelper.h"
#include "engine/CCNode.h"

// ---- ZEMScaleTo ------------------------------------------------------------

ZEMScaleTo::ZEMScaleTo() : m_startScaleX(0), m_startScaleY(0), m_endScaleX(0), m_endScaleY(0), m_deltaX(0), m_deltaY(0)
{
}
ZEMScaleTo::~ZEMScaleTo() {}

ZEMScaleTo* ZEMScaleTo::create(float duration, float s)
{
    ZEMScaleTo* pRet = new ZEMScaleTo();
    pRet->initWithDuration(duration, s);
    pRet->autorelease();
    return pRet;
}

ZEMScaleTo* ZEMScaleTo::create(float duration, float sx, float sy)
{
    ZEMScaleTo* pRet = new ZEMScaleTo();
    pRet->initWithDuration(duration, sx, sy);
    pRet->autorelease();
    return pRet;
}

bool ZEMScaleTo::initWithDuration(float duration, float s)
{
    ZEMActionInterval::initWithDuration(duration);
    m_endScaleX = s;
    m_endScaleY = s;
    return true;
}

bool ZEMScaleTo::initWithDuration(float duration, float sx, float sy)
{
    ZEMActionInterval::initWithDuration(duration);
    m_endScaleX = sx;
    m_endScaleY = sy;
    return true;
}

CCObject* ZEMScaleTo::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMScaleTo> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // The start scale and differences are left out, since the copy reads them from its own node
    // when it starts.
    c.copy()->initWithDuration(m_fDuration, m_endScaleX, m_endScaleY);
    return c.copy();
}

void ZEMScaleTo::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    m_startScaleX = pTarget->getScaleX();
    m_startScaleY = pTarget->getScaleY();
    // A difference fixed here lets update reach the end scale at t = 1: from 2 to 3 it is 1,
    // giving 2.5 halfway.
    m_deltaX = m_endScaleX - m_startScaleX;
    m_deltaY = m_endScaleY - m_startScaleY;
}

void ZEMScaleTo::update(float t)
{
    if (CCNode* pTarget = getTarget())
    {
        pTarget->setScaleX(m_startScaleX + m_deltaX * t);
        pTarget->setScaleY(m_startScaleY + m_deltaY * t);
    }
}

// ---- ZEMScaleBy ------------------------------------------------------------

ZEMScaleBy::ZEMScaleBy() {}
ZEMScaleBy::~ZEMScaleBy() {}

ZEMScaleBy* ZEMScaleBy::create(float duration, float s)
{
    ZEMScaleBy* pRet = new ZEMScaleBy();
    pRet->initWithDuration(duration, s);
    pRet->autorelease();
    return pRet;
}

ZEMScaleBy* ZEMScaleBy::create(float duration, float sx, float sy)
{
    ZEMScaleBy* pRet = new ZEMScaleBy();
    pRet->initWithDuration(duration, sx, sy);
    pRet->autorelease();
    return pRet;
}

CCObject* ZEMScaleBy::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMScaleBy> c(pZone);
    ZEMScaleTo::copyWithZone(c.zone());
    c.copy()->initWithDuration(m_fDuration, m_endScaleX, m_endScaleY);
    return c.copy();
}

void ZEMScaleBy::startWithTarget(CCNode* pTarget)
{
    ZEMScaleTo::startWithTarget(pTarget);
    // Overrides the base difference, which took the factor for an absolute scale. A start of 2
    // with factor 3 gives 2 * 3 - 2 = 4 and ends at 6. The factor itself is untouched, so a second
    // start multiplies again, to 18. An axis at scale 0 stays at 0.
    m_deltaX = m_startScaleX * m_endScaleX - m_startScaleX;
    m_deltaY = m_startScaleY * m_endScaleY - m_startScaleY;
}

ZEMActionInterval* ZEMScaleBy::reverse()
{
    // The reciprocal brings 6 back to 2 for a factor of 3. Both factors must be non-zero for this
    // to give a finite scale.
    return ZEMScaleBy::create(m_fDuration, 1 / m_endScaleX, 1 / m_endScaleY);
}
