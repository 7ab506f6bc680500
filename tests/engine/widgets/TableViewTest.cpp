/*
 * Tests a vertical table, 300 x 100, over ten rows of 40. One object is both data source and
 * delegate and records the table's calls; the tests send mouse events and compare those records
 * with the scroll offset and the cells that exist. Row zero lies at the bottom while the view
 * starts at the top, so the offset begins at 100 - 400 = -300 and rises to 0 as lower rows come
 * in.
 */
#include "WidgetFixture.h"

#include "engine/CCTableView.h"

#include <set>

namespace
{

// Ten rows of 40; each new cell is recorded.
struct Rows : CCTableViewDataSource, CCTableViewDelegate
{
    unsigned count = 10;
    std::vector<unsigned> made;
    std::vector<unsigned> touched;
    int scrolled = 0;

    CCSize tableCellSizeForIndex(CCTableView*, unsigned int) override { return CCSize(300, 40); }
    CCTableViewCell* tableCellAtIndex(CCTableView*, unsigned int idx) override
    {
        // A fresh cell is made for each request, with no reuse of old ones, so `made` lists each
        // index asked for.
        made.push_back(idx);
        CCTableViewCell* cell = new CCTableViewCell();
        cell->init();
        cell->autorelease();
        return cell;
    }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return count; }
    void scrollViewDidScroll(CCScrollView*) override { ++scrolled; }
    void scrollViewDidZoom(CCScrollView*) override {}
    void tableCellTouched(CCTableView*, CCTableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

} // namespace

class TableViewTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        table = CCTableView::create(&rows, CCSize(300, 100));
        ASSERT_NE(nullptr, table);
        table->setDirection(kCCScrollViewDirectionVertical);
        table->setPosition(CCPoint(50, 100)); // a layer: the view's bottom left
        table->setDelegate(&rows);
        table->setVerticalFillOrder(kCCTableViewFillBottomUp);
        table->setTouchEnabled(true);
        // Comes after the direction and fill order are set, since the rows are placed by them.
        table->reloadData();
        scene->addChild(table);
        frame();
    }
    // A row counts as shown when the table holds a cell for it, even if only part of it is in
    // view.
    std::set<unsigned> shown()
    {
        std::set<unsigned> s;
        for (unsigned i = 0; i < rows.count; ++i)
            if (table->cellAtIndex(i))
                s.insert(i);
        return s;
    }
    // The table gets this object's address as source and delegate; as a fixture member it outlasts
    // TearDown, which ends the director.
    Rows rows;
    CCTableView* table = nullptr;
};

TEST_F(TableViewTest, BottomUpOrderPutsRowZeroLowestAndStartsAtTheTop)
{
    EXPECT_EQ(CCSize(300, 400), table->getContainer()->getContentSize());
    EXPECT_EQ(CCPoint(0, 0), table->offsetFromIndex(0));
    EXPECT_EQ(CCPoint(0, 360), table->offsetFromIndex(9));
    // The top of the content is in view: rows 7 to 9 (row 7 partly).
    EXPECT_EQ((std::set<unsigned>{7, 8, 9}), shown());
}

TEST_F(TableViewTest, DraggingScrollsWithinTheContentAndBringsRowsIn)
{
    float before = table->getContentOffset().y;
    drag(CCPoint(200, 120), CCPoint(200, 190)); // up by 70
    // From -300 to -230: the view now covers content y 230 to 330, which takes in row 6 (240 to
    // 280) and leaves out row 9 (from 360).
    EXPECT_FLOAT_EQ(before + 70, table->getContentOffset().y);
    EXPECT_TRUE(shown().count(6));
    EXPECT_FALSE(shown().count(9));
    EXPECT_GT(rows.scrolled, 0);
    EXPECT_TRUE(rows.touched.empty()) << "a drag is no touch on a cell";

    // Four drags of 85 make 340, more than the 230 left, so the content is pulled past its end.
    drag(CCPoint(200, 110), CCPoint(200, 195), 1);
    drag(CCPoint(200, 110), CCPoint(200, 195), 1);
    drag(CCPoint(200, 110), CCPoint(200, 195), 1);
    drag(CCPoint(200, 110), CCPoint(200, 195), 1);
    EXPECT_FLOAT_EQ(0, table->getContentOffset().y) << "released past the end, it comes back";
    EXPECT_TRUE(shown().count(0));
}

TEST_F(TableViewTest, ClickOnACellTouchesItAndReloadAsksAgain)
{
    // The view spans y 100 to 200, so 190 is content y 390, inside row 9 (360 to 400).
    click(CCPoint(100, 190)); // the top row: 9
    ASSERT_EQ(1u, rows.touched.size());
    EXPECT_EQ(9u, rows.touched[0]);
    click(CCPoint(10, 190)); // outside the view
    EXPECT_EQ(1u, rows.touched.size());

    rows.count = 12;
    rows.made.clear();
    table->reloadData();
    EXPECT_EQ(CCSize(300, 480), table->getContainer()->getContentSize());
    EXPECT_FALSE(rows.made.empty());
    table->setVisible(false);
    click(CCPoint(100, 190));
    EXPECT_EQ(1u, rows.touched.size()) << "a hidden table takes no touches";
}
