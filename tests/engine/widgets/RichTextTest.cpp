#include "WidgetFixture.h"

#include "engine/ui/UIRichText.h"

namespace {

ui::RichElementText* Text(const char* utf8, float size = 16, ccColor3B colour = ccWHITE)
{
    return ui::RichElementText::create(1, colour, 255, utf8, "黑体", size);
}

struct Reader : CCObject
{
    ui::RichText* text = nullptr;
    float seen = -1;
    void read(float) { seen = text->getElementHeight(); }
};

}  // namespace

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
    EXPECT_FLOAT_EQ(4 * one, text->getElementHeight()) << "the two newlines between lines leave an empty one";
}

TEST_F(RichTextTest, DrawsFromTheTopDownAndLaysOutBeforeTheNextFramesTimers)
{
    ui::RichText* text = ui::RichText::create();
    text->ignoreContentAdaptWithSize(false);
    text->setSize(CCSize(200, 100));
    text->setAnchorPoint(CCPoint(0, 1));
    text->setPosition(CCPoint(50, 250));
    scene->addChild(text);
    frame();

    Reader reader;
    reader.text = text;
    text->pushBackElement(Text(u8"第一行\n第二行\n第三行", 20));
    text->pushBackElement(ui::RichElementImage::create(1, ccWHITE, 255, (dir + "absent.png").c_str()));
    director->getScheduler()->scheduleSelector(schedule_selector(Reader::read), &reader, 0.001f, 0, 0, false);
    frame();
    EXPECT_GE(reader.seen, 60) << "three lines were laid out when the timer read them";
    director->getScheduler()->unscheduleAllForTarget(&reader);
    grab();
    Box ink = inkBox();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.y1, 230) << "the first line sits at the top";
    EXPECT_LE(ink.y1, 250);
    EXPECT_GE(ink.x0, 50);
}
