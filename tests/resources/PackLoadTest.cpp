// The toolkit and the engine load the pack as they find it: with the pack as
// the current directory, the dialogs build, every button strip cuts into its
// frames, the expression sheets animate and the countdown font draws, and no
// missing-file message comes up.
#include <gtest/gtest.h>

#include "../support/FrameStage.h"

#include "PackCatalogue.h"
#include "actions/Animation.h"
#include "engine/Engine.h"
#include "frame/GameSetTing.h"
#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/Director.h"
#include "widgets/TipsBox.h"
#include "widgets/TipsDialog.h"
#include "widgets/Tools.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace
{

// Runs every test on a stage opened inside the resource pack. The engine's message boxes are
// recorded, and an empty record is how most tests tell that no file was missing.
class PackLoadTest : public ::testing::Test, protected FrameStage
{
protected:
    void SetUp() override
    {
        // The pack must be the current directory before the stage opens, because the paths used
        // here, such as those in kShapes, are relative to it.
        folder.enter(TAVREL_RESOURCE_DIR);
        // The content size the skin and the chat board are laid out for.
        openStage(1280, 720, "pack");
        director->runWithScene(scene);
        director->stepFrame(1.0f / 60);
    }

    void TearDown() override { closeStage(); }

    // Joins the recorded boxes into the failure text, one "title: text" line each, so a failed
    // check shows what the engine complained about.
    std::string messages() const
    {
        std::string all;
        for (const CCMessageBoxRecord& r : boxes.records())
            all += r.title + ": " + r.text + "\n";
        return all;
    }
};

TEST_F(PackLoadTest, SharedDialogsAndTheSettingsPanelBuild)
{
    ZEMTipsBox* box = ZEMTipsBox::create();
    ZEMTipsDialog* dialog = ZEMTipsDialog::create();
    CGameSetTing* settings = new CGameSetTing();
    ASSERT_TRUE(settings->init());
    // Hands the reference from new over to the release pool. The addChild below takes the scene's
    // own reference, which keeps the panel alive once the pool is emptied.
    settings->autorelease();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(box, 999);
    scene->addChild(dialog, 999);
    scene->addChild(settings);
    settings->openSetting();
    box->showTipsBox("您确定要退出游戏吗？", static_cast<enTipsType>(0), 0);
    director->stepFrame(1.0f / 60);
    director->stepFrame(1.0f / 60);
    // Checked only after two frames with the panel and the box open, so messages raised while
    // drawing count as well as those raised while building.
    EXPECT_TRUE(boxes.records().empty()) << messages();
}

TEST_F(PackLoadTest, EveryButtonStripCutsIntoFourFrames)
{
    for (const Shape& shape : kShapes)
    {
        // The other pictures in the catalogue have 1, 2 or 10 frames and are not button strips.
        if (shape.frames != 4)
            continue;
        SCOPED_TRACE(shape.path);
        ZEMButton* button = ZEMButtonHelper::GetInstance()->GetButton(shape.path, nullptr, nullptr, false);
        ASSERT_NE(button, nullptr);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(shape.path);
        ASSERT_NE(texture, nullptr);
        // The texture gives the size of the whole strip: one 120 px wide must make a button 30 px
        // wide, with the height unchanged.
        EXPECT_FLOAT_EQ(button->getContentSize().width, texture->getContentSize().width / 4);
        EXPECT_FLOAT_EQ(button->getContentSize().height, texture->getContentSize().height);
    }
    EXPECT_TRUE(boxes.records().empty()) << messages();
}

TEST_F(PackLoadTest, ListedExpressionsAnimateFromTheirSheets)
{
    std::map<unsigned long, tagExpreesion>* expressions = ZEMTools::getInstance()->GetExpreesionList();
    ASSERT_NE(expressions, nullptr);
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(expressions->empty());
    for (auto& [id, row] : *expressions)
    {
        SCOPED_TRACE(row.pic);
        ZEMAnimation* animation =
            ZEMAnimationHelper::GetInstance()->GetAnimation(std::string("GameCommon/Chat/SelfExpression/") + row.pic,
                                                            row.xCount, row.yCount, row.sumCount, row.dely, false);
        ASSERT_NE(animation, nullptr);
        // The sheet is cut by the row's column and row counts, but the number of frames has to
        // match the row's sumCount.
        EXPECT_EQ(static_cast<int>(animation->getFrames()->count()), row.sumCount);
    }
    EXPECT_TRUE(boxes.records().empty()) << messages();
}

TEST_F(PackLoadTest, QuickPhrasesReachTheEngineAsUtf8)
{
    std::map<unsigned long, tagQuickChat>* phrases = ZEMTools::getInstance()->GetQuickChatList();
    ASSERT_NE(phrases, nullptr);
    // Must come before the [] below, which would insert an empty phrase for a missing key.
    ASSERT_NE(phrases->find(0), phrases->end());
    EXPECT_STREQ((*phrases)[0].szText, u8"大家好！");
    EXPECT_FALSE(ZEMTools::getInstance()->GetHVVUNOGameKindList()->empty());
}

TEST_F(PackLoadTest, CountdownFontDrawsDigits)
{
    CCLabelBMFont* label = CCLabelBMFont::create("15", "GameCommon/GameFrame/roomSetting/futura-48.fnt",
                                                 kCCLabelAutomaticWidth, kCCTextAlignmentCenter);
    ASSERT_NE(label, nullptr);
    // Two digits that found their glyphs are wider than 10 px, and a height of at most 48 means
    // they stayed on one line.
    EXPECT_GT(label->getContentSize().width, 10);
    EXPECT_LE(label->getContentSize().height, 48);
}

} // namespace
