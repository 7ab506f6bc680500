// The toolkit's button: an engine sprite menu item with a fourth image shown while
// the mouse cursor rests on it.
//
// Pictures hold the four states as four equal frames side by side.
#pragma once

#include "engine/Engine.h"

class ZEMButtonHelper;

class ZEMButton : public CCMenuItemSprite
{
public:
    virtual ~ZEMButton();
    virtual void setPosition(float x, float y) override;
    virtual void setPosition(const CCPoint& pos) override;
    // Hover look: the move-on image replaces the normal one.
    virtual void moveOn() override;
    // Back to the normal (or disabled) image.
    virtual void moveOut() override;

    // Frames of the whole texture: normal, move-on, selected, disabled. Null for
    // a null texture.
    static ZEMButton* GetButton(CCTexture2D* pTexture, CCObject* pTarget, SEL_MenuHandler selector);
    // Frames of the rectangle, in the order normal, selected, move-on, disabled.
    static ZEMButton* GetButton(CCTexture2D* pTexture, const CCRect& rect, CCObject* pTarget, SEL_MenuHandler selector);

    // A child at z 0 with tag 100 and anchor (0, 0), beneath the other images;
    // null removes the current one.
    void setMoveOnImage(CCNode* pImage);
    CCNode* getMoveOnImage() { return m_pMoveOnImage; }

protected:
    friend class ZEMButtonHelper;

    ZEMButton();
    static ZEMButton* create(CCNode* pNormal, CCNode* pMoveOn, CCNode* pSelected, CCNode* pDisabled, CCObject* pTarget,
                             SEL_MenuHandler selector);
    // Four frames of width W / 4 from (x0, y0); `order` names, for each of normal,
    // move-on, selected and disabled, the frame that shows it.
    static ZEMButton* fromFrames(CCTexture2D* pTexture, const CCRect& source, const int order[4], CCObject* pTarget,
                                 SEL_MenuHandler selector);

    CCNode* m_pMoveOnImage;
};

// The tag of a button's move-on image.
const int kZEMButtonMoveOnTag = 100;
