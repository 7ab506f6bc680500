/*
 * Passes interaction messages to the game's OnInteraction and checks what comes out: a bubble or
 * an expression at a view seat, a history line, a usage record and whether the panel stays open.
 * The arguments are a type, a kind, an index, the sender's chair and a value the checks don't
 * depend on; with type 1, kind 1 is a phrase and kind 0 an expression. SetUp seats the users,
 * places four view seats and opens the panel, so each test starts with it open.
 */
#include "ChatFixture.h"

namespace
{

// Four chairs, the local player on chair 0 (view seat 2); Ann on chair 1 (view
// seat 3), 李雷 on chair 3 (view seat 1), nobody on chair 2 (view seat 0).
class InteractionTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        seatUser(0, "Me");
        seatUser(1, "Ann");
        seatUser(3, "李雷");
        chat = makeChat();
        ASSERT_NE(chat, nullptr);
        for (int s = 0; s < 4; ++s)
            chat->initPlayerPosition(s, CCPoint(200.0f + 200 * s, 400));
        frame();
        open(chat);
        ASSERT_TRUE(chat->getOpenStatue());
    }

    // kernel.me is a separate copy of the local player's record, so it is refreshed when that
    // chair is filled; otherwise it would lack the new name.
    void seatUser(WORD wChair, const char* name)
    {
        tagUserData& user = kernel.users[wChair];
        user.wChairID = wChair;
        std::snprintf(user.szName, sizeof(user.szName), "%s", name);
        if (wChair == kernel.me.wChairID)
            kernel.me = user;
    }
    ZEMChatRecord* history() { return dynamic_cast<ZEMChatRecord*>(chat->getBackground()->getChildByTag(8)); }
    // Builds each cell through the data source instead of asking the table for it, so rows
    // scrolled out of view are read too.
    std::vector<std::string> historyRows()
    {
        std::vector<std::string> rows;
        ZEMChatRecord* h = history();
        for (unsigned int i = 0; i < h->numberOfCellsInTableView(h->getTableView()); ++i)
        {
            CCTableViewCell* cell = h->tableCellAtIndex(h->getTableView(), i);
            rows.push_back(static_cast<CCLabelTTF*>(cell->getChildByTag(1))->getString());
        }
        return rows;
    }
    bool bubbleShown(int seat) { return chat->getChatActions()->getQuickChatBubble(seat)->isVisible(); }
    bool expressionPlaying(int seat)
    {
        return chat->getChatActions()->getExpressionSprite(seat)->numberOfRunningActions() > 0;
    }
    std::string bubbleText(int seat)
    {
        // The text label of seat 3 has tag 123; a bubble without a label counts as empty text.
        CCNode* label = chat->getChatActions()->getQuickChatBubble(seat)->getChildByTag(120 + seat);
        return label != nullptr ? static_cast<CCLabelTTF*>(label)->getString() : "";
    }

    ZEMChat* chat = nullptr;
};

} // namespace

// Each case spoils one part of a message that would otherwise show: the type, the kind, or the
// index, as no phrase has id 99.
TEST_F(InteractionTest, OtherTypesKindsAndUnknownPhrasesShowNothing)
{
    struct Case
    {
        BYTE type, kind, index;
    } cases[] = {{0, 0, 1}, {0, 1, 1}, {2, 1, 1}, {1, 2, 1}, {1, 255, 1}, {1, 1, 99}};
    for (const Case& c : cases)
        dlg.OnInteraction(c.type, c.kind, c.index, 1, 0);
    frame();
    for (int s = 0; s < 20; ++s)
    {
        EXPECT_FALSE(bubbleShown(s)) << s;
        EXPECT_FALSE(expressionPlaying(s)) << s;
    }
    EXPECT_TRUE(historyRows().empty());
    EXPECT_TRUE(usageRecords().empty());
    EXPECT_TRUE(chat->getOpenStatue());
}

TEST_F(InteractionTest, PhraseShowsAtTheSendersViewSeatAndIsWrittenToTheHistory)
{
    // Chairs turn into view seats here as (chair + 2) % 4: chair 3 gives 5 % 4 = 1.
    dlg.OnInteraction(1, 1, 3, 3, 12345);
    EXPECT_TRUE(bubbleShown(1));
    EXPECT_EQ(bubbleText(1), phraseText(3));
    dlg.OnInteraction(1, 1, 4, 1, 0);
    EXPECT_TRUE(bubbleShown(3));
    // Nobody on chair 2: the line has no name.
    dlg.OnInteraction(1, 1, 0, 2, 0);
    EXPECT_TRUE(bubbleShown(0));
    EXPECT_EQ(historyRows(), (std::vector<std::string>{utf8("李雷") + ":" + phraseText(3), "Ann:" + phraseText(4),
                                                       ":" + phraseText(0)}));
    EXPECT_EQ(usageRecords(), (std::vector<int>{58, 58, 58}));
    EXPECT_FALSE(bubbleShown(2));
}

TEST_F(InteractionTest, AnonymousRoomNamesTheSpeakerAnonymously)
{
    // Set after the panel was built: the room is looked up when the message comes.
    kernel.attribute.wRoomKind = 1012;
    kernel.attribute.dwRoomMode = 86;
    dlg.OnInteraction(1, 1, 2, 1, 0);
    EXPECT_EQ(historyRows(), (std::vector<std::string>{utf8("匿名玩家") + ":" + phraseText(2)}));
}

// The local player's usual view seat is 2, half of four chairs, and a phrase shown there closes
// the panel.
TEST_F(InteractionTest, OwnPhraseClosesThePanelAndOthersLeaveItOpen)
{
    struct Case
    {
        const char* what;
        WORD wKind;
        DWORD dwMode;
        DWORD dwChair;
        bool bOpenAfter;
    } cases[] = {
        {"another player", 0, 0, 1, true},
        {"the local player", 0, 0, 0, false},
        // The seven-seat room puts the local player on view seat 3, which is not
        // half the room's chair count.
        {"the local player in the seven-seat room", 1012, 99, 0, true},
    };
    for (const Case& c : cases)
    {
        kernel.attribute.wRoomKind = c.wKind;
        kernel.attribute.dwRoomMode = c.dwMode;
        if (!chat->getOpenStatue())
            open(chat);
        dlg.OnInteraction(1, 1, 1, c.dwChair, 0);
        EXPECT_EQ(chat->getOpenStatue(), c.bOpenAfter) << c.what;
    }
}

TEST_F(InteractionTest, ExpressionPlaysAtTheSendersSeatAndClosesThePanel)
{
    for (DWORD dwChair : {1u, 0u})
    {
        if (!chat->getOpenStatue())
            open(chat);
        dlg.OnInteraction(1, 0, 2, dwChair, 0);
        // An expression closes the panel even when another player sent it, unlike a phrase.
        EXPECT_FALSE(chat->getOpenStatue()) << dwChair;
    }
    EXPECT_TRUE(expressionPlaying(3));
    EXPECT_TRUE(expressionPlaying(2));
    EXPECT_EQ(usageRecords(), (std::vector<int>{57, 57}));
    EXPECT_TRUE(historyRows().empty());
}

TEST_F(InteractionTest, GamesOwnSeatMappingPlacesTheEffect)
{
    dlg.wForcedView = 7;
    chat->initPlayerPosition(7, CCPoint(500, 500));
    dlg.OnInteraction(1, 1, 1, 1, 0);
    EXPECT_TRUE(bubbleShown(7));
    EXPECT_FALSE(bubbleShown(3));
    // A view seat beyond the effects' 20 seats still records the line.
    dlg.wForcedView = 40;
    dlg.OnInteraction(1, 1, 2, 1, 0);
    dlg.OnInteraction(1, 0, 2, 1, 0);
    // The phrases at seats 7 and 40 make two lines; the expression adds none.
    EXPECT_EQ(historyRows().size(), 2u);
}

TEST_F(InteractionTest, WithoutAChatPanelNothingIsShown)
{
    // Taken off the table and destroyed, as a game does when it leaves the scene.
    chat->removeFromParent();
    chat = nullptr;
    // Draining the pool destroys autoreleased nodes now, so the instances are gone before the
    // messages below.
    CCAutoreleasePool::sharedPool()->clear();
    EXPECT_EQ(ZEMChat::getInstance(), nullptr);
    EXPECT_EQ(ZEMChatActions::getInstance(), nullptr);
    EXPECT_EQ(ZEMChatRecord::getInstance(), nullptr);
    EXPECT_EQ(ZEMExpression::getInstance(), nullptr);
    dlg.OnInteraction(1, 0, 1, 1, 0);
    dlg.OnInteraction(1, 1, 1, 1, 0);
    EXPECT_TRUE(usageRecords().empty());
}
