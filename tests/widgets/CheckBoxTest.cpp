/*
 * Checks how clicks change the boxes of a group, which area of a box counts as hit, how the
 * selected index is found and how the shared manager pointer behaves. The fixture's group() builds
 * a manager with boxes 100 apart, puts it on stage and runs a frame, after which clicks can be
 * sent. The boxes are also kept in items in the order they were added, so clickBox() and states()
 * use the same index.
 */
#include "ToolkitFixture.h"

#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/ButtonManager.h"
#include "widgets/CheckBox.h"

namespace
{

class CheckBoxTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // Two frames of 30 x 20, the first for the normal and the second for the selected look.
        strip("box.png", 60, 20, 2);
    }

    // A manager on stage with n boxes at x = 50, 150, 250 (y = 50).
    ZEMCheckBoxMgr* group(enZEMCHECKBOX_TYPE type, int n)
    {
        ZEMCheckBoxMgr* mgr = ZEMCheckBoxMgr::create(type);
        for (int i = 0; i < n; ++i)
        {
            ZEMCheckBox* box = ZEMCheckBox::GetCheckBox("box.png", false);
            box->setPosition(50.0f + 100 * i, 50);
            mgr->addItem(box);
            // Appended without clearing: a test that builds a second group has to empty items
            // first, or its indices would still mean the old boxes.
            items.push_back(box);
        }
        scene->addChild(mgr);
        frame();
        return mgr;
    }
    // Uses the same formula as group(), so box 2 is clicked at x = 250.
    void clickBox(int i) { click(50.0f + 100 * i, 50); }
    std::vector<bool> states() const
    {
        std::vector<bool> out;
        for (ZEMCheckBox* box : items)
            out.push_back(box->getSelected());
        return out;
    }

    // Plain pointers that keep nothing alive; they are good as long as the manager holds the
    // boxes.
    std::vector<ZEMCheckBox*> items;
};

// Counts the callbacks of the button that lies behind a box.
class Target : public CCObject
{
public:
    int clicks = 0;
    void onClick(CCObject*) { ++clicks; }
};

} // namespace

TEST_F(CheckBoxTest, ClicksSelectToggleOrKeepByGroup)
{
    // before is set from code, clicks lists box indices in order, and after is the expected
    // result. A group of one toggles even when exclusive, whereas with several boxes a second
    // click on the selected one keeps it.
    struct Case
    {
        const char* what;
        enZEMCHECKBOX_TYPE type;
        std::vector<bool> before;
        std::vector<int> clicks;
        std::vector<bool> after;
    } cases[] = {
        {"lone box toggles", enZEMCHECKBOX_Exclusive, {false}, {0}, {true}},
        {"lone box toggles back", enZEMCHECKBOX_Exclusive, {false}, {0, 0}, {false}},
        {"lone box toggles again", enZEMCHECKBOX_Exclusive, {false}, {0, 0, 0}, {true}},
        {"exclusive click selects one", enZEMCHECKBOX_Exclusive, {true, false, true}, {1}, {false, true, false}},
        {"exclusive click again keeps it", enZEMCHECKBOX_Exclusive, {true, false, true}, {1, 1}, {false, true, false}},
        {"independent click keeps the other", enZEMCHECKBOX_Independent, {false, true}, {0}, {true, true}},
        {"independent click never deselects", enZEMCHECKBOX_Independent, {false, true}, {0, 0}, {true, true}},
    };
    for (const Case& c : cases)
    {
        items.clear();
        ZEMCheckBoxMgr* mgr = group(c.type, static_cast<int>(c.before.size()));
        // Selecting from code does not apply the group's rule, so an exclusive group can start
        // with boxes 0 and 2 both selected. The click on box 1 then has to clear both.
        for (size_t i = 0; i < c.before.size(); ++i)
            items[i]->setSelected(c.before[i]);
        for (int i : c.clicks)
            clickBox(i);
        EXPECT_EQ(c.after, states()) << c.what;
        // The next case puts its boxes at the same positions, and the old ones would be clicked
        // along with them.
        mgr->removeFromParentAndCleanup(true);
    }
}

TEST_F(CheckBoxTest, DisabledBoxesAreDeselectedButHiddenOnesAreLeftAlone)
{
    group(enZEMCHECKBOX_Exclusive, 3);
    items[0]->setSelected(true);
    items[0]->setEnable(false);
    items[2]->setSelected(true);
    items[2]->setVisible(false);

    // A click on a disabled or hidden box does nothing at all, not even deselect the others.
    clickBox(0);
    EXPECT_EQ((std::vector<bool>{true, false, true}), states());
    clickBox(2);
    EXPECT_EQ((std::vector<bool>{true, false, true}), states());
    // This click selects box 1 and clears the disabled box 0, but passes over the hidden box 2, so
    // two boxes end up selected.
    clickBox(1);
    EXPECT_EQ((std::vector<bool>{false, true, true}), states());
}

TEST_F(CheckBoxTest, HitBoxIsOneFrameCentredOnTheOriginWithTruncatedOffsets)
{
    group(enZEMCHECKBOX_Exclusive, 1);
    // Half a frame is 15 x 10. The offset loses its fraction before the comparison, so 15.9
    // becomes 15 and hits while 16 misses; in the same way 10.9 hits and 11 misses.
    struct Case
    {
        float dx, dy;
        bool hit;
    } cases[] = {
        {15.9f, 0, true}, {16, 0, false}, {-15.9f, 0, true}, {-16, 0, false},
        {0, 10.9f, true}, {0, 11, false}, {15, -10, true},
    };
    for (const Case& c : cases)
    {
        // A lone box toggles, so a hit shows as a change from the state before the click and not
        // as a fixed value.
        bool before = items[0]->getSelected();
        click(50 + c.dx, 50 + c.dy);
        EXPECT_EQ(c.hit, items[0]->getSelected() != before) << c.dx << "," << c.dy;
    }
}

TEST_F(CheckBoxTest, SelectIndexIsTheChildPositionOfTheFirstSelectedBox)
{
    ZEMCheckBoxMgr* empty = ZEMCheckBoxMgr::create(enZEMCHECKBOX_Exclusive);
    EXPECT_EQ(-1, empty->getSelectIndex());

    ZEMCheckBoxMgr* mgr = group(enZEMCHECKBOX_Exclusive, 3);
    EXPECT_EQ(-1, mgr->getSelectIndex());
    items[2]->setSelected(true);
    EXPECT_EQ(2, mgr->getSelectIndex());
    // Adding a box gives it its position as tag, so tag 1 finds the second box.
    EXPECT_EQ(items[1], mgr->getChildByTag(1));
    // A hidden box does not count even though it is still selected, which leaves no match and
    // gives -1.
    items[2]->setVisible(false);
    EXPECT_EQ(-1, mgr->getSelectIndex());
}

TEST_F(CheckBoxTest, PressGoesOnToAButtonBehind)
{
    strip("strip.png", 200, 50, 4);
    Target target;
    ZEMButtonManager* menu = ZEMButtonManager::create();
    menu->setPosition(CCPoint(0, 0));
    ZEMButton* button =
        ZEMButtonHelper::GetInstance()->GetButton("strip.png", &target, menu_selector(Target::onClick), false);
    button->setPosition(50, 50);
    menu->addChild(button);
    scene->addChild(menu);
    frame();
    // Box 0 lands on the button's centre at (50, 50). One click has to reach both, so the box may
    // not keep the press to itself.
    group(enZEMCHECKBOX_Exclusive, 2);

    clickBox(0);
    EXPECT_TRUE(items[0]->getSelected());
    EXPECT_EQ(1, target.clicks);
}

TEST_F(CheckBoxTest, PictureIsSplitIntoNormalAndSelectedHalves)
{
    ZEMCheckBox* box = ZEMCheckBox::GetCheckBox("box.png", false);
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->getSize().equals(CCSize(30, 20)));
    std::vector<CCNode*> images = childrenOf(box);
    // The normal image comes first and the selected one second; the visibility checks below rely
    // on this order.
    ASSERT_EQ(2u, images.size());
    EXPECT_TRUE(rectOf(images[0]).equals(CCRect(0, 0, 30, 20)));
    EXPECT_TRUE(rectOf(images[1]).equals(CCRect(30, 0, 30, 20)));
    EXPECT_TRUE(images[0]->isVisible());
    EXPECT_FALSE(images[1]->isVisible());
    box->setSelected(true);
    EXPECT_FALSE(images[0]->isVisible());
    EXPECT_TRUE(images[1]->isVisible());
    box->setSelected(false);
    EXPECT_TRUE(images[0]->isVisible());
}

TEST_F(CheckBoxTest, SharedManagerFollowsTheLatestAndForgetsAFreedOne)
{
    ZEMCheckBoxMgr* first = ZEMCheckBoxMgr::create(enZEMCHECKBOX_Exclusive);
    EXPECT_EQ(first, ZEMCheckBoxMgr::GetInstance());
    ZEMCheckBoxMgr* second = ZEMCheckBoxMgr::create(enZEMCHECKBOX_Independent);
    EXPECT_EQ(second, ZEMCheckBoxMgr::GetInstance());
    // Nothing else holds the two managers, so emptying the pool frees them. GetInstance must then
    // give null and not the address of a freed manager.
    CCAutoreleasePool::sharedPool()->clear();
    EXPECT_EQ(nullptr, ZEMCheckBoxMgr::GetInstance());
}
