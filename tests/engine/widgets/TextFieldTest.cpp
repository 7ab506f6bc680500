/*
 * Tests a text field through the SDL events an input method and keyboard would send. Text,
 * backspace and return act on the field only while it is attached, and events are handled when a
 * frame is stepped, so each check of typed input follows a frame(). The caret rectangle, an
 * unfinished composition, the placeholder and a delegate's veto are covered as well.
 */
#include "WidgetFixture.h"

#include "engine/CCTextFieldTTF.h"
#include "engine/backend/ImeBridge.h"

namespace
{

struct RefusingDelegate : CCTextFieldDelegate
{
    // Returning true refuses the text, so "x" is dropped and other input goes in. Building a
    // std::string compares the characters rather than the pointers.
    bool onTextFieldInsertText(CCTextFieldTTF*, const char* text, int) override { return std::string(text) == "x"; }
};

} // namespace

class TextFieldTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        field = CCTextFieldTTF::textFieldWithPlaceHolder(u8"请输入", "宋体", 13);
        ASSERT_NE(nullptr, field);
        field->setPosition(CCPoint(100, 100));
        scene->addChild(field);
    }
    CCTextFieldTTF* field = nullptr;
};

TEST_F(TextFieldTest, TypedChineseArrivesThroughTextInputEventsWhileAttached)
{
    type(u8"ignored");
    // The event has to be used up before attaching; left in the queue, it would be typed into the
    // attached field.
    frame();
    EXPECT_STREQ("", field->getString()) << "not attached yet";

    EXPECT_TRUE(field->attachWithIME());
    EXPECT_TRUE(field->isAttachedWithIME());
    type(u8"你好");
    type(u8"ab");
    frame();
    EXPECT_STREQ(u8"你好ab", field->getString());
    // Counts characters, not bytes: the same text is 3 + 3 + 1 + 1 = 8 bytes in UTF-8.
    EXPECT_EQ(4, field->getCharCount());

    // Three presses take "b", "a" and then the three bytes of 好 together.
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    frame();
    EXPECT_STREQ(u8"你", field->getString()) << "a backspace removes a whole character";

    EXPECT_TRUE(field->detachWithIME());
    type(u8"再");
    key(SDLK_BACKSPACE);
    frame();
    EXPECT_STREQ(u8"你", field->getString());
}

TEST_F(TextFieldTest, AttachingStartsTextInputWithItsWindowAtTheCaret)
{
    // With the anchor at the left middle, the text grows to the right from x 100 and its top lies
    // half its height above y 100.
    field->setAnchorPoint(CCPoint(0, 0.5f));
    field->setString(u8"中文");
    float right = 100 + field->getContentSize().width;
    float top = 100 + field->getContentSize().height / 2;
    field->attachWithIME();
    EXPECT_TRUE(SDL_IsTextInputActive());
    textbackend::ImeRect rect = textbackend::ImeCaretRect();
    EXPECT_NEAR(right, rect.x, 1);
    // The design's y runs up and the window's runs down: a top at 108 would be 300 - 108 = 192 in
    // the window.
    EXPECT_NEAR(kHeight - top, rect.y, 1) << "window pixels from the top";
    EXPECT_NEAR(field->getContentSize().height, rect.h, 1);
    type(u8"字");
    frame();
    EXPECT_GT(textbackend::ImeCaretRect().x, rect.x) << "the window follows the typed text";
    field->detachWithIME();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(TextFieldTest, CompositionShowsAfterTheTextUntilCommitted)
{
    field->attachWithIME();
    type(u8"我");
    frame();
    float typedWidth = field->getContentSize().width;
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, u8"men", sizeof e.edit.text);
    push(e);
    frame();
    EXPECT_STREQ(u8"我", field->getString()) << "composing is not typing";
    EXPECT_STREQ(u8"men", field->getComposition());
    EXPECT_GT(field->getContentSize().width, typedWidth);
    // The committed text arrives as ordinary text input, and it replaces the composition instead
    // of following it.
    type(u8"们");
    frame();
    EXPECT_STREQ(u8"我们", field->getString());
    EXPECT_STREQ("", field->getComposition());
}

TEST_F(TextFieldTest, PlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    float placeholderWidth = field->getContentSize().width;
    EXPECT_GT(placeholderWidth, 0);
    field->setPlaceHolder("");
    EXPECT_EQ(0, field->getContentSize().width) << "an empty line measures nothing";
    field->setString(u8"好");
    float oneChar = field->getContentSize().width;
    EXPECT_GT(oneChar, 0);
    // Seven characters against one, so the width tells which of the two texts is being measured.
    field->setPlaceHolder(u8"很长的提示文字");
    EXPECT_EQ(oneChar, field->getContentSize().width) << "the placeholder waits for an empty line";
    field->setString("");
    EXPECT_GT(field->getContentSize().width, oneChar);
}

TEST_F(TextFieldTest, DelegateMayRefuseAnInsertionAndEnterDetaches)
{
    RefusingDelegate delegate;
    field->setDelegate(&delegate);
    field->attachWithIME();
    type("x");
    type("y");
    frame();
    EXPECT_STREQ("y", field->getString());
    // Return ends the editing and adds no newline to the text.
    key(SDLK_RETURN);
    frame();
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_STREQ("y", field->getString());
}
