// A layer of a given size that the user drags around the game window, with a
// button menu of its own.
//
// Its area is the rectangle of its size centred on its origin; callers place
// its background and buttons around the origin.
#pragma once

#include "widgets/Layer.h"

class ZEMButton;
class ZEMButtonManager;

class ZEMWindow : public ZEMLayer
{
public:
    virtual ~ZEMWindow();
    // Targeted at priority -128, not swallowing.
    virtual void registerWithTouchDispatcher() override;
    virtual bool init(int iWidth, int iHeight);
    // Follows every press (true); a press inside the area starts a drag.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    // Moves with the touch while the touch and the new origin stay inside the screen.
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;

    static ZEMWindow* create(int iWidth, int iHeight);

    // Into the window's menu, above its other children (z 100).
    void addButton(ZEMButton* pButton);
    void setMoveEnable(bool bEnable);

protected:
    ZEMWindow();

    ZEMButtonManager* m_pButtonManager;
    bool m_bMoveEnable;
    bool m_bMoving;
};
