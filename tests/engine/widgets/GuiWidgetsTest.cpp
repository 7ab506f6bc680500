/*
 * Plays mouse input against buttons, image views and list views in a running scene and checks the
 * events sent, the pixels drawn and the positions reached. The base fixture supplies a touch
 * group, two button images and a listener that records each event. ListViewTest builds on it with
 * a scrolling list whose rows each hold one of those buttons, so that clicks and scrolling compete
 * for the same press.
 */
#include "WidgetFixture.h"

#include "engine/CCLabelTTF.h"
#include "engine/ui/UIWidgets.h"

namespace
{

// Keeps events in order of arrival. The senders are stored as plain pointers and are not retained.
struct Listener : CCObject
{
    std::vector<std::pair<CCObject*, ui::TouchEventType>> events;
    std::vector<ui::ListViewEventType> listEvents;
    void onTouch(CCObject* sender, ui::TouchEventType type) { events.emplace_back(sender, type); }
    void onList(CCObject*, ui::ListViewEventType type) { listEvents.push_back(type); }
    int count(ui::TouchEventType type) const
    {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& e : events)
            n += e.second == type;
        return n;
    }
};

} // namespace

class GuiWidgetsTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Normal is blue and pressed is red, both at 200, so one colour channel of a grabbed pixel
        // tells which image is showing.
        normal = writeImage("normal.png", 60, 30, [](int, int) { return ccc4(0, 0, 200, 255); });
        pressed = writeImage("pressed.png", 60, 30, [](int, int) { return ccc4(200, 0, 0, 255); });
        group = ui::TouchGroup::create();
        scene->addChild(group);
        frame();
    }
    // The button is returned without a parent; the caller has to add it to the group or to a row
    // before it can be drawn or touched.
    ui::Button* button(CCPoint at)
    {
        ui::Button* b = ui::Button::create();
        b->setTouchEnabled(true);
        b->loadTextures(normal.c_str(), pressed.c_str(), "");
        b->setPosition(at);
        b->addTouchEventListener(&listener, toucheventselector(Listener::onTouch));
        return b;
    }
    std::string normal, pressed;
    ui::TouchGroup* group = nullptr;
    Listener listener;
};

TEST_F(GuiWidgetsTest, ButtonFiresEndedOncePerClickAndShowsItsPressedImage)
{
    ui::Button* b = button(CCPoint(200, 150));
    group->addWidget(b);
    EXPECT_EQ(CCSize(60, 30), b->getSize());
    // Press and release are sent separately, with a frame drawn between them, so that the held
    // state can be grabbed.
    mouse(SDL_MOUSEBUTTONDOWN, 200, 150);
    frame();
    grab();
    EXPECT_EQ(200, at(200, 150).r) << "pressed image while held";
    mouse(SDL_MOUSEBUTTONUP, 200, 150);
    frame();
    grab();
    EXPECT_EQ(200, at(200, 150).b);
    EXPECT_EQ(1, listener.count(ui::TOUCH_EVENT_BEGAN));
    EXPECT_EQ(1, listener.count(ui::TOUCH_EVENT_ENDED));

    click(CCPoint(200, 150));
    EXPECT_EQ(2, listener.count(ui::TOUCH_EVENT_ENDED));
    // The button is 60 wide around x 200 and covers 170 to 230, so this click misses it and both
    // counts stay at 2.
    click(CCPoint(260, 150)); // beside it
    EXPECT_EQ(2, listener.count(ui::TOUCH_EVENT_BEGAN) - 0);
    EXPECT_EQ(2, listener.count(ui::TOUCH_EVENT_ENDED));

    // A scale the caller gives the button survives its presses and new images.
    b->setScale(1.5f);
    click(CCPoint(200, 150));
    b->loadTextures(normal.c_str(), pressed.c_str(), "");
    EXPECT_EQ(3, listener.count(ui::TOUCH_EVENT_ENDED));
    EXPECT_FLOAT_EQ(1.5f, b->getScale());
}

TEST_F(GuiWidgetsTest, ReleaseOffTheButtonOrWithTouchesOffSendsNoEnded)
{
    ui::Button* b = button(CCPoint(200, 150));
    group->addWidget(b);
    // The release at (300, 250) lies outside the button's 170..230 by 135..165, so the press ends
    // as cancelled.
    drag(CCPoint(200, 150), CCPoint(300, 250));
    EXPECT_EQ(0, listener.count(ui::TOUCH_EVENT_ENDED));
    EXPECT_EQ(1, listener.count(ui::TOUCH_EVENT_CANCELED));

    b->setTouchEnabled(false);
    click(CCPoint(200, 150));
    // Touches are switched on again so that the next click tests invisibility alone. The one BEGAN
    // counted below is from the drag.
    b->setTouchEnabled(true);
    b->setVisible(false);
    click(CCPoint(200, 150));
    EXPECT_EQ(1, listener.count(ui::TOUCH_EVENT_BEGAN));
}

TEST_F(GuiWidgetsTest, MissingImagesLeaveEmptyWidgetsAndTitlesStillShow)
{
    ui::Button* b = ui::Button::create();
    b->loadTextures((dir + "absent.png").c_str(), "", "");
    EXPECT_EQ(CCSize(0, 0), b->getSize());
    b->setTitleText(u8"发送");
    b->setTitleFontName("宋体");
    b->setTitleFontSize(16);
    b->setTitleColor(ccc3(228, 207, 158));
    EXPECT_EQ(u8"发送", b->getTitleText());
    // The title has a renderer of its own, so it has a width even though the button's size is
    // zero.
    EXPECT_GT(b->getTitleRenderer()->getContentSize().width, 0);

    ui::ImageView* image = ui::ImageView::create();
    EXPECT_FALSE(image->loadTexture((dir + "absent.png").c_str()));
    EXPECT_EQ(CCSize(0, 0), image->getSize());
    // A failed load does not spoil the widget: the same one then takes a good image and its size.
    EXPECT_TRUE(image->loadTexture(normal.c_str()));
    EXPECT_EQ(CCSize(60, 30), image->getContentSize());
}

class ListViewTest : public GuiWidgetsTest
{
protected:
    void SetUp() override
    {
        GuiWidgetsTest::SetUp();
        list = ui::ListView::create();
        list->setDirection(ui::SCROLLVIEW_DIR_VERTICAL);
        list->setTouchEnabled(true);
        list->setBounceEnabled(true);
        list->setSize(CCSize(300, 100));
        list->setGravity(ui::LISTVIEW_GRAVITY_CENTER_VERTICAL);
        list->setPosition(CCPoint(200, 150)); // centred: covers y 100..200
        list->addEventListenerListView(&listener, listvieweventselector(Listener::onList));
        // Five rows of 50 make 250 of content in a view of 100, so two rows show at a time and the
        // list can scroll by 150.
        for (int r = 0; r < 5; ++r)
        {
            ui::Layout* row = ui::Layout::create();
            row->setSize(CCSize(300, 50));
            ui::Button* b = button(CCPoint(150, 25));
            b->setTag(r);
            row->addChild(b);
            list->pushBackCustomItem(row);
        }
        group->addWidget(list);
        frame();
    }
    // World height of the row's middle, where its button sits, so scrolling shows up directly as a
    // change in this value.
    float rowY(unsigned r) { return list->getItem(r)->convertToWorldSpace(CCPoint(0, 25)).y; }
    ui::ListView* list = nullptr;
};

TEST_F(ListViewTest, ItemsStackFromTheTopAndADragOnAButtonScrollsWithoutClicking)
{
    EXPECT_EQ(CCSize(300, 250), list->getInnerContainerSize());
    // The view's top is at 200, so row 0 spans 150..200 with its middle at 175, and row 1 follows
    // 50 lower.
    EXPECT_FLOAT_EQ(175, rowY(0));
    EXPECT_FLOAT_EQ(125, rowY(1));
    EXPECT_EQ(nullptr, list->getItem(5));

    drag(CCPoint(200, 125), CCPoint(200, 185)); // starts on row 1's button
    EXPECT_FLOAT_EQ(175 + 60, rowY(0));
    EXPECT_EQ(0, listener.count(ui::TOUCH_EVENT_ENDED)) << "a drag is not a click";
    EXPECT_EQ(1, listener.count(ui::TOUCH_EVENT_CANCELED));

    // Bounced past the end, it comes back to show the last row at the bottom.
    drag(CCPoint(200, 110), CCPoint(200, 290), 3);
    // The drags add up to 60 + 180 = 240, but only 150 can be scrolled. Row 4 started at 175 - 200
    // = -25 and settles at -25 + 150 = 125.
    EXPECT_FLOAT_EQ(125, rowY(4));

    click(CCPoint(200, 125));
    EXPECT_EQ(1, listener.count(ui::TOUCH_EVENT_ENDED));
    EXPECT_FALSE(listener.listEvents.empty());
}

TEST_F(ListViewTest, ButtonsOutsideTheListsAreaTakeNoTouches)
{
    // Row 0 scrolled above the view: its button sits at y 225, outside the clip.
    drag(CCPoint(200, 110), CCPoint(200, 160));
    // Makes sure the click below really aims above the view's top edge at 200; otherwise the test
    // would prove nothing.
    ASSERT_GT(rowY(0), 200);
    // Drops whatever the drag sent, so the count below covers the click alone.
    listener.events.clear();
    click(CCPoint(200, rowY(0)));
    EXPECT_EQ(0, listener.count(ui::TOUCH_EVENT_BEGAN));
}
