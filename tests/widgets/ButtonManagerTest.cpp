/*
 * Drives a button menu with simulated cursor moves, presses and frames, and checks hover,
 * callbacks, the click sound and the drawn picture. The fixture puts two overlapping buttons in
 * one menu and connects a recording sound device through a dialog. Results are read from the
 * buttons' flags, the target's click count and the device's logs. Hover and sound are worked out
 * when a frame runs, not when the input arrives, so a frame() belongs between the input and the
 * check. The loaded sound's id is a static that outlives a test, which is why SetUp resets it.
 */
#include "ToolkitFixture.h"

#include "../support/TestFrameDlg.h"
#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/ButtonManager.h"
#include "widgets/SoundDevice.h"

namespace
{

// Records what the menus ask of the sound device; plays nothing.
class RecordingSoundDevice : public ZEMSoundDevice
{
public:
    // The id handed back for a load. 7 is just a value to look for in plays; a test sets -1 to act
    // out a failed load.
    int iLoadAnswer = 7;
    std::vector<std::string> loads;
    std::vector<int> plays;
    // This and bLastLoop start at values the tests do not expect (they look for 100 and false), so
    // a match proves that PlaySound was really called with them.
    float fLastVolume = 0;
    bool bLastLoop = true;

    int LoadSound(const char* pszFileName) override
    {
        loads.push_back(pszFileName);
        return iLoadAnswer;
    }
    int PlaySound(int iSoundID, float fVolume, bool bLoop, SOUNDCALLBACK) override
    {
        plays.push_back(iSoundID);
        fLastVolume = fVolume;
        bLastLoop = bLoop;
        return 0;
    }
};

class Target : public CCObject
{
public:
    int clicks = 0;
    void onClick(CCObject*) { ++clicks; }
};

// Two overlapping 50 x 50 buttons at (100, 100) and (120, 100) in a menu whose
// origin is the world origin, under a plain layer.
class ButtonManagerTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // -1 stands for "not loaded yet". With an id left over from an earlier test the menu would
        // skip the load, and the counts in device.loads would be wrong.
        ZEMButtonManager::s_iClickSoundID = -1;
        dlg.SetSoundDevice(&device);
        // 200 x 50 in four frames makes the buttons 50 x 50.
        strip("strip.png", 200, 50, 4);
        holder = CCLayer::create();
        scene->addChild(holder);
        menu = make();
        // Centred on its position, a covers x 75 to 125 and b covers x 95 to 145, so they share 95
        // to 125. The order matters: a is added first and wins the shared part.
        a = button(menu, 100, 100);
        b = button(menu, 120, 100);
    }
    void TearDown() override
    {
        // Detached while the dialog and the device both still exist, so the base teardown runs
        // with no device set.
        dlg.SetSoundDevice(nullptr);
        ToolkitTest::TearDown();
    }

    ZEMButtonManager* make()
    {
        ZEMButtonManager* m = ZEMButtonManager::create();
        m->setPosition(CCPoint(0, 0));
        holder->addChild(m);
        return m;
    }
    ZEMButton* button(ZEMButtonManager* m, float x, float y)
    {
        ZEMButton* btn =
            ZEMButtonHelper::GetInstance()->GetButton("strip.png", &target, menu_selector(Target::onClick), false);
        btn->setPosition(x, y);
        m->addChild(btn);
        return btn;
    }

    RecordingSoundDevice device;
    TestFrameDlg dlg;
    Target target;
    CCLayer* holder = nullptr;
    ZEMButtonManager* menu = nullptr;
    ZEMButton* a = nullptr;
    ZEMButton* b = nullptr;
};

} // namespace

TEST_F(ButtonManagerTest, OnlyTheFirstItemUnderTheCursorIsHovered)
{
    // Hovering b by hand first makes the frame prove two things: a gains the hover and b's stale
    // one is cleared.
    b->moveOn();
    cursor(110, 100);
    frame();
    EXPECT_TRUE(a->isMoveOn());
    EXPECT_FALSE(b->isMoveOn());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    EXPECT_TRUE(b->getNormalImage()->isVisible());

    // 140 is past a's right edge at 125 but inside b, which ends at 145.
    cursor(140, 100); // only b
    frame();
    EXPECT_FALSE(a->isMoveOn());
    EXPECT_TRUE(b->isMoveOn());

    cursor(300, 250); // nothing
    frame();
    EXPECT_FALSE(a->isMoveOn());
    EXPECT_FALSE(b->isMoveOn());
    EXPECT_TRUE(b->getNormalImage()->isVisible());
}

TEST_F(ButtonManagerTest, EdgesOfAnItemCountAsOnIt)
{
    // 100 - 25 = 75 on both axes, and the edge itself still counts; 74 is the first whole pixel
    // outside. b starts at 95 and plays no part.
    cursor(75, 75); // a's bottom-left corner
    frame();
    EXPECT_TRUE(a->isMoveOn());
    cursor(74, 100);
    frame();
    EXPECT_FALSE(a->isMoveOn());
}

TEST_F(ButtonManagerTest, HiddenMenusAndHiddenItemsKeepTheirHover)
{
    cursor(100, 100);
    frame();
    ASSERT_TRUE(a->isMoveOn());

    // The parent layer is hidden, not the menu, so the menu has to heed its ancestors' visibility.
    // The cursor leaves a meanwhile, which would end the hover if the menu were still looking.
    holder->setVisible(false);
    cursor(300, 250);
    frame();
    EXPECT_TRUE(a->isMoveOn());
    holder->setVisible(true);

    // Now the menu is visible and the cursor is off a, yet a keeps its flag while hidden. The
    // first frame after it is shown again clears it.
    a->setVisible(false);
    frame();
    EXPECT_TRUE(a->isMoveOn());
    a->setVisible(true);
    frame();
    EXPECT_FALSE(a->isMoveOn());
}

TEST_F(ButtonManagerTest, MouseSwitchStopsHoverPressesAndSound)
{
    menu->setMouseEnable(false);
    EXPECT_FALSE(menu->IsMouseEnable());
    cursor(90, 100);
    frame();
    EXPECT_FALSE(a->isMoveOn());
    press(90, 100);
    frame();
    release(90, 100);
    EXPECT_EQ(0, target.clicks);
    EXPECT_TRUE(device.plays.empty());

    // Hover returns at the next frame without a new cursor move, because the menu looks at where
    // the cursor is and does not wait for it to move.
    menu->setMouseEnable(true);
    frame();
    EXPECT_TRUE(a->isMoveOn());
    press(90, 100);
    frame();
    release(90, 100);
    EXPECT_EQ(1, target.clicks);
    EXPECT_EQ(1u, device.plays.size());
}

TEST_F(ButtonManagerTest, ClickSoundPlaysOnceAtThePressAndLoadsOnce)
{
    press(90, 100);
    // The press alone is silent; a following frame notices it. Three frames with the button held
    // show that the sound comes once per press and not once per frame.
    EXPECT_TRUE(device.plays.empty());
    frames(3);
    ASSERT_EQ(1u, device.plays.size());
    EXPECT_EQ(7, device.plays[0]);
    EXPECT_FLOAT_EQ(100, device.fLastVolume);
    EXPECT_FALSE(device.bLastLoop);
    ASSERT_EQ(1u, device.loads.size());
    EXPECT_EQ("Halvorn/Tavrel/Sound/HV_Click_Sound.mp3", device.loads[0]);
    // The sound belongs to the press and the callback to the release, so there is one play but no
    // click yet.
    EXPECT_EQ(0, target.clicks);
    release(90, 100);
    frame();
    EXPECT_EQ(1, target.clicks);
    EXPECT_EQ(1u, device.plays.size());

    // Another menu shares the loaded sound.
    ZEMButtonManager* other = make();
    button(other, 300, 200);
    press(300, 200);
    frame();
    release(300, 200);
    EXPECT_EQ(2u, device.plays.size());
    EXPECT_EQ(1u, device.loads.size());
}

TEST_F(ButtonManagerTest, PressOnEmptySpaceThenOnAButtonPlaysOnce)
{
    // A press that hits nothing must leave no state behind that would mute or double the sound of
    // the next press.
    press(300, 250);
    frame();
    release(300, 250);
    frame();
    EXPECT_TRUE(device.plays.empty());
    press(90, 100);
    frame();
    release(90, 100);
    frame();
    EXPECT_EQ(1u, device.plays.size());
}

TEST_F(ButtonManagerTest, FailedLoadIsTriedAgainAndNoDeviceMeansNoSound)
{
    // The id stays -1 after a failed load, so the second press asks again: two presses, two loads.
    // The clicks get through regardless.
    device.iLoadAnswer = -1;
    for (int i = 0; i < 2; ++i)
    {
        press(90, 100);
        frame();
        release(90, 100);
    }
    EXPECT_EQ(2u, device.loads.size());
    EXPECT_EQ(-1, ZEMButtonManager::s_iClickSoundID);
    EXPECT_EQ(2, target.clicks);

    // With no device there is nobody to ask, so the load count stays at 2 while the third click
    // still arrives.
    dlg.SetSoundDevice(nullptr);
    press(90, 100);
    frame();
    release(90, 100);
    EXPECT_EQ(2u, device.loads.size());
    EXPECT_EQ(3, target.clicks);
}

TEST_F(ButtonManagerTest, HoverHoldsStillWhileAPressIsTracked)
{
    cursor(90, 100);
    frame();
    ASSERT_TRUE(a->isMoveOn());
    press(90, 100);
    // The cursor is now off a, but a keeps the hover until the release; the frame after that
    // catches up.
    cursor(300, 250);
    frames(2);
    EXPECT_TRUE(a->isMoveOn());
    release(300, 250);
    frame();
    EXPECT_FALSE(a->isMoveOn());
}

TEST_F(ButtonManagerTest, ChildrenThatAreNoItemsAreSkipped)
{
    // Z order -1 puts the sprite ahead of the buttons in the child list, so the hover scan meets
    // it before it reaches a.
    menu->addChild(CCSprite::create(), -1);
    cursor(90, 100);
    frame();
    EXPECT_TRUE(a->isMoveOn());
}

// Frame colours of the test strip: move-on (120, 160, 30), selected (180, 120, 60).
TEST_F(ButtonManagerTest, PressedLookDrawsAboveTheHoverLook)
{
    // b also covers (100, 100) and would be drawn over a there.
    b->setVisible(false);
    auto pixelAt = [this](int x, int y)
    {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // lambda that returns one.
        EXPECT_TRUE(view->getRenderer() != nullptr && view->getRenderer()->readPixels(&w, &h, &rgba));
        // Guards the index below; the empty result then fails the colour comparison.
        if (w != kWidth || h != kHeight)
            return std::vector<int>{};
        // The picture's rows run from the top while y counts from the bottom, so y = 100 is row
        // kHeight - 101. A pixel takes four bytes.
        const unsigned char* p = &rgba[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    cursor(100, 100);
    frame();
    EXPECT_EQ((std::vector<int>{120, 160, 30}), pixelAt(100, 100));
    press(100, 100);
    frame();
    // The hover image stays visible during the press, so the colour below depends on the drawing
    // order.
    EXPECT_TRUE(a->getMoveOnImage()->isVisible());
    EXPECT_EQ((std::vector<int>{180, 120, 60}), pixelAt(100, 100));
    release(100, 100);
}

// A 1280 x 720 table on screens of three sizes: the window at the design size and
// the two smaller frames picked for small screens, stretched by exact fit. At each
// pixel the hover look goes to the item that a press there picks.
TEST_F(ButtonManagerTest, HoverAndPressesAgreeAtEveryWindowSize)
{
    const struct
    {
        int screenW, screenH;
        float frameW, frameH;
    } sizes[] = {{1920, 1080, 1286, 753}, {1200, 700, 1024, 713}, {1000, 600, 800, 545}};
    const CCPoint points[] = {{100, 100}, {110, 90}, {140, 120}, {60, 100}, {100, 140}, {300, 250}, {700, 500}};
    for (const auto& size : sizes)
    {
        CCEGLView::setScreenSize(size.screenW, size.screenH);
        ZEMDirector::getInstance()->init(1280, 720, "toolkit");
        ASSERT_FLOAT_EQ(size.frameW, view->getFrameSize().width);
        ASSERT_FLOAT_EQ(size.frameH, view->getFrameSize().height);
        int wx = 0, wy = 0;
        view->getWindowPosition(&wx, &wy);
        for (const CCPoint& at : points)
        {
            // Scales a world point of the 1286 x 753 design size to window pixels and turns y
            // over. In the 800 x 545 window (100, 100) becomes px = 62 and py = 653 * 545 / 753 =
            // 472.
            const int px = static_cast<int>(at.x * size.frameW / 1286);
            const int py = static_cast<int>((753 - at.y) * size.frameH / 753);
            // The cursor is set in screen coordinates, hence the window position; the mouse
            // handlers below take pixels within the window.
            view->setCursorScreenPosition(wx + px, wy + py);
            frame();
            const bool hoverA = a->isMoveOn(), hoverB = b->isMoveOn();
            view->handleMouseDown(static_cast<float>(px), static_cast<float>(py));
            // Read between down and up, while the picked item is still selected.
            const bool pickA = a->isSelected(), pickB = b->isSelected();
            view->handleMouseUp(static_cast<float>(px), static_cast<float>(py));
            frame();
            const std::string where = std::to_string(size.screenW) + " wide, at (" + std::to_string(int(at.x)) + ", " +
                                      std::to_string(int(at.y)) + ")";
            EXPECT_EQ(pickA, hoverA) << where;
            EXPECT_EQ(pickB, hoverB) << where;
        }
    }
    // Three of the points are on a button, at each size.
    EXPECT_EQ(9, target.clicks);
}
