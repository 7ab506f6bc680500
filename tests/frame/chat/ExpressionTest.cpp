/*
 * Checks the expression tab of the chat panel: its nodes, the cell each id lands in, the preview
 * under the cursor and the press that asks the game to send. The tab stores its button, flag, icon
 * and animation in the records of the ZEMTools list, and the tests compare those pointers with the
 * nodes they find. Tests of hovering and pressing open the whole panel through openOnExpressions,
 * while the rest create the tab alone. A moved cursor takes effect when a frame runs, which is why
 * hover does both.
 */
#include "ChatFixture.h"

namespace
{

// Rows that differ in nothing but the id, so that a test can pick which cells get an expression.
std::vector<ExpressionRow> Ids(std::vector<int> ids)
{
    std::vector<ExpressionRow> rows;
    for (int id : ids)
        rows.push_back({id, 4, 1, 4, 2, 0.1f});
    return rows;
}

class ExpressionTest : public ChatTest
{
protected:
    // The panel, open on the expression tab, the cursor far from it.
    ZEMExpression* openOnExpressions()
    {
        cursor(CCPoint(1200, 700));
        chat = makeChat();
        if (chat == nullptr)
            return nullptr;
        chat->initPlayerPosition(1, CCPoint(600, 400));
        frame();
        open(chat);
        return dynamic_cast<ZEMExpression*>(chat->getBackground()->getChildByTag(10));
    }
    // Returns the list's own record by reference, so pointers the tab stores later can be read
    // through a fresh call.
    static tagExpreesion& expression(int id) { return ZEMTools::getInstance()->GetExpreesionList()->at(id); }
    static CCPoint iconCentre(int id) { return centreOf(expression(id).pImage); }
    // Sheet frames lie side by side, 64 wide: a texture rectangle starting at x 64 is frame 1.
    static int frameOf(CCSprite* sprite) { return static_cast<int>(sprite->getTextureRect().origin.x) / 64; }
    void hover(const CCPoint& at)
    {
        cursor(at);
        frame(0.05f);
    }

    ZEMChat* chat = nullptr;
};

} // namespace

TEST_F(ExpressionTest, TabNodeTree)
{
    ZEMExpression* tab = ZEMExpression::create();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(ZEMExpression::getInstance(), tab);
    EXPECT_FALSE(tab->isCheck());
    EXPECT_EQ(tab->getCurrentPreview(), -1);

    std::vector<CCNode*> children = childrenOf(tab);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[1], tab->getPreviewFrame());
    EXPECT_EQ(children[2], tab->getPreviewSprite());
    EXPECT_EQ(children[3], tab->getCostLabel());
    ExpectPoint(children[0]->getPosition(), 0, 0, "container");
    ASSERT_EQ(children[0]->getChildrenCount(), 1u);
    ui::TouchGroup* group = dynamic_cast<ui::TouchGroup*>(childrenOf(children[0])[0]);
    ASSERT_NE(group, nullptr);

    ui::ListView* list = tab->getListView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getParent(), group->getRootWidget());
    ExpectPoint(list->getPosition(), 238, 147, "list");
    EXPECT_FLOAT_EQ(list->getSize().width, 300);
    EXPECT_FLOAT_EQ(list->getSize().height, 255);
    EXPECT_EQ(list->getDirection(), ui::SCROLLVIEW_DIR_VERTICAL);

    ZEMSprite* previewFrame = tab->getPreviewFrame();
    ExpectPoint(previewFrame->getPosition(), 238, 324.5f, "preview frame");
    EXPECT_FLOAT_EQ(previewFrame->getScale(), 1.5f);
    EXPECT_FALSE(previewFrame->isVisible());
    ExpectPoint(tab->getPreviewSprite()->getPosition(), 236, 329.5f, "preview");
    EXPECT_FALSE(tab->getPreviewSprite()->isVisible());

    ZEMFont* cost = tab->getCostLabel();
    EXPECT_EQ(std::string(cost->getString()), utf8("表情费用：200金币"));
    ExpectPoint(cost->getPosition(), 234, 10, "cost");
    EXPECT_TRUE(ccc3BEqual(cost->getColor(), ccc3(255, 255, 255)));
}

// The row is id / 4 and the column id % 4, but the number of rows comes from the number of
// entries. Nine entries make 3 rows with three bare cells at the end. The ids 1 to 4 make one row,
// whose cell 0 stays bare, while id 4 would need a second row.
TEST_F(ExpressionTest, IdsAreCellNumbersFourARow)
{
    struct Case
    {
        std::vector<int> ids;
        unsigned int rows;
        std::vector<int> cells; // id per cell, -1 for a bare button
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, -1, -1, -1}},
        {{1, 2, 3, 4}, 1, {-1, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        resetLists();
        writeExpressions(Ids(c.ids));
        ZEMExpression* tab = ZEMExpression::create();
        ASSERT_NE(tab, nullptr);
        ui::ListView* list = tab->getListView();
        ASSERT_EQ(list->getItems()->count(), c.rows);
        for (size_t i = 0; i < c.cells.size(); ++i)
        {
            const std::string what = "cell " + std::to_string(i);
            ui::Widget* row = list->getItem(static_cast<unsigned int>(i / 4));
            EXPECT_FLOAT_EQ(row->getContentSize().height, 80);
            // Cells are 75 wide, so cell 6 has its centre at 37.5 + 75 * 2 = 187.5.
            const float x = 37.5f + 75.0f * (i % 4);
            // Each cell's button, then for an expression its flag and icon.
            std::vector<CCNode*> nodes;
            for (CCNode* n : childrenOf(row))
                if (std::abs(n->getPositionX() - x) < 0.01f)
                    nodes.push_back(n);
            const int id = c.cells[i];
            ASSERT_EQ(nodes.size(), id < 0 ? 1u : 3u) << what;
            ui::Button* button = dynamic_cast<ui::Button*>(nodes[0]);
            ASSERT_NE(button, nullptr) << what;
            EXPECT_EQ(button->getTag(), 2) << what;
            ExpectPoint(button->getPosition(), x, 40, what);
            if (id < 0)
                continue;
            tagExpreesion& record = expression(id);
            EXPECT_EQ(record.pButton, button) << what;
            EXPECT_EQ(record.pFlag, nodes[1]) << what;
            EXPECT_EQ(record.pImage, nodes[2]) << what;
            ExpectPoint(record.pFlag->getPosition(), x, 43, what);
            EXPECT_FALSE(record.pFlag->isVisible()) << what;
            ExpectPoint(record.pImage->getPosition(), x, 40, what);
            EXPECT_EQ(record.pFlag->getTag(), 4);
            EXPECT_EQ(record.pImage->getTag(), 4);
            EXPECT_FLOAT_EQ(record.pImage->getContentSize().width, 48) << what;
        }
    }
    // The id past the last row has no cell.
    EXPECT_EQ(expression(4).pButton, nullptr);
    EXPECT_EQ(expression(4).pImage, nullptr);
}

TEST_F(ExpressionTest, HoverPreviewsOnceWhileOnTheIconAndAgainOnReturn)
{
    ZEMExpression* tab = openOnExpressions();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->isCheck());
    ZEMSprite* preview = tab->getPreviewSprite();
    const CCPoint on = iconCentre(1);

    // The icon is 48 wide, 24 to each side: an offset of 20 is on it, while the 30 used further
    // down is off it but within the cell's 37.5.
    hover(on + CCPoint(20, -20));
    EXPECT_EQ(tab->getCurrentPreview(), 1);
    EXPECT_TRUE(expression(1).pFlag->isVisible());
    EXPECT_FALSE(expression(0).pFlag->isVisible());
    EXPECT_TRUE(tab->getPreviewFrame()->isVisible());
    EXPECT_TRUE(preview->isVisible());
    // Staying on the icon lets the preview run on.
    hover(on);
    hover(on);
    hover(on);
    // The three frames are the first tick, which counts as 0 s, and two of 0.05 s, so the preview
    // has reached frame 1 at 0.1 s. Restarted each time, it would still show frame 0.
    EXPECT_EQ(frameOf(preview), 1);

    // Off the icon, though still in its cell: the flag goes, the preview plays on.
    hover(on + CCPoint(30, 0));
    EXPECT_EQ(tab->getCurrentPreview(), -1);
    EXPECT_FALSE(expression(1).pFlag->isVisible());
    EXPECT_TRUE(preview->isVisible());
    hover(on);
    EXPECT_EQ(tab->getCurrentPreview(), 1);
    hover(on); // the restarted preview's first tick
    EXPECT_EQ(frameOf(preview), 0);

    // Two loops of 0.4 s, then the preview and its frame hide.
    frame(0.05f);
    // Together with the 0.05 s frame before it this makes 0.85 s, just past the end at 0.8 s.
    run(0.8f);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(tab->getPreviewFrame()->isVisible());
    // A finished preview keeps its id while the cursor stays, and it doesn't start again.
    EXPECT_EQ(tab->getCurrentPreview(), 1);

    // Another icon starts its own preview.
    hover(iconCentre(2));
    EXPECT_EQ(tab->getCurrentPreview(), 2);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(expression(1).pFlag->isVisible());
}

TEST_F(ExpressionTest, ClosedPanelNeitherPreviewsNorSends)
{
    ZEMExpression* tab = openOnExpressions();
    ASSERT_NE(tab, nullptr);
    hover(iconCentre(3));
    ASSERT_TRUE(tab->getPreviewSprite()->isVisible());
    chat->hideMainControl();
    EXPECT_FALSE(tab->isCheck());
    EXPECT_FALSE(tab->getPreviewSprite()->isVisible());
    EXPECT_FALSE(tab->getPreviewFrame()->isVisible());
    hover(iconCentre(4));
    // The closed tab doesn't follow the cursor, so the id of the last hover stays.
    EXPECT_EQ(tab->getCurrentPreview(), 3);
    EXPECT_FALSE(tab->getPreviewSprite()->isVisible());
    // Called directly, past the widget's own touch handling, to reach the check inside the
    // handler.
    tab->onTouchButton(expression(4).pButton, ui::TOUCH_EVENT_ENDED);
    EXPECT_TRUE(dlg.sent.empty());
}

TEST_F(ExpressionTest, PressOnAnIconAsksTheGameToSendItAndClosesThePanel)
{
    ZEMExpression* tab = openOnExpressions();
    ASSERT_NE(tab, nullptr);
    click(iconCentre(5));
    ASSERT_EQ(dlg.sent.size(), 1u);
    // Kind 0 marks an expression; a quick phrase goes out with kind 1.
    EXPECT_EQ(dlg.sent[0].cbKind, 0);
    EXPECT_EQ(dlg.sent[0].cbID, 5);
    EXPECT_EQ(dlg.sent[0].wTarget, 0xFFFF);
    EXPECT_FALSE(chat->getOpenStatue());
    EXPECT_FALSE(tab->isCheck());
    // Switched on again so that the next two calls are refused for their event type and their
    // sender, not because the tab is off.
    tab->startCheckLayer(true);
    tab->onTouchButton(expression(5).pButton, ui::TOUCH_EVENT_MOVED);
    tab->onTouchButton(tab, ui::TOUCH_EVENT_ENDED);
    EXPECT_EQ(dlg.sent.size(), 1u);
}

TEST_F(ExpressionTest, PreviewAndSeatShareOneAnimationWhicheverComesFirst)
{
    ZEMExpression* tab = openOnExpressions();
    ASSERT_NE(tab, nullptr);
    hover(iconCentre(1));
    ZEMAnimation* first = expression(1).pAnimation;
    ASSERT_NE(first, nullptr);
    chat->showExpression(1, 1);
    EXPECT_EQ(expression(1).pAnimation, first);

    // The first argument is the expression id, the second the view seat that openOnExpressions
    // placed.
    chat->showExpression(2, 1);
    ZEMAnimation* second = expression(2).pAnimation;
    ASSERT_NE(second, nullptr);
    hover(iconCentre(2));
    EXPECT_EQ(tab->getCurrentPreview(), 2);
    EXPECT_EQ(expression(2).pAnimation, second);
}

TEST_F(ExpressionTest, MissingSheetShowsNoPreviewAndIsTriedOnTheNextHover)
{
    ZEMExpression* tab = openOnExpressions();
    ASSERT_NE(tab, nullptr);
    // The panel is already open here: the sheet is loaded on the first hover, so removing it now
    // is early enough.
    std::filesystem::remove("GameCommon/Chat/SelfExpression/e3.png");
    hover(iconCentre(3));
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].title, "load file error!");
    EXPECT_FALSE(tab->getPreviewFrame()->isVisible());
    EXPECT_EQ(expression(3).pAnimation, nullptr);
    // Staying on the icon doesn't try again; the cursor has to leave and come back for the second
    // message box.
    hover(iconCentre(3));
    EXPECT_EQ(boxes.records().size(), 1u);
    hover(CCPoint(1200, 700));
    hover(iconCentre(3));
    EXPECT_EQ(boxes.records().size(), 2u);
}

TEST_F(ExpressionTest, MissingListLeavesTheGridEmpty)
{
    std::filesystem::remove("GameCommon/Chat/Expression.xml");
    ZEMExpression* tab = ZEMExpression::create();
    ASSERT_NE(tab, nullptr);
    scene->addChild(tab);
    tab->startCheckLayer(true);
    frame();
    EXPECT_EQ(tab->getListView()->getItems()->count(), 0u);
    tab->onTouchButton(tab, ui::TOUCH_EVENT_ENDED);
    EXPECT_TRUE(dlg.sent.empty());
}
