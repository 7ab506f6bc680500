// The toolkit's button menu: an engine menu with a hover look and a click sound.
//
// It looks at the mouse cursor every frame to give the item under it the hover
// look, and plays the click sound when one of its items is pressed.
#pragma once

#include "engine/Engine.h"

class ZEMButtonManager : public CCMenu
{
public:
    // A menu without items, polling the cursor from the next frame on.
    static ZEMButtonManager* create();

    virtual void addChild(CCNode* child, int zOrder, int tag) override;
    virtual void addChild(CCNode* child, int zOrder) override;
    virtual void addChild(CCNode* child) override;
    // Refused while mouse handling is off or the menu is hidden.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    // The per-frame hover poll.
    void callBack(float dt);
    // Off: no hover changes, presses refused, no click sound.
    void setMouseEnable(bool bEnable);
    bool IsMouseEnable();

    // The click sound's identifier on the frame dialog's sound device, shared by
    // every menu; -1 until it is loaded.
    static int s_iClickSoundID;

protected:
    ZEMButtonManager();
    virtual ~ZEMButtonManager();

    // The first visible, enabled item under the point (engine coordinates); every
    // other hovered item loses its hover look. Plays the click sound when due.
    CCMenuItem* itemForMoveOn(const CCPoint& point);

    CCMenuItem* m_pMoveOnItem;
    bool m_bPressed;
    bool m_bMouseEnable;

private:
    void playClickSound();
};

// The mouse cursor in engine coordinates: screen pixels to the engine window's
// client pixels, then to design points by the view's own mapping for touches, so
// that hover and presses agree in a window scaled to a small screen.
CCPoint ZEMCursorLocation();
