// The join-request dialog: asks whether another player may join the table, with
// agree and refuse buttons and a countdown from 15 on the refuse button.
//
// It sends the answer to the game server (2/32) once, then closes; when the
// countdown runs out it refuses by itself. The frame scene opens one dialog per
// request; a closed dialog stays behind, empty and hidden.
#pragma once

#include "frame/FrameMessageRecords.h"
#include "widgets/Layer.h"

class CCLabelBMFont;
class ZEMButton;
class ZEMFont;
class ZEMSprite;
class ZEMWindow;

class ZEMRoomAgreet : public ZEMLayer
{
public:
    ZEMRoomAgreet();
    virtual ~ZEMRoomAgreet();
    // At (x, y) for a 52-byte tagRoomAgreeRequest, which is copied.
    virtual bool init(int x, int y, void* request);

    static ZEMRoomAgreet* create(int x, int y, void* request);
    // The dialog made last, while it exists.
    static ZEMRoomAgreet* getInstance();

    // The one-second countdown; at 0 the next tick refuses.
    void callBackTime(float dt);
    void onYes(CCObject* pSender);
    void onNo(CCObject* pSender);
    // Stops the countdown, removes the content and hides the dialog.
    void closeLayer();

    static ZEMRoomAgreet* sm_pSharedRoomAgreet;

protected:
    using ZEMLayer::init;
    void reply(WORD wAnswer);

    ZEMWindow* m_pWindow;
    ZEMSprite* m_pBackground;
    ZEMButton* m_pBtnYes;
    ZEMButton* m_pBtnNo;
    CCLabelBMFont* m_pCountLabel;
    ZEMSprite* m_pTitle;
    ZEMFont* m_pText;
    int m_nCountDown;
    tagRoomAgreeRequest m_Request;
};
