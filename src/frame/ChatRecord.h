// The chat panel's history tab: a table of the quick phrases said at the table.
//
// The oldest is at the bottom, one "name:text" row each with the name and colon
// drawn over it in a second colour. The history keeps the text pointers it is
// given and frees none of them, so they must outlive it.
#pragma once

#include <map>

#include "engine/Engine.h"
#include "widgets/Layer.h"
#include "win/WinTypes.h"

struct tagChatRecord
{
    char* pszName; // the speaker, UTF-8
    char* pszText; // the phrase, UTF-8
};

class ZEMChatRecord : public ZEMLayer, public CCTableViewDataSource, public CCTableViewDelegate
{
public:
    ZEMChatRecord();
    virtual ~ZEMChatRecord();

    static ZEMChatRecord* create();
    // The history made last; null before the first and once it is destroyed.
    static ZEMChatRecord* getInstance();

    virtual bool init() override;

    // Data source: every row is 300 by 40 and gets a new cell.
    virtual CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx) override;
    virtual CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) override;
    virtual unsigned int numberOfCellsInTableView(CCTableView* table) override;

    // Delegate: the history does not react to scrolling or touches.
    virtual void scrollViewDidScroll(CCScrollView* view) override;
    virtual void scrollViewDidZoom(CCScrollView* view) override;
    virtual void tableCellTouched(CCTableView* table, CCTableViewCell* cell) override;

    void initRecord();
    // Appends a row and reloads the table, shown or not. Null texts show as empty.
    void addRecord(char* pszName, char* pszText);

    CCTableView* getTableView() { return m_pTableView; }

    static ZEMChatRecord* sm_pSharedChatRecord;

protected:
    std::map<DWORD, tagChatRecord> m_mapChatRecord;
    CCTableView* m_pTableView;
};
