/*
 * Runs a menu whose hover look and click sound both come from a per-frame poll of the cursor. The
 * touch handlers only keep a pressed flag and pass the event to the base menu, which selects and
 * activates items. The poll then walks the children, plays the sound if a press has selected one,
 * and moves the hover look to the item under the cursor.
 */
#include "widgets/ButtonManager.h"

#include "frame/FrameTools.h"
#include "frame/GameFrameDlg.h"
#include "widgets/Director.h"
#include "widgets/SoundDevice.h"

int ZEMButtonManager::s_iClickSoundID = -1;

namespace
{
const char* const kClickSound = "Halvorn/Tavrel/Sound/HV_Click_Sound.mp3";
}

CCPoint ZEMCursorLocation()
{
    CCEGLView* pView = CCEGLView::sharedOpenGLView();
    int x = 0;
    int y = 0;
    pView->getCursorScreenPosition(&x, &y);
    pView->screenToClient(&x, &y);
    return pView->frameToDesign(static_cast<float>(x), static_cast<float>(y));
}

ZEMButtonManager::ZEMButtonManager() : m_pMoveOnItem(nullptr), m_bPressed(false), m_bMouseEnable(true) {}

ZEMButtonManager::~ZEMButtonManager()
{
    unscheduleAllSelectors();
}

ZEMButtonManager* ZEMButtonManager::create()
{
    ZEMButtonManager* pMenu = new ZEMButtonManager();
    if (!pMenu->initWithArray(nullptr))
    {
        delete pMenu;
        return nullptr;
    }
    pMenu->autorelease();
    pMenu->schedule(schedule_selector(ZEMButtonManager::callBack));
    return pMenu;
}

void ZEMButtonManager::addChild(CCNode* child, int zOrder, int tag)
{
    // Goes straight to CCNode, past CCMenu's own overload. A child need not be a menu item, as the
    // poll skips those that are not.
    CCNode::addChild(child, zOrder, tag);
}

void ZEMButtonManager::addChild(CCNode* child, int zOrder)
{
    CCNode::addChild(child, zOrder);
}

void ZEMButtonManager::addChild(CCNode* child)
{
    CCNode::addChild(child);
}

bool ZEMButtonManager::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!m_bMouseEnable || !isVisible())
        return false;
    // Also for a press the menu does not claim; only a claimed one selects an
    // item, so the sound still plays once per press on an item.
    m_bPressed = true;
    return CCMenu::ccTouchBegan(pTouch, pEvent);
}

void ZEMButtonManager::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    CCMenu::ccTouchMoved(pTouch, pEvent);
}

void ZEMButtonManager::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    // Cleared before the base call, so an item's handler runs with no press pending.
    m_bPressed = false;
    CCMenu::ccTouchEnded(pTouch, pEvent);
}

void ZEMButtonManager::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    m_bPressed = false;
    CCMenu::ccTouchCancelled(pTouch, pEvent);
}

void ZEMButtonManager::setMouseEnable(bool bEnable)
{
    m_bMouseEnable = bEnable;
}

bool ZEMButtonManager::IsMouseEnable()
{
    return m_bMouseEnable;
}

void ZEMButtonManager::callBack(float)
{
    // Leaving here skips the whole poll, so hover looks stay as they were and no click sound is
    // played.
    if (!isVisible() || !isEnabled() || !m_bMouseEnable)
        return;
    // A node's own visible flag says nothing about its ancestors, so a menu inside a hidden panel
    // is found only by walking up.
    for (CCNode* pParent = getParent(); pParent != nullptr; pParent = pParent->getParent())
        if (!pParent->isVisible())
            return;

    m_pMoveOnItem = itemForMoveOn(ZEMCursorLocation());
    // The test keeps moveOn from running again on each frame the cursor rests on the same item.
    if (m_pMoveOnItem != nullptr && !m_pMoveOnItem->isMoveOn())
        m_pMoveOnItem->moveOn();
}

void ZEMButtonManager::playClickSound()
{
    // Cleared before anything can return, so one press gives at most one sound however many frames
    // it is held.
    m_bPressed = false;
    CGameFrameDlg* pDlg = CTools::s_pGameFrameDlg;
    ZEMSoundDevice* pDevice = pDlg != nullptr ? pDlg->GetSoundDevice() : nullptr;
    if (pDevice == nullptr)
        return;
    if (s_iClickSoundID == -1)
        s_iClickSoundID = pDevice->LoadSound(kClickSound);
    pDevice->PlaySound(s_iClickSoundID, 100, false, nullptr);
}

CCMenuItem* ZEMButtonManager::itemForMoveOn(const CCPoint& point)
{
    if (getChildrenCount() == 0)
        return nullptr;

    ZEMDirector* pDirector = ZEMDirector::getInstance();
    CCMenuItem* pResult = nullptr;
    for (CCObject* pObject : *getChildren())
    {
        CCMenuItem* pItem = dynamic_cast<CCMenuItem*>(pObject);
        if (pItem == nullptr)
            continue;

        // Tested before the state check below: a claimed press takes the menu out of the waiting
        // state, and the sound would never be reached after that check. Both sound settings must
        // be on.
        if (pDirector->getGameSetTingBgMusic() && pDirector->getGameSetTingPlayerMusic() && m_bPressed &&
            pItem->isSelected())
            playClickSound();

        if (m_eState != kCCMenuStateWaiting || !pItem->isVisible() || !pItem->isEnabled())
            continue;
        // The point is in the item's own space while rect() is placed in the parent's, so the
        // origin is zeroed. An item of 80 by 30 at (100, 50) is tested as 0 to 80 by 0 to 30.
        CCPoint local = pItem->convertToNodeSpace(point);
        CCRect area = pItem->rect();
        area.origin = CCPointZero;
        // Once an item is found, later ones under the same point fall to the else branch, so
        // overlapping items do not hover together.
        if (pResult == nullptr && area.containsPoint(local))
            pResult = pItem;
        else if (pItem->isMoveOn())
            pItem->moveOut();
    }
    return pResult;
}
