/*
 * Drives the settings panel through its public calls and through taps at screen positions, then
 * compares what the panel shows with what it stores. The fixture builds the frame scene before it
 * fetches the panel, and picks the panel's children apart by their order. One setting is seen from
 * three sides: getSetting, the visibility of its mark and a music flag in the director. Index 0
 * goes with getGameSetTingPlayerMusic and index 1 with getGameSetTingBgMusic.
 */
#include "PanelFixture.h"

#include "frame/GameSetTing.h"
#include "widgets/Button.h"
#include "widgets/ButtonManager.h"
#include "widgets/Sprite.h"

namespace
{
// The layer's parts in child order: background, mark 0, mark 1, menu.
struct SettingParts
{
    CCNode* background;
    CCNode* mark[2];
    CCNode* menu;
    std::vector<CCNode*> buttons;
};

SettingParts partsOf(CGameSetTing* pLayer)
{
    std::vector<CCNode*> children = childrenOf(pLayer);
    // A wrong count is recorded without stopping the function. With fewer than four children, at()
    // then throws instead of reading past the end.
    EXPECT_EQ(4u, children.size());
    SettingParts parts{children.at(0), {children.at(1), children.at(2)}, children.at(3), childrenOf(children.at(3))};
    return parts;
}
} // namespace

class SettingsTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        makeFrameScene();
        layer = CGameSetTing::getInstance();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null layer.
        ASSERT_NE(nullptr, layer);
        parts = partsOf(layer);
    }

    // A tap where mark i stands on the screen.
    void tapMark(int i) { click(parts.mark[i]->convertToWorldSpace(CCPoint(12, 12))); }
    bool markShown(int i) { return parts.mark[i]->isVisible(); }
    // False as soon as either part is hidden. The marks are checked apart, because they depend on
    // their settings too.
    bool panelShown() { return parts.background->isVisible() && parts.menu->isVisible(); }

    CGameSetTing* layer = nullptr;
    SettingParts parts;
};

TEST_F(SettingsTest, PanelIsLaidOutAroundTheWindowCentreAndStartsClosed)
{
    EXPECT_EQ(CCPoint(643, 376.5f), parts.background->getPosition());
    EXPECT_EQ(CCPoint(498, 394.5f), parts.mark[0]->getPosition());
    EXPECT_EQ(CCPoint(498, 364.5f), parts.mark[1]->getPosition());
    ASSERT_EQ(3u, parts.buttons.size());
    // Buttons are matched by child order, and their positions are relative to the menu that holds
    // them.
    const CCPoint at[] = {CCPoint(-100, -65), CCPoint(100, -65), CCPoint(160, 70)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at[i], parts.buttons[i]->getPosition()) << i;

    EXPECT_TRUE(layer->getSetting(0));
    EXPECT_TRUE(layer->getSetting(1));
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(markShown(0));
    EXPECT_FALSE(markShown(1));
    EXPECT_TRUE(ZEMDirector::getInstance()->getGameSetTingPlayerMusic());
    EXPECT_TRUE(ZEMDirector::getInstance()->getGameSetTingBgMusic());
}

TEST_F(SettingsTest, MarksShowTheSettingsOnlyWhileOpen)
{
    // Set while the panel is closed: the director's flag must follow at once, while the mark waits
    // for openSetting.
    layer->setSetting(1, false);
    layer->setSetting(0, true);
    EXPECT_FALSE(markShown(0));
    EXPECT_FALSE(ZEMDirector::getInstance()->getGameSetTingBgMusic());
    EXPECT_TRUE(ZEMDirector::getInstance()->getGameSetTingPlayerMusic());

    layer->openSetting();
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(markShown(0));
    EXPECT_FALSE(markShown(1));

    layer->setSetting(1, true);
    EXPECT_TRUE(markShown(1));

    // Only two settings exist.
    layer->setSetting(2, true);
    layer->setSetting(-1, true);
    EXPECT_FALSE(layer->getSetting(2));
    EXPECT_FALSE(layer->getSetting(-1));
    layer->closeSetting();
    EXPECT_FALSE(markShown(0));
    EXPECT_FALSE(markShown(1));
}

TEST_F(SettingsTest, TapOnAMarkTogglesItsSettingOnlyWhileOpen)
{
    tapMark(0);
    EXPECT_TRUE(layer->getSetting(0));

    layer->openSetting();
    tapMark(0);
    EXPECT_FALSE(layer->getSetting(0));
    EXPECT_FALSE(markShown(0));
    EXPECT_TRUE(layer->getSetting(1));

    // The hidden mark's place still answers.
    tapMark(0);
    EXPECT_TRUE(layer->getSetting(0));
    EXPECT_TRUE(markShown(0));

    tapMark(1);
    EXPECT_FALSE(layer->getSetting(1));
    EXPECT_FALSE(ZEMDirector::getInstance()->getGameSetTingBgMusic());

    // Between the marks nothing changes.
    click(CCPoint(500, 350));
    EXPECT_TRUE(layer->getSetting(0));
    EXPECT_FALSE(layer->getSetting(1));
}

TEST_F(SettingsTest, EveryButtonClosesAndNoneUndoesAToggle)
{
    for (size_t i = 0; i < 3; ++i)
    {
        layer->openSetting();
        frame();
        tapMark(1);
        // Read after the tap, so the check compares with the toggled value and not with the
        // default. Over the three passes it runs false, true, false, since no button puts it back.
        const bool bToggled = layer->getSetting(1);
        click(centreOf(parts.buttons[i]));
        EXPECT_FALSE(panelShown()) << i;
        EXPECT_EQ(bToggled, layer->getSetting(1)) << i;
    }
}
