/*
 * Drives a window with touches and frames and checks where it ends up. The open helper puts a
 * window into the fixture's scene and lets one frame pass, after which press, moveTo and release
 * act on it. The first test instead calls the touch methods directly, on windows that are in no
 * scene. Expected positions are the starting position plus the touch's movement, unless the screen
 * of 400 x 300 forbids the step.
 */
#include "ToolkitFixture.h"

#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/ButtonManager.h"
#include "widgets/Window.h"

namespace
{
class WindowTest : public ToolkitTest
{
protected:
    ZEMWindow* open(int w, int h, float x, float y)
    {
        ZEMWindow* window = ZEMWindow::create(w, h);
        window->setPosition(x, y);
        scene->addChild(window);
        frame();
        return window;
    }
};
} // namespace

TEST_F(WindowTest, OnlyAPressInsideTheAreaStartsADrag)
{
    // The position is the window's centre, so 400 x 300 at (500, 400) covers 300 to 700 by 250 to
    // 550. The lower corner counts as inside, and the top edge still takes 550.9 but not 551.
    struct Case
    {
        float x, y;
        bool drags;
    } cases[] = {
        {690, 540, true},  {710, 400, false},   {300, 250, true},
        {299, 400, false}, {500, 550.9f, true}, {500, 551, false},
    };
    for (const Case& c : cases)
    {
        ZEMWindow* window = ZEMWindow::create(400, 300);
        window->setPosition(500, 400);
        // The screen is 400 x 300 here: the window is far outside, so that the
        // drag is judged by the press alone; see the move tests for the screen.
        CCTouch touch;
        touch.setTouchInfo(0, c.x, c.y);
        EXPECT_TRUE(window->ccTouchBegan(&touch, nullptr));
        // A one-point move well inside the screen shows whether it drags.
        window->setPosition(200, 150);
        CCTouch move;
        // The second call turns the first point into the previous one, which gives the move a
        // delta of (1, 0).
        move.setTouchInfo(0, 100, 100);
        move.setTouchInfo(0, 101, 100);
        window->ccTouchMoved(&move, nullptr);
        EXPECT_EQ(c.drags, window->getPosition().x != 200) << c.x << "," << c.y;
    }
}

TEST_F(WindowTest, DragFollowsTheTouch)
{
    ZEMWindow* window = open(100, 80, 200, 150);
    press(210, 160);
    moveTo(250, 140);
    // The touch went +40, -20, so (200, 150) becomes (240, 130).
    EXPECT_EQ(CCPoint(240, 130), window->getPosition());
    release(250, 140);
    moveTo(300, 200); // no press held: nothing
    EXPECT_EQ(CCPoint(240, 130), window->getPosition());

    press(10, 10); // outside: followed, but moves nothing
    moveTo(60, 60);
    EXPECT_EQ(CCPoint(240, 130), window->getPosition());
    release(60, 60);

    window->setMoveEnable(false);
    press(240, 130);
    moveTo(260, 130);
    release(260, 130);
    EXPECT_EQ(CCPoint(240, 130), window->getPosition());
}

TEST_F(WindowTest, OriginAndTouchStayStrictlyInsideTheScreen)
{
    ZEMWindow* window = open(100, 80, 30, 150);
    press(50, 150);
    for (float x : {40.0f, 30.0f, 20.0f, 10.0f})
        moveTo(x, 150);
    // Moves to 40 and 30 take the origin from 30 to 20 and 10. The next two would each put it at
    // 0, on the edge, and are refused.
    EXPECT_FLOAT_EQ(10, window->getPositionX());
    release(10, 150);

    window->setPosition(380, 150);
    press(395, 150);
    moveTo(400, 150); // the touch is on the screen's edge
    EXPECT_FLOAT_EQ(380, window->getPositionX());
    moveTo(399, 150);
    // The refused move still counts as the last touch point: 399 - 400 gives -1. Measured from the
    // press at 395, the result would be 384.
    EXPECT_FLOAT_EQ(379, window->getPositionX());
    release(399, 150);
}

TEST_F(WindowTest, ButtonsSitAboveTheWindowAndKeepTheirHover)
{
    strip("strip.png", 200, 50, 4);
    ZEMWindow* window = open(200, 100, 200, 150);
    window->addChild(CCSprite::create(), 50);
    ZEMButton* button = ZEMButtonHelper::GetInstance()->GetButton("strip.png", nullptr, nullptr, false);
    button->setPosition(40, 0);
    window->addButton(button);
    // The button's parent is a manager that the window holds, not the window itself.
    ZEMButtonManager* menu = dynamic_cast<ZEMButtonManager*>(button->getParent());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(window, menu->getParent());
    EXPECT_EQ(100, menu->getZOrder());
    EXPECT_EQ(menu, childrenOf(window).back());
    EXPECT_TRUE(window->getContentSize().equals(CCSize(200, 100)));

    // The button's offset counts from the window's centre: 200 + 40 = 240.
    cursor(240, 150);
    frame();
    EXPECT_TRUE(button->isMoveOn());
}
