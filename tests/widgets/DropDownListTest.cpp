/*
 * Opens and closes a drop-down list by press, cursor and code, and checks the layout and colours
 * of its entries, the chosen text and index, the callback and the click sound. A closed list has
 * one child, the box label; opening adds the menu as a second one, which is how isOpen() tells the
 * two apart. FIND_MENU has to run before entry() and colourOf(), since it opens the list and
 * stores the menu they search. Cursor moves take effect at the next frame.
 */
#include "ToolkitFixture.h"

#include "../support/TestFrameDlg.h"
#include "widgets/ButtonManager.h"
#include "widgets/DropDownList.h"
#include "widgets/Font.h"
#include "widgets/SoundDevice.h"

namespace
{

// The callback is a plain function that gets nothing but the index, so its log has to be global.
// SetUp empties it for each test.
std::vector<int> g_chosen;
void onChosen(int index)
{
    g_chosen.push_back(index);
}

// Answers a load with a valid id, so that a play can follow, and counts the plays.
class CountingSoundDevice : public ZEMSoundDevice
{
public:
    int plays = 0;
    int LoadSound(const char*) override { return 3; }
    int PlaySound(int, float, bool, SOUNDCALLBACK) override
    {
        ++plays;
        return 0;
    }
};

// A 120 x 30 box at (100, 200) with the entries "one", "two", "three" below it.
class DropDownListTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        g_chosen.clear();
        // The id is static and may be left from an earlier test; -1 makes the menu load the sound
        // again.
        ZEMButtonManager::s_iClickSoundID = -1;
        boxLabel = ZEMFont::create("", "Arial", 14, CCSizeZero, kCCTextAlignmentLeft);
        list = ZEMDropDownList::create(boxLabel, CCSize(120, 30), onChosen);
        ASSERT_NE(nullptr, list);
        // This is the lower left corner, so the box covers x 100 to 220 and y 200 to 230.
        list->setPosition(100, 200);
        for (const char* text : {"one", "two", "three"})
            list->addLabel(ZEMFont::create(text, "Arial", 14, CCSizeZero, kCCTextAlignmentCenter));
        scene->addChild(list);
        // Parks the cursor away from the box and the entries, so that it lights nothing until a
        // test moves it.
        cursor(350, 20);
        frame();
    }

    bool isOpen() { return list->getChildrenCount() == 2; }
    // Looks for the tag, which is the entry's index, and not for the child position. Gives null if
    // there is no such entry; menuNode must be set first.
    CCMenuItemSprite* entry(int i)
    {
        for (CCNode* n : childrenOf(menuNode))
            if (n->getTag() == i)
                return dynamic_cast<CCMenuItemSprite*>(n);
        return nullptr;
    }
    // The normal image of an entry is a colour layer, and its colour shows the entry's state. The
    // entry has to exist.
    ccColor3B colourOf(int i) { return dynamic_cast<CCLayerColor*>(entry(i)->getNormalImage())->getColor(); }
    // The centre of entry i in the window.
    CCPoint entryCentre(int i) { return CCPoint(160, 200 - 30 * i - 15); }
    void openByPress()
    {
        // The centre of the box: 100 + 60 and 200 + 15.
        click(160, 215);
        frame();
    }

    ZEMFont* boxLabel = nullptr;
    ZEMDropDownList* list = nullptr;
    // Null until FIND_MENU sets it. That is a macro and not a method so that its ASSERT_TRUE
    // leaves the test itself; in a method it would leave just the method.
    CCNode* menuNode = nullptr;
};

bool sameColour(ccColor3B a, ccColor3B b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
// An entry's colour at rest; kLit is for the entry under the cursor and kBlue for the selected
// one.
const ccColor3B kGrey = {128, 128, 128};
const ccColor3B kLit = {200, 200, 200};
const ccColor3B kBlue = {0, 0, 255};

} // namespace

// The list menu is off stage while closed: reach it through the first press.
#define FIND_MENU()                                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        openByPress();                                                                                                 \
        ASSERT_TRUE(isOpen());                                                                                         \
        menuNode = childrenOf(list).back();                                                                            \
    } while (0)

TEST_F(DropDownListTest, EntriesStackBelowTheBox)
{
    EXPECT_TRUE(list->getContentSize().equals(CCSize(120, 30)));
    EXPECT_EQ(CCPoint(0, 0.5f), boxLabel->getAnchorPoint());
    // The anchor is at the middle of the left edge, so this gives a margin of 10 and centres the
    // text in the height of 30.
    EXPECT_EQ(CCPoint(10, 15), boxLabel->getPosition());
    EXPECT_FALSE(isOpen());
    FIND_MENU();
    EXPECT_EQ(100, menuNode->getZOrder());
    // The menu sits at the box's centre, (160, 215) in the world. Entry 0 is 30 lower with its
    // centre at y = 185, so its bottom edge is at 170, as checked below.
    EXPECT_EQ(CCPoint(60, 15), menuNode->getPosition());
    for (int i = 0; i < 3; ++i)
    {
        CCMenuItemSprite* item = entry(i);
        ASSERT_NE(nullptr, item) << i;
        EXPECT_EQ(CCPoint(0, -30.0f * (i + 1)), item->getPosition());
        EXPECT_TRUE(item->getContentSize().equals(CCSize(120, 30)));
        // Entry 0 lies directly below the box, each further one below the last.
        EXPECT_EQ(CCPoint(100, 170.0f - 30 * i), item->convertToWorldSpace(CCPoint(0, 0)));
        CCNode* label = childrenOf(item).back();
        EXPECT_EQ(CCPoint(60, 15), label->getPosition());
        // Entry 0 counts as selected before anything has been chosen.
        EXPECT_TRUE(sameColour(i == 0 ? kBlue : kGrey, colourOf(i))) << i;
    }
}

TEST_F(DropDownListTest, ChoosingAnEntryFillsTheBoxClosesAndCallsBack)
{
    FIND_MENU();
    CCPoint at = entryCentre(2);
    cursor(at.x, at.y);
    frame();
    EXPECT_TRUE(sameColour(kLit, colourOf(2)));
    click(at.x, at.y);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ("three", list->getString());
    EXPECT_EQ(2, list->getSelectedIndex());
    EXPECT_EQ(std::vector<int>{2}, g_chosen);

    // Moves the cursor off entry 2, so that on reopening it shows the colour of the selection and
    // not that of the hover.
    cursor(350, 20);
    openByPress();
    EXPECT_TRUE(sameColour(kBlue, colourOf(2)));
    EXPECT_TRUE(sameColour(kGrey, colourOf(0)));
}

TEST_F(DropDownListTest, LeavingTheEntriesClosesTheList)
{
    FIND_MENU();
    frames(3); // never over the list: it stays open
    // A click beside the list does not close it either.
    click(350, 20);
    frame();
    EXPECT_TRUE(isOpen());

    // Once the cursor has been on an entry, the first frame that finds it on none closes the list.
    // Before that, the same absence left it open.
    CCPoint at = entryCentre(1);
    cursor(at.x, at.y);
    frame();
    EXPECT_TRUE(isOpen());
    cursor(160, 215); // back on the box, which is no entry
    frame();
    EXPECT_FALSE(isOpen());
    // Closing this way is no choice, so there is no callback.
    EXPECT_TRUE(g_chosen.empty());
}

TEST_F(DropDownListTest, CursorOnTheBorderLightsBothEntries)
{
    // Moves the blue of the selection to entry 2, away from the two entries under test.
    list->setSelectedIndex(2);
    FIND_MENU();
    // y = 170 is the bottom edge of entry 0 and the top edge of entry 1. Edges belong to an entry,
    // so both light up.
    cursor(160, 170);
    frame();
    EXPECT_TRUE(sameColour(kLit, colourOf(0)));
    EXPECT_TRUE(sameColour(kLit, colourOf(1)));
    EXPECT_TRUE(sameColour(kBlue, colourOf(2)));
    EXPECT_TRUE(isOpen());
}

// The 800 x 545 window of a 1280 x 720 table on a small screen: the entry lit
// under the cursor is the one a press at the same pixel chooses.
TEST_F(DropDownListTest, TheLitEntryIsTheOneAPressChoosesInAScaledWindow)
{
    CCEGLView::setScreenSize(1000, 600);
    ZEMDirector::getInstance()->init(1280, 720, "toolkit");
    ASSERT_TRUE(view->getFrameSize().equals(CCSize(800, 545)));
    FIND_MENU();
    const CCPoint at = entryCentre(2);
    int wx = 0, wy = 0;
    view->getWindowPosition(&wx, &wy);
    // Design size 1286 x 753 to window pixels, with y turned over. Entry 2's centre (160, 125)
    // becomes px = 99 and py = 628 * 545 / 753 = 454.
    const int px = static_cast<int>(at.x * 800 / 1286), py = static_cast<int>((753 - at.y) * 545 / 753);
    view->setCursorScreenPosition(wx + px, wy + py);
    frame();
    EXPECT_TRUE(sameColour(kLit, colourOf(2)));
    EXPECT_TRUE(sameColour(kGrey, colourOf(1)));
    view->handleMouseDown(static_cast<float>(px), static_cast<float>(py));
    view->handleMouseUp(static_cast<float>(px), static_cast<float>(py));
    EXPECT_EQ(std::vector<int>{2}, g_chosen);
}

TEST_F(DropDownListTest, SelectingFromCodeDoesNotCallBack)
{
    list->setSelectedIndex(1);
    EXPECT_EQ("two", list->getString());
    EXPECT_TRUE(g_chosen.empty());
    FIND_MENU();
    EXPECT_TRUE(sameColour(kBlue, colourOf(1)));
    EXPECT_TRUE(sameColour(kGrey, colourOf(0)));

    // There are three entries, so 5 matches none: the box keeps its text, but the selection's blue
    // goes from all of them.
    list->setSelectedIndex(5);
    EXPECT_EQ("two", list->getString());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sameColour(kGrey, colourOf(i))) << i;
}

TEST_F(DropDownListTest, ClearingStartsTheEntriesAgainBelowTheBox)
{
    list->setSelectedIndex(1);
    list->clearLabel();
    list->addLabel(ZEMFont::create("four", "Arial", 14, CCSizeZero, kCCTextAlignmentCenter));
    // Clearing removes the entries, not the text already shown in the box.
    EXPECT_EQ("two", list->getString());
    FIND_MENU();
    ASSERT_EQ(1u, menuNode->getChildrenCount());
    // Tag and position both start over; otherwise the new entry would be number 3, three rows
    // further down.
    EXPECT_EQ(0, entry(0)->getTag());
    EXPECT_EQ(CCPoint(0, -30), entry(0)->getPosition());
}

TEST_F(DropDownListTest, OpenDownListToggles)
{
    // Works directly from code, with no press and no frame needed.
    list->openDownList();
    EXPECT_TRUE(isOpen());
    list->openDownList();
    EXPECT_FALSE(isOpen());
    click(350, 20); // outside the box: stays closed
    EXPECT_FALSE(isOpen());
}

TEST_F(DropDownListTest, OnlyTheFirstOpeningPlaysTheClickSound)
{
    CountingSoundDevice device;
    TestFrameDlg dlg;
    dlg.SetSoundDevice(&device);

    for (int opening = 0; opening < 2; ++opening)
    {
        // The previous round left the cursor where an entry appears on opening.
        cursor(350, 20);
        openByPress();
        ASSERT_TRUE(isOpen());
        CCPoint at = entryCentre(opening);
        press(at.x, at.y);
        // The menu notices a press while a frame runs, so without this frame between press and
        // release no sound could be expected in either round.
        frame();
        release(at.x, at.y);
        EXPECT_FALSE(isOpen());
    }
    // The first close cleaned the menu up, which ends its poll for good.
    EXPECT_EQ(1, device.plays);
    // The choice itself still works in the second round; just the sound is missing.
    EXPECT_EQ((std::vector<int>{0, 1}), g_chosen);
    dlg.SetSoundDevice(nullptr);
}

TEST_F(DropDownListTest, WithoutACallBackChoosingOnlyFillsTheBox)
{
    // With no callback given, choosing must skip the call and still fill the box and close.
    ZEMFont* label = ZEMFont::create("", "Arial", 14, CCSizeZero, kCCTextAlignmentLeft);
    ZEMDropDownList* quiet = ZEMDropDownList::create(label, CCSize(100, 20), nullptr);
    quiet->addLabel(ZEMFont::create("x", "Arial", 14, CCSizeZero, kCCTextAlignmentCenter));
    quiet->setPosition(0, 100);
    scene->addChild(quiet);
    frame();
    quiet->openDownList();
    frame();
    // The box covers y 100 to 120 and its entry y 80 to 100, so (50, 90) is the entry's centre.
    click(50, 90);
    EXPECT_EQ("x", quiet->getString());
    // The label alone is left, so the list has closed.
    EXPECT_EQ(1u, quiet->getChildrenCount());
}
