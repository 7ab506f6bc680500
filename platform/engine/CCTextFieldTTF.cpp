/*
 * Keeps typed text, uncommitted composition and placeholder as separate strings and decides which
 * of them the underlying label shows. Input comes in through insertText, deleteBackward and the
 * composition callback, which change these strings and refresh the label through showText. The
 * delegate can refuse typed changes, attaching and detaching. While m_bAttached is set, a refresh
 * also moves the input method's candidate window to the new end of the text.
 */
#include "engine/CCTextFieldTTF.h"

#include "engine/CCDirector.h"
#include "engine/CCEGLView.h"
#include "engine/backend/ImeBridge.h"

#include <algorithm>
#include <cmath>

namespace
{

// Counts the bytes that start a character by skipping continuation bytes (10xxxxxx). The bytes 61
// C3 A9 ("a" and an accented "e") give 2, not 3.
int CountUtf8Chars(const std::string& s)
{
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                         CCTextAlignment alignment, const char* fontName,
                                                         float fontSize)
{
    CCTextFieldTTF* field = new CCTextFieldTTF();
    if (field->initWithPlaceHolder(placeholder, dimensions, alignment, fontName, fontSize))
    {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize)
{
    CCTextFieldTTF* field = new CCTextFieldTTF();
    if (field->initWithPlaceHolder(placeholder, fontName, fontSize))
    {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

CCTextFieldTTF::CCTextFieldTTF() = default;

CCTextFieldTTF::~CCTextFieldTTF()
{
    // The composition callback given to the input method captures this object, so input has to
    // stop before the field is gone.
    if (m_bAttached)
        textbackend::ImeStopTextInput();
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, CCTextAlignment alignment,
                                         const char* fontName, float fontSize)
{
    // A null placeholder becomes an empty string. The label starts with the placeholder while
    // m_pInputText stays empty, which is how draw knows to use the placeholder colour.
    m_pPlaceHolder = placeholder ? placeholder : "";
    return CCLabelTTF::initWithString(m_pPlaceHolder.c_str(), fontName, fontSize, dimensions, alignment);
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize)
{
    m_pPlaceHolder = placeholder ? placeholder : "";
    return CCLabelTTF::initWithString(m_pPlaceHolder.c_str(), fontName, fontSize);
}

bool CCTextFieldTTF::attachWithIME()
{
    return CCIMEDelegate::attachWithIME();
}

bool CCTextFieldTTF::detachWithIME()
{
    return CCIMEDelegate::detachWithIME();
}

bool CCTextFieldTTF::canAttachWithIME()
{
    // The delegate answers true to refuse, hence the negation; without a delegate attaching is
    // allowed.
    return !(m_pDelegate && m_pDelegate->onTextFieldAttachWithIME(this));
}

void CCTextFieldTTF::didAttachWithIME()
{
    // Set before the window is placed, so that a showText from the composition callback already
    // counts as attached.
    m_bAttached = true;
    placeCandidateWindow(true);
}

bool CCTextFieldTTF::canDetachWithIME()
{
    return !(m_pDelegate && m_pDelegate->onTextFieldDetachWithIME(this));
}

void CCTextFieldTTF::didDetachWithIME()
{
    // Cleared first: the showText below must not move the candidate window of an input that has
    // been stopped.
    m_bAttached = false;
    textbackend::ImeStopTextInput();
    if (!m_composition.empty())
    {
        m_composition.clear();
        showText();
    }
}

void CCTextFieldTTF::insertText(const char* text, int len)
{
    if (!text || len <= 0)
        return;
    std::string typed(text, static_cast<size_t>(len));
    m_composition.clear(); // committed text ends the composition
    // With no newline, find gives npos and substr takes the whole text. For "ab\ncd" only "ab" is
    // inserted; what follows the newline is dropped.
    size_t newline = typed.find('\n');
    std::string line = typed.substr(0, newline);
    if (!line.empty())
    {
        if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, line.c_str(), static_cast<int>(line.size())))
        {
            // The composition was cleared above, so the label needs a refresh even though the text
            // was refused. A newline in the same input is then not handled either.
            showText();
            return;
        }
        m_pInputText += line;
        m_nCharCount = CountUtf8Chars(m_pInputText);
        showText();
    }
    if (newline == std::string::npos)
        return;
    if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, "\n", 1))
        return;
    detachWithIME();
}

void CCTextFieldTTF::deleteBackward()
{
    if (m_pInputText.empty())
        return;
    // Steps back from the last byte over continuation bytes to the lead byte. For 61 C3 A9 start
    // goes from 2 to 1, so length is 2 and "a" remains. The start > 0 test ends the walk on
    // malformed text.
    size_t start = m_pInputText.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(m_pInputText[start]) & 0xC0) == 0x80)
        --start;
    int length = static_cast<int>(m_pInputText.size() - start);
    // The delegate sees the bytes while they are still in the string; the pointer is into
    // m_pInputText and should not be kept past the call.
    if (m_pDelegate && m_pDelegate->onTextFieldDeleteBackward(this, m_pInputText.c_str() + start, length))
        return;
    m_pInputText.erase(start);
    m_nCharCount = CountUtf8Chars(m_pInputText);
    showText();
}

void CCTextFieldTTF::setString(const char* text)
{
    // Leaves the composition alone, so text still being composed is shown after the new string.
    m_pInputText = text ? text : "";
    m_nCharCount = CountUtf8Chars(m_pInputText);
    showText();
}

const char* CCTextFieldTTF::getString()
{
    // Answers the typed text and not the label's string, which may be the placeholder or include
    // the composition. The pointer holds until the typed text changes.
    return m_pInputText.c_str();
}

void CCTextFieldTTF::setPlaceHolder(const char* text)
{
    m_pPlaceHolder = text ? text : "";
    if (m_pInputText.empty())
        showText();
}

void CCTextFieldTTF::draw()
{
    if (m_pDelegate && m_pDelegate->onDraw(this))
        return;
    if (!m_pInputText.empty() || !m_composition.empty())
    {
        CCLabelTTF::draw();
        return;
    }
    // The label draws with m_sColor, so the placeholder colour is lent to it for this one draw and
    // the field's own colour put back.
    ccColor3B own = m_sColor;
    m_sColor = m_ColorSpaceHolder;
    CCLabelTTF::draw();
    m_sColor = own;
}

void CCTextFieldTTF::showText()
{
    std::string shown = m_pInputText + m_composition;
    // The call names the base class on purpose: this class's setString would store the placeholder
    // or composition as typed text and call showText again without end.
    CCLabelTTF::setString(shown.empty() ? m_pPlaceHolder.c_str() : shown.c_str());
    if (m_bAttached)
        placeCandidateWindow(false);
}

// The candidate window goes to the end of the typed text, in window pixels.
void CCTextFieldTTF::placeCandidateWindow(bool start)
{
    // With only the placeholder showing, the content width is the placeholder's, so the caret goes
    // to the left edge instead.
    float textWidth = m_pInputText.empty() && m_composition.empty() ? 0 : getContentSize().width;
    CCPoint bottom = convertToWorldSpace(CCPoint(textWidth, 0));
    CCPoint top = convertToWorldSpace(CCPoint(textWidth, getContentSize().height));
    int x = 0, y = 0, h = 0;
    CCDirector* director = CCDirector::existingDirector();
    CCEGLView* view = director ? director->getOpenGLView() : nullptr;
    if (view && view->getDesignResolutionSize().width > 0 && view->getDesignResolutionSize().height > 0)
    {
        CCSize frame = view->getFrameSize();
        CCSize design = view->getDesignResolutionSize();
        // World points have their origin at the bottom, window pixels at the top, so y is flipped
        // before scaling. With a 480x320 design in a 960x640 frame, a top edge at 100 gives (320 -
        // 100) * 2 = 440. Without a usable view the rectangle stays at zero, which also avoids
        // dividing by zero.
        float sx = frame.width / design.width, sy = frame.height / design.height;
        x = static_cast<int>(std::lround(bottom.x * sx));
        y = static_cast<int>(std::lround((design.height - std::max(top.y, bottom.y)) * sy));
        h = static_cast<int>(std::lround(std::fabs(top.y - bottom.y) * sy));
    }
    // Starting registers the composition callback; later calls only move the rectangle.
    if (start)
        textbackend::ImeStartTextInput(x, y, 1, h,
                                       [this](const std::string& composing)
                                       {
                                           // Each call replaces the whole composition. The typed
                                           // text and m_nCharCount stay as they are until
                                           // insertText commits something.
                                           m_composition = composing;
                                           showText();
                                       });
    else
        textbackend::ImeSetCaretRect(x, y, 1, h);
}
