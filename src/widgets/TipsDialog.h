// A shared dialog for the game: a line of text or a numbered picture, with the game's
// own buttons.
//
// The panel stands in the middle of the window, with a row of buttons the game supplies
// for each showing. A touch outside the panel hides it.
#pragma once

#include "widgets/Layer.h"

class ZEMButton;
class ZEMButtonManager;
class ZEMFont;
class ZEMSprite;

// Selects the picture "Halvorn/Tavrel/TipsDialog/font/<n>.png"; the game defines
// the values.
typedef int emTipsDialogType;

class ZEMTipsDialog : public ZEMLayer
{
public:
    virtual ~ZEMTipsDialog();
    virtual bool init() override;
    // Shows or hides the panel, and with it the whole dialog; the layer itself
    // stays visible.
    virtual void setVisible(bool bVisible) override;

    static ZEMTipsDialog* create();
    // The dialog made last; null before the frame scene makes it.
    static ZEMTipsDialog* getInstance();

    // The text as given (UTF-8), then the buttons up to a null one; the first may
    // be null.
    void showTips(const char* text, ZEMButton* pButton, ...);
    // The picture of the kind; the label keeps its earlier text.
    void showTips(emTipsDialogType eType, ZEMButton* pButton, ...);
    // Spacing of the button row; applied at once when there are several buttons.
    void setButtonPadding(float fPadding);

    static ZEMTipsDialog* sm_pSharedTipsDialog;

protected:
    ZEMTipsDialog();

private:
    // Targeted at priority -128, swallowing; but no touch is ever claimed.
    virtual void registerWithTouchDispatcher() override;
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    void showCommon(ZEMButton* pFirst, va_list args);

    ZEMSprite* m_pBackground;
    CCNode* m_pPictureHolder;
    ZEMButtonManager* m_pButtonManager;
    ZEMFont* m_pLabel;
    float m_fButtonPadding;
};
