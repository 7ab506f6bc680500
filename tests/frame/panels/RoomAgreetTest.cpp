/*
 * Checks the dialog that asks whether a player may join the room, from its layout to the reply it
 * sends. Each test opens it through the frame scene with a prepared request, then clicks a button
 * or steps the clock, and reads the reply from the fake kernel's record of sends. Opening advances
 * the clock by zero, so the seconds stepped afterwards are exactly those of the countdown. Several
 * dialogs can be open together, and the instance getter gives the latest, so a test keeps its own
 * pointer to an earlier one.
 */
#include "PanelFixture.h"

#include <cstring>

#include "engine/CCLabelBMFont.h"
#include "frame/RoomAgreet.h"
#include "widgets/Button.h"
#include "widgets/ButtonManager.h"
#include "widgets/Font.h"
#include "widgets/Sprite.h"
#include "widgets/Window.h"

namespace
{
// Gives the fields distinct values, so that swapped or lost bytes show when a reply is compared
// with the request. The 0xAB filler would also show up if reserved bytes leaked into the zero tail
// of the reply.
tagRoomAgreeRequest makeRequest(const char* name, LONG lChips)
{
    tagRoomAgreeRequest request{};
    request.dwRequestID = 0x11223344;
    request.wRequestKind = 0x5566;
    request.wRequestExtra = 0x7788;
    // A name of 32 or more characters fills the field without a terminator, which the question
    // test uses on purpose.
    std::strncpy(request.szName, name, sizeof(request.szName));
    std::memset(request.cbReserved, 0xAB, sizeof(request.cbReserved));
    request.lChips = lChips;
    return request;
}
} // namespace

class RoomAgreetTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        pFrame = makeFrameScene();
    }

    ZEMRoomAgreet* open(const tagRoomAgreeRequest& request)
    {
        tagRoomAgreeRequest copy = request;
        pFrame->openRoomAgreet(&copy);
        std::memset(&copy, 0, sizeof(copy)); // the dialog keeps its own copy
        ZEMRoomAgreet* pDialog = ZEMRoomAgreet::getInstance();
        // Draws once without passing time, so the countdown still stands at its full 15.
        frame(0);
        return pDialog;
    }
    static ZEMFont* question(ZEMRoomAgreet* pDialog) { return findIn<ZEMFont>(pDialog); }
    static CCLabelBMFont* countdown(ZEMRoomAgreet* pDialog) { return findIn<CCLabelBMFont>(pDialog); }
    std::vector<CCNode*> buttons(ZEMRoomAgreet* pDialog)
    {
        // The order matters to the tests: index 0 agrees and index 1 refuses.
        return childrenOf(findIn<ZEMButtonManager>(findIn<ZEMWindow>(pDialog)));
    }
    std::vector<SentMessage> replies() const { return sentTo(2, 32); }

    CGameFrameScene* pFrame = nullptr;
};

TEST_F(RoomAgreetTest, DialogIsBuiltOnTheBackgroundAroundTheWindowOrigin)
{
    ZEMRoomAgreet* pDialog = open(makeRequest("abc", 5000));
    ZEMWindow* pWindow = findIn<ZEMWindow>(pDialog);
    ASSERT_NE(nullptr, pWindow);
    // Half of 1286 x 753 is (643, 376.5), and the dialog uses whole points. The children are then
    // placed around this centre.
    EXPECT_EQ(CCPoint(643, 376), pWindow->getPosition());
    EXPECT_EQ(CCSize(420, 280), pWindow->getContentSize());

    ZEMSprite* pBackground = findIn<ZEMSprite>(pWindow);
    ASSERT_NE(nullptr, pBackground);
    EXPECT_EQ(CCPoint(0, 0), pBackground->getPosition());
    std::vector<CCNode*> onBackground = childrenOf(pBackground);
    ASSERT_EQ(2u, onBackground.size());
    EXPECT_EQ(CCPoint(0.5f, 1), onBackground[0]->getAnchorPoint());
    // Centred on the 420 wide background, with its top edge 10 below the top of 280.
    EXPECT_EQ(CCPoint(210, 270), onBackground[0]->getPosition());
    ZEMFont* pText = question(pDialog);
    EXPECT_EQ(onBackground[1], pText);
    EXPECT_EQ(CCPoint(210, 170), pText->getPosition());
    EXPECT_EQ(CCSize(330, 0), pText->getDimensions());
    EXPECT_EQ("206,206,206", rgb(pText->getColor()));

    std::vector<CCNode*> menu = buttons(pDialog);
    ASSERT_EQ(2u, menu.size());
    EXPECT_EQ(CCPoint(-100, -105), menu[0]->getPosition());
    EXPECT_EQ(CCPoint(100, -105), menu[1]->getPosition());
    CCLabelBMFont* pCount = countdown(pDialog);
    ASSERT_NE(nullptr, pCount);
    // The countdown hangs on the refusing button, since refusing is what happens when it runs out.
    EXPECT_EQ(menu[1], pCount->getParent());
    EXPECT_EQ(CCPoint(85, 22), pCount->getPosition());
    EXPECT_FLOAT_EQ(0.45f, pCount->getScale());
    EXPECT_STREQ("15", pCount->getString());
}

TEST_F(RoomAgreetTest, QuestionNamesThePlayerAndTheChips)
{
    struct Case
    {
        const char* name;
        LONG lChips;
        const char* expected;
    } cases[] = {
        {"abc", 5000, "玩家abc，携带筹5000，申请加入房间，是否同意？"},
        {"abc", -20, "玩家abc，携带筹-20，申请加入房间，是否同意？"},
        {"张三", 0, "玩家张三，携带筹0，申请加入房间，是否同意？"},
        // A name that fills its 32 bytes ends there.
        {"0123456789abcdef0123456789abcdefXYZ", 1,
         "玩家0123456789abcdef0123456789abcdef，携带筹1，申请加入房间，是否同意？"},
    };
    // Earlier dialogs are left unanswered, so each question is read from the newest instance. The
    // literals are converted because labels hold UTF-8.
    for (const Case& c : cases)
        EXPECT_EQ(utf8(c.expected), question(open(makeRequest(c.name, c.lChips)))->getString()) << c.name;
}

TEST_F(RoomAgreetTest, AnswersCarryTheRequestIdentityAndTheAnswerWord)
{
    const tagRoomAgreeRequest request = makeRequest("abc", 5000);
    // The same number picks the button and is the answer word expected in the reply: 0 for agree,
    // 1 for refuse.
    for (WORD wAnswer : {0, 1})
    {
        kernel.sent.clear();
        ZEMRoomAgreet* pDialog = open(request);
        click(centreOf(buttons(pDialog)[wAnswer]));
        std::vector<SentMessage> sent = replies();
        ASSERT_EQ(1u, sent.size()) << wAnswer;
        const std::vector<BYTE>& bytes = sent[0].data;
        // The 52 bytes are 40 of request identity (4 + 2 + 2 and the 32 byte name), the answer
        // word with its low byte first, and 10 zero bytes.
        ASSERT_EQ(52u, bytes.size());
        EXPECT_EQ(0, std::memcmp(bytes.data(), &request, 40)) << wAnswer;
        EXPECT_EQ(wAnswer, bytes[40]);
        EXPECT_EQ(0, bytes[41]);
        for (size_t i = 42; i < 52; ++i)
            EXPECT_EQ(0, bytes[i]) << i;
        // Closed: hidden, empty, no countdown left.
        EXPECT_FALSE(pDialog->isVisible());
        EXPECT_EQ(0u, pDialog->getChildrenCount());
        // The closed dialog stays a child of the frame, which keeps the pointer usable for these
        // checks.
        EXPECT_EQ(pFrame, pDialog->getParent());
    }
    // Longer than the 16 seconds of a countdown, so an answered dialog that still counted would
    // send a second reply.
    seconds(20);
    EXPECT_EQ(1u, replies().size());
}

TEST_F(RoomAgreetTest, CountdownRefusesAtTheSixteenthSecond)
{
    ZEMRoomAgreet* pDialog = open(makeRequest("abc", 1));
    CCLabelBMFont* pCount = countdown(pDialog);
    // After n seconds the label shows 15 - n: 14 after the first and 0 after the fifteenth. Zero
    // is still shown for a full second before the refusal.
    for (int left = 14; left >= 0; --left)
    {
        seconds(1);
        EXPECT_EQ(std::to_string(left), pCount->getString());
    }
    EXPECT_TRUE(replies().empty());
    EXPECT_TRUE(pDialog->isVisible());

    seconds(1);
    ASSERT_EQ(1u, replies().size());
    EXPECT_EQ(1, replies()[0].data[40]);
    EXPECT_FALSE(pDialog->isVisible());
    EXPECT_EQ(0u, pDialog->getChildrenCount());
    seconds(5);
    EXPECT_EQ(1u, replies().size());
}

TEST_F(RoomAgreetTest, TwoRequestsRunTheirOwnCountdownsAndReplies)
{
    ZEMRoomAgreet* pFirst = open(makeRequest("one", 1));
    // The first dialog is now at 10 s and the second starts from 0, so their deadlines fall at 16
    // s and 26 s.
    seconds(10);
    ZEMRoomAgreet* pSecond = open(makeRequest("two", 2));
    EXPECT_EQ(pSecond, ZEMRoomAgreet::getInstance());
    EXPECT_NE(pFirst, pSecond);

    // Agree on the first after ten seconds; the second is untouched.
    std::vector<CCNode*> firstButtons = buttons(pFirst);
    // The later dialog lies on top of the earlier one; move it aside to reach it.
    findIn<ZEMWindow>(pSecond)->setPosition(CCPoint(200, 200));
    click(centreOf(firstButtons[0]));
    ASSERT_EQ(1u, replies().size());
    EXPECT_EQ(0, replies()[0].data[40]);
    // The name starts at byte 8, after the 4 byte id and two 2 byte words, and tells which dialog
    // the reply came from.
    EXPECT_STREQ("one", reinterpret_cast<const char*>(&replies()[0].data[8]));
    EXPECT_STREQ("15", countdown(pSecond)->getString());
    // Goes to 25 s, past the first dialog's old deadline but one second short of the second's, so
    // no new reply may appear yet.
    seconds(15);
    EXPECT_EQ(1u, replies().size());
    EXPECT_STREQ("0", countdown(pSecond)->getString());

    seconds(1);
    ASSERT_EQ(2u, replies().size());
    EXPECT_EQ(1, replies()[1].data[40]);
    EXPECT_STREQ("two", reinterpret_cast<const char*>(&replies()[1].data[8]));
}
