/*
 * Turns or skews a node by interpolating each axis from a start value read when the action starts.
 * The variants that aim at absolute angles wrap that start and shorten the difference, while those
 * that go by an amount apply it in full. An update computes start plus difference times t, so it
 * sets the angle outright and overwrites whatever else changed it since the last update. Starting
 * must therefore come before updating, and a new start reads the node afresh.
 */
#include "actions/Rotate.h"

#include <cmath>

#include "actions/CopyHelper.h"
#include "engine/CCNode.h"

namespace
{

// The remainder keeps the sign of the angle: strictly between -period and period.
float wrapAngle(float a, float period)
{
    // fmodf takes its sign from the first argument, so with a period of 360, 725 becomes 5 and
    // -725 becomes -5.
    return a > 0 ? fmodf(a, period) : fmodf(a, -period);
}

// At most one correction each way; exactly 180 or -180 is left alone.
float shortWay(float d)
{
    // From 10 to 350 the difference of 340 becomes -20, and from 350 to 10 the -340 becomes 20. A
    // difference of up to 540 either way comes out within 180; a larger one stays above that.
    if (d > 180)
    {
        d -= 360;
    }
    if (d < -180)
    {
        d += 360;
    }
    return d;
}

} // namespace

// ---- ZEMRotateTo -----------------------------------------------------------

ZEMRotateTo::ZEMRotateTo()
    : m_dstAngleX(0),
      m_startAngleX(0),
      m_diffAngleX(0),
      m_dstAngleY(0),
      m_startAngleY(0),
      m_diffAngleY(0)
{
}
ZEMRotateTo::~ZEMRotateTo() {}

ZEMRotateTo* ZEMRotateTo::create(float duration, float angle)
{
    ZEMRotateTo* pRet = new ZEMRotateTo();
    // The result needs no check because initWithDuration returns true on every path.
    pRet->initWithDuration(duration, angle);
    pRet->autorelease();
    return pRet;
}

ZEMRotateTo* ZEMRotateTo::create(float duration, float angleX, float angleY)
{
    ZEMRotateTo* pRet = new ZEMRotateTo();
    pRet->initWithDuration(duration, angleX, angleY);
    pRet->autorelease();
    return pRet;
}

bool ZEMRotateTo::initWithDuration(float duration, float angle)
{
    ZEMActionInterval::initWithDuration(duration);
    // One angle serves both axes; a different angle for each needs the three-argument overload.
    m_dstAngleX = m_dstAngleY = angle;
    return true;
}

bool ZEMRotateTo::initWithDuration(float duration, float angleX, float angleY)
{
    ZEMActionInterval::initWithDuration(duration);
    m_dstAngleX = angleX;
    m_dstAngleY = angleY;
    return true;
}

CCObject* ZEMRotateTo::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMRotateTo> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // Just the duration and destination are passed on, as the start and difference belong to a run
    // and are worked out when the copy starts.
    c.copy()->initWithDuration(m_fDuration, m_dstAngleX, m_dstAngleY);
    return c.copy();
}

void ZEMRotateTo::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    // A node at 725 starts from 5, so going to 90 turns it by 85 instead of unwinding two full
    // turns. The first update then writes the wrapped value to the node.
    m_startAngleX = wrapAngle(pTarget->getRotationX(), 360);
    // The final angle may differ from the destination by a full turn: from 10 to 350 the
    // difference is -20, and the node ends at -10.
    m_diffAngleX = shortWay(m_dstAngleX - m_startAngleX);
    m_startAngleY = wrapAngle(pTarget->getRotationY(), 360);
    m_diffAngleY = shortWay(m_dstAngleY - m_startAngleY);
}

void ZEMRotateTo::update(float t)
{
    // Without a target the update does nothing.
    if (CCNode* pTarget = getTarget())
    {
        pTarget->setRotationX(m_startAngleX + m_diffAngleX * t);
        pTarget->setRotationY(m_startAngleY + m_diffAngleY * t);
    }
}

// ---- ZEMRotateBy -----------------------------------------------------------

ZEMRotateBy::ZEMRotateBy() : m_angleX(0), m_startAngleX(0), m_angleY(0), m_startAngleY(0) {}
ZEMRotateBy::~ZEMRotateBy() {}

ZEMRotateBy* ZEMRotateBy::create(float duration, float deltaAngle)
{
    ZEMRotateBy* pRet = new ZEMRotateBy();
    pRet->initWithDuration(duration, deltaAngle);
    pRet->autorelease();
    return pRet;
}

ZEMRotateBy* ZEMRotateBy::create(float duration, float deltaAngleX, float deltaAngleY)
{
    ZEMRotateBy* pRet = new ZEMRotateBy();
    pRet->initWithDuration(duration, deltaAngleX, deltaAngleY);
    pRet->autorelease();
    return pRet;
}

bool ZEMRotateBy::initWithDuration(float duration, float deltaAngle)
{
    ZEMActionInterval::initWithDuration(duration);
    m_angleX = m_angleY = deltaAngle;
    return true;
}

bool ZEMRotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY)
{
    ZEMActionInterval::initWithDuration(duration);
    m_angleX = deltaAngleX;
    m_angleY = deltaAngleY;
    return true;
}

CCObject* ZEMRotateBy::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMRotateBy> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    c.copy()->initWithDuration(m_fDuration, m_angleX, m_angleY);
    return c.copy();
}

void ZEMRotateBy::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    // The raw angle is kept, so a node at 350 turned by 90 ends at 440, and an amount of 720 makes
    // two full turns.
    m_startAngleX = pTarget->getRotationX();
    m_startAngleY = pTarget->getRotationY();
}

void ZEMRotateBy::update(float t)
{
    if (CCNode* pTarget = getTarget())
    {
        pTarget->setRotationX(m_startAngleX + m_angleX * t);
        pTarget->setRotationY(m_startAngleY + m_angleY * t);
    }
}

ZEMActionInterval* ZEMRotateBy::reverse()
{
    // Negated amounts undo the turn only when the reverse starts from where this action ended.
    return ZEMRotateBy::create(m_fDuration, -m_angleX, -m_angleY);
}

// ---- ZEMSkewTo -------------------------------------------------------------

ZEMSkewTo::ZEMSkewTo()
    : m_skewX(0),
      m_skewY(0),
      m_startSkewX(0),
      m_startSkewY(0),
      m_endSkewX(0),
      m_endSkewY(0),
      m_deltaX(0),
      m_deltaY(0)
{
}
ZEMSkewTo::~ZEMSkewTo() {}

ZEMSkewTo* ZEMSkewTo::create(float t, float sx, float sy)
{
    ZEMSkewTo* pRet = new ZEMSkewTo();
    pRet->initWithDuration(t, sx, sy);
    pRet->autorelease();
    return pRet;
}

bool ZEMSkewTo::initWithDuration(float t, float sx, float sy)
{
    ZEMActionInterval::initWithDuration(t);
    m_endSkewX = sx;
    m_endSkewY = sy;
    return true;
}

CCObject* ZEMSkewTo::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMSkewTo> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    c.copy()->initWithDuration(m_fDuration, m_endSkewX, m_endSkewY);
    return c.copy();
}

void ZEMSkewTo::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    // With this period an X skew of 200 starts from 20, so reaching 30 takes 10.
    m_startSkewX = wrapAngle(pTarget->getSkewX(), 180);
    m_deltaX = shortWay(m_endSkewX - m_startSkewX);
    // A Y skew of 200 stays at 200 under the longer period, so reaching 30 takes -170.
    m_startSkewY = wrapAngle(pTarget->getSkewY(), 360);
    m_deltaY = shortWay(m_endSkewY - m_startSkewY);
}

void ZEMSkewTo::update(float t)
{
    if (CCNode* pTarget = getTarget())
    {
        pTarget->setSkewX(m_startSkewX + m_deltaX * t);
        pTarget->setSkewY(m_startSkewY + m_deltaY * t);
    }
}

// ---- ZEMSkewBy -------------------------------------------------------------

ZEMSkewBy::ZEMSkewBy() {}
ZEMSkewBy::~ZEMSkewBy() {}

ZEMSkewBy* ZEMSkewBy::create(float t, float deltaSkewX, float deltaSkewY)
{
    ZEMSkewBy* pRet = new ZEMSkewBy();
    pRet->initWithDuration(t, deltaSkewX, deltaSkewY);
    pRet->autorelease();
    return pRet;
}

bool ZEMSkewBy::initWithDuration(float t, float deltaSkewX, float deltaSkewY)
{
    // The explicit base call avoids the virtual overload, which would call this method again. It
    // also puts the amounts in the end fields, where they stay until a start replaces them.
    ZEMSkewTo::initWithDuration(t, deltaSkewX, deltaSkewY);
    m_skewX = deltaSkewX;
    m_skewY = deltaSkewY;
    return true;
}

CCObject* ZEMSkewBy::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMSkewBy> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // Copied from m_skewX and m_skewY because the end fields hold absolute angles once the action
    // has started.
    c.copy()->initWithDuration(m_fDuration, m_skewX, m_skewY);
    return c.copy();
}

void ZEMSkewBy::startWithTarget(CCNode* pTarget)
{
    ZEMSkewTo::startWithTarget(pTarget);
    // Replaces the shortened differences set by the base start, so an amount of 270 is applied as
    // 270 and not as -90. The wrapped start angles are kept.
    m_deltaX = m_skewX;
    m_deltaY = m_skewY;
    m_endSkewX = m_startSkewX + m_deltaX;
    m_endSkewY = m_startSkewY + m_deltaY;
}

ZEMActionInterval* ZEMSkewBy::reverse()
{
    return ZEMSkewBy::create(m_fDuration, -m_skewX, -m_skewY);
}
