/*
 * Checks the chat board: its layout, the input line and caret, the chat lines, scrolling, and
 * sending. GlobalBoardTest makes a frame scene, takes the board's children apart by index and lets
 * the welcome notice settle, so every test starts with one element in the text and the thumb at
 * the bottom of its track. Lines enter through addText, addChatText or the dialog's sink; they are
 * read back as labels with colours, as positions, or as pixels of the clipped area. New text is
 * laid out after a short delay, so tests run a frame or ask for the layout before they look.
 */
#include "PanelFixture.h"

#include <cstring>
#include <utility>

#include "engine/CCClippingNode.h"
#include "engine/CCDrawNode.h"
#include "engine/CCTextFieldTTF.h"
#include "engine/ui/UIRichText.h"
#include "frame/GlobalBoard.h"
#include "widgets/Button.h"

namespace
{
const char* const kPrompt = "请 点 击 输 入 聊 天 内 容 。 。 。 。 。 ";
const char* const kNoChat = "此房间禁止聊天";
} // namespace

class GlobalBoardTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        makeFrameScene();
        board = ZEMGlobalBoard::getInstance();
        ASSERT_NE(nullptr, board);
        std::vector<CCNode*> parts = childrenOf(board);
        // The board's children come as clip, menu, input field and caret; each count is asserted
        // before the indexes are used.
        ASSERT_EQ(4u, parts.size());
        clip = dynamic_cast<CCClippingNode*>(parts[0]);
        menu = parts[1];
        field = dynamic_cast<CCTextFieldTTF*>(parts[2]);
        caret = parts[3];
        ASSERT_NE(nullptr, clip);
        ASSERT_NE(nullptr, field);
        std::vector<CCNode*> clipped = childrenOf(clip);
        ASSERT_EQ(2u, clipped.size());
        background = clipped[0];
        text = dynamic_cast<ui::RichText*>(clipped[1]);
        ASSERT_NE(nullptr, text);
        buttons = childrenOf(menu);
        ASSERT_EQ(4u, buttons.size());
        // The welcome notice settles.
        frame(0.125f);
    }

    CCNode* enter() { return buttons[0]; }
    CCNode* up() { return buttons[1]; }
    CCNode* down() { return buttons[2]; }
    CCNode* thumb() { return buttons[3]; }
    // The thumb's offset from the top of the screen.
    float thumbOffset() { return SH - thumb()->getPosition().y; }
    std::string placeholder() { return field->getPlaceHolder(); }
    // The laid-out runs of the text: (text, colour).
    std::vector<std::pair<std::string, std::string>> runs()
    {
        // Lays the text out at once, so callers need no frame first. The result covers the labels
        // that exist at the moment, which for a long history is fewer than its elements.
        text->formatText();
        std::vector<std::pair<std::string, std::string>> out;
        collect(text, out);
        return out;
    }
    void addLines(int n)
    {
        for (int i = 0; i < n; ++i)
            board->addChatText("Tom", ccc3(0, 255, 0), 255, "line", "宋体", 14);
    }
    // Lines that tell themselves apart: "第<i>句 ...", in colours that change.
    void addNumberedLines(int from, int to)
    {
        for (int i = from; i < to; ++i)
        {
            const std::string line = "第" + std::to_string(i) + "句 hello, 今天手气不错";
            const unsigned char c = static_cast<unsigned char>(40 * (i % 6));
            board->addChatText("Ann", ccc3(c, 255, 255 - c), 255, line.c_str(), "宋体", 14);
        }
    }
    // The thumb dragged to the top or the bottom end of its track.
    void scrollTo(bool bTop)
    {
        const CCPoint at = centreOf(thumb());
        press(at);
        // 200 pixels is more than the whole track of 55, so the thumb reaches its end from
        // wherever it starts.
        moveTo(at + CCPoint(0, bTop ? 200.0f : -200.0f));
        release(at);
        frame(0);
    }
    // The pixels of the text area after a frame, rows from the top.
    std::vector<unsigned char> textArea()
    {
        // Draws the present state without moving the clock.
        frame(0);
        int w = 0, h = 0;
        std::vector<unsigned char> all;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has one.
        EXPECT_TRUE(view->getRenderer()->readPixels(&w, &h, &all));
        EXPECT_EQ(SW, w);
        const CCRect area = clip->getClipRectInWorld();
        std::vector<unsigned char> out;
        // The clip rectangle counts y upwards and the pixel rows count from the top, so its upper
        // edge gives the first row: an area from y = 75 to 150 covers the rows SH - 150 up to, but
        // not including, SH - 75.
        for (int y = static_cast<int>(SH - area.getMaxY()); y < static_cast<int>(SH - area.getMinY()); ++y)
            for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x)
                out.insert(out.end(), &all[(static_cast<size_t>(y) * w + x) * 4],
                           &all[(static_cast<size_t>(y) * w + x) * 4] + 4);
        return out;
    }
    // Whether a label of the text shows the piece (ANSI, as the board is given it).
    bool hasLabel(const char* piece) { return labelWith(piece) != nullptr; }
    CCLabelTTF* labelWith(const char* piece) { return findLabel(text, utf8(piece)); }
    CCPoint insideInput() { return field->getPosition() + CCPoint(80, -30); }

    ZEMGlobalBoard* board = nullptr;
    CCClippingNode* clip = nullptr;
    CCNode* menu = nullptr;
    CCTextFieldTTF* field = nullptr;
    CCNode* caret = nullptr;
    CCNode* background = nullptr;
    ui::RichText* text = nullptr;
    std::vector<CCNode*> buttons;

private:
    // Searches the node itself, then its children depth first, and returns the first match or
    // null.
    static CCLabelTTF* findLabel(CCNode* node, const std::string& piece)
    {
        if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(node))
            if (std::string(label->getString()).find(piece) != std::string::npos)
                return label;
        for (CCNode* child : childrenOf(node))
            if (CCLabelTTF* found = findLabel(child, piece))
                return found;
        return nullptr;
    }
    // Goes through the children in order, so the runs come out in the order of the text's
    // children.
    static void collect(CCNode* node, std::vector<std::pair<std::string, std::string>>& out)
    {
        if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(node))
            out.emplace_back(label->getString(), rgb(label->getColor()));
        for (CCNode* child : childrenOf(node))
            collect(child, out);
    }
};

TEST_F(GlobalBoardTest, NewBoardIsLaidOutWithTheWelcomeNoticeAndChatOff)
{
    EXPECT_EQ(CCPoint(892, 75), clip->getPosition());
    EXPECT_EQ(CCPoint(0, 0), clip->getAnchorPoint());
    CCDrawNode* pStencil = dynamic_cast<CCDrawNode*>(clip->getStencil());
    ASSERT_NE(nullptr, pStencil);
    EXPECT_EQ(CCSize(340, 75), pStencil->getShapesBoundingBox().size);
    EXPECT_EQ(CCPoint(0, 0), pStencil->getShapesBoundingBox().origin);
    // The background belongs to the debug view: hidden until setDebug turns it on below.
    EXPECT_FALSE(background->isVisible());
    EXPECT_EQ(CCSize(340, 75), background->getContentSize());
    EXPECT_EQ(CCPoint(0, 75), background->getPosition());
    board->setDebug(true);
    EXPECT_TRUE(background->isVisible());

    struct Place
    {
        CCNode* node;
        CCPoint at;
    } places[] = {
        {enter(), CCPoint(1226, SH - 663)},
        {up(), CCPoint(1254, SH - 598)},
        {down(), CCPoint(1254, SH - 681)},
        {thumb(), CCPoint(1254, SH - 673)},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.at, p.node->getPosition());
    EXPECT_EQ(CCPoint(0.5f, 0), thumb()->getAnchorPoint());
    EXPECT_FLOAT_EQ(0.3f, thumb()->getScaleY());

    EXPECT_EQ(CCPoint(0, 0.5f), field->getAnchorPoint());
    EXPECT_EQ(CCPoint(920, SH - 692), field->getPosition());
    EXPECT_EQ(utf8(kNoChat), placeholder());
    EXPECT_FALSE(caret->isVisible());
    EXPECT_EQ(CCSize(1, 15), caret->getContentSize());

    // A notice is one element, a chat line two, name and text. The counts in the later tests start
    // from this one.
    ASSERT_EQ(1u, text->getElementCount());
    auto shown = runs();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(utf8("您好，【ZEM】游戏欢迎您！"), shown[0].first);
    EXPECT_EQ("30,226,238", shown[0].second);
    // Shorter than the area: its first line at the top.
    EXPECT_EQ(CCPoint(20, 75), text->getPosition());

    // Chat off: a touch on the input line does not take the keyboard.
    click(insideInput());
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(utf8(kNoChat), placeholder());
}

TEST_F(GlobalBoardTest, InputLineTakesTheKeyboardAndBlinksTheCaretOnceChatIsOn)
{
    board->setChatEnable(true);
    // Turning chat on leaves the old placeholder in place; the prompt appears once the input line
    // has been entered and left.
    EXPECT_EQ(utf8(kNoChat), placeholder());

    click(insideInput());
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ("", placeholder());
    EXPECT_TRUE(caret->isVisible());
    // Shown 0.7 s, hidden 0.7 s, over and over (an action's first step counts no time).
    frame(0);
    const struct
    {
        float t;
        bool bShown;
    } blink[] = {{0.5f, true}, {0.75f, false}, {1.25f, false}, {1.5f, true}, {2.0f, true}, {2.25f, false}};
    // The table holds times since the first step, while frame takes a difference. Shown spans are
    // 0 to 0.7, 1.4 to 2.1 and so on, so 1.5 and 2.0 are shown and 2.25 is hidden.
    float now = 0;
    for (const auto& b : blink)
    {
        frame(b.t - now);
        now = b.t;
        EXPECT_EQ(b.bShown, caret->isVisible()) << b.t;
    }

    // Elsewhere: the prompt again, caret hidden, keyboard let go.
    click(CCPoint(300, 300));
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(utf8(kPrompt), placeholder());
    // Counted on from 2.25 s this is 3.25 s, inside the shown span from 2.8 to 3.5, so a blink
    // still running would show the caret.
    frame(1.0f);
    EXPECT_FALSE(caret->isVisible());

    char custom[] = "说点什么";
    board->setPlaceholder(custom);
    EXPECT_EQ(utf8(custom), placeholder());
    // Entering and leaving once more shows that the custom prompt is what comes back, not the
    // default one.
    click(insideInput());
    click(CCPoint(300, 300));
    EXPECT_EQ(utf8(custom), placeholder());

    click(insideInput());
    // Switched off while the field holds the keyboard: it must let go, hide the caret and show the
    // no-chat text at once.
    board->setChatEnable(false);
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(utf8(kNoChat), placeholder());
    EXPECT_FALSE(caret->isVisible());
}

TEST_F(GlobalBoardTest, CaretFollowsTheEndOfTheTypedText)
{
    board->setChatEnable(true);
    click(insideInput());
    view->handleTextInput("hello");
    // The caret is moved during a frame, not at the moment the text arrives.
    frame();
    EXPECT_STREQ("hello", field->getString());
    const float fScale = ZEMDirector::getInstance()->getFactorScaleMax();
    // The content width is unscaled, so it is multiplied by the director's factor to reach the end
    // of the text on screen.
    EXPECT_FLOAT_EQ(field->getPosition().x + field->getContentSize().width * fScale, caret->getPosition().x);
    EXPECT_FLOAT_EQ(field->getPosition().y - 6, caret->getPosition().y);
}

TEST_F(GlobalBoardTest, ChatLineShowsTheNameInRedThenTheTextInItsColour)
{
    board->addChatText("Tom", ccc3(0, 255, 0), 255, "hi", "宋体", 14);
    EXPECT_EQ(3u, text->getElementCount());
    auto shown = runs();
    ASSERT_EQ(3u, shown.size());
    // Run 0 is the welcome notice, so the chat line begins at 1.
    EXPECT_EQ(std::make_pair(std::string("[Tom]:"), std::string("255,0,0")), shown[1]);
    EXPECT_EQ(std::make_pair(std::string("hi"), std::string("0,255,0")), shown[2]);

    // From the kernel: the colour word's top three bytes, the speaker's name.
    std::strcpy(kernel.me.szName, "Ann");
    // 0xFF0000 is 0x00FF0000 in full: its top three bytes are 0, 255, 0, which is green. The
    // second message has a value in its lowest byte alone, which is dropped and leaves black.
    dlg.sink()->OnUserChatMessage(&kernel.me, nullptr, "yo", 0xFF0000);
    // Room kind 1012 with mode 86 replaces the speaker's name by an anonymous one. It is set after
    // the first message, so that one keeps its real name.
    kernel.attribute.wRoomKind = 1012;
    kernel.attribute.dwRoomMode = 86;
    dlg.sink()->OnUserChatMessage(&kernel.me, nullptr, "yo", 0x000000FF);
    shown = runs();
    ASSERT_EQ(7u, shown.size());
    EXPECT_EQ("[Ann]:", shown[3].first);
    EXPECT_EQ(std::make_pair(std::string("yo"), std::string("0,255,0")), shown[4]);
    EXPECT_EQ("[" + utf8("匿名玩家") + "]:", shown[5].first);
    EXPECT_EQ("0,0,0", shown[6].second);
}

TEST_F(GlobalBoardTest, OverlongChatLineIsCutAtACharacterBoundary)
{
    std::string longText;
    for (int i = 0; i < 200; ++i)
        longText += "中";
    board->addChatText("Tom", ccc3(0, 255, 0), 255, longText.c_str(), "宋体", 14);
    std::string shown;
    // A long line wraps into several runs. The text's own colour picks them out, leaving the
    // notice and the red name aside.
    for (auto& run : runs())
        if (run.second == "0,255,0")
            shown += run.first;
    // 259 bytes hold 86 whole three-byte characters.
    EXPECT_EQ(86u * 3, shown.size());
    // 86 characters take 258 bytes and an 87th would end at 261. A cut at byte 259 would leave
    // part of a character, and this conversion would fail.
    EXPECT_TRUE(win::Utf8ToWide(shown).has_value());
}

TEST_F(GlobalBoardTest, LinesStartAtTheTopAndKeepTheNewestOnTheBottomEdge)
{
    addLines(1);
    frame(0.125f);
    // The premise of the check below: a text lower than the area stays at the top.
    ASSERT_LT(text->getElementHeight(), 75);
    EXPECT_EQ(CCPoint(20, 75), text->getPosition());

    addLines(4);
    EXPECT_EQ(CCPoint(20, 75), text->getPosition()) << "laid out only after 0.1 s";
    frame(0.125f);
    const float h = static_cast<float>(static_cast<int>(text->getElementHeight()));
    ASSERT_GT(h, 75);
    // The position is the text's upper edge, so at y = h its lower edge lies at 0, the bottom of
    // the area. The height is truncated to whole pixels first, as in the check.
    EXPECT_EQ(CCPoint(20, h), text->getPosition());
}

TEST_F(GlobalBoardTest, ScrollStepsKeepTheThumbOnItsTrack)
{
    EXPECT_FLOAT_EQ(673, thumbOffset()); // after the welcome notice
    addLines(1);
    // A chat line leaves the thumb at 663, ten pixels above the end, and a notice at 673. The step
    // sizes below depend on which came last.
    EXPECT_FLOAT_EQ(663, thumbOffset());
    board->addText(ccc3(1, 2, 3), 255, "notice", "宋体", 14);
    EXPECT_FLOAT_EQ(673, thumbOffset());

    // At the bottom end a step down stays there.
    click(centreOf(down()));
    EXPECT_FLOAT_EQ(673, thumbOffset());

    // A tall text moves the thumb 600 / h a step, and the text with it.
    addLines(30);
    const float h = text->getElementHeight();
    click(centreOf(up()));
    const float offset = 663 - 600 / h;
    EXPECT_FLOAT_EQ(offset, thumbOffset());
    // The share of the 55-pixel track between the thumb and its bottom end. With h = 800 a step is
    // 0.75, so the offset is 662.25, r is 10.75 / 55 or about 0.195, and the text goes to y = 643.
    const float r = (673 - offset) / 55;
    EXPECT_EQ(CCPoint(20, static_cast<float>(static_cast<int>((1 - r) * h))), text->getPosition());

    // Without text a step is 600 pixels: it stops at the top end.
    text->removeAllElements();
    click(centreOf(up()));
    EXPECT_FLOAT_EQ(618, thumbOffset());
    EXPECT_EQ(CCPoint(20, 55), text->getPosition());
    click(centreOf(down()));
    EXPECT_FLOAT_EQ(673, thumbOffset());
}

TEST_F(GlobalBoardTest, HeldScrollButtonRepeatsUntilReleased)
{
    addLines(30);
    // Ends with a notice to put the thumb at 673, the start value used below. The step is computed
    // after it, since every line changes the height.
    board->addText(ccc3(1, 2, 3), 255, "notice", "宋体", 14);
    const float fStep = 600 / text->getElementHeight();
    press(centreOf(up()));
    for (int i = 0; i < 4; ++i)
        frame(0.125f);
    const float fHeld = thumbOffset();
    // Half a second of holding must give at least three steps upwards. The bound is one-sided
    // because the exact number of repeats is not fixed here.
    EXPECT_LE(fHeld, 673 - 3 * fStep + 0.01f);
    release(centreOf(up()));
    const float fReleased = thumbOffset();
    EXPECT_NEAR(fHeld - fStep, fReleased, 0.01f); // the release's own step
    frame(0.5f);
    EXPECT_FLOAT_EQ(fReleased, thumbOffset());
}

TEST_F(GlobalBoardTest, DraggedThumbFollowsTheTouchWithinItsTrack)
{
    const CCPoint at = centreOf(thumb());
    press(at);
    // Moves count from the point of the press: 20 up gives 673 - 20 = 653, while 100 up would give
    // 573 and stops at 618.
    moveTo(at + CCPoint(0, 20));
    EXPECT_FLOAT_EQ(653, thumbOffset());
    moveTo(at + CCPoint(0, 100));
    EXPECT_FLOAT_EQ(618, thumbOffset());
    moveTo(at + CCPoint(0, -300));
    EXPECT_FLOAT_EQ(673, thumbOffset());
    release(at);

    // After the end of the touch a move elsewhere drags nothing.
    press(CCPoint(300, 300));
    moveTo(CCPoint(300, 330));
    release(CCPoint(300, 330));
    EXPECT_FLOAT_EQ(673, thumbOffset());
}

TEST_F(GlobalBoardTest, BoardSizeMovesTheScrollColumnAndTheClip)
{
    struct Case
    {
        int w, h;
        CCPoint enter, up, down, thumb;
        CCSize textSize;
    } cases[] = {
        // The offset becomes h - 85, so the default size lifts the column by 20.
        {340, 75, CCPoint(1226, SH - 663), CCPoint(1254, SH - 578), CCPoint(1254, SH - 661), CCPoint(1254, SH - 653),
         CCSize(300, 70)},
        {400, 100, CCPoint(1286, SH - 663), CCPoint(1314, SH - 603), CCPoint(1314, SH - 686), CCPoint(1314, SH - 678),
         CCSize(360, 95)},
    };
    // Both sizes are set on the same board, so the second row also shows that nothing adds up
    // between calls. A width 60 larger moves the buttons right by 60 and a height 25 larger moves
    // the scroll column down by 25, while the text stays 40 narrower and 5 lower than the board.
    for (const Case& c : cases)
    {
        board->setBoradSize(c.w, c.h);
        EXPECT_EQ(c.enter, enter()->getPosition()) << c.w;
        EXPECT_EQ(c.up, up()->getPosition()) << c.w;
        EXPECT_EQ(c.down, down()->getPosition()) << c.w;
        EXPECT_EQ(c.thumb, thumb()->getPosition()) << c.w;
        EXPECT_EQ(c.textSize, text->getSize()) << c.w;
        const CCRect area = dynamic_cast<CCDrawNode*>(clip->getStencil())->getShapesBoundingBox();
        EXPECT_EQ(CCPoint(0, 0), area.origin) << c.w;
        EXPECT_EQ(CCSize(static_cast<float>(c.w), static_cast<float>(c.h)), area.size) << c.w;
    }
    EXPECT_EQ(CCPoint(892, 75), clip->getPosition());

    // Moves the clip alone; the enter button and the input field keep their places.
    board->setBoardPosition(100, 40);
    EXPECT_EQ(CCPoint(100, 40), clip->getPosition());
    EXPECT_EQ(CCPoint(1286, SH - 663), enter()->getPosition());
    EXPECT_EQ(CCPoint(920, SH - 692), field->getPosition());
}

TEST_F(GlobalBoardTest, EnterSendsTheTypedLineOnceInTheAnsiCodePage)
{
    click(centreOf(enter()));
    EXPECT_TRUE(kernel.sent.empty());

    board->setChatEnable(true);
    click(insideInput());
    // Typed as UTF-8, while the text expected in the sent message is the unconverted literal, so
    // the board must convert it back.
    view->handleTextInput(utf8("你好 ok").c_str());
    ASSERT_EQ(utf8("你好 ok"), field->getString());
    click(centreOf(enter()));
    ASSERT_EQ(1u, kernel.sent.size());
    EXPECT_EQ(SentMessage::Chat, kernel.sent[0].kind);
    EXPECT_EQ(0, kernel.sent[0].wSub); // the whole table
    EXPECT_EQ(std::string("你好 ok"), kernel.sent[0].text);
    EXPECT_STREQ("", field->getString());
    // Not echoed: the line shows when the server sends it back.
    EXPECT_EQ(1u, text->getElementCount());

    // The field was emptied by the first press, so this one has nothing to send.
    click(centreOf(enter()));
    EXPECT_EQ(1u, kernel.sent.size());
}

// A long history shows what a short one does: the top of it when scrolled up, its
// newest lines on the bottom edge.
TEST_F(GlobalBoardTest, LongHistoryShowsWhatABoardOfOnlyTheVisibleLinesShows)
{
    addNumberedLines(0, 8);
    frame(0.125f);
    scrollTo(true);
    const std::vector<unsigned char> top = textArea();

    addNumberedLines(8, 1500);
    frame(0.125f);
    const std::vector<unsigned char> bottom = textArea();
    // Guards the comparisons below: if both ends looked alike, or were blank, they would prove
    // nothing.
    EXPECT_FALSE(top == bottom);
    scrollTo(true);
    EXPECT_TRUE(top == textArea()) << "the top of the history";

    // A board holding only the last eight lines, their newest on the bottom edge too.
    text->removeAllElements();
    // The same numbers as at the end of the long history, so texts and colours match line by line.
    addNumberedLines(1492, 1500);
    frame(0.125f);
    EXPECT_TRUE(bottom == textArea()) << "the newest lines";
}

// Lines far from the view keep their text but not their labels; they come back, with
// the same pixels, when scrolled into view.
TEST_F(GlobalBoardTest, FarLinesLetTheirLabelsGoUntilScrolledIntoView)
{
    addNumberedLines(0, 600);
    frame(0.125f);
    const std::vector<unsigned char> bottom = textArea();
    EXPECT_TRUE(hasLabel("第599句"));
    EXPECT_FALSE(hasLabel("第0句")) << "far above the view";
    // One notice and 600 chat lines of two elements make 1201, yet labels exist just near the
    // view.
    EXPECT_LT(runs().size(), 40u) << "of the 1201 runs";

    scrollTo(true);
    ASSERT_TRUE(hasLabel("第0句"));
    EXPECT_FALSE(hasLabel("第599句"));
    // Drawn once: its pixels are in the renderer only.
    CCTexture2D* texture = labelWith("第0句")->getTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_TRUE(texture->isOnlyInRenderer());

    scrollTo(false);
    EXPECT_TRUE(hasLabel("第599句"));
    // These labels were let go and made again, so the match shows that rebuilding changes no
    // pixel.
    EXPECT_TRUE(bottom == textArea());
    EXPECT_EQ(1201u, text->getElementCount()) << "the text itself stays";
}
