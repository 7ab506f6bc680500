/*
 * Checks how a menu picks, tracks and activates its items, and how items are laid out and show
 * their images. The fixture puts one item on a running scene and sends pointer events through the
 * touch dispatcher, so the menu takes part as a registered delegate; a receiver notes which item
 * called it. A press must be followed by a release for the receiver to be called. Other tests
 * build menus and items that are never shown and look only at positions, children and visibility.
 */
#include "EngineFixture.h"

#include <vector>

namespace
{
// Keeps the senders only to compare pointers and counts; it retains none of them.
struct Receiver : CCObject
{
    std::vector<CCObject*> senders;
    void onItem(CCObject* sender) { senders.push_back(sender); }
};

CCLayerColor* image(float w, float h)
{
    return CCLayerColor::create(ccc4(128, 128, 128, 255), w, h);
}
} // namespace

class MenuTest : public EngineTest
{
public: // the case table's set-ups reach the members
    // The view comes before the scene because a new scene takes its size from the design size.
    void SetUp() override
    {
        EngineTest::SetUp();
        useView(400, 300);
        scene = CCScene::create();
        holder = CCNode::create();
        scene->addChild(holder);
        item = CCMenuItemSprite::create(image(40, 20), image(40, 20), &receiver, menu_selector(Receiver::onItem));
        menu = CCMenu::create(item, nullptr);
        menu->setPosition(CCPoint(100, 100));
        item->setPosition(CCPoint(0, 0)); // centred on the menu's origin: spans (80..120, 90..110)
        holder->addChild(menu);
        // Running the scene puts the menu on stage, where it is registered with the dispatcher
        // that the clicks go through.
        run(scene);
        touches = director->getTouchDispatcher();
    }
    // Goes through the dispatcher and not straight to the menu, so priority and swallowing take
    // effect.
    void click(const CCPoint& down, const CCPoint& up)
    {
        touches->pointerDown(down);
        touches->pointerUp(up);
    }
    Receiver receiver;
    CCScene* scene = nullptr;
    CCNode* holder = nullptr;
    CCMenu* menu = nullptr;
    CCMenuItemSprite* item = nullptr;
    CCTouchDispatcher* touches = nullptr;
};

TEST_F(MenuTest, APressOnAnItemTracksUntilTheReleaseActivatesIt)
{
    EXPECT_EQ(menu->getMenuState(), kCCMenuStateWaiting);
    touches->pointerDown(CCPoint(80, 110)); // on the corner: edges count
    EXPECT_EQ(menu->getMenuState(), kCCMenuStateTrackingTouch);
    EXPECT_TRUE(item->isSelected());
    // The two images swap while the item is pressed and swap back on release.
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_TRUE(receiver.senders.empty());
    touches->pointerUp(CCPoint(80, 110));
    EXPECT_EQ(receiver.senders, (std::vector<CCObject*>{item}));
    EXPECT_EQ(menu->getMenuState(), kCCMenuStateWaiting);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());

    // Moving off the item before the release drops the selection: nothing runs.
    touches->pointerDown(CCPoint(100, 100));
    touches->pointerMove(CCPoint(300, 300));
    EXPECT_FALSE(item->isSelected());
    touches->pointerUp(CCPoint(300, 300));
    // Still the one entry from the first click.
    EXPECT_EQ(receiver.senders.size(), 1u);
}

TEST_F(MenuTest, AnItemRemovedWhileItsPressIsTrackedIsNotActivated)
{
    touches->pointerDown(CCPoint(100, 100));
    // Without a tracked press the checks below would pass without testing anything.
    ASSERT_EQ(menu->getMenuState(), kCCMenuStateTrackingTouch);
    menu->removeAllChildrenWithCleanup(true); // frees the item with the frame
    // After this frame the item is gone while the pointer is still down, so the move and the
    // release must not reach it through the menu.
    director->stepFrame(0.1f);
    touches->pointerMove(CCPoint(101, 100));
    touches->pointerUp(CCPoint(101, 100));
    EXPECT_TRUE(receiver.senders.empty());
    EXPECT_EQ(menu->getMenuState(), kCCMenuStateWaiting);
}

TEST_F(MenuTest, TheMenuRefusesPressesWhenItOrAnAncestorIsHiddenOrItIsDisabled)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, so the set-ups cannot capture and get the fixture as an
        // argument.
        void (*prepare)(MenuTest*);
    } cases[] = {
        {"nothing under the touch", [](MenuTest* t) { t->menu->setPosition(CCPoint(300, 250)); }},
        {"menu hidden", [](MenuTest* t) { t->menu->setVisible(false); }},
        {"ancestor hidden", [](MenuTest* t) { t->holder->setVisible(false); }},
        {"menu disabled", [](MenuTest* t) { t->menu->setEnabled(false); }},
        {"item disabled", [](MenuTest* t) { t->item->setEnabled(false); }},
        {"item hidden", [](MenuTest* t) { t->item->setVisible(false); }},
    };
    for (const Case& c : cases)
    {
        // Each case spoils one condition and leaves it that way, so all of them are restored
        // before the next.
        menu->setPosition(CCPoint(100, 100));
        menu->setVisible(true);
        holder->setVisible(true);
        menu->setEnabled(true);
        item->setEnabled(true);
        item->setVisible(true);
        c.prepare(this);
        CCTouch touch;
        // The point is the item's centre, a hit unless the case prevents it. With the menu at
        // (300, 250) the item spans 280 to 320 by 240 to 260 and is missed.
        touch.setTouchInfo(0, 100, 100);
        // Called directly, because the dispatcher does not hand the return value to the test.
        EXPECT_FALSE(menu->ccTouchBegan(&touch, nullptr)) << c.what;
        EXPECT_EQ(menu->getMenuState(), kCCMenuStateWaiting) << c.what;
    }
    EXPECT_TRUE(receiver.senders.empty());
}

TEST_F(MenuTest, AnItemUnderAnAncestorScaledToNothingTakesNoPress)
{
    // A box waiting to pop in stands at scale 0: its buttons cover no area.
    holder->setScale(0);
    click(CCPoint(10, 10), CCPoint(10, 10)); // inside the item's own rectangle (0, 0, 40, 20)
    click(CCPoint(0, 0), CCPoint(0, 0));
    click(CCPoint(100, 100), CCPoint(100, 100));
    EXPECT_TRUE(receiver.senders.empty());
    EXPECT_EQ(menu->getMenuState(), kCCMenuStateWaiting);
}

TEST_F(MenuTest, MenusRegisterAtMinus128AndSwallowWhatTheyClaim)
{
    EXPECT_TRUE(touches->hasDelegate(menu));
    EXPECT_EQ(touches->getPriority(menu), kCCMenuHandlerPriority);
    struct Behind : CCObject, CCTouchDelegate
    {
        int offered = 0;
        // Counts the offer and then refuses it, so this delegate claims no touch.
        bool ccTouchBegan(CCTouch*, CCEvent*) override { return ++offered, false; }
    } behind;
    // Priority 0 comes after the menu's -128, so this delegate is offered only what the menu
    // leaves: the second of the two clicks.
    touches->addTargetedDelegate(&behind, 0, false);
    click(CCPoint(100, 100), CCPoint(100, 100)); // claimed by the menu
    click(CCPoint(10, 10), CCPoint(10, 10));     // no item there: not claimed
    EXPECT_EQ(behind.offered, 1);
    // The delegate is a local object and must leave the shared dispatcher before it goes out of
    // scope.
    touches->removeDelegate(&behind);
}

TEST_F(MenuTest, HoverIsRecordedByMoveOnUntilMoveOut)
{
    EXPECT_FALSE(item->isMoveOn());
    item->moveOn();
    EXPECT_TRUE(item->isMoveOn());
    item->moveOut();
    EXPECT_FALSE(item->isMoveOn());
}

TEST_F(MenuTest, HorizontalAlignmentCentresTheRowOnTheOrigin)
{
    CCMenu* row = CCMenu::create();
    const float widths[] = {10, 20, 30};
    for (float w : widths)
    {
        CCMenuItemSprite* i = CCMenuItemSprite::create(image(w, 8), nullptr);
        // A position away from the result on both axes, so the alignment has to set x and y.
        i->setPosition(CCPoint(99, 99));
        row->addChild(i);
    }
    row->alignItemsHorizontallyWithPadding(5);
    // Widths 10 + 20 + 30 and two gaps of 5 make 70, so the row starts at -35. The centres follow
    // at -35 + 5 = -30, then -20 + 10 = -10, then 5 + 15 = 20.
    const float expected[] = {-30, -10, 20};
    for (unsigned int i = 0; i < 3; ++i)
    {
        CCNode* n = static_cast<CCNode*>(row->getChildren()->objectAtIndex(i));
        EXPECT_FLOAT_EQ(n->getPositionX(), expected[i]);
        EXPECT_FLOAT_EQ(n->getPositionY(), 0);
    }
    CCMenu* single = CCMenu::create(CCMenuItemSprite::create(image(50, 8), nullptr), nullptr);
    single->alignItemsHorizontallyWithPadding(20);
    // A single item has no gap, so the padding does not move it.
    EXPECT_EQ(static_cast<CCNode*>(single->getChildren()->objectAtIndex(0))->getPosition(), CCPointZero);
}

TEST_F(MenuTest, SpriteItemsKeepTheirImagesAsChildrenAtTheOrigin)
{
    CCNode* before = CCNode::create();
    CCMenuItemSprite* i = new CCMenuItemSprite();
    i->autorelease();
    // Added before the init call, which must keep existing children and put its images after them.
    i->addChild(before, 0, 100);
    CCNode* normal = image(30, 10);
    CCNode* selected = image(30, 10);
    CCNode* disabled = image(30, 10);
    ASSERT_TRUE(i->initWithNormalSprite(normal, selected, disabled, nullptr, nullptr));
    EXPECT_EQ(i->getContentSize(), CCSize(30, 10));
    EXPECT_EQ(i->getAnchorPoint(), CCPoint(0.5f, 0.5f));
    CCArray* children = i->getChildren();
    ASSERT_EQ(children->count(), 4u);
    EXPECT_EQ(children->objectAtIndex(0), before);
    EXPECT_EQ(children->objectAtIndex(1), normal);
    EXPECT_EQ(children->objectAtIndex(2), selected);
    EXPECT_EQ(children->objectAtIndex(3), disabled);
    EXPECT_EQ(normal->getAnchorPoint(), CCPointZero);

    // Disabling shows the third image in place of the normal one.
    i->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    i->setEnabled(true);
    i->selected();
    // Goes by the enabled state alone and so undoes the swap that selected() made.
    i->updateImagesVisibility();
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    // The normal image is required: without it nothing is created.
    EXPECT_FALSE(CCMenuItemSprite::create(nullptr, selected));
}
