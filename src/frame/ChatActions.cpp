/*
 * Keeps two sprites per seat, one for an expression and one for a phrase bubble, and replays them
 * on request. init takes the two lists held by ZEMTools and makes the sprites; the caller then
 * gives a seat its point, which also places both sprites, and may afterwards choose the bubble's
 * side. The show methods look an id up in its list and start an action sequence on the seat's
 * sprite that ends by hiding it. An unknown id or a missing sprite leaves the screen as it was.
 */
#include "frame/ChatActions.h"

#include <cstdio>

#include "actions/Animation.h"
#include "actions/DelayTime.h"
#include "actions/InstantActions.h"
#include "actions/Repeat.h"
#include "actions/Scale.h"
#include "actions/Sequence.h"
#include "widgets/Font.h"
#include "widgets/Sprite.h"
#include "widgets/Tools.h"

ZEMChatActions* ZEMChatActions::sm_pSharedChatActions = nullptr;

namespace
{

// Bubbles use tags 100 to 119 on this layer. Labels use 120 to 139, but as children of their own
// bubble.
const int kBubbleTag = 100;
const int kLabelTag = 120;

} // namespace

ZEMAnimation* ZEMChatExpressionAnimation(tagExpreesion& record)
{
    // The record has to come in by reference: with a copy, the pointer stored below would be lost
    // and the sheet fetched on every call.
    if (record.pAnimation == nullptr)
    {
        char szPath[260] = {0};
        std::snprintf(szPath, sizeof(szPath), "GameCommon/Chat/SelfExpression/%s",
                      record.pic != nullptr ? record.pic : "");
        record.pAnimation = ZEMAnimationHelper::GetInstance()->GetAnimation(szPath, record.xCount, record.yCount,
                                                                            record.sumCount, record.dely, true);
    }
    return record.pAnimation;
}

ZEMChatActions::ZEMChatActions() : m_pExpreesionList(nullptr), m_pQuickChatList(nullptr)
{
    for (int i = 0; i < CHAT_SEAT_COUNT; ++i)
    {
        m_pExpression[i] = nullptr;
        m_pQuickChat[i] = nullptr;
    }
}

ZEMChatActions::~ZEMChatActions()
{
    // Nothing may reach a destroyed panel through the shared pointer.
    if (sm_pSharedChatActions == this)
        sm_pSharedChatActions = nullptr;
}

ZEMChatActions* ZEMChatActions::create()
{
    ZEMChatActions* pLayer = new ZEMChatActions();
    if (pLayer->init())
    {
        pLayer->autorelease();
        return pLayer;
    }
    delete pLayer;
    return nullptr;
}

ZEMChatActions* ZEMChatActions::getInstance()
{
    return sm_pSharedChatActions;
}

bool ZEMChatActions::init()
{
    if (!ZEMLayer::init())
        return false;
    sm_pSharedChatActions = this;
    m_pExpreesionList = ZEMTools::getInstance()->GetExpreesionList();
    m_pQuickChatList = ZEMTools::getInstance()->GetQuickChatList();

    // Every expression sprite before every bubble, so bubbles draw on top.
    for (int i = 0; i < CHAT_SEAT_COUNT; ++i)
    {
        m_pExpression[i] = ZEMSprite::create();
        if (m_pExpression[i] != nullptr)
            addChild(m_pExpression[i]);
    }
    for (int i = 0; i < CHAT_SEAT_COUNT; ++i)
    {
        // A missing bubble image leaves the seat without phrases (the factory has
        // told the user).
        m_pQuickChat[i] = ZEMSprite::createEx("GameCommon/Chat/QuickChat/2.png", false, CCRectZero);
        if (m_pQuickChat[i] == nullptr)
            continue;
        addChild(m_pQuickChat[i], 0, kBubbleTag + i);
        m_pQuickChat[i]->setVisible(false);
    }
    return true;
}

void ZEMChatActions::initPlayerPosition(int iSeat, CCPoint point)
{
    if (!isSeat(iSeat))
        return;
    // The point is kept because setQuickChatDir works out the place of a new bubble from it. A
    // seat at (200, 100) gets its bubble at (200, 70) and its expression at (330, 110).
    m_ptPlayer[iSeat] = point;
    setQuickChatPos(iSeat, point + CCPoint(0, -30));
    setExpressionPos(iSeat, point + CCPoint(130, 10));
}

void ZEMChatActions::setQuickChatPos(int iSeat, CCPoint point)
{
    if (isSeat(iSeat) && m_pQuickChat[iSeat] != nullptr)
        m_pQuickChat[iSeat]->setPosition(point);
}

void ZEMChatActions::setExpressionPos(int iSeat, CCPoint point)
{
    if (isSeat(iSeat) && m_pExpression[iSeat] != nullptr)
        m_pExpression[iSeat]->setPosition(point);
}

void ZEMChatActions::setQuickChatDir(int iSeat, int iDirection)
{
    if (!isSeat(iSeat))
        return;
    if (getChildByTag(kBubbleTag + iSeat) != nullptr && m_pQuickChat[iSeat] != nullptr)
        m_pQuickChat[iSeat]->removeFromParent();
    // Cleared before the new image is tried, so a failed load leaves null here and showQuickChat
    // skips the seat instead of using the removed sprite.
    m_pQuickChat[iSeat] = nullptr;

    const CCPoint& seat = m_ptPlayer[iSeat];
    ZEMSprite* pBubble = nullptr;
    CCPoint at;
    if (iDirection == 0)
    {
        pBubble = ZEMSprite::createEx("GameCommon/Chat/QuickChat/2.png", false, CCRectZero);
        at = seat + CCPoint(60, 60);
    }
    else
    {
        pBubble = ZEMSprite::createEx("GameCommon/Chat/QuickChat/3.png", false, CCRectZero);
        at = seat + CCPoint(-60, 60);
    }
    if (pBubble == nullptr)
        return;
    // Seat 3 overrides the place chosen above, so its direction decides just the image. A point of
    // (400, 500) gives (400, 450) here, where another seat would get (460, 560) or (340, 560).
    if (iSeat == 3)
        at = seat + CCPoint(0, -50);
    pBubble->setPosition(at);
    addChild(pBubble, 0, kBubbleTag + iSeat);
    pBubble->setVisible(false);
    m_pQuickChat[iSeat] = pBubble;
}

void ZEMChatActions::showExpression(int iExpressionID, int iSeat)
{
    if (!isSeat(iSeat) || m_pExpreesionList == nullptr || m_pExpression[iSeat] == nullptr)
        return;
    auto it = m_pExpreesionList->find(static_cast<unsigned long>(iExpressionID));
    // A negative id turns into a huge unsigned key in the lookup, so it is refused by its sign and
    // not left to miss by chance.
    if (iExpressionID < 0 || it == m_pExpreesionList->end())
        return;
    ZEMAnimation* pAnimation = ZEMChatExpressionAnimation(it->second);
    if (pAnimation == nullptr)
        return;

    ZEMSprite* pSprite = m_pExpression[iSeat];
    // An earlier run may still be playing; left alone, its closing hide would make the new
    // expression vanish early.
    pSprite->stopAllActions();
    pSprite->setVisible(true);
    pSprite->runAction(ZEMSequence::create(
        ZEMRepeat::create(ZEMAnimate::create(pAnimation), static_cast<unsigned int>(it->second.repeat)),
        ZEMHide::create(), nullptr));
}

void ZEMChatActions::showQuickChat(int iQuickChatID, int iSeat)
{
    if (!isSeat(iSeat) || m_pQuickChatList == nullptr || m_pQuickChat[iSeat] == nullptr)
        return;
    auto it = m_pQuickChatList->find(static_cast<unsigned long>(iQuickChatID));
    if (iQuickChatID < 0 || it == m_pQuickChatList->end())
        return;

    ZEMSprite* pBubble = m_pQuickChat[iSeat];
    pBubble->setVisible(true);
    ZEMFont* pLabel = ZEMFont::create(it->second.szText != nullptr ? it->second.szText : "", "宋体", 16, CCSizeZero,
                                      kCCTextAlignmentCenter);
    // The old phrase is removed even if the new label could not be made, so the bubble does not
    // show a stale text or two texts at once.
    if (pBubble->getChildByTag(kLabelTag + iSeat) != nullptr)
        pBubble->removeChildByTag(kLabelTag + iSeat, true);
    if (pLabel != nullptr)
    {
        // The label sits 6 above the middle of the bubble: an image of 120 by 80 puts it at (60,
        // 46).
        const CCSize& size = pBubble->getContentSize();
        pLabel->setAnchorPoint(CCPoint(0.5f, 0.5f));
        pLabel->setPosition(CCPoint(size.width / 2, size.height / 2 + 6));
        pBubble->addChild(pLabel, 0, kLabelTag + iSeat);
    }
    // A phrase that arrives while the last one is showing starts over: the pending hide is
    // dropped, and the scale is set again because the stopped sequence may have left it partway.
    pBubble->stopAllActions();
    pBubble->setScale(0.5f);
    // The bubble grows from 0.5 to 0.8, overshoots to 1.2 and settles at 1.0, then waits: 3 x 0.1
    // + 3.0 = 3.3 s until it hides.
    pBubble->runAction(ZEMSequence::create(ZEMScaleTo::create(0.1f, 0.8f), ZEMScaleTo::create(0.1f, 1.2f),
                                           ZEMScaleTo::create(0.1f, 1.0f), ZEMDelayTime::create(3.0f),
                                           ZEMHide::create(), nullptr));
}

ZEMSprite* ZEMChatActions::getExpressionSprite(int iSeat)
{
    return isSeat(iSeat) ? m_pExpression[iSeat] : nullptr;
}

ZEMSprite* ZEMChatActions::getQuickChatBubble(int iSeat)
{
    return isSeat(iSeat) ? m_pQuickChat[iSeat] : nullptr;
}
