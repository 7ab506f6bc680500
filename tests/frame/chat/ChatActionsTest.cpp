/*
 * Checks the layer that shows quick-chat phrases and expressions at the table's seats. Each test
 * makes a layer on the fixture's stage and calls it by seat; where timing matters, it steps the
 * clock by hand to read the bubble or the sprite at known moments. The animations belong to the
 * expression list shared through ZEMTools, not to a seat, so several tests look at the list entry
 * as well as at the node.
 */
#include "ChatFixture.h"

namespace
{

class ChatActionsTest : public ChatTest
{
protected:
    // A fatal assertion cannot stand in a function that returns a value, so a failed create comes
    // back as null and each test asserts on the result.
    ZEMChatActions* make()
    {
        ZEMChatActions* layer = ZEMChatActions::create();
        EXPECT_NE(layer, nullptr);
        if (layer != nullptr)
            scene->addChild(layer);
        return layer;
    }
    // The fixture's sheets have one row of 64-pixel cells, so an x of 128 is frame 2.
    static int frameOf(CCSprite* sprite) { return static_cast<int>(sprite->getTextureRect().origin.x) / 64; }
    static tagExpreesion& expression(int id) { return ZEMTools::getInstance()->GetExpreesionList()->at(id); }
};

} // namespace

TEST_F(ChatActionsTest, TwentyExpressionSpritesThenTwentyHiddenBubbles)
{
    ZEMChatActions* layer = make();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(ZEMChatActions::getInstance(), layer);
    std::vector<CCNode*> children = childrenOf(layer);
    ASSERT_EQ(children.size(), 40u);
    for (int s = 0; s < 20; ++s)
    {
        CCNode* sprite = children[s];
        CCNode* bubble = children[20 + s];
        EXPECT_EQ(sprite, layer->getExpressionSprite(s));
        EXPECT_TRUE(sprite->isVisible());
        EXPECT_EQ(bubble, layer->getQuickChatBubble(s));
        EXPECT_EQ(bubble->getTag(), 100 + s);
        EXPECT_FALSE(bubble->isVisible());
        EXPECT_FLOAT_EQ(bubble->getContentSize().width, kBubble2Width);
        for (CCNode* n : {sprite, bubble})
        {
            // With equal z-orders the child order decides what is drawn on top, so the bubbles
            // cover the expressions.
            EXPECT_EQ(n->getZOrder(), 0);
            ExpectPoint(n->getPosition(), 0, 0, "seat " + std::to_string(s));
        }
    }
}

TEST_F(ChatActionsTest, SeatPointPlacesTheBubbleAndTheExpressionAndTheDirectionTheBubble)
{
    ZEMChatActions* layer = make();
    ASSERT_NE(layer, nullptr);
    layer->initPlayerPosition(2, CCPoint(400, 300));
    layer->initPlayerPosition(3, CCPoint(100, 200));
    // Before a direction is set, the bubble sits 30 below the seat point, and the expression 130
    // to the right and 10 above it.
    ExpectPoint(layer->getQuickChatBubble(2)->getPosition(), 400, 270);
    ExpectPoint(layer->getExpressionSprite(2)->getPosition(), 530, 310);

    struct Case
    {
        int seat, direction;
        float x, y;
        int width;
    } cases[] = {
        {2, 0, 460, 360, kBubble2Width},
        {2, 1, 340, 360, kBubble3Width},
        {2, -7, 340, 360, kBubble3Width},
        // Seat 3 hangs below its point whatever the direction.
        {3, 0, 100, 150, kBubble2Width},
        {3, 1, 100, 150, kBubble3Width},
    };
    // For seat 2 at (400, 300), direction 0 adds 60 to x and the other values tried subtract it,
    // each time 60 up. The rows reuse the same seat, so the offset has to start from the stored
    // seat point; taken from the bubble's present place it would add up.
    for (const Case& c : cases)
    {
        const std::string what = "seat " + std::to_string(c.seat) + " direction " + std::to_string(c.direction);
        layer->setQuickChatDir(c.seat, c.direction);
        // The bubble is fetched anew since a direction change replaces the node; a pointer from
        // before the call would be stale.
        ZEMSprite* bubble = layer->getQuickChatBubble(c.seat);
        ASSERT_NE(bubble, nullptr) << what;
        EXPECT_EQ(bubble->getParent(), layer) << what;
        EXPECT_EQ(bubble->getTag(), 100 + c.seat) << what;
        EXPECT_FALSE(bubble->isVisible()) << what;
        EXPECT_FLOAT_EQ(bubble->getContentSize().width, static_cast<float>(c.width)) << what;
        ExpectPoint(bubble->getPosition(), c.x, c.y, what);
        // The old bubble is gone: one child with the seat's tag.
        int withTag = 0;
        for (CCNode* n : childrenOf(layer))
            withTag += n->getTag() == 100 + c.seat;
        EXPECT_EQ(withTag, 1) << what;
    }
}

TEST_F(ChatActionsTest, PhrasePopsUpCentredStaysThreeSecondsAndASecondOneStartsOver)
{
    ZEMChatActions* layer = make();
    ASSERT_NE(layer, nullptr);
    layer->initPlayerPosition(1, CCPoint(300, 300));
    ZEMSprite* bubble = layer->getQuickChatBubble(1);

    layer->showQuickChat(2, 1);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.5f);
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(bubble->getChildByTag(121));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getString()), phraseText(2));
    ExpectPoint(label->getAnchorPoint(), 0.5f, 0.5f);
    // Half the width of the 220 x 70 picture, and 6 above half its height.
    ExpectPoint(label->getPosition(), kBubble2Width / 2.0f, 35 + 6);

    // An action's first tick starts its clock.
    frame(0.05f);
    // The three legs last 0.1 s each: 0.5 to 0.8, up to 1.2, back to 1.0. The phrase then stays
    // for 3 s, which makes 3.3 s in all.
    run(0.1f);
    EXPECT_NEAR(bubble->getScale(), 0.8f, 1e-4);
    run(0.1f);
    EXPECT_NEAR(bubble->getScale(), 1.2f, 1e-4);
    run(0.1f);
    EXPECT_NEAR(bubble->getScale(), 1.0f, 1e-4);

    // One second in, the next phrase replaces the label and starts from half size.
    run(0.7f);
    layer->showQuickChat(4, 1);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.5f);
    frame(0.05f);
    int labels = 0;
    for (CCNode* n : childrenOf(bubble))
        labels += n->getTag() == 121;
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(std::string(static_cast<CCLabelTTF*>(bubble->getChildByTag(121))->getString()), phraseText(4));

    // Shown until 3.3 s after the second call, past the first one's end.
    run(3.25f);
    // The first phrase would have ended 2.3 s after the second call. Still being visible here
    // shows that its sequence was stopped.
    EXPECT_TRUE(bubble->isVisible());
    run(0.1f);
    EXPECT_FALSE(bubble->isVisible());
    // The label stays on the hidden bubble.
    EXPECT_NE(bubble->getChildByTag(121), nullptr);
}

TEST_F(ChatActionsTest, ExpressionPlaysItsFramesRepeatTimesThenHidesAndIsBuiltOnce)
{
    ZEMChatActions* layer = make();
    ASSERT_NE(layer, nullptr);
    ZEMSprite* sprite = layer->getExpressionSprite(5);
    layer->showExpression(0, 5);
    ZEMAnimation* animation = expression(0).pAnimation;
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(sprite->isVisible());

    // Four frames of 0.1 s, twice: sampled in the middle of each frame.
    std::vector<int> seen;
    frame(0.05f);
    // The first tick only starts the clock, so this half frame puts the samples at 0.05 s, 0.15 s
    // and so on. Eight frames end at 0.8 s.
    run(0.05f);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_TRUE(sprite->isVisible()) << i;
        seen.push_back(frameOf(sprite));
        run(0.1f);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
    // 0.85 s in.
    EXPECT_FALSE(sprite->isVisible());

    // Another seat shares the cached animation; each plays its own.
    const unsigned int references = animation->retainCount();
    layer->showExpression(0, 6);
    layer->showExpression(0, 7);
    EXPECT_EQ(expression(0).pAnimation, animation);
    frame(0.05f);
    run(0.15f);
    EXPECT_EQ(frameOf(layer->getExpressionSprite(6)), 1);
    EXPECT_TRUE(layer->getExpressionSprite(7)->isVisible());
    run(1.0f);
    // The count was taken with nothing playing. Getting it back means that both finished seats
    // gave up their references.
    EXPECT_EQ(animation->retainCount(), references);
}

TEST_F(ChatActionsTest, UnknownIdsAndSeatsOutsideTheTableShowNothing)
{
    ZEMChatActions* layer = make();
    ASSERT_NE(layer, nullptr);
    struct Case
    {
        int id, seat;
    } cases[] = {{99, 1}, {-1, 1}, {1, -1}, {1, 20}, {1, 1000}};
    for (const Case& c : cases)
    {
        layer->showQuickChat(c.id, c.seat);
        layer->showExpression(c.id, c.seat);
        layer->initPlayerPosition(c.seat, CCPoint(10, 10));
        layer->setQuickChatDir(c.seat, 1);
    }
    frame();
    for (int s = 0; s < 20; ++s)
    {
        EXPECT_FALSE(layer->getQuickChatBubble(s)->isVisible()) << s;
        EXPECT_EQ(layer->getExpressionSprite(s)->numberOfRunningActions(), 0u) << s;
    }
    // The two rows with seat 1 did swap its bubble, so 40 shows that the old one went each time.
    EXPECT_EQ(layer->getChildrenCount(), 40u);
    // Expression 1 was asked for at bad seats only, so a bad seat must not cause an animation to
    // be built.
    EXPECT_EQ(expression(1).pAnimation, nullptr);
    EXPECT_EQ(layer->getExpressionSprite(20), nullptr);
    EXPECT_TRUE(boxes.records().empty());
}

TEST_F(ChatActionsTest, MissingSheetIsReportedEachTimeAndPlaysNothing)
{
    writeExpressions({{0, 4, 1, 4, 1, 0.1f}}, false);
    // SetUp has already drawn this sheet, and writing the list without sheets does not delete it.
    std::filesystem::remove("GameCommon/Chat/SelfExpression/e0.png");
    ZEMChatActions* layer = make();
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 2; ++i)
    {
        layer->showExpression(0, 1);
        // One more box per call: a failed build is not remembered.
        ASSERT_EQ(boxes.records().size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(boxes.records().back().text,
                  "GetAnimation file failed! can not find the file:[GameCommon/Chat/SelfExpression/e0.png]");
        EXPECT_EQ(expression(0).pAnimation, nullptr);
        EXPECT_EQ(layer->getExpressionSprite(1)->numberOfRunningActions(), 0u);
    }
    // Once the sheet is there, the next call builds and plays it.
    picture("GameCommon/Chat/SelfExpression/e0.png", 256, 64, 4);
    layer->showExpression(0, 1);
    EXPECT_NE(expression(0).pAnimation, nullptr);
    EXPECT_EQ(layer->getExpressionSprite(1)->numberOfRunningActions(), 1u);
}

TEST_F(ChatActionsTest, MissingBubblePictureLeavesTheSeatWithoutPhrases)
{
    std::filesystem::remove("GameCommon/Chat/QuickChat/3.png");
    ZEMChatActions* layer = make();
    ASSERT_NE(layer, nullptr);
    layer->initPlayerPosition(4, CCPoint(200, 200));
    layer->setQuickChatDir(4, 1);
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, std::string("系统找不到指定文件：GameCommon/Chat/QuickChat/3.png"));
    // The old bubble is gone although the new picture did not load, so the seat has none until a
    // direction whose picture exists is set.
    EXPECT_EQ(layer->getQuickChatBubble(4), nullptr);
    EXPECT_EQ(layer->getChildByTag(104), nullptr);
    // These two calls find no bubble and have to return without touching one.
    layer->showQuickChat(1, 4);
    layer->setQuickChatPos(4, CCPoint(1, 1));
    // Direction 0 brings it back.
    layer->setQuickChatDir(4, 0);
    ASSERT_NE(layer->getQuickChatBubble(4), nullptr);
    layer->showQuickChat(1, 4);
    EXPECT_TRUE(layer->getQuickChatBubble(4)->isVisible());
}
