// The chat panel's quick-phrase tab: a scrolling list of the quick-chat list's
// phrases, two buttons a row, the phrase of id 2r + c in row r, column c.
//
// A press while the tab is switched on asks the game to send the phrase
// (SendInteraction kind 1) and closes the panel.
#pragma once

#include <map>

#include "engine/Engine.h"
#include "engine/ui/UIWidgets.h"
#include "widgets/Layer.h"
#include "widgets/ListRecords.h"

class ZEMQuick : public ZEMLayer
{
public:
    ZEMQuick();
    virtual ~ZEMQuick();

    static ZEMQuick* create();
    // The tab made last; null before the first and once it is destroyed.
    static ZEMQuick* getInstance();

    virtual bool init() override;

    void initQuick();
    // Picks and the buttons' touches on or off.
    void startCheckLayer(bool bOn);
    void onTouchButton(CCObject* pSender, ui::TouchEventType type);
    void onTouchItem(CCObject* pSender, ui::ListViewEventType type);

    ui::ListView* getListView() { return m_pListView; }
    bool isCheck() const { return m_bCheck; }

    static ZEMQuick* sm_pSharedZEMQuick;

protected:
    // Rows that initQuick built: n / 2, one more for an odd n.
    unsigned int rowCount() const;

    std::map<unsigned long, tagQuickChat>* m_pQuickChatList;
    ui::ListView* m_pListView;
    ui::TouchGroup* m_pTouchGroup;
    bool m_bCheck;
};
