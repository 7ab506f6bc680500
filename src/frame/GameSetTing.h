// The frame's settings layer: the two sound settings, shown as check marks on
// a small panel with OK, cancel and close buttons.
//
// The settings live in memory only and both start on. The frame scene makes
// the layer; the skin's settings button opens it and its sound button writes
// the settings.
#pragma once

#include "widgets/Layer.h"

class ZEMButton;
class ZEMButtonManager;
class ZEMSprite;

class CGameSetTing : public ZEMLayer
{
public:
    CGameSetTing();
    virtual ~CGameSetTing();
    virtual bool init() override;
    // Targeted at priority -127, not swallowing.
    virtual void registerWithTouchDispatcher() override;
    // Claims every touch, open or closed, so that the end always arrives.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    // While open, a tap on a check mark's place toggles that setting.
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;

    // Null before the frame scene has made the layer.
    static CGameSetTing* getInstance();

    // Index 0 player sounds, 1 background music; other indices read as off
    // and are not stored.
    bool getSetting(int index);
    // Takes effect at once; the mark shows the value only while the panel is open.
    void setSetting(int index, bool value);
    void openSetting();
    void closeSetting();

    // OK, cancel and close all just close the panel: a toggle is never undone.
    void onOk(CCObject* pSender);
    void onCancel(CCObject* pSender);
    void onClose(CCObject* pSender);

    static CGameSetTing* sm_pSharedGameSetTing;

protected:
    ZEMSprite* m_pBackground;
    ZEMSprite* m_pChecked[2];
    ZEMButtonManager* m_pButtonMenu;
    ZEMButton* m_pBtnOk;
    ZEMButton* m_pBtnCancel;
    ZEMButton* m_pBtnClose;
    bool m_bOpen;
    bool m_bSetting[2];
};
