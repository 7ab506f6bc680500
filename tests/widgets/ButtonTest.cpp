/*
 * Checks how the builders cut a picture into a button's four looks, how hovering, disabling and
 * replacing change the images shown, and that activating a button calls its target. The pictures
 * are strips made by the fixture, and the buttons are called directly, with no menu or cursor in
 * between. For the builder cases the four images are reduced to their texture rectangles and
 * compared as one set.
 */
#include "ToolkitFixture.h"

#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"

namespace
{
// The texture rectangles of normal, move-on, selected and disabled.
struct Frames
{
    CCRect normal, moveOn, selected, disabled;
};

Frames framesOf(ZEMButton* button)
{
    return Frames{rectOf(button->getNormalImage()), rectOf(button->getMoveOnImage()),
                  rectOf(button->getSelectedImage()), rectOf(button->getDisabledImage())};
}

// The looks are compared one by one, so the right rectangles in the wrong order still count as a
// difference.
bool sameFrames(const Frames& a, const Frames& b)
{
    return a.normal.equals(b.normal) && a.moveOn.equals(b.moveOn) && a.selected.equals(b.selected) &&
           a.disabled.equals(b.disabled);
}

// Receives the callback of a button and counts the calls.
class Target : public CCObject
{
public:
    int clicks = 0;
    void onClick(CCObject*) { ++clicks; }
};
} // namespace

using ButtonTest = ToolkitTest;

TEST_F(ButtonTest, BuildersCutFourFramesInTheirOrder)
{
    strip("strip.png", 200, 50, 4);
    // Large enough for parts that do not start at the origin: a 200 wide part fits from x = 40,
    // and the height holds three bands of 50. Cut whole, it gives frames of 240 / 4 = 60 by the
    // full 150.
    strip("bands.png", 240, 150, 4);
    // The two ZEMButton builders take a loaded texture, whereas the helper's take a file name.
    CCTexture2D* bands = ZEMDirector::getInstance()->addImageToCache("bands.png", false);
    ZEMButtonHelper* helper = ZEMButtonHelper::GetInstance();

    // The expected rectangles are listed as normal, move-on, selected, disabled. For the file
    // part, 200 / 4 = 50, so the frames start at 40, 90, 140 and 190: offsets count from the
    // part's left edge, not the picture's.
    struct Case
    {
        const char* what;
        ZEMButton* button;
        Frames expected;
    } cases[] = {
        {"file",
         helper->GetButton("strip.png", nullptr, nullptr, false),
         {CCRect(0, 0, 50, 50), CCRect(50, 0, 50, 50), CCRect(100, 0, 50, 50), CCRect(150, 0, 50, 50)}},
        {"file part",
         helper->GetButton("bands.png", CCRect(40, 0, 200, 50), nullptr, nullptr, false),
         {CCRect(40, 0, 50, 50), CCRect(90, 0, 50, 50), CCRect(140, 0, 50, 50), CCRect(190, 0, 50, 50)}},
        {"texture",
         ZEMButton::GetButton(bands, nullptr, nullptr),
         {CCRect(0, 0, 60, 150), CCRect(60, 0, 60, 150), CCRect(120, 0, 60, 150), CCRect(180, 0, 60, 150)}},
        // The second band; frame 1 is the selected look in this builder.
        {"texture part",
         ZEMButton::GetButton(bands, CCRect(0, 100, 200, 50), nullptr, nullptr),
         {CCRect(0, 100, 50, 50), CCRect(100, 100, 50, 50), CCRect(50, 100, 50, 50), CCRect(150, 100, 50, 50)}},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, c.button) << c.what;
        EXPECT_TRUE(sameFrames(c.expected, framesOf(c.button))) << c.what;
        // The button is as large as one frame and not as the whole picture, for example 50 x 50
        // for the 200 x 50 strip.
        EXPECT_TRUE(c.button->getContentSize().equals(c.expected.normal.size)) << c.what;
    }
    EXPECT_TRUE(boxes.records().empty());
}

TEST_F(ButtonTest, MoveOnImageLiesBeneathTheOthers)
{
    strip("strip.png", 200, 50, 4);
    ZEMButton* button = ZEMButtonHelper::GetInstance()->GetButton("strip.png", nullptr, nullptr, false);
    ASSERT_NE(nullptr, button);
    std::vector<CCNode*> children = childrenOf(button);
    ASSERT_EQ(4u, children.size());
    EXPECT_EQ(button->getMoveOnImage(), children[0]);
    EXPECT_EQ(button->getNormalImage(), children[1]);
    EXPECT_EQ(kZEMButtonMoveOnTag, children[0]->getTag());
    // With equal z orders the child order decides what is drawn on top. A different z order on one
    // image would undo the order checked above.
    for (CCNode* child : children)
        EXPECT_EQ(0, child->getZOrder());
    EXPECT_EQ(CCPoint(0, 0), children[0]->getAnchorPoint());
    EXPECT_EQ(button->getMoveOnImage(), button->getChildByTag(kZEMButtonMoveOnTag));
}

TEST_F(ButtonTest, HoverSwapsTheNormalImageAndBack)
{
    strip("strip.png", 200, 50, 4);
    ZEMButton* button = ZEMButtonHelper::GetInstance()->GetButton("strip.png", nullptr, nullptr, false);
    ASSERT_NE(nullptr, button);
    CCNode* normal = button->getNormalImage();
    CCNode* moveOn = button->getMoveOnImage();
    CCNode* disabled = button->getDisabledImage();

    // Called twice because hovering sets a state and must not toggle it: the second call may not
    // bring the normal image back.
    button->moveOn();
    button->moveOn();
    EXPECT_TRUE(button->isMoveOn());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(moveOn->isVisible());

    button->moveOut();
    EXPECT_FALSE(button->isMoveOn());
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(moveOn->isVisible());

    // On a disabled button neither call may change the picture. moveOut is the telling one, since
    // it shows the normal image on an enabled button.
    button->setEnabled(false);
    button->moveOn();
    button->moveOut();
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_FALSE(moveOn->isVisible());
}

TEST_F(ButtonTest, ReplacingTheMoveOnImage)
{
    strip("strip.png", 200, 50, 4);
    ZEMButton* button = ZEMButtonHelper::GetInstance()->GetButton("strip.png", nullptr, nullptr, false);
    ASSERT_NE(nullptr, button);
    CCNode* old = button->getMoveOnImage();
    // Setting the image that is already in place must neither drop it nor add it a second time.
    button->setMoveOnImage(old);
    EXPECT_EQ(old, button->getMoveOnImage());
    EXPECT_EQ(4u, button->getChildrenCount());

    CCSprite* fresh = CCSprite::create();
    button->setMoveOnImage(fresh);
    EXPECT_EQ(fresh, button->getMoveOnImage());
    EXPECT_EQ(button, fresh->getParent());
    // The replaced image has to leave the button; otherwise it would stay among the children and
    // the count would rise to 5.
    EXPECT_EQ(nullptr, old->getParent());
    EXPECT_EQ(4u, button->getChildrenCount());

    // Without a hover image the hover only hides the normal image.
    button->setMoveOnImage(nullptr);
    // Normal, selected and disabled are left.
    EXPECT_EQ(3u, button->getChildrenCount());
    button->moveOn();
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    EXPECT_TRUE(button->isMoveOn());
}

TEST_F(ButtonTest, ClickReachesTheTargetAndHelperIsShared)
{
    strip("strip.png", 200, 50, 4);
    Target target;
    ZEMButton* button =
        ZEMButtonHelper::GetInstance()->GetButton("strip.png", &target, menu_selector(Target::onClick), false);
    ASSERT_NE(nullptr, button);
    // Runs the callback directly, with no press or menu needed.
    button->activate();
    EXPECT_EQ(1, target.clicks);

    ZEMButton* silent = ZEMButtonHelper::GetInstance()->GetButton("strip.png", nullptr, nullptr, false);
    // Neither target nor selector is set, and activating must cope with that.
    silent->activate();

    ZEMButtonHelper* first = ZEMButtonHelper::GetInstance();
    // A frame passes between the two requests, so the shared helper has to outlive the frame in
    // which it was first asked for.
    frame();
    EXPECT_EQ(first, ZEMButtonHelper::GetInstance());
    EXPECT_EQ(first, ZEMButtonHelper::sm_pSharedHelper);
}
