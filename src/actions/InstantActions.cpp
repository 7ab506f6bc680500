/*
 * One-step actions that show, hide, toggle, remove, flip or place their target. Each does its work
 * in update() through getTarget(), without a null check, so a target must be set before update is
 * called. Settings are stored by an init function, which create and copyWithZone both use, so a
 * copy carries the same setting as its original. Where reverse() is defined here it builds a fresh
 * action from the setting alone; the state the node had before is not remembered.
 */
#include "actions/InstantActions.h"

#include "actions/CopyHelper.h"
#include "engine/CCSprite.h"

// ---- ZEMShow ---------------------------------------------------------------

ZEMShow::ZEMShow() {}
ZEMShow::~ZEMShow() {}

ZEMShow* ZEMShow::create()
{
    ZEMShow* pAction = new ZEMShow();
    pAction->autorelease();
    // The autorelease pool owns the new action from here, so a caller that wants to keep it has to
    // retain it.
    return pAction;
}

CCObject* ZEMShow::copyWithZone(CCZone* pZone)
{
    // When a subclass is copying, c.copy() is that subclass's object taken from the zone;
    // otherwise it is a new ZEMShow.
    ZEMCopyTarget<ZEMShow> c(pZone);
    ZEMActionInstant::copyWithZone(c.zone());
    return c.copy();
}

void ZEMShow::update(float)
{
    getTarget()->setVisible(true);
}

// The reverse hides the node even if it was visible before this action ran.
CCFiniteTimeAction* ZEMShow::reverse()
{
    return ZEMHide::create();
}

// ---- ZEMHide ---------------------------------------------------------------

ZEMHide::ZEMHide() {}
ZEMHide::~ZEMHide() {}

ZEMHide* ZEMHide::create()
{
    ZEMHide* pAction = new ZEMHide();
    pAction->autorelease();
    return pAction;
}

CCObject* ZEMHide::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMHide> c(pZone);
    ZEMActionInstant::copyWithZone(c.zone());
    return c.copy();
}

void ZEMHide::update(float)
{
    getTarget()->setVisible(false);
}

CCFiniteTimeAction* ZEMHide::reverse()
{
    return ZEMShow::create();
}

// ---- ZEMChangeVisable ------------------------------------------------------

ZEMChangeVisable::ZEMChangeVisable() {}
ZEMChangeVisable::~ZEMChangeVisable() {}

ZEMChangeVisable* ZEMChangeVisable::create()
{
    ZEMChangeVisable* pAction = new ZEMChangeVisable();
    pAction->autorelease();
    return pAction;
}

CCObject* ZEMChangeVisable::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMChangeVisable> c(pZone);
    ZEMActionInstant::copyWithZone(c.zone());
    return c.copy();
}

void ZEMChangeVisable::update(float)
{
    CCNode* pTarget = getTarget();
    // Reads the state at each call, so two updates in a row cancel out, unlike show and hide,
    // which can be repeated without effect.
    pTarget->setVisible(!pTarget->isVisible());
}

// ---- ZEMRemoveSelf ---------------------------------------------------------

ZEMRemoveSelf::ZEMRemoveSelf() : m_cleanup(false) {}
ZEMRemoveSelf::~ZEMRemoveSelf() {}

ZEMRemoveSelf* ZEMRemoveSelf::create(bool cleanup)
{
    ZEMRemoveSelf* pAction = new ZEMRemoveSelf();
    pAction->init(cleanup);
    pAction->autorelease();
    return pAction;
}

bool ZEMRemoveSelf::init(bool cleanup)
{
    m_cleanup = cleanup;
    return true;
}

CCObject* ZEMRemoveSelf::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMRemoveSelf> c(pZone);
    ZEMActionInstant::copyWithZone(c.zone());
    c.copy()->init(m_cleanup);
    return c.copy();
}

void ZEMRemoveSelf::update(float)
{
    // Keep this the last use of the target: leaving the parent can release the node's last
    // reference and destroy it.
    getTarget()->removeFromParentAndCleanup(m_cleanup);
}

CCFiniteTimeAction* ZEMRemoveSelf::reverse()
{
    // Removal cannot be undone from here, as the former parent is not recorded; the reverse
    // carries the same cleanup flag.
    return ZEMRemoveSelf::create(m_cleanup);
}

// ---- ZEMFlipX --------------------------------------------------------------

ZEMFlipX::ZEMFlipX() : m_flipX(false) {}
ZEMFlipX::~ZEMFlipX() {}

ZEMFlipX* ZEMFlipX::create(bool flipX)
{
    ZEMFlipX* pAction = new ZEMFlipX();
    // initWithFlipX returns true for either value, so create hands back an action and not null.
    if (pAction->initWithFlipX(flipX))
    {
        pAction->autorelease();
        return pAction;
    }
    delete pAction;
    return nullptr;
}

bool ZEMFlipX::initWithFlipX(bool flipX)
{
    m_flipX = flipX;
    return true;
}

CCObject* ZEMFlipX::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMFlipX> c(pZone);
    ZEMActionInstant::copyWithZone(c.zone());
    c.copy()->initWithFlipX(m_flipX);
    return c.copy();
}

void ZEMFlipX::update(float)
{
    // The cast is not checked at run time, which is why the action may be run only on a CCSprite.
    // The flag is set outright, not toggled, so repeated updates give the same result.
    static_cast<CCSprite*>(getTarget())->setFlipX(m_flipX);
}

CCFiniteTimeAction* ZEMFlipX::reverse()
{
    // Sets the opposite flag: reversing a flip to true sets false, even if the sprite was already
    // flipped beforehand.
    return ZEMFlipX::create(!m_flipX);
}

// ---- ZEMFlipY --------------------------------------------------------------

ZEMFlipY::ZEMFlipY() : m_flipY(false) {}
ZEMFlipY::~ZEMFlipY() {}

ZEMFlipY* ZEMFlipY::create(bool flipY)
{
    ZEMFlipY* pAction = new ZEMFlipY();
    if (pAction->initWithFlipY(flipY))
    {
        pAction->autorelease();
        return pAction;
    }
    delete pAction;
    return nullptr;
}

bool ZEMFlipY::initWithFlipY(bool flipY)
{
    m_flipY = flipY;
    return true;
}

CCObject* ZEMFlipY::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMFlipY> c(pZone);
    ZEMActionInstant::copyWithZone(c.zone());
    c.copy()->initWithFlipY(m_flipY);
    return c.copy();
}

void ZEMFlipY::update(float)
{
    static_cast<CCSprite*>(getTarget())->setFlipY(m_flipY);
}

CCFiniteTimeAction* ZEMFlipY::reverse()
{
    return ZEMFlipY::create(!m_flipY);
}

// ---- ZEMSetPosition --------------------------------------------------------

ZEMSetPosition::ZEMSetPosition() : m_position(0.0f, 0.0f) {}
ZEMSetPosition::~ZEMSetPosition() {}

ZEMSetPosition* ZEMSetPosition::create(const CCPoint& position)
{
    ZEMSetPosition* pAction = new ZEMSetPosition();
    if (pAction->initWithPosition(position))
    {
        pAction->autorelease();
        return pAction;
    }
    delete pAction;
    return nullptr;
}

bool ZEMSetPosition::initWithPosition(const CCPoint& position)
{
    // The point is held by value, so the caller may pass a temporary.
    m_position = position;
    return true;
}

CCObject* ZEMSetPosition::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMSetPosition> c(pZone);
    ZEMActionInstant::copyWithZone(c.zone());
    c.copy()->initWithPosition(m_position);
    return c.copy();
}

void ZEMSetPosition::update(float)
{
    getTarget()->setPosition(m_position);
}
