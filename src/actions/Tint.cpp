/*
 * Changes a node's colour over time, either to a given colour or by signed channel offsets. Each
 * start reads the target's current colour as the base, and each update computes the new colour
 * from that base and the progress. Targets without CCRGBAProtocol pass through both steps
 * untouched.
 */
#include "actions/Tint.h"

#include "actions/ColorByte.h"
#include "actions/CopyHelper.h"
#include "engine/CCNode.h"
#include "engine/CCProtocols.h"

namespace
{

// Gives null for a null target as well as for one without the interface, so callers need just one
// test.
CCRGBAProtocol* rgbaOf(CCNode* pTarget)
{
    return dynamic_cast<CCRGBAProtocol*>(pTarget);
}

GLubyte channel(GLubyte from, GLubyte to, float t)
{
    // Signed, so that a channel can also fall: from 200 to 50 the difference is -150, and t = 0.5
    // gives 125.
    const int diff = static_cast<int>(to) - static_cast<int>(from);
    return zemByteOf(from + diff * t);
}

} // namespace

// ---- ZEMTintTo -------------------------------------------------------------

ZEMTintTo::ZEMTintTo() : m_toColor{0, 0, 0}, m_fromColor{0, 0, 0} {}
ZEMTintTo::~ZEMTintTo() {}

ZEMTintTo* ZEMTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    ZEMTintTo* pRet = new ZEMTintTo();
    pRet->initWithDuration(duration, red, green, blue);
    pRet->autorelease();
    return pRet;
}

bool ZEMTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    ZEMActionInterval::initWithDuration(duration);
    m_toColor = ccc3(red, green, blue);
    return true;
}

CCObject* ZEMTintTo::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMTintTo> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // The starting colour is left out, as the copy reads its own when it is started.
    c.copy()->initWithDuration(m_fDuration, m_toColor.r, m_toColor.g, m_toColor.b);
    return c.copy();
}

void ZEMTintTo::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBA = rgbaOf(pTarget))
    {
        m_fromColor = pRGBA->getColor();
    }
}

void ZEMTintTo::update(float t)
{
    if (CCRGBAProtocol* pRGBA = rgbaOf(getTarget()))
    {
        // Computed from the starting colour and not from the current one, so truncation does not
        // add up over the frames. A colour set by someone else in between is overwritten.
        pRGBA->setColor(ccc3(channel(m_fromColor.r, m_toColor.r, t), channel(m_fromColor.g, m_toColor.g, t),
                             channel(m_fromColor.b, m_toColor.b, t)));
    }
}

// ---- ZEMTintBy -------------------------------------------------------------

ZEMTintBy::ZEMTintBy() : m_deltaR(0), m_deltaG(0), m_deltaB(0), m_fromR(0), m_fromG(0), m_fromB(0) {}
ZEMTintBy::~ZEMTintBy() {}

ZEMTintBy* ZEMTintBy::create(float duration, short deltaRed, short deltaGreen, short deltaBlue)
{
    ZEMTintBy* pRet = new ZEMTintBy();
    pRet->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue);
    pRet->autorelease();
    return pRet;
}

bool ZEMTintBy::initWithDuration(float duration, short deltaRed, short deltaGreen, short deltaBlue)
{
    ZEMActionInterval::initWithDuration(duration);
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

CCObject* ZEMTintBy::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMTintBy> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    c.copy()->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    return c.copy();
}

void ZEMTintBy::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBA = rgbaOf(pTarget))
    {
        const ccColor3B color = pRGBA->getColor();
        // Held as short, like the offsets, although the values read are bytes from 0 to 255.
        m_fromR = color.r;
        m_fromG = color.g;
        m_fromB = color.b;
    }
}

void ZEMTintBy::update(float t)
{
    if (CCRGBAProtocol* pRGBA = rgbaOf(getTarget()))
    {
        // From 100 with an offset of 60, t = 0.5 gives 130. From 200 with an offset of 100, the
        // end value 300 wraps to 44.
        pRGBA->setColor(ccc3(zemByteOf(m_fromR + m_deltaR * t), zemByteOf(m_fromG + m_deltaG * t),
                             zemByteOf(m_fromB + m_deltaB * t)));
    }
}

// Negated offsets, applied to whatever colour the target has when the reverse starts. Wrapping
// keeps the pair consistent: 200 + 100 wraps to 44, and 44 - 100 wraps back to 200.
ZEMActionInterval* ZEMTintBy::reverse()
{
    return ZEMTintBy::create(m_fDuration, -m_deltaR, -m_deltaG, -m_deltaB);
}
