/*
 * Stores name and phrase pairs and serves them as the rows of a scrolling table, for which it is
 * both data source and delegate. init builds the table; addRecord then stores a pair under the
 * next number and has the table reload, which asks back for the row count, the sizes and the
 * cells. A cell is made of two labels laid over one another. Single rows are not removed, so the
 * keys run from 0 without gaps and serve directly as table indices.
 */
#include "frame/ChatRecord.h"

#include <cstdio>
#include <cstring>

#include "widgets/Font.h"
#include "widgets/LabelText.h"

ZEMChatRecord* ZEMChatRecord::sm_pSharedChatRecord = nullptr;

namespace
{

const CCSize kCellSize(300, 40);
const ccColor3B kRowColour = {228, 207, 158};
const ccColor3B kNameColour = {187, 186, 207};

// snprintf into the row buffer; a text cut at the end of the buffer is cut
// back to the last whole UTF-8 character, so the label never gets half of one.
void FormatRow(char (&szBuffer)[300], const char* pszFormat, const char* pszName, const char* pszText)
{
    std::memset(szBuffer, 0, sizeof(szBuffer));
    int nWanted = pszText != nullptr ? std::snprintf(szBuffer, sizeof(szBuffer), pszFormat, pszName, pszText)
                                     : std::snprintf(szBuffer, sizeof(szBuffer), pszFormat, pszName);
    // snprintf returns the length the full text needs, without its terminator. In the 300-byte
    // buffer a length of 299 still fits and returns here, while 300 or more means that bytes were
    // dropped.
    if (nWanted < static_cast<int>(sizeof(szBuffer)))
        return;
    szBuffer[Utf8WholeLength(szBuffer, std::strlen(szBuffer))] = '\0';
}

CCLabelTTF* RowLabel(const char* pszText, const CCSize& dimensions, const ccColor3B& colour)
{
    ZEMFont* pLabel = ZEMFont::create(pszText, "宋体", 16, CCSizeZero, kCCTextAlignmentLeft);
    if (pLabel == nullptr)
        return nullptr;
    pLabel->setDimensions(dimensions);
    // Anchored at the left edge, half way up, so both labels of a cell start at the same x
    // although their widths differ.
    pLabel->setAnchorPoint(CCPoint(0, 0.5f));
    pLabel->setColor(colour);
    return pLabel;
}

} // namespace

ZEMChatRecord::ZEMChatRecord() : m_pTableView(nullptr) {}

ZEMChatRecord::~ZEMChatRecord()
{
    // Nothing may reach a destroyed panel through the shared pointer.
    if (sm_pSharedChatRecord == this)
        sm_pSharedChatRecord = nullptr;
}

ZEMChatRecord* ZEMChatRecord::create()
{
    ZEMChatRecord* pRecord = new ZEMChatRecord();
    if (pRecord->init())
    {
        pRecord->autorelease();
        return pRecord;
    }
    delete pRecord;
    return nullptr;
}

ZEMChatRecord* ZEMChatRecord::getInstance()
{
    return sm_pSharedChatRecord;
}

bool ZEMChatRecord::init()
{
    if (!ZEMLayer::init())
        return false;
    sm_pSharedChatRecord = this;
    m_mapChatRecord.clear();
    initRecord();
    return true;
}

void ZEMChatRecord::initRecord()
{
    // The view is 255 high and a row 40, so six whole rows and part of a seventh show before the
    // user has to scroll.
    m_pTableView = CCTableView::create(this, CCSize(300, 255));
    if (m_pTableView == nullptr)
        return;
    m_pTableView->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pTableView->setDirection(kCCScrollViewDirectionVertical);
    m_pTableView->setPosition(CCPoint(100, 18));
    m_pTableView->setDelegate(this);
    // Row 0, the oldest, at the bottom of the content.
    m_pTableView->setVerticalFillOrder(kCCTableViewFillBottomUp);
    m_pTableView->setTouchEnabled(true);
    m_pTableView->reloadData();
    addChild(m_pTableView, 1);
}

void ZEMChatRecord::addRecord(char* pszName, char* pszText)
{
    // The size of the map is the next free key: with rows under 0, 1 and 2 the new one gets 3.
    // Removing a single row would break this, because a later size could equal a key still in use.
    DWORD dwKey = static_cast<DWORD>(m_mapChatRecord.size());
    m_mapChatRecord[dwKey] = tagChatRecord{pszName, pszText};
    if (m_pTableView != nullptr)
        m_pTableView->reloadData();
}

unsigned int ZEMChatRecord::numberOfCellsInTableView(CCTableView*)
{
    return static_cast<unsigned int>(m_mapChatRecord.size());
}

CCSize ZEMChatRecord::tableCellSizeForIndex(CCTableView*, unsigned int)
{
    return kCellSize;
}

CCTableViewCell* ZEMChatRecord::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* pCell = new CCTableViewCell();
    pCell->autorelease();
    auto it = m_mapChatRecord.find(idx);
    // An index without a record gives an empty cell, not null.
    if (it == m_mapChatRecord.end())
        return pCell;

    const char* pszName = it->second.pszName != nullptr ? it->second.pszName : "";
    const char* pszText = it->second.pszText != nullptr ? it->second.pszText : "";
    const CCSize size = tableCellSizeForIndex(table, idx);
    char szRow[300];

    FormatRow(szRow, "%s:%s", pszName, pszText);
    if (CCLabelTTF* pRow = RowLabel(szRow, CCSize(size.width - 20, size.height), kRowColour))
    {
        pCell->addChild(pRow, 0, 1);
        pRow->setPosition(CCPoint(0, size.height / 2));
    }
    // Drawn after the row over its start, so the name and colon take this colour.
    FormatRow(szRow, "%s:", pszName, nullptr);
    if (CCLabelTTF* pName = RowLabel(szRow, CCSize(size.width - 40, size.height), kNameColour))
    {
        pCell->addChild(pName, 0, 2);
        pName->setPosition(CCPoint(0, size.height / 2));
    }
    return pCell;
}

void ZEMChatRecord::scrollViewDidScroll(CCScrollView*) {}
void ZEMChatRecord::scrollViewDidZoom(CCScrollView*) {}
void ZEMChatRecord::tableCellTouched(CCTableView*, CCTableViewCell*) {}
