/*
 * Runs one test body over several transition kinds, each bringing a blue scene in over a red one.
 * The clock is stepped by hand, and sampled pixels show which scenes are in view. The director
 * runs the transition first, then the new scene, and after a pop the old one again, so the steps
 * depend on their order. A further kind needs only another entry in the list of values.
 */
#include "WidgetFixture.h"

#include "engine/CCTransition.h"

#include <functional>
#include <ostream>

struct TransitionKind
{
    // Also serves as the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<CCTransitionScene*(float, CCScene*)> make;
};

// GoogleTest finds this by argument lookup and prints the name in messages instead of the object's
// raw bytes.
void PrintTo(const TransitionKind& kind, std::ostream* os)
{
    *os << kind.name;
}

class TransitionTest : public WidgetTest, public ::testing::WithParamInterface<TransitionKind>
{
};

// Each kind animates both scenes over its duration, then leaves the new scene
// running pushed over the old one, both back in their own places.
TEST_P(TransitionTest, AnimatesBothScenesThenLeavesTheNewOneRunningOverTheOld)
{
    CCLayerColor* oldLayer = CCLayerColor::create(ccc4(255, 0, 0, 255), kWidth, kHeight);
    scene->addChild(oldLayer);
    // An odd position, so that putting it back can be told from a reset to (0, 0).
    scene->setPosition(CCPoint(3, -30));
    CCScene* next = CCScene::create();
    next->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), kWidth, kHeight));

    CCTransitionScene* transition = GetParam().make(1.0f, next);
    ASSERT_NE(nullptr, transition);
    director->pushScene(transition);
    // A step of zero lets the director switch scenes without advancing the animation.
    frame(0);
    EXPECT_EQ(transition, director->getRunningScene());
    EXPECT_TRUE(next->isRunning());

    bool sawOld = false, sawNew = false, sawMovement = false;
    // Nine steps of 0.1 reach 0.9 of the 1.0 duration, so the transition must still be running at
    // each of them.
    for (int i = 0; i < 9; ++i)
    {
        frame(0.1f);
        grab();
        int red = 0, blue = 0;
        for (int x = 0; x < kWidth; x += 10)
            for (int y = 0; y < kHeight; y += 10)
            {
                red += at(x, y).r > 200;
                blue += at(x, y).b > 200;
            }
        sawOld |= red > 0;
        sawNew |= blue > 0;
        // There are 40 x 30 = 1200 samples. Fewer than 1080 coloured ones means a scene is moved
        // or scaled off part of the screen; red and blue together mean both are in view. A plain
        // cut would give neither.
        sawMovement |= red + blue < (kWidth / 10) * (kHeight / 10) * 9 / 10 || (red > 0 && blue > 0);
        EXPECT_EQ(transition, director->getRunningScene()) << "still animating at step " << i;
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
    EXPECT_TRUE(sawMovement);

    frame(0.2f); // the end: the new scene replaces the transition on the next frame
    frame(0);
    EXPECT_EQ(next, director->getRunningScene());
    // The old scene and the new one; the transition itself has left the stack.
    EXPECT_EQ(2u, director->getSceneStackSize());
    EXPECT_FALSE(scene->isRunning()) << "the old scene waits off stage";
    EXPECT_EQ(CCPoint(0, 0), next->getPosition());
    EXPECT_EQ(1.0f, next->getScaleX());
    EXPECT_EQ(0.0f, next->getRotation());
    EXPECT_EQ(CCPoint(3, -30), scene->getPosition());
    grab();
    EXPECT_GT(at(200, 150).b, 200);

    director->popScene();
    frame(0);
    EXPECT_EQ(scene, director->getRunningScene());
    EXPECT_TRUE(scene->isRunning());
}

// The last lambda names the tests by kind, so a failure reads ".../SlideInL" rather than an index.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TransitionTest,
    ::testing::Values(
        TransitionKind{"JumpZoom",
                       [](float t, CCScene* s) -> CCTransitionScene* { return CCTransitionJumpZoom::create(t, s); }},
        TransitionKind{"PageTurnBackwards",
                       [](float t, CCScene* s) -> CCTransitionScene*
                       { return CCTransitionPageTurn::create(t, s, true); }},
        TransitionKind{"RotoZoom",
                       [](float t, CCScene* s) -> CCTransitionScene* { return CCTransitionRotoZoom::create(t, s); }},
        TransitionKind{"SlideInT",
                       [](float t, CCScene* s) -> CCTransitionScene* { return CCTransitionSlideInT::create(t, s); }},
        TransitionKind{"SlideInL",
                       [](float t, CCScene* s) -> CCTransitionScene* { return CCTransitionSlideInL::create(t, s); }}),
    [](const ::testing::TestParamInfo<TransitionKind>& info) { return std::string(info.param.name); });

using TransitionRefusalTest = WidgetTest;

TEST_F(TransitionRefusalTest, NullOrRunningSceneIsRefused)
{
    EXPECT_EQ(nullptr, CCTransitionSlideInL::create(0.5f, nullptr));
    // `scene` is the one the fixture already runs, so it cannot also be the scene to bring in.
    EXPECT_EQ(nullptr, CCTransitionSlideInL::create(0.5f, scene));
}
