// A scroll view of rows (or columns) that a data source fills: it asks for the number
// of cells, each cell's size and, for the cells in view, the cell itself.
//
// Cells that scroll out are handed to the delegate and kept for dequeueCell.
#pragma once

#include "engine/CCScrollView.h"

#include <vector>

class CCTableView;

class CCTableViewCell : public CCNode
{
public:
    static CCTableViewCell* create();
    CCTableViewCell() = default;

    unsigned int getIdx() const { return m_uIdx; }
    void setIdx(unsigned int uIdx) { m_uIdx = uIdx; }
    // Forgets the index (a recycled cell).
    void reset() { m_uIdx = kInvalidIndex; }

    static const unsigned int kInvalidIndex = 0xFFFFFFFFu;

private:
    unsigned int m_uIdx = kInvalidIndex;
};

class CCTableViewDataSource
{
public:
    virtual ~CCTableViewDataSource() = default;
    // The default asks cellSizeForTable.
    virtual CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx)
    {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual CCSize cellSizeForTable(CCTableView* table)
    {
        (void)table;
        return CCSizeZero;
    }
    // A cell for the row, autoreleased (or one from dequeueCell).
    virtual CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(CCTableView* table) = 0;
};

class CCTableViewDelegate : public CCScrollViewDelegate
{
public:
    // A press released on the cell without scrolling.
    virtual void tableCellTouched(CCTableView* table, CCTableViewCell* cell) = 0;
    virtual void tableCellHighlight(CCTableView* table, CCTableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
    virtual void tableCellUnhighlight(CCTableView* table, CCTableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
    virtual void tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
};

enum CCTableViewVerticalFillOrder
{
    kCCTableViewFillTopDown = 0,
    kCCTableViewFillBottomUp = 1,
};

// Only the cells whose rows meet the active clip are drawn.
class CCTableView : public CCScrollView, public CCScrollViewDelegate, private CCChildCuller
{
public:
    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size);
    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container);

    CCTableView();
    ~CCTableView() override;

    bool initWithViewSize(CCSize size, CCNode* container = nullptr) override;

    // Neither is retained.
    CCTableViewDataSource* getDataSource() { return m_pDataSource; }
    void setDataSource(CCTableViewDataSource* source) { m_pDataSource = source; }
    CCTableViewDelegate* getDelegate() { return m_pTableViewDelegate; }
    void setDelegate(CCTableViewDelegate* pDelegate);

    // Row 0 at the top of the content (top-down, the default) or at its bottom.
    void setVerticalFillOrder(CCTableViewVerticalFillOrder order);
    CCTableViewVerticalFillOrder getVerticalFillOrder() { return m_eVordering; }
    void setDirection(CCScrollViewDirection eDirection) override;

    // Drops every cell, asks the data source again and keeps the offset (within
    // the new limits; a first load shows the top of the content).
    void reloadData();
    void updateCellAtIndex(unsigned int idx);
    // A cell that scrolled out, or null.
    CCTableViewCell* dequeueCell();
    // The cell shown for the row, or null when it is not in view.
    CCTableViewCell* cellAtIndex(unsigned int idx);
    // The row under a point of the container's space, or -1.
    int indexAtOffset(CCPoint offset);
    // The row's origin in the container.
    CCPoint offsetFromIndex(unsigned int index);

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    // Its own scrolling: brings cells in and out, then tells the delegate.
    void scrollViewDidScroll(CCScrollView* view) override;
    void scrollViewDidZoom(CCScrollView* view) override { (void)view; }

private:
    // A cell covers its row, whatever its own content size says.
    bool isChildOutside(CCNode* child, const CCRect& clip) override;
    void updateCellPositions();
    void updateContentSize();
    void showVisibleCells();
    void recycle(CCTableViewCell* cell);
    void unhighlight();

    CCTableViewDataSource* m_pDataSource = nullptr;
    CCTableViewDelegate* m_pTableViewDelegate = nullptr;
    CCTableViewVerticalFillOrder m_eVordering = kCCTableViewFillTopDown;
    std::vector<float> m_vCellsPositions;       // start of each row along the scroll axis, plus the end
    std::vector<CCTableViewCell*> m_cellsUsed;  // in view, children of the container
    std::vector<CCTableViewCell*> m_cellsFreed; // retained
    CCTableViewCell* m_pTouchedCell = nullptr;
    bool m_bLoaded = false;
};
