/*
 * Lays cells out along one axis of a scroll view and keeps cells in the container for the rows
 * that overlap the view. updateCellPositions turns the data source's sizes into edges,
 * updateContentSize sizes and places the container from them, and showVisibleCells adds and
 * recycles cells; they must run in that order, as in reloadData. The table is its own scroll
 * delegate, so a reported move refreshes the cells before the table's delegate hears of it. Cells
 * that leave the view wait in m_cellsFreed for dequeueCell.
 */
#include "engine/CCTableView.h"

#include "engine/CCTouch.h"

#include <algorithm>

CCTableViewCell* CCTableViewCell::create()
{
    CCTableViewCell* cell = new CCTableViewCell();
    if (cell->init())
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size)
{
    return create(dataSource, size, nullptr);
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container)
{
    CCTableView* table = new CCTableView();
    if (table->initWithViewSize(size, container))
    {
        table->autorelease();
        // The data source must be set before the sizes are read. No cells are made here; they come
        // with reloadData or the first reported scroll.
        table->setDataSource(dataSource);
        table->updateCellPositions();
        table->updateContentSize();
        return table;
    }
    delete table;
    return nullptr;
}

CCTableView::CCTableView() = default;

CCTableView::~CCTableView()
{
    // The container can outlive the table if something else retains it, so it must not keep a
    // pointer to this object.
    if (m_pContainer && m_pContainer->getChildCuller() == this)
        m_pContainer->setChildCuller(nullptr);
    for (CCTableViewCell* cell : m_cellsFreed)
        cell->release();
}

bool CCTableView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCScrollView::initWithViewSize(size, container))
        return false;
    // The base version is named because the table's own setDelegate stores a different delegate.
    CCScrollView::setDelegate(this);
    m_eDirection = kCCScrollViewDirectionVertical;
    m_pContainer->setChildCuller(this);
    return true;
}

bool CCTableView::isChildOutside(CCNode* child, const CCRect& clip)
{
    auto* cell = dynamic_cast<CCTableViewCell*>(child);
    const unsigned int idx = cell ? cell->getIdx() : CCTableViewCell::kInvalidIndex;
    if (m_vCellsPositions.size() < 2 || idx >= m_vCellsPositions.size() - 1)
        return CCChildCuller::isBoxOutside(child, clip);
    const float length = m_vCellsPositions[idx + 1] - m_vCellsPositions[idx];
    const CCSize& content = m_pContainer->getContentSize();
    const CCPoint& at = cell->getPosition();
    // A cell is judged by its whole row, whatever its own content size is: the row's length along
    // the scroll axis and the full content size across it.
    const CCRect row = m_eDirection == kCCScrollViewDirectionHorizontal ? CCRect(at.x, at.y, length, content.height)
                                                                        : CCRect(at.x, at.y, content.width, length);
    return CCChildCuller::isRectOutside(row, clip);
}

void CCTableView::setDelegate(CCTableViewDelegate* pDelegate)
{
    m_pTableViewDelegate = pDelegate;
}

void CCTableView::setVerticalFillOrder(CCTableViewVerticalFillOrder order)
{
    if (order != m_eVordering)
    {
        m_eVordering = order;
        if (!m_cellsUsed.empty())
            reloadData();
    }
}

// Other values leave the direction as it was. Edges measured along the old axis stay until
// reloadData.
void CCTableView::setDirection(CCScrollViewDirection eDirection)
{
    // A table scrolls along one axis.
    if (eDirection == kCCScrollViewDirectionHorizontal || eDirection == kCCScrollViewDirectionVertical)
        CCScrollView::setDirection(eDirection);
}

// Builds one more edge than there are cells: sizes 40, 60 and 50 give 0, 40, 100, 150, so cell i
// spans edges i to i + 1 and the last edge is the total length. Without cells there is at most one
// edge, which is why other methods test for fewer than two.
void CCTableView::updateCellPositions()
{
    m_vCellsPositions.clear();
    if (!m_pDataSource)
        return;
    unsigned int count = m_pDataSource->numberOfCellsInTableView(this);
    float pos = 0;
    m_vCellsPositions.reserve(count + 1);
    for (unsigned int i = 0; i < count; ++i)
    {
        m_vCellsPositions.push_back(pos);
        CCSize s = m_pDataSource->tableCellSizeForIndex(this, i);
        pos += m_eDirection == kCCScrollViewDirectionHorizontal ? s.width : s.height;
    }
    m_vCellsPositions.push_back(pos);
}

void CCTableView::updateContentSize()
{
    float total = m_vCellsPositions.empty() ? 0 : m_vCellsPositions.back();
    CCSize size = m_eDirection == kCCScrollViewDirectionHorizontal ? CCSize(total, m_tViewSize.height)
                                                                   : CCSize(m_tViewSize.width, total);
    m_pContainer->setContentSize(size);
    // The first run shows the top of a vertical table: a view 200 high over content 500 high puts
    // the container at y = -300. Later runs keep the offset, subject to the clamp below.
    if (!m_bLoaded)
    {
        m_bLoaded = true;
        m_pContainer->setPosition(
            m_eDirection == kCCScrollViewDirectionHorizontal ? CCPoint(0, 0) : CCPoint(0, minContainerOffset().y));
    }
    CCPoint target = clampedOffset(m_pContainer->getPosition());
    m_pContainer->setPosition(target);
}

CCPoint CCTableView::offsetFromIndex(unsigned int index)
{
    if (m_vCellsPositions.size() < 2 || index >= m_vCellsPositions.size() - 1)
        return CCPointZero;
    float start = m_vCellsPositions[index];
    if (m_eDirection == kCCScrollViewDirectionHorizontal)
        return CCPoint(start, 0);
    // Node space grows upward, so top-down order measures from the content's top to the cell's far
    // edge. With edges 0, 40, 100, 150, cell 1 sits at y = 150 - 100 = 50; in the other order it
    // sits at 40.
    if (m_eVordering == kCCTableViewFillTopDown)
    {
        float end = m_vCellsPositions[index + 1];
        return CCPoint(0, m_pContainer->getContentSize().height - end);
    }
    return CCPoint(0, start);
}

int CCTableView::indexAtOffset(CCPoint offset)
{
    if (m_vCellsPositions.size() < 2)
        return -1;
    float along = offset.x;
    if (m_eDirection != kCCScrollViewDirectionHorizontal)
    {
        along = m_eVordering == kCCTableViewFillTopDown ? m_pContainer->getContentSize().height - offset.y : offset.y;
    }
    if (along < 0 || along >= m_vCellsPositions.back())
        return -1;
    // Finds the first edge beyond the point and steps back one. With edges 0, 40, 100, 150, a
    // distance of 40 finds 100 at position 2 and gives cell 1, so a shared edge belongs to the
    // later cell.
    auto it = std::upper_bound(m_vCellsPositions.begin(), m_vCellsPositions.end(), along);
    return static_cast<int>(it - m_vCellsPositions.begin()) - 1;
}

void CCTableView::recycle(CCTableViewCell* cell)
{
    if (m_pTableViewDelegate)
        m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    // Taken before removeChild, which drops the container's reference and could otherwise destroy
    // the cell.
    cell->retain();
    m_cellsFreed.push_back(cell);
    // A data source that never dequeues would otherwise make this grow with
    // every scroll; a handful is enough to refill a view.
    const size_t kKeptCells = 16;
    if (m_cellsFreed.size() > kKeptCells)
    {
        m_cellsFreed.front()->release();
        m_cellsFreed.erase(m_cellsFreed.begin());
    }
    m_pContainer->removeChild(cell, true);
    cell->reset();
    // Keeps a later unhighlight or touch end from using a cell that is no longer shown.
    if (cell == m_pTouchedCell)
        m_pTouchedCell = nullptr;
}

CCTableViewCell* CCTableView::dequeueCell()
{
    if (m_cellsFreed.empty())
        return nullptr;
    CCTableViewCell* cell = m_cellsFreed.front();
    m_cellsFreed.erase(m_cellsFreed.begin());
    // Passes the reference taken in recycle to the autorelease pool, so the caller need not
    // release the cell.
    cell->autorelease();
    return cell;
}

CCTableViewCell* CCTableView::cellAtIndex(unsigned int idx)
{
    for (CCTableViewCell* cell : m_cellsUsed)
        if (cell->getIdx() == idx)
            return cell;
    return nullptr;
}

void CCTableView::showVisibleCells()
{
    if (!m_pDataSource || m_vCellsPositions.size() < 2)
        return;
    // The part of the container inside the view, along the scroll axis.
    CCPoint offset = m_pContainer->getPosition();
    float from, to;
    if (m_eDirection == kCCScrollViewDirectionHorizontal)
    {
        from = -offset.x;
        to = from + m_tViewSize.width;
    }
    else
    {
        // With content 150 high, a view 60 high and the container at y = -90, bottom is 90 and top
        // is 150, so top-down order gives from = 0 and to = 60.
        float bottom = -offset.y, top = bottom + m_tViewSize.height;
        if (m_eVordering == kCCTableViewFillTopDown)
        {
            float h = m_pContainer->getContentSize().height;
            from = h - top;
            to = h - bottom;
        }
        else
        {
            from = bottom;
            to = top;
        }
    }
    unsigned int count = static_cast<unsigned int>(m_vCellsPositions.size() - 1);
    // Both searches cover the cells' starts and leave out the final edge. With starts 0, 40, 100
    // and the range 0 to 60, start is 0 and end is 2, so cells 0 and 1 are shown. A cell starting
    // exactly at to is left out.
    auto first = std::upper_bound(m_vCellsPositions.begin(), m_vCellsPositions.end() - 1, from);
    unsigned int start = first == m_vCellsPositions.begin() ? 0 : unsigned(first - m_vCellsPositions.begin() - 1);
    auto last = std::lower_bound(m_vCellsPositions.begin(), m_vCellsPositions.end() - 1, to);
    unsigned int end = std::min<unsigned int>(count, unsigned(last - m_vCellsPositions.begin()));

    std::vector<CCTableViewCell*> keep;
    // Cells that leave are recycled before new ones are requested, so the data source can dequeue
    // them at once. Cells that stay are not repositioned.
    for (CCTableViewCell* cell : m_cellsUsed)
    {
        if (cell->getIdx() >= start && cell->getIdx() < end)
            keep.push_back(cell);
        else
            recycle(cell);
    }
    m_cellsUsed = keep;
    for (unsigned int idx = start; idx < end; ++idx)
    {
        if (cellAtIndex(idx))
            continue;
        CCTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, idx);
        // The row stays blank and is asked for again on the next call.
        if (!cell)
            continue;
        if (cell->getParent())
            cell->removeFromParentAndCleanup(false);
        cell->setIdx(idx);
        cell->ignoreAnchorPointForPosition(false);
        cell->setAnchorPoint(CCPoint(0, 0));
        cell->setPosition(offsetFromIndex(idx));
        m_pContainer->addChild(cell);
        m_cellsUsed.push_back(cell);
    }
}

void CCTableView::reloadData()
{
    // Comes first, while the touched cell is still in the container for the delegate call.
    unhighlight();
    for (CCTableViewCell* cell : m_cellsUsed)
    {
        if (m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellWillRecycle(this, cell);
        m_pContainer->removeChild(cell, true);
    }
    m_cellsUsed.clear();
    for (CCTableViewCell* cell : m_cellsFreed)
        cell->release();
    m_cellsFreed.clear();
    updateCellPositions();
    updateContentSize();
    showVisibleCells();
}

// Fetches a shown cell anew: once it is out of m_cellsUsed, showVisibleCells finds the index
// missing and asks the data source again. Sizes are not measured again; that takes reloadData.
void CCTableView::updateCellAtIndex(unsigned int idx)
{
    if (CCTableViewCell* cell = cellAtIndex(idx))
    {
        m_cellsUsed.erase(std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell));
        recycle(cell);
    }
    showVisibleCells();
}

void CCTableView::scrollViewDidScroll(CCScrollView*)
{
    showVisibleCells();
    if (m_pTableViewDelegate)
        m_pTableViewDelegate->scrollViewDidScroll(this);
}

void CCTableView::unhighlight()
{
    if (m_pTouchedCell && m_pTableViewDelegate)
        m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
    m_pTouchedCell = nullptr;
}

bool CCTableView::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!CCScrollView::ccTouchBegan(pTouch, pEvent))
        return false;
    int idx = indexAtOffset(m_pContainer->convertTouchToNodeSpace(pTouch));
    m_pTouchedCell = idx >= 0 ? cellAtIndex(static_cast<unsigned int>(idx)) : nullptr;
    if (m_pTouchedCell && m_pTableViewDelegate)
        m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell);
    return true;
}

void CCTableView::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    // The base class sets m_bTouchMoved, so it runs first. Movement ends the highlight and rules
    // out a tap.
    CCScrollView::ccTouchMoved(pTouch, pEvent);
    if (m_bTouchMoved)
        unhighlight();
}

void CCTableView::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    // Read before the two calls below: unhighlight clears m_pTouchedCell and the base class resets
    // m_bTouchMoved.
    CCTableViewCell* touched = m_bTouchMoved ? nullptr : m_pTouchedCell;
    unhighlight();
    CCScrollView::ccTouchEnded(pTouch, pEvent);
    if (touched && m_pTableViewDelegate && isTouchInside(pTouch->getLocation()))
        m_pTableViewDelegate->tableCellTouched(this, touched);
}

void CCTableView::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    unhighlight();
    CCScrollView::ccTouchCancelled(pTouch, pEvent);
}
