/*
 * Checks the quick-phrase tab: the cell each phrase gets, the switch for its touch handling and
 * the press that asks the game to send a phrase. The tab writes its buttons into the ZEMTools
 * list, where phrase finds them by id, while cell finds them by row and column in the list view,
 * so the two can be compared. Layout tests create the tab alone; the press test opens the panel
 * through openOnQuick.
 */
#include "ChatFixture.h"

namespace
{

class QuickTest : public ChatTest
{
protected:
    // The panel, open on the quick-phrase tab.
    ZEMQuick* openOnQuick()
    {
        chat = makeChat();
        if (chat == nullptr)
            return nullptr;
        frame();
        open(chat);
        // The panel opens on another tab, so title button 1 has to be pressed first.
        click(centreOf(chat->getTitleButton(1)));
        frame();
        return dynamic_cast<ZEMQuick*>(chat->getBackground()->getChildByTag(9));
    }
    static tagQuickChat& phrase(int id) { return ZEMTools::getInstance()->GetQuickChatList()->at(id); }
    // A button's tag is its column. Null means that the row doesn't exist or that the cell has no
    // phrase.
    static ui::Button* cell(ui::ListView* list, unsigned int row, int column)
    {
        ui::Widget* item = list->getItem(row);
        return item != nullptr ? dynamic_cast<ui::Button*>(item->getChildByTag(column)) : nullptr;
    }

    ZEMChat* chat = nullptr;
};

} // namespace

TEST_F(QuickTest, FivePhrasesStandTwoARowInIdOrder)
{
    ZEMQuick* quick = ZEMQuick::create();
    ASSERT_NE(quick, nullptr);
    scene->addChild(quick);
    EXPECT_EQ(ZEMQuick::getInstance(), quick);
    EXPECT_FALSE(quick->isCheck());

    ui::ListView* list = quick->getListView();
    ASSERT_NE(list, nullptr);
    ui::TouchGroup* group = dynamic_cast<ui::TouchGroup*>(childrenOf(quick).at(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(list->getParent(), group->getRootWidget());
    ExpectPoint(list->getPosition(), 238, 147);
    EXPECT_FLOAT_EQ(list->getSize().width, 300);
    EXPECT_FLOAT_EQ(list->getSize().height, 255);
    EXPECT_EQ(list->getDirection(), ui::SCROLLVIEW_DIR_VERTICAL);
    EXPECT_TRUE(list->isTouchEnabled());

    ASSERT_EQ(list->getItems()->count(), 3u);
    for (int id = 0; id < 5; ++id)
    {
        // Id 3 goes to row 3 / 2 = 1 and column 3 % 2 = 1, at x 225, the centre of the right half
        // of a 300-wide row.
        ui::Button* button = cell(list, id / 2, id % 2);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(phrase(id).pButton, button) << id;
        EXPECT_EQ(button->getTitleText(), phraseText(id));
        EXPECT_FLOAT_EQ(button->getTitleFontSize(), 16);
        EXPECT_TRUE(ccc3BEqual(button->getTitleColor(), ccc3(228, 207, 158)));
        EXPECT_TRUE(button->isTouchEnabled());
        ExpectPoint(button->getPosition(), id % 2 == 0 ? 75 : 225, 30, "phrase " + std::to_string(id));
        EXPECT_FLOAT_EQ(button->getParent()->getContentSize().width, 300);
        EXPECT_FLOAT_EQ(button->getParent()->getContentSize().height, 60);
    }
    EXPECT_EQ(cell(list, 2, 1), nullptr);
    EXPECT_EQ(list->getItem(2)->getChildrenCount(), 1u);

    // The switch covers the list and each button, so neither takes touches while the tab is off.
    quick->startCheckLayer(false);
    EXPECT_FALSE(list->isTouchEnabled());
    for (int id = 0; id < 5; ++id)
        EXPECT_FALSE(phrase(id).pButton->isTouchEnabled()) << id;
    quick->startCheckLayer(true);
    EXPECT_TRUE(quick->isCheck());
    EXPECT_TRUE(list->isTouchEnabled());
    for (int id = 0; id < 5; ++id)
        EXPECT_TRUE(phrase(id).pButton->isTouchEnabled()) << id;
}

TEST_F(QuickTest, IdsAreCellNumbersSoGapsStayEmpty)
{
    // Two entries make one row with cells 0 and 1. Id 1 takes cell 1, cell 0 stays empty, and id 2
    // would belong to a second row.
    writeQuickChats({1, 2});
    ZEMQuick* quick = ZEMQuick::create();
    ASSERT_NE(quick, nullptr);
    ui::ListView* list = quick->getListView();
    ASSERT_EQ(list->getItems()->count(), 1u);
    EXPECT_EQ(cell(list, 0, 0), nullptr);
    ASSERT_NE(cell(list, 0, 1), nullptr);
    EXPECT_EQ(cell(list, 0, 1)->getTitleText(), phraseText(1));
    EXPECT_EQ(phrase(2).pButton, nullptr);
}

TEST_F(QuickTest, MissingListLeavesTheTabEmpty)
{
    std::filesystem::remove("GameCommon/Chat/QuickChat.xml");
    ZEMQuick* quick = ZEMQuick::create();
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->getListView()->getItems()->count(), 0u);
    quick->startCheckLayer(true);
    // The tab itself is no phrase button, so as a sender it matches nothing.
    quick->onTouchButton(quick, ui::TOUCH_EVENT_ENDED);
    EXPECT_TRUE(dlg.sent.empty());
}

TEST_F(QuickTest, PressOnAPhraseAsksTheGameToSendItAndClosesThePanel)
{
    ZEMQuick* quick = openOnQuick();
    ASSERT_NE(quick, nullptr);
    ASSERT_TRUE(quick->isCheck());
    click(centreOf(phrase(3).pButton));
    ASSERT_EQ(dlg.sent.size(), 1u);
    EXPECT_EQ(dlg.sent[0].cbKind, 1);
    EXPECT_EQ(dlg.sent[0].cbID, 3);
    EXPECT_EQ(dlg.sent[0].wTarget, 0xFFFF);
    EXPECT_FALSE(chat->getOpenStatue());
    EXPECT_FALSE(quick->isCheck());

    // Switched off: neither a press nor a stray end event sends anything.
    click(centreOf(phrase(3).pButton));
    quick->onTouchButton(phrase(3).pButton, ui::TOUCH_EVENT_ENDED);
    // On again, so that the event type is the one reason left for refusing.
    quick->startCheckLayer(true);
    quick->onTouchButton(phrase(3).pButton, ui::TOUCH_EVENT_BEGAN);
    EXPECT_EQ(dlg.sent.size(), 1u);
}
