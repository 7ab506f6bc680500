/*
 * Drives the message box through showing, closing and being freed on a hand-stepped clock, and
 * reads the resulting node tree. Showing a text replaces the earlier one, sizes the box from the
 * text's height, picks icon and buttons by type and starts a pop-in; closing slides the layer up
 * by the window's height before hiding it. Frame counts matter: 20 frames see the pop-in through
 * and 25 see the slide through, so the tests step that far before they check an end state.
 */
#include "TipsBoxFixture.h"

#include "widgets/Tools.h"

namespace
{
// The laid-out width of a text in the box's font, for telling texts apart.
float widthOf(const char* gbk)
{
    ui::RichText* reference = ui::RichText::create();
    // The converted text is a new array that the caller must free, which happens once the element
    // has been pushed.
    char* utf8 = ZEMTools::getInstance()->MBCS2Utf8(gbk, nullptr);
    reference->pushBackElement(ui::RichElementText::create(1, ccc3(255, 255, 255), 255, utf8, "黑体", 16));
    delete[] utf8;
    return reference->getElementWidth();
}
} // namespace

TEST_F(TipsBoxTest, BuildsHiddenAroundTheWindowCentre)
{
    EXPECT_EQ(tips, ZEMTipsBox::getInstance());
    ASSERT_EQ(2u, menus.size());
    ASSERT_EQ(2u, icons.size());
    ASSERT_NE(nullptr, rich);
    EXPECT_TRUE(boxes.records().empty());
    EXPECT_TRUE(tips->isVisible());
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(menus[0]->isVisible());
    EXPECT_FALSE(menus[1]->isVisible());
    EXPECT_EQ(CCPoint(200, 150), box->getPosition());
    EXPECT_TRUE(box->getContentSize().equals(CCSize(300, 150)));
    EXPECT_TRUE(box->getCapInsets().equals(CCRect(13, 40, 274, 52)));
    EXPECT_EQ(CCPoint(200, 150), menus[0]->getPosition());
    EXPECT_EQ(CCPoint(200, 150), menus[1]->getPosition());
    for (ZEMSprite* icon : icons)
    {
        EXPECT_FLOAT_EQ(0.103f * 300, icon->getPositionX());
        EXPECT_FLOAT_EQ(90, icon->getPositionY());
        EXPECT_FALSE(icon->isVisible());
    }
    // The text area is 0.8 x 300 = 240 wide and starts at a height of 0.2 x 150 = 30.
    EXPECT_EQ(CCPoint(170, 30), rich->getPosition());
    EXPECT_TRUE(rich->getSize().equals(CCSize(240, 150)));
    EXPECT_FLOAT_EQ(3, rich->getVerticalSpace());
    EXPECT_EQ(1u, menus[0]->getChildrenCount());
    EXPECT_EQ(2u, menus[1]->getChildrenCount());
    // The box itself takes no touches: presses beside its buttons reach the panels below.
    EXPECT_FALSE(touches()->hasDelegate(tips));
}

TEST_F(TipsBoxTest, QuestionWithOneLineKeepsTheImageSize)
{
    tips->showTipsBox("您确定要退出游戏吗？", enTipsType_Question, 0);
    EXPECT_FLOAT_EQ(0, tips->getScale());
    frame();
    EXPECT_FLOAT_EQ(0.7f, tips->getScale());
    // The pop-in scales about the window's centre.
    EXPECT_EQ(CCPoint(200, 150), box->convertToWorldSpace(CCPoint(150, 75)));
    frames(20);
    EXPECT_FLOAT_EQ(1.0f, tips->getScale());

    EXPECT_TRUE(box->getContentSize().equals(CCSize(300, 150)));
    EXPECT_FALSE(icons[0]->isVisible());
    EXPECT_TRUE(icons[1]->isVisible());
    EXPECT_FALSE(menus[0]->isVisible());
    EXPECT_TRUE(menus[1]->isVisible());
    // 0.7 x 150 / 2 = 52.5 below the centre.
    EXPECT_FLOAT_EQ(-52.5f, yesButton()->getPositionY());
    EXPECT_FLOAT_EQ(-52.5f, noButton()->getPositionY());
    // 50 wide each, a fifth of the box between them.
    EXPECT_FLOAT_EQ(-55, yesButton()->getPositionX());
    // A gap of 300 / 5 = 60 plus a width of 50 puts the centres 110 apart, so 55 to either side.
    EXPECT_FLOAT_EQ(55, noButton()->getPositionX());
    EXPECT_EQ(1u, rich->getElementCount());
}

TEST_F(TipsBoxTest, NoticeShowsOkAndClosesUpwards)
{
    show("网络连接已断开", enTipsType_Notice3);
    EXPECT_TRUE(icons[0]->isVisible());
    EXPECT_FALSE(icons[1]->isVisible());
    EXPECT_TRUE(menus[0]->isVisible());
    EXPECT_FALSE(menus[1]->isVisible());
    EXPECT_FLOAT_EQ(-52.5f, okButton()->getPositionY());
    EXPECT_FLOAT_EQ(0, okButton()->getPositionX());

    click(okButton());
    frame();
    EXPECT_TRUE(tips->isVisible()); // still sliding
    frames(25);
    EXPECT_FALSE(tips->isVisible());
    EXPECT_FLOAT_EQ(300, tips->getPositionY());
    EXPECT_EQ(0u, rich->getElementCount());
    EXPECT_FALSE(director->isEnded());

    // The next showing comes back to the window.
    show("再来一次", enTipsType_Notice);
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(CCPoint(0, 0), tips->getPosition());
}

TEST_F(TipsBoxTest, NoClosesTheQuestionAndTheGameGoesOn)
{
    show("您确定要退出游戏吗？", enTipsType_Question);
    click(noButton());
    frames(25);
    EXPECT_FALSE(tips->isVisible());
    EXPECT_FALSE(director->isEnded());
}

// The box grows by the ratio of the text's height to the 52 high centre rectangle: a text 78 high
// gives 150 x 78 / 52 = 225, with the text area at 45 and the buttons at -78.75.
TEST_F(TipsBoxTest, TallTextGrowsTheBoxByItsHeight)
{
    show("第一行\n第二行\n第三行", enTipsType_Question);
    const float t = rich->getElementHeight();
    // The expected sizes hold just for a text taller than 52 and at most 104 high, where the box
    // reaches the window's 300.
    ASSERT_GT(t, 52);
    ASSERT_LE(150 * t / 52, 300);
    EXPECT_FLOAT_EQ(300, box->getContentSize().width);
    EXPECT_FLOAT_EQ(150 * t / 52, box->getContentSize().height);
    const float h = box->getContentSize().height;
    EXPECT_FLOAT_EQ(0.2f * h, rich->getPositionY());
    EXPECT_FLOAT_EQ(-(0.7f * h / 2), yesButton()->getPositionY());

    // The next text starts again from the image size.
    show("一行", enTipsType_Question);
    EXPECT_TRUE(box->getContentSize().equals(CCSize(300, 150)));
}

TEST_F(TipsBoxTest, VeryTallTextIsCappedAndWidened)
{
    show("1\n2\n3\n4\n5\n6\n7\n8\n9\n10", enTipsType_Notice);
    const float t = rich->getElementHeight();
    ASSERT_GT(150 * t / 52, 300);
    // Once the height is held at 300, the width makes up for it: a text 195 high gives n = 195 x
    // 240 / 180 = 260, a box 325 wide and a text area 292.5 wide.
    const int n = static_cast<int>(t * 240 / 180);
    EXPECT_FLOAT_EQ(300, box->getContentSize().height);
    EXPECT_FLOAT_EQ(n / 0.8f, box->getContentSize().width);
    EXPECT_FLOAT_EQ(0.9f * box->getContentSize().width, rich->getSize().width);
    EXPECT_FLOAT_EQ(300, rich->getSize().height);
    EXPECT_FALSE(rich->isIgnoreContentAdaptWithSize());
    EXPECT_FLOAT_EQ(-105, okButton()->getPositionY());
}

TEST_F(TipsBoxTest, SecondShowingReplacesTheFirst)
{
    tips->showTipsBox("第一个提示", enTipsType_Notice, 0);
    tips->showTipsBox("第二个，更长的提示文字", enTipsType_Question, 0);
    frames(20);
    EXPECT_EQ(1u, rich->getElementCount());
    // A count of one does not say which text was kept; the width does, as the two texts differ in
    // length.
    EXPECT_FLOAT_EQ(widthOf("第二个，更长的提示文字"), rich->getElementWidth());
    EXPECT_TRUE(menus[1]->isVisible());
    EXPECT_FALSE(menus[0]->isVisible());
    EXPECT_FLOAT_EQ(1.0f, tips->getScale());
}

TEST_F(TipsBoxTest, ShowingWhileClosingKeepsTheNewText)
{
    show("第一个提示", enTipsType_Notice);
    tips->closeTipsBox();
    // Six frames leave the slide unfinished. If the next showing did not stop it, it would hide
    // the box and empty the text within the 50 frames that follow.
    frames(6);
    show("第二个提示", enTipsType_Notice);
    frames(30);
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(CCPoint(0, 0), tips->getPosition());
    EXPECT_EQ(1u, rich->getElementCount());
}

TEST_F(TipsBoxTest, UnknownTypesLeaveIconsAndButtonsAsTheyWere)
{
    show("您确定要退出游戏吗？", enTipsType_Question);
    show("?", static_cast<enTipsType>(9));
    EXPECT_TRUE(icons[1]->isVisible());
    EXPECT_FALSE(icons[0]->isVisible());
    EXPECT_TRUE(menus[1]->isVisible());
    EXPECT_FALSE(menus[0]->isVisible());
    // Neither Yes nor No answers an unknown type.
    click(noButton());
    frames(25);
    EXPECT_TRUE(tips->isVisible());
}

TEST_F(TipsBoxTest, DirectorsCloseQuestionComesToTheBox)
{
    // setCloseQuestionHandler() returns the earlier handler, so swapping in null reads it; it is
    // put back before the call.
    ZEMDirector::PFN_AskCloseQuestion ask = ZEMDirector::setCloseQuestionHandler(nullptr);
    ASSERT_NE(nullptr, ask);
    ZEMDirector::setCloseQuestionHandler(ask);
    ask("您确定要退出游戏吗？");
    frames(20);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(menus[1]->isVisible());
    EXPECT_TRUE(icons[1]->isVisible());
    EXPECT_FLOAT_EQ(widthOf("您确定要退出游戏吗？"), rich->getElementWidth());
}

TEST_F(TipsBoxTest, FreedBoxIsNoLongerHandedOut)
{
    tips->removeFromParentAndCleanup(true);
    // The pool may still hold the reference from create(), so it is emptied to let the box go.
    // From then on tips, box and rich point at freed objects and must not be used.
    CCAutoreleasePool::sharedPool()->clear();
    frame();
    EXPECT_EQ(nullptr, ZEMTipsBox::getInstance());
    // The freed box has withdrawn its handler too, so replacing the handler gives null back.
    EXPECT_EQ(nullptr, ZEMDirector::setCloseQuestionHandler(nullptr));
}

namespace
{
class TipsBoxWithoutPicturesTest : public TipsBoxTest
{
protected:
    void SetUp() override
    {
        withPictures = false;
        TipsBoxTest::SetUp();
    }
};
} // namespace

TEST_F(TipsBoxWithoutPicturesTest, EveryMissingPictureIsToldAndTheBoxStillWorks)
{
    const char* files[] = {"Common/MsgBox/ditu.png",           "Common/MsgBox/exclamation1.png",
                           "Common/MsgBox/question_mark1.png", "Common/MsgBox/bt_definite.png",
                           "Common/MsgBox/bt_yes.png",         "Common/MsgBox/bt_no.png"};
    // One message for each picture, in the order in which the box loads them.
    ASSERT_EQ(6u, boxes.records().size());
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(missingText(files[i]), boxes.records()[i].text);
    EXPECT_TRUE(icons.empty());
    tips->showTipsBox("您确定要退出游戏吗？", enTipsType_Question, 0);
    frames(20);
    tips->closeTipsBox();
    frames(25);
    EXPECT_FALSE(tips->isVisible());
}
