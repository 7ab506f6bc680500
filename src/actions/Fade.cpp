/*
 * Changes a node's opacity over time, with the new value worked out from t at each update and cut
 * to a byte by zemByteOf. The fade in and fade out use fixed ends and are each other's reverse, so
 * they keep no state beyond the duration. The fade to a given value also needs startWithTarget to
 * run before update, because that is where its starting opacity is read.
 */
#include "actions/Fade.h"

#include "actions/ColorByte.h"
#include "actions/CopyHelper.h"
#include "engine/CCNode.h"
#include "engine/CCProtocols.h"

namespace
{

// A cross cast from the node to an interface it may also implement; a null target or one without
// the interface gives null, which callers treat as nothing to do.
CCRGBAProtocol* rgbaOf(CCNode* pTarget)
{
    return dynamic_cast<CCRGBAProtocol*>(pTarget);
}

} // namespace

// ---- ZEMFadeIn -------------------------------------------------------------

ZEMFadeIn::ZEMFadeIn() {}
ZEMFadeIn::~ZEMFadeIn() {}

ZEMFadeIn* ZEMFadeIn::create(float d)
{
    ZEMFadeIn* pAction = new ZEMFadeIn();
    pAction->initWithDuration(d);
    pAction->autorelease();
    return pAction;
}

CCObject* ZEMFadeIn::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMFadeIn> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    return c.copy();
}

void ZEMFadeIn::update(float t)
{
    if (CCRGBAProtocol* pRGBA = rgbaOf(getTarget()))
    {
        // t = 0.5 gives 127.5, stored as 127. A t above 1 wraps: 1.1 gives 280, stored as 24.
        pRGBA->setOpacity(zemByteOf(255 * t));
    }
}

ZEMActionInterval* ZEMFadeIn::reverse()
{
    return ZEMFadeOut::create(m_fDuration);
}

// ---- ZEMFadeOut ------------------------------------------------------------

ZEMFadeOut::ZEMFadeOut() {}
ZEMFadeOut::~ZEMFadeOut() {}

ZEMFadeOut* ZEMFadeOut::create(float d)
{
    ZEMFadeOut* pAction = new ZEMFadeOut();
    pAction->initWithDuration(d);
    pAction->autorelease();
    return pAction;
}

CCObject* ZEMFadeOut::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMFadeOut> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    return c.copy();
}

void ZEMFadeOut::update(float t)
{
    if (CCRGBAProtocol* pRGBA = rgbaOf(getTarget()))
    {
        pRGBA->setOpacity(zemByteOf(255 * (1 - t)));
    }
}

ZEMActionInterval* ZEMFadeOut::reverse()
{
    return ZEMFadeIn::create(m_fDuration);
}

// ---- ZEMFadeTo -------------------------------------------------------------

ZEMFadeTo::ZEMFadeTo() : m_toOpacity(0), m_fromOpacity(0) {}
ZEMFadeTo::~ZEMFadeTo() {}

ZEMFadeTo* ZEMFadeTo::create(float duration, GLubyte opacity)
{
    ZEMFadeTo* pRet = new ZEMFadeTo();
    pRet->initWithDuration(duration, opacity);
    pRet->autorelease();
    return pRet;
}

bool ZEMFadeTo::initWithDuration(float duration, GLubyte opacity)
{
    ZEMActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

CCObject* ZEMFadeTo::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMFadeTo> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // The starting opacity is not copied, as the copy reads its own when it starts.
    c.copy()->initWithDuration(m_fDuration, m_toOpacity);
    return c.copy();
}

void ZEMFadeTo::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBA = rgbaOf(pTarget))
    {
        m_fromOpacity = pRGBA->getOpacity();
    }
}

void ZEMFadeTo::update(float t)
{
    if (CCRGBAProtocol* pRGBA = rgbaOf(getTarget()))
    {
        // Signed, so fading down works: from 200 to 50 the difference is -150, and t = 0.5 gives
        // 125.
        const int diff = static_cast<int>(m_toOpacity) - static_cast<int>(m_fromOpacity);
        pRGBA->setOpacity(zemByteOf(m_fromOpacity + diff * t));
    }
}
