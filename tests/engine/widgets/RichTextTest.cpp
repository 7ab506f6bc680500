/*
 * Checks how rich text lays out its elements: wrapping, newlines, edits of laid-out text and
 * layout spread over several frames. The main method is comparison: a text built or edited step by
 * step must show the same runs in the same places as one built afresh from the same elements.
 * ShownBy turns a text's subtree into a sorted list so that two texts compare with ==. For edits,
 * a list of Spec mirrors the live text; Apply changes both together, and expectFresh builds a
 * second text from the list and scrolls the two through the window side by side.
 */
#include "WidgetFixture.h"

#include "engine/ui/UIRichText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

namespace
{

ui::RichElementText* Text(const char* utf8, float size = 16, ccColor3B colour = ccWHITE)
{
    return ui::RichElementText::create(1, colour, 255, utf8, "黑体", size);
}

struct Reader : CCObject
{
    ui::RichText* text = nullptr;
    // Starts below any height, so a timer that never fired fails the test's check instead of
    // passing by chance.
    float seen = -1;
    void read(float) { seen = text->getElementHeight(); }
};

// A custom node that says which element it stands for.
struct Marker : CCNode
{
    int id = 0;
    // The node is autoreleased, so an element or a parent has to take it before the pool is
    // drained.
    static Marker* make(int id, float width, float height)
    {
        auto* node = new Marker();
        node->init();
        node->autorelease();
        node->id = id;
        node->setContentSize(CCSize(width, height));
        return node;
    }
};

// Every label, sprite and marker of the subtree: its text ("" for a sprite, "#id" for a
// marker), colour and place on the screen, sorted.
using Shown = std::vector<std::tuple<std::string, int, float, float>>;
// Places are taken in world space from each node's own origin, so two texts that nest their
// renderers differently still compare equal if the runs land on the same spot. The walk covers the
// whole subtree, as runs need not be direct children.
void Collect(CCNode* node, Shown& out)
{
    if (auto* marker = dynamic_cast<Marker*>(node))
    {
        CCPoint at = node->convertToWorldSpace(CCPoint(0, 0));
        out.emplace_back("#" + std::to_string(marker->id), 0, at.x, at.y);
    }
    if (auto* sprite = dynamic_cast<CCSprite*>(node))
    {
        auto* label = dynamic_cast<CCLabelTTF*>(node);
        CCPoint at = node->convertToWorldSpace(CCPoint(0, 0));
        ccColor3B c = sprite->getColor();
        // The colour is packed into one integer so that the tuple can be ordered: ccc3(0, 255, 0)
        // becomes 255 << 8 = 65280.
        out.emplace_back(label ? label->getString() : "", c.r << 16 | c.g << 8 | c.b, at.x, at.y);
    }
    // The count is checked first, so the child array is dereferenced only when it holds something.
    if (node->getChildrenCount() > 0)
        for (CCObject* child : *node->getChildren())
            Collect(static_cast<CCNode*>(child), out);
}
// formatText() comes first so that elements still waiting are laid out before the walk. Sorting
// removes the order of the children in the tree, which may differ between a text edited in place
// and a fresh one; repeated runs stay in the list and count.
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
    // One line was wider than 60, so in a width of 50 there must be at least two lines and the one
    // gap of 3 between them.
    EXPECT_GE(text->getElementHeight(), 2 * oneLine + 3);
    EXPECT_LE(text->getElementWidth(), 50);
    // With adapting off, the content size stays as set, even though the wrapped lines need a
    // height of their own.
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
    // The height of a single line is the unit for the checks below. No line space is set in this
    // test, so n lines of this font size are exactly n times as high.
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
    // Anchored by its top left corner, the box covers x 50 to 250 and y 150 to 250, so the first
    // line of size 20 should have its ink between 230 and 250.
    text->setAnchorPoint(CCPoint(0, 1));
    text->setPosition(CCPoint(50, 250));
    scene->addChild(text);
    frame();

    Reader reader;
    reader.text = text;
    text->pushBackElement(Text(u8"第一行\n第二行\n第三行", 20));
    // The image file does not exist: the lines before it must still be laid out and drawn.
    text->pushBackElement(ui::RichElementImage::create(1, ccWHITE, 255, (dir + "absent.png").c_str()));
    // Scheduled after the pushes and due on the very next frame, so the timer reads the height in
    // the same frame that first meets the new elements.
    director->getScheduler()->scheduleSelector(schedule_selector(Reader::read), &reader, 0.001f, 0, 0, false);
    frame();
    EXPECT_GE(reader.seen, 60) << "three lines were laid out when the timer read them";
    // The reader lives on the stack, so the scheduler has to let go of it before the test returns.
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
    // Each call creates a new set, so no two texts share an element.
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

    ui::RichText* stepwise = make(150);
    for (ui::RichElement* e : elements())
    {
        stepwise->pushBackElement(e);
        // Laying out after every push makes each element join lines that are already finished.
        // Without this call the pushes would pile up and be laid out together, as in `whole`.
        stepwise->formatText();
    }
    ui::RichText* whole = make(150);
    for (ui::RichElement* e : elements())
        whole->pushBackElement(e);
    EXPECT_EQ(whole->getElementHeight(), stepwise->getElementHeight());
    EXPECT_EQ(whole->getElementWidth(), stepwise->getElementWidth());
    const Shown shown = ShownBy(whole);
    // Each of the eight elements has one piece between its newlines, so without wrapping there
    // would be about eight runs; ten or more show that lines were broken.
    EXPECT_GE(shown.size(), 10u) << "the text wraps";
    EXPECT_EQ(shown, ShownBy(stepwise));

    stepwise->setSize(CCSize(110, 80));
    ui::RichText* narrow = make(110);
    for (ui::RichElement* e : elements())
        narrow->pushBackElement(e);
    // The narrower text must be higher, which proves that 110 wraps differently from 150 and that
    // the equalities below do not compare two unchanged layouts.
    EXPECT_GT(narrow->getElementHeight(), whole->getElementHeight());
    EXPECT_EQ(narrow->getElementHeight(), stepwise->getElementHeight());
    EXPECT_EQ(ShownBy(narrow), ShownBy(stepwise));
}

namespace
{

// An element as a test describes it, made afresh for each rich text (a custom node
// belongs to one text at a time).
struct Spec
{
    enum Kind
    {
        kText,
        kImage,
        kNode,
    } kind;
    std::string text; // kText
    float size = 14;  // kText: the font size; kNode: the width
    float height = 0; // kNode
    int id = 0;       // kNode
};

struct LayoutFixture : WidgetTest
{
    std::string image;
    // The pointers do not own the nodes, and an entry stays after its element is removed. Look up
    // only ids that the spec list still holds, as Apply does.
    std::map<int, Marker*> edited; // the nodes of the text under edit, by id
    // Tells make() whether to record nodes in `edited`. It is off while the fresh text is built,
    // because its nodes carry the same ids and would replace those of the text under edit, which a
    // later resize needs.
    bool editing = true;
    void SetUp() override
    {
        WidgetTest::SetUp();
        image = writeImage("face.png", 30, 12, [](int, int) { return ccc4(255, 255, 0, 255); });
    }
    ui::RichElement* make(const Spec& s)
    {
        switch (s.kind)
        {
        case Spec::kText:
            // The colour is derived from the font size, so a run drawn in the wrong size shows up
            // in the comparison, which has no field for size. Size 14 gives a red of 126; sizes up
            // to 28 fit in a byte.
            return Text(s.text.c_str(), s.size, ccc3(static_cast<GLubyte>(s.size * 9), 200, 0));
        case Spec::kImage:
            return ui::RichElementImage::create(1, ccWHITE, 255, image.c_str());
        case Spec::kNode:
            break;
        }
        Marker* node = Marker::make(s.id, s.size, s.height);
        if (editing)
            edited[s.id] = node;
        return ui::RichElementCustomNode::create(1, ccWHITE, 255, node);
    }
    ui::RichText* make(const std::vector<Spec>& specs, float space)
    {
        ui::RichText* text = ui::RichText::create();
        text->ignoreContentAdaptWithSize(false);
        text->setSize(CCSize(120, 80));
        text->setVerticalSpace(space);
        text->setPosition(CCPoint(20, 200));
        for (const Spec& s : specs)
            text->pushBackElement(make(s));
        return text;
    }
    // What is shown in the window, where every line has its renderers.
    static Shown inWindow(ui::RichText* text)
    {
        Shown shown = ShownBy(text);
        // Field 3 is the screen y of a run's origin. Runs starting below the window or in its top
        // 40 are dropped, since lines at the edges may differ in whether they have renderers.
        // Removing keeps the sorted order, so the results still compare directly.
        shown.erase(std::remove_if(shown.begin(), shown.end(),
                                   [](const auto& run)
                                   { return std::get<3>(run) < 0 || std::get<3>(run) > kHeight - 40; }),
                    shown.end());
        return shown;
    }
    // The text laid out as a fresh one of the same elements would be: the same size,
    // and the same runs in the same places in the window, scrolled over the whole text
    // (lines far from the window may or may not keep their renderers).
    void expectFresh(ui::RichText* edited, const std::vector<Spec>& specs, float space)
    {
        editing = false;
        ui::RichText* fresh = make(specs, space);
        editing = true;
        // Both texts must be in the scene, as it is the draw in frame() that gives lines near the
        // window their renderers.
        scene->addChild(fresh);
        EXPECT_EQ(fresh->getElementHeight(), edited->getElementHeight());
        EXPECT_EQ(fresh->getElementWidth(), edited->getElementWidth());
        // The height can be negative when the line space outweighs the lines, hence the absolute
        // value. One window is added so that the scroll carries the text's far end through the
        // view.
        const float height = std::abs(fresh->getElementHeight()) + kHeight;
        for (float y = 0; y <= height; y += 200)
        {
            for (ui::RichText* text : {fresh, edited})
                text->setPosition(CCPoint(20, y));
            // Needed after each move: without a draw at the new place, the lists would reflect the
            // lines near the previous one.
            frame();
            EXPECT_EQ(inWindow(fresh), inWindow(edited)) << "the text's bottom at " << y;
        }
        fresh->removeFromParentAndCleanup(true);
        edited->setPosition(CCPoint(20, 200));
    }
};

// Edits of laid-out text: a removal, an insertion, or a custom node given a new size.
struct Edit
{
    enum Kind
    {
        kRemove,
        kInsert,
        kResize,
    } kind;
    // An existing element for kRemove and kResize. For kInsert it is a place, and the list's size
    // is allowed, which appends.
    size_t index;
    Spec spec; // kInsert: the new element; kResize: the node's new width and height
};

// The text and `specs` must change in step, since expectFresh takes the list as the truth about
// what the text holds.
void Apply(LayoutFixture& f, ui::RichText* text, std::vector<Spec>& specs, const Edit& edit)
{
    switch (edit.kind)
    {
    case Edit::kRemove:
        text->removeElement(static_cast<int>(edit.index));
        specs.erase(specs.begin() + static_cast<long>(edit.index));
        break;
    case Edit::kInsert:
        text->insertElement(f.make(edit.spec), static_cast<int>(edit.index));
        specs.insert(specs.begin() + static_cast<long>(edit.index), edit.spec);
        break;
    case Edit::kResize:
    {
        Spec& s = specs[edit.index];
        s.size = edit.spec.size;
        s.height = edit.spec.height;
        // No call goes to the text: only the node changes, and the text's next layout has to take
        // up the new size.
        f.edited.at(s.id)->setContentSize(CCSize(s.size, s.height));
        break;
    }
    }
}

} // namespace

using RichTextLayoutTest = LayoutFixture;

// Chat lines (a name, then its text ending the line), a notice that wraps, images and
// custom nodes; each edit is followed by one more push, and the result is compared with
// a fresh layout of the same elements, in line spaces in order and out of it.
TEST_F(RichTextLayoutTest, EditedTextLaysOutAsAFreshOne)
{
    // The cases below refer to these by index: 3 is the node, 4 the name after it, 8 the last. The
    // node stands between two newlines and so has a line to itself, whose height follows when it
    // is resized.
    const std::vector<Spec> chat = {
        {Spec::kText, "welcome to the table, a notice that wraps"},
        {Spec::kText, "\n[Tom]:", 14},
        {Spec::kText, "hello there\n", 14},
        {Spec::kNode, "", 20, 20, 1},
        {Spec::kText, "\n[安]:", 20},
        {Spec::kText, "中文很长的一句话会折行\n", 14},
        {Spec::kImage, ""},
        {Spec::kText, "\n[Ann]:", 14},
        {Spec::kText, "end\n", 12},
    };
    const Spec more{Spec::kText, "\n[Bob]:one more line\n", 14};
    struct Case
    {
        const char* name;
        Edit edit;
    } cases[] = {
        {"remove the first", {Edit::kRemove, 0, {}}},
        {"remove the last", {Edit::kRemove, 8, {}}},
        {"remove a name", {Edit::kRemove, 4, {}}},
        {"remove a node", {Edit::kRemove, 3, {}}},
        {"insert at the start", {Edit::kInsert, 0, {Spec::kText, "first\n", 16}}},
        {"insert a line", {Edit::kInsert, 3, {Spec::kText, "\n[Kim]:inserted\n", 14}}},
        {"insert a node", {Edit::kInsert, 6, {Spec::kNode, "", 40, 30, 2}}},
        {"node grows", {Edit::kResize, 3, {Spec::kNode, "", 20, 60}}},
        {"node shrinks", {Edit::kResize, 3, {Spec::kNode, "", 5, 4}}},
        {"node widens past the width", {Edit::kResize, 3, {Spec::kNode, "", 110, 20}}},
    };
    // The next line starts a line's height plus the space further down. With -30, the node's line
    // of 20 puts the next one 10 higher, while the node grown to 60 puts it 30 lower, so a resize
    // can turn the direction.
    for (float space : {3.0f, -30.0f})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + ", line space " + std::to_string(space));
            std::vector<Spec> specs = chat;
            ui::RichText* text = make(specs, space);
            scene->addChild(text);
            // The text is laid out and drawn before the edit, so that the edit meets finished
            // lines instead of becoming part of the first layout.
            text->formatText();
            frame();
            Apply(*this, text, specs, c.edit);
            // The push must continue from whatever the edit left at the end. Usually it follows
            // "end\n" and leaves an empty line between; with the last element removed it follows
            // "[Ann]:" and leaves none.
            text->pushBackElement(make(more));
            specs.push_back(more);
            frame();
            expectFresh(text, specs, space);
            text->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(RichTextLayoutTest, SeededRandomEditsLayOutAsAFreshText)
{
    // The fixed seed makes a failing round come back on every run.
    std::mt19937 random(20270102);
    // Gives 0 to n - 1, and n must not be 0. The plain remainder keeps the sequence the same with
    // every standard library, which the library's distributions do not promise.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* words[] = {"hi", "hello there", "\n", "大家好", "a long line that will surely wrap", "[Tom]:", "x\n"};
    // Ids are not reused, not even for the second line space, so each key in `edited` stands for
    // one node.
    int nextId = 1;
    auto randomSpec = [&]
    {
        // One in five is a node, one an image, and three are texts of one to three pieces, which
        // may begin, end or consist of newlines.
        switch (pick(5))
        {
        case 0:
            return Spec{Spec::kNode, "", float(5 + pick(60)), float(4 + pick(40)), nextId++};
        case 1:
            return Spec{Spec::kImage, ""};
        default:
        {
            std::string text;
            for (int n = 1 + pick(3); n > 0; --n)
                text += words[pick(7)];
            return Spec{Spec::kText, text, float(12 + 2 * pick(5))};
        }
        }
    };
    for (float space : {3.0f, -25.0f})
    {
        std::vector<Spec> specs;
        for (int i = 0; i < 30; ++i)
            specs.push_back(randomSpec());
        ui::RichText* text = make(specs, space);
        scene->addChild(text);
        for (int round = 0; round < 25; ++round)
        {
            Edit edit{Edit::kRemove, 0, {}};
            const int kind = pick(3);
            std::vector<size_t> nodes;
            for (size_t i = 0; i < specs.size(); ++i)
                if (specs[i].kind == Spec::kNode)
                    nodes.push_back(i);
            // A resize without any node falls through to the other kinds, and an empty list forces
            // an insertion, so pick() is not called with 0 here. An insertion may choose any of
            // size + 1 places: with 30 elements, 0 to 30.
            if (kind == 2 && !nodes.empty())
                edit = {Edit::kResize,
                        nodes[static_cast<size_t>(pick(static_cast<int>(nodes.size())))],
                        {Spec::kNode, "", float(5 + pick(60)), float(4 + pick(40))}};
            else if (kind == 1 || specs.empty())
                edit = {Edit::kInsert, static_cast<size_t>(pick(static_cast<int>(specs.size()) + 1)), randomSpec()};
            else
                edit = {Edit::kRemove, static_cast<size_t>(pick(static_cast<int>(specs.size()))), {}};
            SCOPED_TRACE("round " + std::to_string(round) + ", line space " + std::to_string(space));
            frame();
            Apply(*this, text, specs, edit);
            // Only about half of the rounds push afterwards, so an edit is also checked when it is
            // the last change before the layout.
            if (pick(2) == 0)
            {
                const Spec pushed = randomSpec();
                text->pushBackElement(make(pushed));
                specs.push_back(pushed);
            }
            expectFresh(text, specs, space);
            // Every round builds on the text left by the one before, so after a first failure the
            // later ones would only repeat it.
            if (HasFailure())
                return;
        }
        text->removeFromParentAndCleanup(true);
    }
}

// A draw lays out no more than its share of the frame: with no time to spare it lays out
// its least number of elements (256), so a long text arriving at once grows over several
// frames, and once all is laid out it is what a fresh layout gives.
TEST_F(RichTextLayoutTest, ALongTextArrivingAtOnceIsLaidOutOverFrames)
{
    std::vector<Spec> specs;
    // Each element ends its own line and the final newline adds none, so 600 elements make exactly
    // 600 lines.
    for (int i = 0; i < 600; ++i)
        specs.push_back({Spec::kText, "line " + std::to_string(i) + "\n", 14});
    // These texts keep adapting to their content, so their content size shows how much has been
    // laid out so far.
    auto adapting = [&]
    {
        ui::RichText* text = ui::RichText::create();
        for (const Spec& s : specs)
            text->pushBackElement(make(s));
        return text;
    };
    ui::RichText* fresh = adapting();
    scene->addChild(fresh);
    // Asking for the element height lays out the whole text at once, outside any frame, which
    // gives the height of one line to measure progress by.
    const float lineHeight = fresh->getElementHeight() / 600;
    ASSERT_GT(lineHeight, 10);

    // An interval this short leaves a draw no time to spare, so each frame lays out just the least
    // number.
    director->setAnimationInterval(1e-9);
    ui::RichText* text = adapting();
    scene->addChild(text);
    // Two frames of 256 give 512, and the third has only 88 left. The content size is read because
    // asking for the element height would finish the layout.
    for (int laidOut : {256, 512, 600})
    {
        frame();
        EXPECT_FLOAT_EQ(laidOut * lineHeight, text->getContentSize().height) << "the content so far";
    }
    director->setAnimationInterval(1.0 / 60);
    EXPECT_EQ(fresh->getElementWidth(), text->getElementWidth());
    for (ui::RichText* t : {fresh, text})
    {
        t->setAnchorPoint(CCPoint(0, 0));
        t->setPosition(CCPoint(100, -300 * lineHeight)); // the middle lines in the window
    }
    frame();
    const Shown shown = inWindow(fresh);
    // Two empty lists would be equal too, so this makes sure that the window really holds lines to
    // compare.
    EXPECT_GT(shown.size(), 10u);
    EXPECT_EQ(shown, inWindow(text));
}
