/*
 * Feeds records to the chat history and checks the table built from them: where it sits, what
 * labels a row holds, in which order the rows stand and how an overlong row is cut. SetUp creates
 * the history in the fixture's scene and keeps its table view; the tests then call addRecord and
 * read the rows back, mostly through label, by row and tag. Text buffers passed in have to outlive
 * those reads, because a row can be built after addRecord has returned.
 */
#include "ChatFixture.h"

#include <cstring>

namespace
{

class ChatRecordTest : public ChatTest
{
protected:
    // The base SetUp comes first, since scene is used right after it. A failed ASSERT here makes
    // gtest skip the test body, so the tests use history and table without checking them again.
    void SetUp() override
    {
        ChatTest::SetUp();
        history = ZEMChatRecord::create();
        ASSERT_NE(history, nullptr);
        scene->addChild(history);
        table = history->getTableView();
        ASSERT_NE(table, nullptr);
    }

    // Tag 1 is the whole line and tag 2 the name part. The result is null when the table has no
    // cell in use for the row or when the child isn't a label.
    CCLabelTTF* label(unsigned int row, int tag)
    {
        CCTableViewCell* cell = table->cellAtIndex(row);
        return cell != nullptr ? dynamic_cast<CCLabelTTF*>(cell->getChildByTag(tag)) : nullptr;
    }

    ZEMChatRecord* history = nullptr;
    CCTableView* table = nullptr;
    // Texts the history points to; it copies nothing.
    char ann[4] = "Ann";
    char hello[6] = "Hello";
    char empty[1] = "";
};

// Steps from lead byte to lead byte, so a character cut off at the end fails the length check.
bool ValidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size())
    {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xE5 shifted by 4 is 14, so 3 bytes. A stray 0x95 fits
        // no pattern, gives 0 and is refused.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

} // namespace

TEST_F(ChatRecordTest, TableSitsInTheHistoryAndStartsEmpty)
{
    EXPECT_EQ(ZEMChatRecord::getInstance(), history);
    EXPECT_EQ(table->getParent(), history);
    EXPECT_EQ(table->getZOrder(), 1);
    ExpectPoint(table->getPosition(), 100, 18);
    ExpectPoint(table->getAnchorPoint(), 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(table->getViewSize().width, 300);
    EXPECT_FLOAT_EQ(table->getViewSize().height, 255);
    EXPECT_EQ(table->getDirection(), kCCScrollViewDirectionVertical);
    EXPECT_EQ(table->getVerticalFillOrder(), kCCTableViewFillBottomUp);
    EXPECT_EQ(table->getDelegate(), history);
    EXPECT_TRUE(table->isTouchEnabled());
    EXPECT_EQ(history->numberOfCellsInTableView(table), 0u);
}

TEST_F(ChatRecordTest, RowShowsTheNameAndColonInTheirOwnColourOverTheLine)
{
    struct Case
    {
        char* name;
        const char* row;
        const char* namePart;
    } cases[] = {{ann, "Ann:Hello", "Ann:"}, {empty, ":Hello", ":"}};
    unsigned int idx = 0;
    for (const Case& c : cases)
    {
        // Both cases go into one history, so the second is read back from row 1.
        history->addRecord(c.name, hello);
        CCLabelTTF* line = label(idx, 1);
        CCLabelTTF* name = label(idx, 2);
        ASSERT_NE(line, nullptr) << c.row;
        ASSERT_NE(name, nullptr) << c.row;
        EXPECT_STREQ(line->getString(), c.row);
        EXPECT_STREQ(name->getString(), c.namePart);
        EXPECT_TRUE(ccc3BEqual(line->getColor(), ccc3(228, 207, 158))) << c.row;
        EXPECT_TRUE(ccc3BEqual(name->getColor(), ccc3(187, 186, 207))) << c.row;
        EXPECT_FLOAT_EQ(line->getDimensions().width, 280);
        EXPECT_FLOAT_EQ(name->getDimensions().width, 260);
        EXPECT_FLOAT_EQ(line->getDimensions().height, 40);
        for (CCLabelTTF* l : {line, name})
        {
            ExpectPoint(l->getAnchorPoint(), 0, 0.5f, c.row);
            ExpectPoint(l->getPosition(), 0, 20, c.row);
        }
        // The name part draws over the line.
        std::vector<CCNode*> order = childrenOf(line->getParent());
        ASSERT_EQ(order.size(), 2u);
        EXPECT_EQ(order[0], line);
        EXPECT_EQ(order[1], name);
        ++idx;
    }
}

TEST_F(ChatRecordTest, RowsRunOldestAtTheBottomAndCellsAreNeverReused)
{
    char first[] = "first", second[] = "second", third[] = "third";
    for (char* text : {first, second, third})
        history->addRecord(ann, text);
    ASSERT_EQ(history->numberOfCellsInTableView(table), 3u);
    EXPECT_STREQ(label(0, 1)->getString(), "Ann:first");
    EXPECT_STREQ(label(2, 1)->getString(), "Ann:third");
    EXPECT_LT(table->cellAtIndex(0)->getPositionY(), table->cellAtIndex(1)->getPositionY());
    EXPECT_LT(table->cellAtIndex(1)->getPositionY(), table->cellAtIndex(2)->getPositionY());
    EXPECT_EQ(history->tableCellSizeForIndex(table, 7).width, 300);
    EXPECT_EQ(history->tableCellSizeForIndex(table, 7).height, 40);

    CCTableViewCell* a = history->tableCellAtIndex(table, 1);
    // Holding the first cell keeps its address taken. If it were freed, the second could get the
    // same address and look reused.
    a->retain();
    CCTableViewCell* b = history->tableCellAtIndex(table, 1);
    EXPECT_NE(a, b);
    a->release();
    // A row without a record is an empty cell.
    EXPECT_EQ(history->tableCellAtIndex(table, 3)->getChildrenCount(), 0u);
}

TEST_F(ChatRecordTest, OverlongRowIsCutWithinTheBufferOnACharacterBoundary)
{
    // 120 three-byte characters: the row would need 363 bytes.
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += "\xE5\x95\x8A";
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char name[] = "Bob";
    history->addRecord(name, buffer.data());
    std::string row = label(0, 1)->getString();
    // The name part takes 4 bytes and 98 characters take 294, which makes 298; one more would end
    // at 301, past the limit of 299.
    EXPECT_LE(row.size(), 299u);
    EXPECT_GE(row.size(), 297u);
    EXPECT_EQ(row.compare(0, 4, "Bob:"), 0);
    EXPECT_TRUE(ValidUtf8(row));
}

TEST_F(ChatRecordTest, TouchingARowChangesNothing)
{
    history->addRecord(ann, hello);
    CCTableViewCell* cell = table->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    click(cell->convertToWorldSpace(CCPoint(150, 20)));
    frame();
    EXPECT_EQ(history->numberOfCellsInTableView(table), 1u);
    EXPECT_STREQ(label(0, 1)->getString(), "Ann:Hello");
}
