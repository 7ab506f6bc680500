// The in-game chat panel that a game puts on its table: its launcher, its three
// tabs and the seat effects.
//
// A launcher button near the bottom-left corner pops up a panel with three tabs
// (expressions, quick phrases, history), and above it the seat effects. The frame
// reaches the panel through getInstance when a player's expression or phrase
// arrives. Every expression and phrase shown, and every choice of the history tab,
// is reported to the plaza as a usage record (57, 58, 59).
#pragma once

#include "engine/Engine.h"
#include "widgets/Layer.h"
#include "win/WinTypes.h"

class ZEMButton;
class ZEMButtonManager;
class ZEMSprite;
class ZEMExpression;
class ZEMQuick;
class ZEMChatActions;
class ZEMChatRecord;

class ZEMChat : public ZEMLayer
{
public:
    ZEMChat();
    virtual ~ZEMChat();

    static ZEMChat* create();
    // The panel made last; null before the first and once it is destroyed.
    static ZEMChat* getInstance();

    virtual bool init() override;
    // A targeted delegate at -128 that does not swallow: a tap ending outside
    // the open panel closes it; the menus above it take their own presses.
    virtual void registerWithTouchDispatcher() override;
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    // The seat's point for the seat effects; also chooses the expression tab,
    // switched off until the panel opens.
    void initPlayerPosition(int iSeat, CCPoint point);
    void setQuickChatDir(int iSeat, int iDirection);
    void showExpression(int iExpressionID, int iSeat);
    void showQuickChat(int iQuickChatID, int iSeat);
    // The pointers are kept by the history, not copied (UTF-8 texts).
    void addRecord(char* pszName, char* pszText);
    void hideMainControl();
    bool getOpenStatue();
    // The launcher's mouse handling; the tabs are not affected.
    void SetMouseEnable(bool bEnable);

    ZEMButton* getLauncher() { return m_pMainButton; }
    ZEMButton* getTitleButton(int i) { return i >= 0 && i < 3 ? m_pTitleButton[i] : nullptr; }
    ZEMSprite* getBackground() { return m_pBackground; }
    ZEMChatActions* getChatActions() { return m_pChatActions; }

    static ZEMChat* sm_pSharedZEMChat;

private:
    void onButton(CCObject* pSender);
    void setTitleEnable(bool bEnable);
    // Whether a touch lies on the background's rectangle, edges included.
    bool isInsideBackground(CCTouch* pTouch);
    // The tab layer under the tag on the background, or null.
    CCNode* tabByTag(int iTag);
    void switchTabs(bool bOn);
    void recordAction(WORD wAction);

protected:
    ZEMButtonManager* m_pMainMenu;
    ZEMButton* m_pMainButton;
    ZEMButtonManager* m_pTitleMenu;
    ZEMButton* m_pTitleButton[3];
    ZEMSprite* m_pBackground;
    ZEMExpression* m_pExpression;
    ZEMQuick* m_pQuick;
    ZEMChatActions* m_pChatActions;
    ZEMChatRecord* m_pChatRecord;
    bool m_bMoved;
    bool m_bBeganInside;
    bool m_bOpen;
};
