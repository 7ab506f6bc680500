/*
 * Checks how a rich text wraps, breaks at newlines, measures itself and draws. Texts are assembled
 * from elements, and the resulting layout is read in one of three ways: through the height and
 * width getters, from the pixels on the screen, or as a sorted list of the labels and sprites in
 * the node tree. That list lets two texts built along different routes be compared piece by piece,
 * which works only if both stand at the same position.
 */
#include "WidgetFixture.h"

#include "engine/ui/UIRichText.h"

#include <algorithm>
#include <tuple>

namespace
{

ui::RichElementText* Text(const char* utf8, float size = 16, ccColor3B colour = ccWHITE)
{
    // Each run shares tag 1, full opacity and one face, so runs differ only in text, size and
    // colour.
    return ui::RichElementText::create(1, colour, 255, utf8, "黑体", size);
}

// Samples the height from inside a timer callback. `seen` starts at -1, so a timer that never
// fired fails the check instead of passing with a stale value.
struct Reader : CCObject
{
    ui::RichText* text = nullptr;
    float seen = -1;
    void read(float) { seen = text->getElementHeight(); }
};

// Every label and sprite of the subtree: its text ("" for a sprite), colour and place
// on the screen, sorted.
using Shown = std::vector<std::tuple<std::string, int, float, float>>;
void Collect(CCNode* node, Shown& out)
{
    // A label is a sprite too, so this cast catches both and the next one tells them apart.
    if (auto* sprite = dynamic_cast<CCSprite*>(node))
    {
        auto* label = dynamic_cast<CCLabelTTF*>(node);
        CCPoint at = node->convertToWorldSpace(CCPoint(0, 0));
        ccColor3B c = sprite->getColor();
        // The colour is packed into one int to make it sortable: (255, 0, 0) becomes 0xFF0000.
        out.emplace_back(label ? label->getString() : "", c.r << 16 | c.g << 8 | c.b, at.x, at.y);
    }
    if (node->getChildrenCount() > 0)
        for (CCObject* child : *node->getChildren())
            Collect(static_cast<CCNode*>(child), out);
}
// Lays the text out at once, so the tree matches the current elements without a frame being
// stepped. Sorting keeps the order of the children out of the comparison.
Shown ShownBy(ui::RichText* text)
{
    text->formatText();
    Shown out;
    Collect(text, out);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

using RichTextTest = WidgetTest;

TEST_F(RichTextTest, TextWrapsWithinItsSizeWhenNotAdaptingToContent)
{
    ui::RichText* text = ui::RichText::create();
    text->pushBackElement(Text(u8"您好，欢迎"));
    float oneLine = text->getElementHeight();
    EXPECT_GT(oneLine, 10);
    EXPECT_GT(text->getElementWidth(), 60);
    EXPECT_EQ(text->getElementWidth(), text->getContentSize().width) << "adapting: the text's own size";

    text->ignoreContentAdaptWithSize(false);
    text->setSize(CCSize(50, 80));
    text->setVerticalSpace(3);
    // Three characters of 16 fit into 50, so the five need at least two lines, with one gap of 3
    // between them.
    EXPECT_GE(text->getElementHeight(), 2 * oneLine + 3);
    EXPECT_LE(text->getElementWidth(), 50);
    EXPECT_EQ(CCSize(50, 80), text->getContentSize());

    text->removeAllElements();
    EXPECT_EQ(0, text->getElementHeight());
}

TEST_F(RichTextTest, ChatLinesBreakAtNewlinesAndRunsShareALine)
{
    ui::RichText* text = ui::RichText::create();
    text->ignoreContentAdaptWithSize(false);
    text->setSize(CCSize(300, 80));
    text->pushBackElement(Text(u8"welcome"));
    float one = text->getElementHeight();
    text->pushBackElement(Text(u8"\n[Tom]:", 16, ccc3(255, 0, 0)));
    text->pushBackElement(Text(u8"hi\n", 16, ccc3(0, 255, 0)));
    EXPECT_FLOAT_EQ(2 * one, text->getElementHeight()) << "name and text on one line; a final newline adds none";
    text->pushBackElement(Text(u8"\n[Ann]:"));
    text->pushBackElement(Text(u8"yo\n"));
    // The lines are "welcome", "[Tom]:hi", an empty one and "[Ann]:yo". The newline after "hi"
    // ends the second line, and the one before "[Ann]" ends the empty third.
    EXPECT_FLOAT_EQ(4 * one, text->getElementHeight()) << "the two newlines between lines leave an empty one";
}

TEST_F(RichTextTest, DrawsFromTheTopDownAndLaysOutBeforeTheNextFramesTimers)
{
    ui::RichText* text = ui::RichText::create();
    text->ignoreContentAdaptWithSize(false);
    text->setSize(CCSize(200, 100));
    // Anchored at its top left, the box reaches from y 250 down to 150, so the first line's ink
    // has to end just below 250.
    text->setAnchorPoint(CCPoint(0, 1));
    text->setPosition(CCPoint(50, 250));
    scene->addChild(text);
    frame();

    Reader reader;
    reader.text = text;
    text->pushBackElement(Text(u8"第一行\n第二行\n第三行", 20));
    text->pushBackElement(ui::RichElementImage::create(1, ccWHITE, 255, (dir + "absent.png").c_str()));
    // The interval is far shorter than a frame's 1/60 s, so the timer is due within the single
    // frame stepped next.
    director->getScheduler()->scheduleSelector(schedule_selector(Reader::read), &reader, 0.001f, 0, 0, false);
    frame();
    EXPECT_GE(reader.seen, 60) << "three lines were laid out when the timer read them";
    // The reader lives on the stack, so the scheduler has to drop it before the test returns.
    director->getScheduler()->unscheduleAllForTarget(&reader);
    grab();
    Box ink = inkBox();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.y1, 230) << "the first line sits at the top";
    EXPECT_LE(ink.y1, 250);
    EXPECT_GE(ink.x0, 50);
}

// Runs pushed one at a time continue the last line; a new width wraps every line again.
TEST_F(RichTextTest, ElementsPushedOneByOneLayOutAsTheWholeTextAtOnce)
{
    std::string image = writeImage("face.png", 30, 12, [](int, int) { return ccc4(255, 255, 0, 255); });
    // Makes new elements on each call, so no two texts share one.
    auto elements = [&]
    {
        return std::vector<ui::RichElement*>{
            Text(u8"welcome to the table", 14, ccc3(30, 226, 238)),
            Text(u8"\n[Tom]:", 14, ccc3(255, 0, 0)),
            Text(u8"hello there, a rather long line that wraps\n", 14, ccc3(0, 255, 0)),
            ui::RichElementImage::create(1, ccWHITE, 255, image.c_str()),
            Text(u8"\n[安]:", 14, ccc3(255, 0, 0)),
            Text(u8"中文很长的一句话会在窄的宽度里折行", 20, ccc3(0, 0, 255)),
            ui::RichElementImage::create(1, ccWHITE, 200, image.c_str()),
            Text(u8"end\n", 14, ccc3(9, 9, 9)),
        };
    };
    auto make = [](float width)
    {
        ui::RichText* text = ui::RichText::create();
        text->ignoreContentAdaptWithSize(false);
        text->setSize(CCSize(width, 80));
        text->setVerticalSpace(3);
        text->setPosition(CCPoint(20, 200));
        return text;
    };

    // These texts are not in the scene, so the autorelease pool alone keeps them alive; stepping a
    // frame here would free them.
    ui::RichText* stepwise = make(150);
    for (ui::RichElement* e : elements())
    {
        stepwise->pushBackElement(e);
        // Forces a layout after each push; without it the elements would be laid out together,
        // just as in `whole`.
        stepwise->formatText();
    }
    ui::RichText* whole = make(150);
    for (ui::RichElement* e : elements())
        whole->pushBackElement(e);
    EXPECT_EQ(whole->getElementHeight(), stepwise->getElementHeight());
    EXPECT_EQ(whole->getElementWidth(), stepwise->getElementWidth());
    const Shown shown = ShownBy(whole);
    // Eight elements can show as ten or more pieces only if runs were split.
    EXPECT_GE(shown.size(), 10u) << "the text wraps";
    EXPECT_EQ(shown, ShownBy(stepwise));

    // Resizes a text that is already laid out, then compares it with one built at 110 from the
    // start.
    stepwise->setSize(CCSize(110, 80));
    ui::RichText* narrow = make(110);
    for (ui::RichElement* e : elements())
        narrow->pushBackElement(e);
    EXPECT_GT(narrow->getElementHeight(), whole->getElementHeight());
    EXPECT_EQ(narrow->getElementHeight(), stepwise->getElementHeight());
    EXPECT_EQ(ShownBy(narrow), ShownBy(stepwise));
}
