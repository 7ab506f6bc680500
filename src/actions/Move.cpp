/*
 * Moves a node along a line, a series of hops or a cubic Bezier curve. The relative actions record
 * the node's position at start, and each update computes an offset from it for t and leaves the
 * placing to zemStackMove. The absolute actions derive from them and keep the inherited update: at
 * start they turn their stored end point or curve into offsets from the node's position. That
 * makes startWithTarget necessary before update, and lets an absolute action be run again from
 * another place.
 */
#include "actions/Move.h"

#include <cmath>

#include "actions/CopyHelper.h"
#include "actions/MoveStacking.h"

namespace
{

// Cubic Bezier coordinate, in single precision throughout.
float bezierat(float a, float b, float c, float d, float t)
{
    // The four weights add up to 1, so t = 0 gives a and t = 1 gives d. With 0, 0, 100, 100 and t
    // = 0.5 the weights are 0.125, 0.375, 0.375, 0.125 and the result is 50.
    return (powf(1 - t, 3) * a + 3 * t * (powf(1 - t, 2)) * b + 3 * powf(t, 2) * (1 - t) * c + powf(t, 3) * d);
}

} // namespace

// ---- ZEMMoveBy -------------------------------------------------------------

ZEMMoveBy::ZEMMoveBy() : m_positionDelta(0.0f, 0.0f), m_startPosition(0.0f, 0.0f), m_previousPosition(0.0f, 0.0f) {}
ZEMMoveBy::~ZEMMoveBy() {}

ZEMMoveBy* ZEMMoveBy::create(float duration, const CCPoint& deltaPosition)
{
    ZEMMoveBy* pRet = new ZEMMoveBy();
    pRet->initWithDuration(duration, deltaPosition);
    pRet->autorelease();
    return pRet;
}

bool ZEMMoveBy::initWithDuration(float duration, const CCPoint& deltaPosition)
{
    ZEMActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

CCObject* ZEMMoveBy::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMMoveBy> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // The qualified name pins this class's version, which fills the delta. The object may be a
    // ZEMMoveTo, whose own initWithDuration would store the delta as its end point.
    c.copy()->ZEMMoveBy::initWithDuration(m_fDuration, m_positionDelta);
    return c.copy();
}

void ZEMMoveBy::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    // Both positions are reset at each start, so a second run measures from where the node is now
    // and not from the earlier run.
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

void ZEMMoveBy::update(float t)
{
    if (CCNode* pTarget = getTarget())
    {
        // The offset is taken from the whole delta and not added step by step, so skipped or
        // uneven updates build up no error: a delta of (100, 50) at t = 0.5 is (50, 25).
        zemStackMove(pTarget, m_startPosition, m_previousPosition, m_positionDelta * t);
    }
}

ZEMActionInterval* ZEMMoveBy::reverse()
{
    return ZEMMoveBy::create(m_fDuration, CCPoint(-m_positionDelta.x, -m_positionDelta.y));
}

// ---- ZEMMoveTo -------------------------------------------------------------

ZEMMoveTo::ZEMMoveTo() : m_endPosition(0.0f, 0.0f) {}
ZEMMoveTo::~ZEMMoveTo() {}

ZEMMoveTo* ZEMMoveTo::create(float duration, const CCPoint& position)
{
    ZEMMoveTo* pRet = new ZEMMoveTo();
    pRet->initWithDuration(duration, position);
    pRet->autorelease();
    return pRet;
}

bool ZEMMoveTo::initWithDuration(float duration, const CCPoint& position)
{
    ZEMActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

CCObject* ZEMMoveTo::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMMoveTo> c(pZone);
    ZEMMoveBy::copyWithZone(c.zone());
    // Runs after the base copy and adds the end point, which ZEMMoveBy knows nothing of.
    c.copy()->initWithDuration(m_fDuration, m_endPosition);
    return c.copy();
}

void ZEMMoveTo::startWithTarget(CCNode* pTarget)
{
    ZEMMoveBy::startWithTarget(pTarget);
    // Going from (10, 20) to (110, 70) gives a delta of (100, 50). The end point itself stays
    // untouched, so the next start can work out a new delta.
    m_positionDelta = m_endPosition - pTarget->getPosition();
}

// ---- ZEMJumpBy -------------------------------------------------------------

ZEMJumpBy::ZEMJumpBy()
    : m_startPosition(0.0f, 0.0f),
      m_delta(0.0f, 0.0f),
      m_height(0.0f),
      m_jumps(0),
      m_previousPosition(0.0f, 0.0f)
{
}
ZEMJumpBy::~ZEMJumpBy() {}

ZEMJumpBy* ZEMJumpBy::create(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    ZEMJumpBy* pRet = new ZEMJumpBy();
    pRet->initWithDuration(duration, position, height, jumps);
    pRet->autorelease();
    return pRet;
}

bool ZEMJumpBy::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    ZEMActionInterval::initWithDuration(duration);
    m_delta = position;
    m_height = height;
    m_jumps = jumps;
    return true;
}

CCObject* ZEMJumpBy::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMJumpBy> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    c.copy()->initWithDuration(m_fDuration, m_delta, m_height, m_jumps);
    return c.copy();
}

void ZEMJumpBy::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

void ZEMJumpBy::update(float t)
{
    CCNode* pTarget = getTarget();
    if (!pTarget)
    {
        return;
    }
    // The fraction is the progress within the current hop, and 4 * frac * (1 - frac) is a parabola
    // that is 0 at both ends and 1 in the middle. With 2 jumps, height 40 and delta (100, 20), t =
    // 0.25 gives frac 0.5, so y = 40 + 5 and x = 25. At t = 1 frac is 0 and the node lands on the
    // delta.
    const float frac = fmodf(m_jumps * t, 1.0f);
    float y = m_height * 4 * frac * (1 - frac);
    y += m_delta.y * t;
    const float x = m_delta.x * t;
    zemStackMove(pTarget, m_startPosition, m_previousPosition, CCPoint(x, y));
}

ZEMActionInterval* ZEMJumpBy::reverse()
{
    // Height and jump count stay as they are, because a hop has the same shape in both directions.
    return ZEMJumpBy::create(m_fDuration, CCPoint(-m_delta.x, -m_delta.y), m_height, m_jumps);
}

// ---- ZEMJumpTo -------------------------------------------------------------

ZEMJumpTo::ZEMJumpTo() : m_endPosition(0.0f, 0.0f) {}
ZEMJumpTo::~ZEMJumpTo() {}

ZEMJumpTo* ZEMJumpTo::create(float duration, const CCPoint& position, float height, int jumps)
{
    ZEMJumpTo* pRet = new ZEMJumpTo();
    pRet->initWithDuration(duration, position, height, jumps);
    // Kept apart from the delta, which also holds this point for now but is overwritten at start.
    pRet->m_endPosition = position;
    pRet->autorelease();
    return pRet;
}

CCObject* ZEMJumpTo::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMJumpTo> c(pZone);
    ZEMJumpBy::copyWithZone(c.zone());
    // Before any start delta still holds the point itself.
    c.copy()->initWithDuration(m_fDuration, m_delta, m_height, m_jumps);
    // The end point is what counts in the copy, since its delta is worked out anew when it starts.
    c.copy()->m_endPosition = m_endPosition;
    return c.copy();
}

void ZEMJumpTo::startWithTarget(CCNode* pTarget)
{
    // Has to come first: it records the start position that the delta below is measured from.
    ZEMJumpBy::startWithTarget(pTarget);
    m_delta = CCPoint(m_endPosition.x - m_startPosition.x, m_endPosition.y - m_startPosition.y);
}

// ---- _ZEMBezierConfig ------------------------------------------------------

_ZEMBezierConfig::_ZEMBezierConfig() : endPosition(0.0f, 0.0f), controlPoint_1(0.0f, 0.0f), controlPoint_2(0.0f, 0.0f)
{
}

_ZEMBezierConfig::_ZEMBezierConfig(const _ZEMBezierConfig& other)
    : endPosition(other.endPosition),
      controlPoint_1(other.controlPoint_1),
      controlPoint_2(other.controlPoint_2)
{
}

_ZEMBezierConfig& _ZEMBezierConfig::operator=(const _ZEMBezierConfig& other)
{
    endPosition = other.endPosition;
    controlPoint_1 = other.controlPoint_1;
    controlPoint_2 = other.controlPoint_2;
    return *this;
}

// ---- ZEMBezierBy -----------------------------------------------------------

ZEMBezierBy::ZEMBezierBy() : m_startPosition(0.0f, 0.0f), m_previousPosition(0.0f, 0.0f) {}
ZEMBezierBy::~ZEMBezierBy() {}

ZEMBezierBy* ZEMBezierBy::create(float t, const _ZEMBezierConfig& c)
{
    ZEMBezierBy* pRet = new ZEMBezierBy();
    pRet->initWithDuration(t, c);
    pRet->autorelease();
    return pRet;
}

bool ZEMBezierBy::initWithDuration(float t, const _ZEMBezierConfig& c)
{
    ZEMActionInterval::initWithDuration(t);
    m_config = c;
    return true;
}

CCObject* ZEMBezierBy::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMBezierBy> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // Names this class's version so that the relative curve is filled even when the copy is a
    // ZEMBezierTo, which keeps its own curve in another member.
    c.copy()->ZEMBezierBy::initWithDuration(m_fDuration, m_config);
    return c.copy();
}

void ZEMBezierBy::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

void ZEMBezierBy::update(float t)
{
    CCNode* pTarget = getTarget();
    if (!pTarget)
    {
        return;
    }
    // The first point is 0 because the curve is expressed in offsets from the start position, so
    // at t = 0 the node has not moved.
    const float x = bezierat(0.0f, m_config.controlPoint_1.x, m_config.controlPoint_2.x, m_config.endPosition.x, t);
    const float y = bezierat(0.0f, m_config.controlPoint_1.y, m_config.controlPoint_2.y, m_config.endPosition.y, t);
    zemStackMove(pTarget, m_startPosition, m_previousPosition, CCPoint(x, y));
}

ZEMActionInterval* ZEMBezierBy::reverse()
{
    _ZEMBezierConfig r;
    r.endPosition = CCPoint(-m_config.endPosition.x, -m_config.endPosition.y);
    // The reversed curve starts at the old end, so the control points swap places and are measured
    // from there. End (100, 0) with controls (20, 50) and (80, 50) becomes end (-100, 0) with
    // controls (-20, 50) and (-80, 50).
    r.controlPoint_1 = m_config.controlPoint_2 - m_config.endPosition;
    r.controlPoint_2 = m_config.controlPoint_1 - m_config.endPosition;
    return ZEMBezierBy::create(m_fDuration, r);
}

// ---- ZEMBezierTo -----------------------------------------------------------

ZEMBezierTo::ZEMBezierTo() {}
ZEMBezierTo::~ZEMBezierTo() {}

ZEMBezierTo* ZEMBezierTo::create(float t, const _ZEMBezierConfig& c)
{
    ZEMBezierTo* pRet = new ZEMBezierTo();
    pRet->initWithDuration(t, c);
    pRet->autorelease();
    return pRet;
}

bool ZEMBezierTo::initWithDuration(float t, const _ZEMBezierConfig& c)
{
    ZEMActionInterval::initWithDuration(t);
    // Absolute points go into m_toConfig only; the inherited update reads m_config, which is not
    // usable until start has filled it.
    m_toConfig = c;
    return true;
}

CCObject* ZEMBezierTo::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMBezierTo> c(pZone);
    ZEMBezierBy::copyWithZone(c.zone());
    c.copy()->initWithDuration(m_fDuration, m_toConfig);
    return c.copy();
}

void ZEMBezierTo::startWithTarget(CCNode* pTarget)
{
    ZEMBezierBy::startWithTarget(pTarget);
    // Rebases each absolute point on the start position recorded by the call above: a control
    // point at (50, 80) with the node at (10, 20) becomes (40, 60). m_toConfig is left as it was,
    // ready for another start.
    m_config.controlPoint_1 = m_toConfig.controlPoint_1 - m_startPosition;
    m_config.controlPoint_2 = m_toConfig.controlPoint_2 - m_startPosition;
    m_config.endPosition = m_toConfig.endPosition - m_startPosition;
}
