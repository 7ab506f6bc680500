/*
 * Shows that Yes ends the game with no closing animation, while OK on the exit notice starts
 * closing the box and ends the game a frame later.
 */
#include "TipsBoxFixture.h"

TEST_F(TipsBoxTest, YesEndsTheGameWithoutClosingTheBox)
{
    show("您确定要退出游戏吗？", enTipsType_Question);
    click(yesButton());
    EXPECT_EQ(0u, tips->numberOfRunningActions());
    EXPECT_TRUE(tips->isVisible());
    frame();
    EXPECT_TRUE(director->isEnded());
}

TEST_F(TipsBoxTest, OkOfTheLastNoticeClosesTheBoxAndEndsTheGame)
{
    show("您已被请出房间", enTipsType_NoticeExit);
    click(okButton());
    EXPECT_EQ(1u, tips->numberOfRunningActions());
    frame();
    EXPECT_TRUE(director->isEnded());
}
