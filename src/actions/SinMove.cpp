/*
 * Moves a node along a straight line with sine easing. startWithTarget() records where the node
 * stands, and update() turns progress into a fraction of the displacement and hands it to
 * zemStackMove() with the recorded positions. The move to a point reuses all of this and only
 * replaces the displacement at the start.
 */
#include "actions/SinMove.h"

#include <cmath>

#include "actions/CopyHelper.h"
#include "actions/MoveStacking.h"

// ---- ZEMSinBy --------------------------------------------------------------

ZEMSinBy::ZEMSinBy() : m_positionDelta(0.0f, 0.0f), m_startPosition(0.0f, 0.0f), m_previousPosition(0.0f, 0.0f) {}
ZEMSinBy::~ZEMSinBy() {}

ZEMSinBy* ZEMSinBy::create(float duration, const CCPoint& deltaPosition)
{
    ZEMSinBy* pRet = new ZEMSinBy();
    pRet->initWithDuration(duration, deltaPosition);
    pRet->autorelease();
    return pRet;
}

bool ZEMSinBy::initWithDuration(float duration, const CCPoint& deltaPosition)
{
    ZEMActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

CCObject* ZEMSinBy::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMSinBy> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // The qualified call sets the displacement, also when the copy being filled is a ZEMSinTo,
    // whose own initWithDuration() takes an end point.
    c.copy()->ZEMSinBy::initWithDuration(m_fDuration, m_positionDelta);
    return c.copy();
}

void ZEMSinBy::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    // Both positions begin equal, so no movement by others is counted before the first update.
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

void ZEMSinBy::update(float t)
{
    CCNode* pTarget = getTarget();
    if (!pTarget)
    {
        return;
    }
    // The factor is half of pi, so s runs from 0 to 1 as t does. A third of the time already
    // covers half the way, and t = 0.5 about 0.71 of it.
    const float s = static_cast<float>(std::sin(static_cast<double>(t) * 1.5707963267948966));
    zemStackMove(pTarget, m_startPosition, m_previousPosition, m_positionDelta * s);
}

ZEMActionInterval* ZEMSinBy::reverse()
{
    return ZEMSinBy::create(m_fDuration, CCPoint(-m_positionDelta.x, -m_positionDelta.y));
}

// ---- ZEMSinTo --------------------------------------------------------------

ZEMSinTo::ZEMSinTo() : m_endPosition(0.0f, 0.0f) {}
ZEMSinTo::~ZEMSinTo() {}

ZEMSinTo* ZEMSinTo::create(float duration, const CCPoint& position)
{
    ZEMSinTo* pRet = new ZEMSinTo();
    pRet->initWithDuration(duration, position);
    pRet->autorelease();
    return pRet;
}

bool ZEMSinTo::initWithDuration(float duration, const CCPoint& position)
{
    ZEMActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

CCObject* ZEMSinTo::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMSinTo> c(pZone);
    ZEMSinBy::copyWithZone(c.zone());
    c.copy()->initWithDuration(m_fDuration, m_endPosition);
    return c.copy();
}

void ZEMSinTo::startWithTarget(CCNode* pTarget)
{
    ZEMSinBy::startWithTarget(pTarget);
    // With an end point of (100, 50), a node at (40, 50) gets (60, 0). Started again at the end
    // point, it gets no displacement.
    m_positionDelta = m_endPosition - pTarget->getPosition();
}
