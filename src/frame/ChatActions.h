// The seat effects of the chat panel: an expression and a speech bubble at each
// of 20 view seats.
//
// The expression plays from its sprite sheet; the bubble pops up with a phrase,
// stays three seconds and hides. Seats outside 0 to 19 are ignored.
#pragma once

#include <map>

#include "engine/Engine.h"
#include "widgets/Layer.h"
#include "widgets/ListRecords.h"

class ZEMSprite;

#define CHAT_SEAT_COUNT 20

class ZEMChatActions : public ZEMLayer
{
public:
    ZEMChatActions();
    virtual ~ZEMChatActions();

    static ZEMChatActions* create();
    // The layer made last; null before the first and once it is destroyed.
    static ZEMChatActions* getInstance();

    virtual bool init() override;

    // The seat's point in this layer's space; the bubble goes 30 below it and
    // the expression 130 to the right and 10 above.
    void initPlayerPosition(int iSeat, CCPoint point);
    void setQuickChatPos(int iSeat, CCPoint point);
    void setExpressionPos(int iSeat, CCPoint point);
    // Rebuilds the seat's bubble: direction 0 up and right of the seat point,
    // any other up and left; seat 3 always 50 below it. Call after
    // initPlayerPosition.
    void setQuickChatDir(int iSeat, int iDirection);
    // Plays the expression `repeat` times at the seat, then hides it. The
    // animation is built once and cached on the list record.
    void showExpression(int iExpressionID, int iSeat);
    // Shows the phrase in the seat's bubble for 3.3 s.
    void showQuickChat(int iQuickChatID, int iSeat);

    ZEMSprite* getExpressionSprite(int iSeat);
    ZEMSprite* getQuickChatBubble(int iSeat);

    static ZEMChatActions* sm_pSharedChatActions;

protected:
    static bool isSeat(int iSeat) { return iSeat >= 0 && iSeat < CHAT_SEAT_COUNT; }

    std::map<unsigned long, tagExpreesion>* m_pExpreesionList;
    std::map<unsigned long, tagQuickChat>* m_pQuickChatList;
    ZEMSprite* m_pExpression[CHAT_SEAT_COUNT];
    ZEMSprite* m_pQuickChat[CHAT_SEAT_COUNT];
    CCPoint m_ptPlayer[CHAT_SEAT_COUNT];
};

// The expression's animation from its sheet under "GameCommon/Chat/SelfExpression/",
// made on first use and kept on the record for the run (shared by the seat
// effects and the expression tab's preview). Null while the sheet cannot be
// loaded; the next call tries again.
ZEMAnimation* ZEMChatExpressionAnimation(tagExpreesion& record);
