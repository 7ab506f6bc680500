// The message box on stage with its pictures: a 300 x 150 box (centre rectangle 52
// high), 20 x 20 icons and 200 x 50 button strips.
#pragma once

#include "ToolkitFixture.h"

#include "engine/CCScale9Sprite.h"
#include "engine/ui/UIRichText.h"
#include "widgets/Button.h"
#include "widgets/ButtonManager.h"
#include "widgets/Sprite.h"
#include "widgets/TipsBox.h"

// Builds the box anew for each test and collects its parts by type from the node tree. OK is
// menus[0] and Yes/No is menus[1] purely by child order, so a change in the order in which the box
// adds them would swap the buttons under test.
class TipsBoxTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        if (withPictures)
        {
            strip("Common/MsgBox/ditu.png", 300, 150);
            strip("Common/MsgBox/exclamation1.png", 20, 20);
            strip("Common/MsgBox/question_mark1.png", 20, 20);
            strip("Common/MsgBox/bt_definite.png", 200, 50, 4);
            strip("Common/MsgBox/bt_yes.png", 200, 50, 4);
            strip("Common/MsgBox/bt_no.png", 200, 50, 4);
        }
        tips = ZEMTipsBox::create();
        ASSERT_NE(nullptr, tips);
        scene->addChild(tips);
        box = childOf<CCScale9Sprite>(tips);
        ASSERT_NE(nullptr, box);
        rich = childOf<ui::RichText>(box);
        std::vector<CCNode*> layer = childrenOf(tips);
        for (CCNode* n : layer)
            if (ZEMButtonManager* m = dynamic_cast<ZEMButtonManager*>(n))
                menus.push_back(m);
        for (CCNode* n : childrenOf(box))
            if (ZEMSprite* s = dynamic_cast<ZEMSprite*>(n))
                icons.push_back(s);
        frame();
    }

    // Shows the text and lets the pop-in run to its end.
    void show(const char* text, enTipsType type)
    {
        tips->showTipsBox(text, type, 0);
        // 20 frames of 1/60 s are a third of a second, which brings the scale to 1.
        frames(20);
    }
    // at() throws when a menu has too few buttons, while a child of another type gives null.
    ZEMButton* okButton() { return dynamic_cast<ZEMButton*>(childrenOf(menus[0]).at(0)); }
    ZEMButton* yesButton() { return dynamic_cast<ZEMButton*>(childrenOf(menus[1]).at(0)); }
    ZEMButton* noButton() { return dynamic_cast<ZEMButton*>(childrenOf(menus[1]).at(1)); }

    // Read by SetUp(), so a derived fixture must clear it before calling the base version.
    bool withPictures = true;
    ZEMTipsBox* tips = nullptr;
    CCScale9Sprite* box = nullptr;
    ui::RichText* rich = nullptr;
    std::vector<ZEMButtonManager*> menus; // OK, then Yes/No
    std::vector<ZEMSprite*> icons;        // notice, then question
};
