#include "frame/GameFrameScene.h"

#include "frame/FrameSkin.h"
#include "frame/GameSetTing.h"
#include "frame/GlobalBoard.h"
#include "frame/RoomAgreet.h"
#include "widgets/Director.h"
#include "widgets/TipsBox.h"
#include "widgets/TipsDialog.h"

CGameFrameScene* CGameFrameScene::sm_pSharedGameFrameScene = nullptr;

namespace
{
// Engine-style creation for the panels that offer no create of their own.
template <class T>
T* makeLayer()
{
    T* pLayer = new T();
    if (pLayer->init())
    {
        pLayer->autorelease();
        return pLayer;
    }
    delete pLayer;
    return nullptr;
}

void addPanel(CCNode* pParent, CCNode* pPanel, int zOrder)
{
    if (pPanel != nullptr)
        pParent->addChild(pPanel, zOrder);
}
} // namespace

CGameFrameScene::~CGameFrameScene()
{
    // A replaced scene must not leave callers a freed panel.
    if (sm_pSharedGameFrameScene == this)
        sm_pSharedGameFrameScene = nullptr;
}

CGameFrameScene* CGameFrameScene::create()
{
    return makeLayer<CGameFrameScene>();
}

CGameFrameScene* CGameFrameScene::getInstance()
{
    return sm_pSharedGameFrameScene;
}

bool CGameFrameScene::init()
{
    if (!ZEMLayer::init())
        return false;
    sm_pSharedGameFrameScene = this;

    // Equal z orders draw in order of arrival, so this order is the stacking.
    addPanel(this, ZEMTipsBox::create(), 0);
    addPanel(this, ZEMGlobalBoard::create(), 0);
    addPanel(this, makeLayer<CGameSetTing>(), 0);
    addPanel(this, ZEMTipsDialog::create(), 999);
    addPanel(this, makeLayer<ZEMFrameSkin>(), 1000);
    return true;
}

void CGameFrameScene::UpdateLyaer(float) {}

void CGameFrameScene::openRoomAgreet(void* request)
{
    const CCPoint screen = ZEMDirector::getInstance()->getScreenSize();
    ZEMRoomAgreet* pDialog =
        ZEMRoomAgreet::create(static_cast<int>(screen.x / 2), static_cast<int>(screen.y / 2), request);
    if (pDialog != nullptr)
        addChild(pDialog, 999);
}

void CGameFrameScene::callBackTest(CCObject*) {}
