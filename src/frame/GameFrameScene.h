// The frame layer that the game adds to its own scene, with the frame's shared
// panels over the table.
//
// It carries the message box, chat board, settings layer, tips dialog and window
// skin, and opens a join-request dialog for every join request. The library never
// makes it; the heartbeat and the join dialog exist only once the game has.
#pragma once

#include "widgets/Layer.h"

class CGameFrameScene : public ZEMLayer
{
public:
    virtual ~CGameFrameScene();
    virtual bool init() override;
    // Takes no part in the per-frame close check; the panels below do.
    virtual void UpdateLyaer(float dt) override;

    static CGameFrameScene* create();
    // Null until the game has made the frame scene, and again once it is gone.
    static CGameFrameScene* getInstance();

    // A new join-request dialog in the middle of the screen for a 52-byte
    // request, which the dialog copies.
    void openRoomAgreet(void* request);
    void callBackTest(CCObject* pSender);

    static CGameFrameScene* sm_pSharedGameFrameScene;
};
