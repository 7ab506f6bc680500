#include "ToolkitFixture.h"

#include <algorithm>

#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/ButtonManager.h"
#include "widgets/Font.h"
#include "widgets/Sprite.h"
#include "widgets/TipsDialog.h"

namespace
{

// Sees every press that the handlers before it let through.
class PressProbe : public CCLayer
{
public:
    int presses = 0;
    static PressProbe* make()
    {
        PressProbe* p = new PressProbe();
        p->init();
        p->setTouchEnabled(true);
        p->autorelease();
        return p;
    }
    void registerWithTouchDispatcher() override
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++presses;
        // False leaves the press unclaimed, so the probe counts without changing the outcome.
        return false;
    }
};

// The dialog on stage over a 400 x 200 panel.
class TipsDialogTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        if (withPictures)
        {
            strip("Halvorn/Tavrel/TipsDialog/bg.png", 400, 200);
            strip("Halvorn/Tavrel/TipsDialog/font/3.png", 40, 40);
        }
        // Written even when the panel pictures are left out, since those tests still need buttons;
        // 200 / 4 gives a button 50 wide.
        strip("strip.png", 200, 50, 4);
        dialog = ZEMTipsDialog::create();
        ASSERT_NE(nullptr, dialog);
        scene->addChild(dialog);
        background = childOf<ZEMSprite>(dialog);
        ASSERT_NE(nullptr, background);
        std::vector<CCNode*> parts = childrenOf(background);
        // Checked before the indexing below; which part is which depends on the order in which the
        // dialog adds them.
        ASSERT_EQ(3u, parts.size());
        holder = parts[0];
        label = dynamic_cast<ZEMFont*>(parts[1]);
        menu = dynamic_cast<ZEMButtonManager*>(parts[2]);
        ASSERT_TRUE(label && menu);
        frame();
    }

    ZEMButton* button() { return ZEMButtonHelper::GetInstance()->GetButton("strip.png", nullptr, nullptr, false); }
    std::vector<float> buttonXs()
    {
        std::vector<float> out;
        for (CCNode* b : childrenOf(menu))
            out.push_back(b->getPositionX());
        return out;
    }

    bool withPictures = true;
    ZEMTipsDialog* dialog = nullptr;
    ZEMSprite* background = nullptr;
    CCNode* holder = nullptr;
    ZEMFont* label = nullptr;
    ZEMButtonManager* menu = nullptr;
};

} // namespace

TEST_F(TipsDialogTest, PartsHangOnTheHiddenPanel)
{
    EXPECT_EQ(dialog, ZEMTipsDialog::getInstance());
    EXPECT_EQ(CCPoint(200, 150), background->getPosition());
    EXPECT_FALSE(background->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(CCPoint(200, 137), holder->getPosition());
    EXPECT_EQ(CCPoint(0.5f, 0.5f), holder->getAnchorPoint());
    EXPECT_EQ(CCPoint(200, 130), label->getPosition());
    EXPECT_TRUE(label->getDimensions().equals(CCSize(360, 0)));
    EXPECT_FLOAT_EQ(18, label->getFontSize());
    EXPECT_EQ(kCCTextAlignmentCenter, label->getHorizontalAlignment());
    EXPECT_EQ(CCPoint(200, 40), menu->getPosition());
    EXPECT_TRUE(boxes.records().empty());
}

TEST_F(TipsDialogTest, ButtonRowIsSpacedByTheirCount)
{
    struct Case
    {
        int count;
        std::vector<float> x;
    } cases[] = {
        {0, {}},
        {1, {0}},
        {2, {-45, 45}},                  // 400 / 8 - 10 = 40 apart
        {4, {-97.5, -32.5, 32.5, 97.5}}, // 400 / 16 - 10 = 15 apart
    };
    for (const Case& c : cases)
    {
        std::vector<ZEMButton*> b;
        for (int i = 0; i < 4; ++i)
            b.push_back(i < c.count ? button() : nullptr);
        dialog->showTips(u8"选择", b[0], b[1], b[2], b[3], nullptr);
        EXPECT_TRUE(background->isVisible());
        EXPECT_EQ(c.x, buttonXs()) << c.count;
    }
}

TEST_F(TipsDialogTest, PaddingRealignsOnlyARow)
{
    dialog->showTips(u8"两个", button(), button(), nullptr);
    dialog->setButtonPadding(10);
    EXPECT_EQ((std::vector<float>{-30, 30}), buttonXs());
    dialog->showTips(u8"一个", button(), nullptr);
    dialog->setButtonPadding(80);
    EXPECT_EQ((std::vector<float>{0}), buttonXs());
}

TEST_F(TipsDialogTest, PictureShowingKeepsTheEarlierText)
{
    dialog->showTips(u8"已准备", nullptr);
    EXPECT_STREQ(u8"已准备", label->getString());
    EXPECT_EQ(0u, holder->getChildrenCount());

    dialog->showTips(3, button(), nullptr);
    ASSERT_EQ(1u, holder->getChildrenCount());
    CCNode* picture = childrenOf(holder)[0];
    EXPECT_EQ(CCPoint(0, 0), picture->getPosition());
    EXPECT_STREQ(u8"已准备", label->getString());

    // A missing picture adds nothing and is told.
    dialog->showTips(4, nullptr);
    EXPECT_EQ(0u, holder->getChildrenCount());
    ASSERT_EQ(1u, boxes.records().size());
    EXPECT_EQ(missingText("Halvorn/Tavrel/TipsDialog/font/4.png"), boxes.records()[0].text);
}

TEST_F(TipsDialogTest, ShowingPopsThePanelIn)
{
    dialog->showTips("a", nullptr);
    dialog->showTips("b", nullptr);
    // The second showing replaces the running pop-in; two at once would both drive the scale.
    EXPECT_EQ(1u, background->numberOfRunningActions());
    // Both start at the resting scale of 1, so the limits below are met just when the panel
    // shrinks and overshoots on the way.
    float low = 1, high = 1;
    for (int i = 0; i < 30; ++i)
    {
        frame();
        low = std::min(low, background->getScale());
        high = std::max(high, background->getScale());
    }
    EXPECT_LT(low, 0.95f);
    EXPECT_GT(high, 1.05f);
    EXPECT_FLOAT_EQ(1.0f, background->getScale());
}

TEST_F(TipsDialogTest, TouchOutsideHidesButNoTouchIsClaimed)
{
    PressProbe* probe = PressProbe::make();
    scene->addChild(probe);
    frame();

    click(10, 10); // hidden dialog: nothing happens
    EXPECT_EQ(1, probe->presses);

    dialog->showTips(u8"提示", nullptr);
    click(200, 150);
    EXPECT_TRUE(background->isVisible());
    click(399, 249); // the panel's corner, inside
    EXPECT_TRUE(background->isVisible());
    EXPECT_EQ(3, probe->presses);

    click(200, 20);
    EXPECT_FALSE(background->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(4, probe->presses);
}

namespace
{
class TipsDialogWithoutPicturesTest : public TipsDialogTest
{
protected:
    void SetUp() override
    {
        withPictures = false;
        TipsDialogTest::SetUp();
    }
};
} // namespace

TEST_F(TipsDialogWithoutPicturesTest, MissingPanelIsToldAndTheDialogStillShows)
{
    ASSERT_EQ(1u, boxes.records().size());
    EXPECT_EQ(missingText("Halvorn/Tavrel/TipsDialog/bg.png"), boxes.records()[0].text);
    dialog->showTips(u8"提示", button(), button(), nullptr);
    EXPECT_TRUE(background->isVisible());
    EXPECT_EQ(2u, menu->getChildrenCount());
}
