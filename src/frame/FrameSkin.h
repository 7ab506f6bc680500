// The window skin of the borderless engine window, and the connection heartbeat.
//
// Border, title bar with the game's icon and the window's title, and the close,
// minimise, settings and sound buttons. Dragging the title bar moves the window.
// The heartbeat: from the tenth second on the skin sends one heartbeat a second,
// and after six in a row without any frame message in return it tells the user
// that the connection is lost and stops for good.
#pragma once

#include "widgets/Layer.h"
#include "win/WinTypes.h"

class ZEMButton;
class ZEMButtonManager;
class ZEMFont;
class ZEMSprite;

class ZEMFrameSkin : public ZEMLayer
{
public:
    ZEMFrameSkin();
    virtual ~ZEMFrameSkin();
    virtual bool init() override;
    // Targeted at priority -128, not swallowing.
    virtual void registerWithTouchDispatcher() override;
    // A press in the title bar starts a drag; every touch is claimed.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;

    // Null before the frame scene has made the skin.
    static ZEMFrameSkin* getInstance();

    // Every frame message counts as an answer to the heartbeat.
    void resetHeartBeat();
    // The title becomes the engine view's name.
    void updateTitle();
    void onHeartBeat(float dt);
    // The close decision: exit at once, ask first, or leave it to the game.
    void onTitleClose(CCObject* pSender);
    void onTitleMin(CCObject* pSender);
    void onSet(CCObject* pSender);
    // Both sound settings to the opposite of the skin's own flag.
    void onMusic(CCObject* pSender);

    static ZEMFrameSkin* sm_pSharedFrameSkin;

protected:
    // The pieces init builds, each going on without a missing image.
    void initBorder();
    void initButtons();
    void initTitle();
    void initIcon();

    bool m_bDragging;
    bool m_bSoundOn;
    int m_nHeartBeatMiss;
    ZEMSprite* m_pTopLeft;
    ZEMSprite* m_pTopRight;
    ZEMSprite* m_pSideLeft;
    ZEMSprite* m_pSideRight;
    ZEMSprite* m_pSideBottom;
    ZEMButtonManager* m_pButtonMenu;
    ZEMButton* m_pBtnClose;
    ZEMButton* m_pBtnMin;
    ZEMButton* m_pBtnSet;
    ZEMButton* m_pBtnMute;
    ZEMButton* m_pBtnMusic;
    ZEMFont* m_pTitle;
    ZEMSprite* m_pIcon;

    // Drag state, in screen pixels, taken at the press.
    POINT m_ptDragStart;
    RECT m_rcDragWindow;
    int m_nDragWidth;
    int m_nDragHeight;
};
