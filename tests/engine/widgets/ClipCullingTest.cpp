#include "WidgetFixture.h"

#include "engine/CCTableView.h"
#include "engine/ui/UIListView.h"
#include "engine/ui/UIRichText.h"

#include <map>

// Containers of many children draw only those that meet the active clip: each child
// here counts its draws.

namespace
{

template <class Base>
struct Counting : Base
{
    int draws = 0;
    void draw() override
    {
        ++draws;
        Base::draw();
    }
    static Counting* make()
    {
        auto* node = new Counting();
        node->init();
        node->autorelease();
        return node;
    }
};

// Rows of 40, each cell made once and kept.
struct CountedRows : CCTableViewDataSource
{
    std::map<unsigned, Counting<CCTableViewCell>*> cells;

    CCSize tableCellSizeForIndex(CCTableView*, unsigned int) override { return CCSize(300, 40); }
    CCTableViewCell* tableCellAtIndex(CCTableView*, unsigned int idx) override
    {
        auto* cell = Counting<CCTableViewCell>::make();
        cells[idx] = cell;
        return cell;
    }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return 10; }
    int draws(unsigned idx) const
    {
        auto it = cells.find(idx);
        return it == cells.end() ? 0 : it->second->draws;
    }
};

CCClippingNode* ClipOf(float width, float height)
{
    CCDrawNode* stencil = CCDrawNode::create();
    CCPoint corners[] = {CCPoint(0, 0), CCPoint(width, 0), CCPoint(width, height), CCPoint(0, height)};
    stencil->drawPolygon(corners, 4, ccColor4F{1, 1, 1, 1}, 0, ccColor4F{1, 1, 1, 1});
    return CCClippingNode::create(stencil);
}

} // namespace

using ClipCullingTest = WidgetTest;

TEST_F(ClipCullingTest, RichTextDrawsOnlyTheLinesInTheClip)
{
    // Thirty lines of 20, one custom node each; the clip shows 50 of them from the top.
    CCClippingNode* clip = ClipOf(200, 50);
    clip->setPosition(CCPoint(50, 100));
    scene->addChild(clip);
    ui::RichText* text = ui::RichText::create();
    text->ignoreContentAdaptWithSize(false);
    text->setSize(CCSize(200, 50));
    text->setAnchorPoint(CCPoint(0, 1));
    text->setPosition(CCPoint(0, 50));
    clip->addChild(text);
    std::vector<Counting<CCNode>*> nodes;
    for (int i = 0; i < 30; ++i)
    {
        nodes.push_back(Counting<CCNode>::make());
        nodes.back()->setContentSize(CCSize(20, 20));
        text->pushBackElement(ui::RichElementCustomNode::create(1, ccWHITE, 255, nodes.back()));
        text->pushBackElement(ui::RichElementText::create(1, ccWHITE, 255, "\n", "宋体", 12));
    }

    struct Case
    {
        float y;
        int firstShown, lastShown;
    } cases[] = {
        {50, 0, 2},         // lines 0 and 1, and line 2 across the bottom edge
        {50 + 200, 10, 12}, // scrolled by ten lines
        {50 + 580, 29, 29}, // the last line alone, at the top
    };
    for (const Case& c : cases)
    {
        text->setPosition(CCPoint(0, c.y));
        frame(); // brings the lines near the view in
        for (auto* node : nodes)
            node->draws = 0;
        frame();
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(i >= c.firstShown && i <= c.lastShown ? 1 : 0, nodes[i]->draws) << "line " << i << " at " << c.y;
    }
}

TEST_F(ClipCullingTest, TableViewDrawsOnlyTheCellsWhoseRowsMeetAnOuterClip)
{
    // The view shows rows 0 to 2 from the top; an outer clip keeps its bottom 40 only.
    CCClippingNode* clip = ClipOf(300, 40);
    clip->setPosition(CCPoint(50, 100));
    scene->addChild(clip);
    CountedRows rows;
    CCTableView* table = CCTableView::create(&rows, CCSize(300, 100));
    ASSERT_NE(nullptr, table);
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->reloadData();
    clip->addChild(table);
    frame();
    ASSERT_EQ(3u, rows.cells.size());
    EXPECT_EQ(0, rows.draws(0)) << "rows 60..100 of the view lie above the clip";
    EXPECT_EQ(1, rows.draws(1));
    EXPECT_EQ(1, rows.draws(2));
}

TEST_F(ClipCullingTest, ListViewDrawsOnlyTheItemsInItsArea)
{
    ui::ListView* list = ui::ListView::create();
    list->setDirection(ui::SCROLLVIEW_DIR_VERTICAL);
    list->setSize(CCSize(200, 100));
    list->setAnchorPoint(CCPoint(0, 0));
    list->setPosition(CCPoint(50, 100));
    std::vector<Counting<ui::Widget>*> items;
    for (int i = 0; i < 10; ++i)
    {
        items.push_back(Counting<ui::Widget>::make());
        items.back()->setSize(CCSize(200, 30));
        list->pushBackCustomItem(items.back());
    }
    scene->addChild(list);
    frame();
    // From the top: 70..100, 40..70, 10..40, and -20..10 across the bottom edge.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i < 4 ? 1 : 0, items[i]->draws) << "item " << i;
}

// Lines that overlap or run upwards, when the line space is more negative than a line's
// height, are drawn exactly when they meet the clip, like lines in order.
TEST_F(ClipCullingTest, RichTextDrawsTheLinesInTheClipWhateverTheLineSpace)
{
    struct Case
    {
        float space;
        float heights[2]; // of the lines in turn
    } cases[] = {
        {3, {20, 20}},   // in order
        {-30, {14, 14}}, // each line above the one before
        {-20, {10, 30}}, // up and down in turn
        {-20, {20, 20}}, // all on one another
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("line space " + std::to_string(c.space) + ", heights " + std::to_string(c.heights[0]) + " and " +
                     std::to_string(c.heights[1]));
        CCClippingNode* clip = ClipOf(200, 50);
        clip->setPosition(CCPoint(50, 100));
        scene->addChild(clip);
        ui::RichText* text = ui::RichText::create();
        text->ignoreContentAdaptWithSize(false);
        text->setSize(CCSize(200, 50));
        text->setVerticalSpace(c.space);
        text->setAnchorPoint(CCPoint(0, 1));
        clip->addChild(text);
        std::vector<Counting<CCNode>*> nodes;
        std::vector<float> tops;
        float top = 0;
        for (int i = 0; i < 30; ++i)
        {
            const float height = c.heights[i % 2];
            nodes.push_back(Counting<CCNode>::make());
            nodes.back()->setContentSize(CCSize(20, height));
            text->pushBackElement(ui::RichElementCustomNode::create(1, ccWHITE, 255, nodes.back()));
            text->pushBackElement(ui::RichElementText::create(1, ccWHITE, 255, "\n", "宋体", 12));
            tops.push_back(top);
            top += height + c.space;
        }
        // The text's top at y in the clip: line i spans y - top - height to y - top.
        for (float y : {50.5f, -120.5f, 250.5f, 20.5f})
        {
            text->setPosition(CCPoint(0, y));
            frame(); // brings the lines near the view in
            for (auto* node : nodes)
                node->draws = 0;
            frame();
            for (int i = 0; i < 30; ++i)
            {
                const float lineTop = y - tops[i], lineBottom = lineTop - c.heights[i % 2];
                const bool meets = lineBottom < 50 && lineTop > 0;
                EXPECT_EQ(meets ? 1 : 0, nodes[i]->draws) << "line " << i << " with its top at " << lineTop;
            }
        }
        clip->removeFromParentAndCleanup(true);
    }
}
