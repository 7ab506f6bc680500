/*
 * Shows chat in a clipped rich text, scrolls it, and sends what is typed in the input line. Added
 * text goes into the rich text at once, and callBackSetPos moves it into place a moment later. The
 * scroll buttons and the thumb share m_fScoreViewOffset, which is clamped first and then turned
 * into a thumb position and a text position. A tap on the input line attaches the keyboard, and
 * onEnter converts the typed text and passes it to the network object. The other methods use the
 * nodes without checking them, so init must have succeeded first.
 */
#include "frame/GlobalBoard.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "actions/DelayTime.h"
#include "actions/InstantActions.h"
#include "actions/Repeat.h"
#include "actions/Sequence.h"
#include "engine/CCClippingNode.h"
#include "engine/CCDrawNode.h"
#include "engine/ccUTF8.h"
#include "frame/NetWork.h"
#include "widgets/Button.h"
#include "widgets/ButtonHelper.h"
#include "widgets/ButtonManager.h"
#include "widgets/Director.h"
#include "widgets/LabelText.h"
#include "widgets/Tools.h"
#include "win/CodePage.h"

ZEMGlobalBoard* ZEMGlobalBoard::sm_pSharedGlobalBoard = nullptr;

namespace
{
const char* const kCreationPrompt = "请 点 击 输 入 聊 天 内 容 。 。 。 。 。 ";
const char* const kChatDisabled = "此房间禁止聊天";
const char* const kWelcome = "您好，【ZEM】游戏欢迎您！";
const char* const kButtonDir = "Halvorn/Tavrel/Button/GlobalBoard/";
// The size includes the terminator, so at most 259 bytes of text fit.
const int kLineBuffer = 260;

// Bounded formatting that never leaves half a UTF-8 sequence at the cut, so
// that an over-long name or text is shortened instead of garbled.
std::string formatLine(const char* format, const std::string& utf8)
{
    char buffer[kLineBuffer] = {0};
    // snprintf returns the length it wanted to write, so a result of 260 or more means the text
    // was cut. With "%s\n" and 100 Chinese characters of 3 bytes, 259 bytes fit: 86 whole
    // characters take 258, and the one stray byte is dropped.
    const int n = std::snprintf(buffer, sizeof(buffer), format, utf8.c_str());
    size_t len = std::strlen(buffer);
    if (n >= kLineBuffer)
        len = Utf8WholeLength(buffer, len);
    return std::string(buffer, len);
}

void placeButton(ZEMButton* pButton, float x, float y)
{
    if (pButton != nullptr)
        pButton->setPosition(x, y);
}

float screenHeight()
{
    // Layout numbers here count down from the top of the screen while engine y grows upwards, so
    // callers subtract them from this height.
    return ZEMDirector::getInstance()->getScreenSize().y;
}
} // namespace

ZEMGlobalBoard::ZEMGlobalBoard()
    : m_pRichText(nullptr),
      m_pButtonMenu(nullptr),
      m_pBtnEnter(nullptr),
      m_pBtnUp(nullptr),
      m_pBtnDown(nullptr),
      m_pBtnScoreView(nullptr),
      m_pBackground(nullptr),
      m_pStencil(nullptr),
      m_pClip(nullptr),
      m_bFocused(false),
      m_pTextField(nullptr),
      m_pCursor(nullptr),
      m_pszPrompt(kCreationPrompt),
      m_nWidth(340),
      m_nHeight(75),
      m_nX(892),
      m_nY(75),
      m_nOffset(10),
      m_fScoreViewX(1254.0f),
      m_fScoreViewOffset(673.0f),
      m_bDebug(false),
      m_bScoreViewPressed(false),
      m_bChatEnable(false)
{
}

ZEMGlobalBoard::~ZEMGlobalBoard()
{
    // A replaced scene must not leave callers a freed panel.
    if (sm_pSharedGlobalBoard == this)
        sm_pSharedGlobalBoard = nullptr;
    // The field keeps a bare pointer to its delegate, so it is cleared in case the field outlives
    // the board. The base destructor releases the children after this body, so the field still
    // exists here.
    if (m_pTextField != nullptr)
        m_pTextField->setDelegate(nullptr);
}

ZEMGlobalBoard* ZEMGlobalBoard::create()
{
    ZEMGlobalBoard* pBoard = new ZEMGlobalBoard();
    if (pBoard->init())
    {
        // The pool now owns the first reference, so the caller has to add the board to a parent to
        // keep it.
        pBoard->autorelease();
        return pBoard;
    }
    delete pBoard;
    return nullptr;
}

ZEMGlobalBoard* ZEMGlobalBoard::getInstance()
{
    return sm_pSharedGlobalBoard;
}

bool ZEMGlobalBoard::init()
{
    if (!ZEMLayer::init())
        return false;
    sm_pSharedGlobalBoard = this;

    m_bFocused = m_bDebug = m_bScoreViewPressed = m_bChatEnable = false;
    m_nWidth = 340;
    m_nHeight = 75;
    m_nX = 892;
    m_nY = 75;
    m_nOffset = 10;
    m_fScoreViewX = 1254.0f;
    // This gives 673, the same value as trackBottom, so the thumb starts at the lower end of its
    // track.
    m_fScoreViewOffset = static_cast<float>(m_nOffset + 663);
    m_pszPrompt = kCreationPrompt;

    ZEMDirector* pDirector = ZEMDirector::getInstance();
    const float H = pDirector->getScreenSize().y;

    m_pClip = CCClippingNode::create();
    m_pClip->setAnchorPoint(CCPoint(0, 0));
    m_pClip->setPosition(CCPoint(static_cast<float>(m_nX), static_cast<float>(m_nY)));
    addChild(m_pClip);
    m_pStencil = CCDrawNode::create();
    drawStencil();
    // The stencil is not a child of any node; the clip node's reference keeps it alive.
    m_pClip->setStencil(m_pStencil);

    m_pBackground =
        CCLayerColor::create(ccc4(0, 0, 0, 100), static_cast<float>(m_nWidth), static_cast<float>(m_nHeight));
    // Layers ignore their anchor point by default; without this call the top-left anchor below
    // would have no effect.
    m_pBackground->ignoreAnchorPointForPosition(false);
    m_pBackground->setAnchorPoint(CCPoint(0, 1));
    m_pBackground->setPosition(CCPoint(0, static_cast<float>(m_nHeight)));
    m_pClip->addChild(m_pBackground);
    m_pBackground->setVisible(false);

    m_pRichText = ui::RichText::create();
    // With a top-left anchor, the y of the text is its upper edge. The scroll calculations in
    // placeRichText and callBackSetPos depend on that.
    m_pRichText->setAnchorPoint(CCPoint(0, 1));
    m_pRichText->setPosition(CCPoint(20, static_cast<float>(m_nHeight - 5)));
    m_pClip->addChild(m_pRichText);
    // With the size fixed, long lines wrap at the given width instead of widening the text.
    m_pRichText->ignoreContentAdaptWithSize(false);
    m_pRichText->setSize(CCSize(300, 80));
    m_pRichText->setVerticalSpace(3);

    m_pButtonMenu = ZEMButtonManager::create();
    m_pButtonMenu->setPosition(CCPoint(0, 0));
    addChild(m_pButtonMenu);

    ZEMButtonHelper* pHelper = ZEMButtonHelper::GetInstance();
    auto button = [&](const char* name, SEL_MenuHandler handler)
    { return pHelper->GetButton(std::string(kButtonDir) + name, this, handler, false); };
    // A missing picture leaves its button out; the board goes on without it.
    m_pBtnEnter = button("enter.png", menu_selector(ZEMGlobalBoard::onEnter));
    placeButton(m_pBtnEnter, 1226, H - 663);
    m_pBtnUp = button("up.png", menu_selector(ZEMGlobalBoard::onUp));
    placeButton(m_pBtnUp, 1254, H - (m_nOffset + 588));
    m_pBtnDown = button("down.png", menu_selector(ZEMGlobalBoard::onDown));
    placeButton(m_pBtnDown, 1254, H - (m_nOffset + 671));
    m_pBtnScoreView = button("scoreView.png", menu_selector(ZEMGlobalBoard::onScoreView));
    if (m_pBtnScoreView != nullptr)
    {
        // The anchor is at the bottom centre, so the thumb's position marks its lower edge and the
        // vertical scaling shrinks it towards that edge.
        m_pBtnScoreView->setAnchorPoint(CCPoint(0.5f, 0));
        m_pBtnScoreView->setScaleY(0.3f);
    }
    placeThumb();
    for (ZEMButton* pButton : {m_pBtnEnter, m_pBtnUp, m_pBtnDown, m_pBtnScoreView})
        if (pButton != nullptr)
            m_pButtonMenu->addChild(pButton);

    m_pTextField = CCTextFieldTTF::textFieldWithPlaceHolder(AnsiToLabelText(m_pszPrompt).c_str(), "宋体", 13);
    // UpdateLyaer multiplies the field's width by this same factor to find the caret's place, so
    // the two have to change together.
    m_pTextField->setScale(pDirector->getFactorScaleMax());
    addChild(m_pTextField);
    m_pTextField->setAnchorPoint(CCPoint(0, 0.5f));
    const CCPoint client = pDirector->getClientRectSize();
    m_pTextField->setPosition(CCPoint(client.x - 360, H - (client.y - 28)));

    m_pCursor = CCLayerColor::create(ccc4(255, 255, 255, 255), 1, 15);
    addChild(m_pCursor);
    m_pCursor->setAnchorPoint(CCPoint(0, 0.5f));
    m_pCursor->setPosition(m_pTextField->getPosition() + CCPoint(0, -6));
    m_pCursor->setVisible(false);

    schedule(schedule_selector(ZEMGlobalBoard::callBackScoreViewPos), 0.1f);

    m_pTextField->setDelegate(this);
    setTouchEnabled(true);

    // This touches the text field and the caret, and the welcome line needs the rich text and the
    // thumb, so both calls come after the nodes are built.
    setChatEnable(false);
    addText(ccc3(30, 226, 238), 255, kWelcome, "宋体", 14);
    return true;
}

float ZEMGlobalBoard::trackBottom() const
{
    return static_cast<float>(m_nOffset + 663);
}

float ZEMGlobalBoard::trackLength() const
{
    // The default height of 75 gives a track of 55, so the thumb offset runs from 618 at the top
    // to 673 at the bottom.
    return static_cast<float>(m_nHeight - 20);
}

void ZEMGlobalBoard::clampThumb()
{
    const float B = trackBottom();
    const float L = trackLength();
    if (m_fScoreViewOffset >= B)
        m_fScoreViewOffset = B;
    if (m_fScoreViewOffset <= B - L)
        m_fScoreViewOffset = B - L;
}

void ZEMGlobalBoard::placeThumb()
{
    placeButton(m_pBtnScoreView, m_fScoreViewX, screenHeight() - m_fScoreViewOffset);
}

void ZEMGlobalBoard::placeRichText(float fHeight)
{
    const float L = trackLength();
    // The fraction is 0 with the thumb at the bottom and 1 at the top. For text 200 high and an
    // offset of 645.5, it is 27.5 / 55 = 0.5 and the upper edge goes to y 100. At the bottom the
    // edge goes to 200, which puts the last line on the lower border of the area.
    const float r = (trackBottom() - m_fScoreViewOffset) / L;
    int y = static_cast<int>((1 - r) * fHeight);
    // Near the top of the track the product falls towards 0, which would slide the text out below
    // the area, so y stops at the track length.
    if (y < static_cast<int>(L))
        y = static_cast<int>(L);
    m_pRichText->setPosition(CCPoint(20, static_cast<float>(y)));
}

void ZEMGlobalBoard::drawStencil()
{
    // Drawing adds to what the node already holds, so without clearing, a smaller board would
    // still be clipped to the old, larger shape.
    m_pStencil->clear();
    CCPoint corners[4] = {CCPoint(0, 0), CCPoint(static_cast<float>(m_nWidth), 0),
                          CCPoint(static_cast<float>(m_nWidth), static_cast<float>(m_nHeight)),
                          CCPoint(0, static_cast<float>(m_nHeight))};
    const ccColor4F white = {255.0f, 255.0f, 255.0f, 255.0f};
    m_pStencil->drawPolygon(corners, 4, white, 1.0f, white);
}

void ZEMGlobalBoard::addText(const ccColor3B& color, unsigned char opacity, const char* text, const char* fontName,
                             float size)
{
    m_pRichText->pushBackElement(
        ui::RichElementText::create(1, color, opacity, AnsiToLabelText(text).c_str(), fontName, size));
    // The rich text arranges its elements when it is next drawn, so its new height is not known
    // yet and the positioning has to wait.
    scheduleOnce(schedule_selector(ZEMGlobalBoard::callBackSetPos), 0.1f);
    // New text scrolls to the end, so the thumb goes to the bottom to match.
    m_fScoreViewOffset = trackBottom();
    placeThumb();
}

void ZEMGlobalBoard::addChatText(const char* name, const ccColor3B& color, unsigned char opacity, const char* text,
                                 const char* fontName, float size)
{
    // The text is converted before it is formatted because formatLine cuts on UTF-8 boundaries and
    // would misjudge ANSI bytes.
    const std::string namePart = formatLine("\n[%s]:", AnsiToLabelText(name));
    const std::string textPart = formatLine("%s\n", AnsiToLabelText(text));
    m_pRichText->pushBackElement(
        ui::RichElementText::create(1, ccc3(255, 0, 0), opacity, namePart.c_str(), fontName, size));
    // An element has one colour, so the red name and the coloured text have to be two elements.
    m_pRichText->pushBackElement(ui::RichElementText::create(1, color, opacity, textPart.c_str(), fontName, size));
    scheduleOnce(schedule_selector(ZEMGlobalBoard::callBackSetPos), 0.1f);
    // A fixed place, not the track's bottom end.
    m_fScoreViewOffset = 663.0f;
    placeThumb();
}

void ZEMGlobalBoard::addImage(unsigned char opacity, const char* file)
{
    m_pRichText->pushBackElement(ui::RichElementImage::create(1, ccc3(255, 255, 255), opacity, file));
    scheduleOnce(schedule_selector(ZEMGlobalBoard::callBackSetPos), 0.1f);
}

void ZEMGlobalBoard::setBoradSize(int width, int height)
{
    // The height has to be above 20: trackLength subtracts 20 from it, and placeRichText divides
    // by the result.
    m_nWidth = width;
    m_nHeight = height;
    drawStencil();
    m_pClip->setStencil(m_pStencil);

    const float H = screenHeight();
    // 340 is the width set by init, so the scroll column and enter button shift by the growth: a
    // width of 440 gives 100 and puts the enter button at x 1326.
    const int dx = width - 340;
    m_nOffset = height - 85;
    placeButton(m_pBtnEnter, static_cast<float>(dx + 1226), H - 663);
    placeButton(m_pBtnUp, static_cast<float>(dx + 1254), H - (m_nOffset + 588));
    placeButton(m_pBtnDown, static_cast<float>(dx + 1254), H - (m_nOffset + 671));
    m_fScoreViewX = static_cast<float>(dx + 1254);
    // The stored thumb offset stays: the next step starts from it.
    placeButton(m_pBtnScoreView, m_fScoreViewX, H - (m_nOffset + 663));

    m_pRichText->setSize(CCSize(static_cast<float>(width - 40), static_cast<float>(height - 5)));
    // A new width wraps the lines differently and so changes the text height, which means the text
    // has to be placed again.
    scheduleOnce(schedule_selector(ZEMGlobalBoard::callBackSetPos), 0.1f);
}

void ZEMGlobalBoard::setBoardPosition(int x, int y)
{
    m_nX = x;
    m_nY = y;
    // Only the clipped text area moves. The buttons and the input line are not inside the clip
    // node and stay where they are.
    m_pClip->setPosition(CCPoint(static_cast<float>(x), static_cast<float>(y)));
}

void ZEMGlobalBoard::setVerticalSpace(int space)
{
    m_pRichText->setVerticalSpace(static_cast<float>(space));
}

void ZEMGlobalBoard::setDebug(bool bDebug)
{
    m_bDebug = bDebug;
    m_pBackground->setVisible(bDebug);
}

void ZEMGlobalBoard::setPlaceholder(char* text)
{
    // ccTouchEnded shows this text again when a tap outside the input line ends the typing.
    m_pszPrompt = text;
    showPrompt(text);
}

void ZEMGlobalBoard::showPrompt(const char* text)
{
    m_pTextField->setPlaceHolder(AnsiToLabelText(text).c_str());
}

void ZEMGlobalBoard::stopCursor()
{
    // The blink loop contains a show action, so it has to stop first or it would bring the caret
    // back.
    m_pCursor->stopAllActions();
    m_pCursor->setVisible(false);
}

void ZEMGlobalBoard::setChatEnable(bool bEnable)
{
    // Switching chat on changes nothing but this flag, which lets ccTouchEnded react to taps on
    // the input line.
    m_bChatEnable = bEnable;
    if (bEnable)
        return;
    m_pTextField->detachWithIME();
    showPrompt(kChatDisabled);
    stopCursor();
}

void ZEMGlobalBoard::callBackSetPos(float)
{
    const int h = static_cast<int>(m_pRichText->getElementHeight());
    // Taller than the area: the last line on the bottom edge; else the first at the top.
    const int y = h >= m_nHeight ? h : m_nHeight;
    m_pRichText->setPosition(CCPoint(20, static_cast<float>(y)));
}

void ZEMGlobalBoard::step(float fSign)
{
    float h = m_pRichText->getElementHeight();
    // An empty board has no height, and this floor keeps the division below valid.
    if (h <= 1.0f)
        h = 1.0f;
    // Dividing by the height makes a step move the text by about the same distance whatever its
    // length. On a track of 55, text 200 high moves the thumb by 3 and the text by 3 / 55 * 200,
    // about 11; text 600 high moves the thumb by 1 and the text by about 11 again.
    m_fScoreViewOffset += fSign * (600.0f / h);
    // Clamping comes first because the thumb and the text are both placed from this offset.
    clampThumb();
    placeThumb();
    placeRichText(h);
}

void ZEMGlobalBoard::onUp(CCObject*)
{
    step(-1);
}
void ZEMGlobalBoard::onDown(CCObject*)
{
    step(+1);
}
void ZEMGlobalBoard::onScoreView(CCObject*)
{
    m_bScoreViewPressed = true;
}

void ZEMGlobalBoard::callBackScoreViewPos(float)
{
    // Runs on the 0.1 second timer, so a button held for one second gives about ten steps. The
    // handler ignores its argument, so null will do.
    if (m_pBtnUp != nullptr && m_pBtnUp->isSelected())
        onUp(nullptr);
    if (m_pBtnDown != nullptr && m_pBtnDown->isSelected())
        onDown(nullptr);
}

void ZEMGlobalBoard::UpdateLyaer(float)
{
    const CCPoint pos = m_pTextField->getPosition();
    const float fScale = ZEMDirector::getInstance()->getFactorScaleMax();
    // The content width does not include the node's scale: a width of 50 at a factor of 2 puts the
    // caret 100 to the right of the field's start.
    m_pCursor->setPosition(CCPoint(pos.x + m_pTextField->getContentSize().width * fScale, pos.y - 6));
}

void ZEMGlobalBoard::onEnter(CCObject*)
{
    const char* pszText = m_pTextField->getString();
    if (pszText == nullptr || pszText[0] == '\0')
        return;

    int nUnits = 0;
    // The conversion returns a new array that the caller must free, which the unique_ptr does on
    // each way out. A length of -1 means the text ends at its terminator.
    std::unique_ptr<unsigned short[]> utf16(cc_utf8_to_utf16(pszText, -1, &nUnits));
    // Text that is not UTF-8 has no form to send; it stays in the line.
    if (!utf16)
        return;
    // wchar_t holds whole code points here: join the surrogate pairs.
    std::wstring wide;
    for (int i = 0; i < nUnits; ++i)
    {
        const unsigned int u = utf16[i];
        // The units D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The bound on i + 1
        // keeps a high half at the end from reading past the text.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < nUnits && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000)
        {
            wide.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00)));
            // The low half has been used up with the high one, so the loop must not visit it
            // again.
            ++i;
        }
        else
        {
            wide.push_back(static_cast<wchar_t>(u));
        }
    }
    // Two bytes per UTF-16 unit, the terminator counted.
    std::string ansi(static_cast<size_t>(nUnits + 1) * 2, '\0');
    // A length of -1 converts the terminator too. The string keeps its full size with zeros behind
    // the text, so it is passed on through c_str(), which ends at the first zero.
    win::WideCharToMultiByte(CP_THREAD_ACP, 0, wide.c_str(), -1, &ansi[0], static_cast<int>(ansi.size()), nullptr,
                             nullptr);

    if (CNetWork* pNetWork = CNetWork::GetInstance())
        pNetWork->SendChatMessage(0, ansi.c_str(), 0xFF0000);
    // The line is cleared whether or not there was a network object to take the text.
    m_pTextField->setString("");
}

void ZEMGlobalBoard::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -9999, false);
}

bool ZEMGlobalBoard::ccTouchBegan(CCTouch*, CCEvent*)
{
    if (m_pBtnScoreView != nullptr && m_pBtnScoreView->isSelected())
        m_bScoreViewPressed = true;
    // A targeted delegate gets the move and end of a touch only if it claims the start, and both
    // dragging and focusing the input line need those.
    return true;
}

void ZEMGlobalBoard::ccTouchMoved(CCTouch* pTouch, CCEvent*)
{
    // At the start of the touch the menu may not have selected the thumb yet, so the test is
    // repeated while the finger moves.
    if (m_pBtnScoreView != nullptr && m_pBtnScoreView->isSelected())
        m_bScoreViewPressed = true;
    if (!m_bScoreViewPressed)
        return;
    // Touch y grows upwards and the offset grows downwards, hence the minus: dragging up by 10
    // from 673 gives 663.
    m_fScoreViewOffset -= pTouch->getDelta().y;
    clampThumb();
    placeThumb();
    placeRichText(static_cast<float>(static_cast<int>(m_pRichText->getElementHeight())));
}

void ZEMGlobalBoard::ccTouchEnded(CCTouch* pTouch, CCEvent*)
{
    m_bScoreViewPressed = false;
    if (!m_bChatEnable)
        return;

    const CCPoint pos = m_pTextField->getPosition();
    const CCRect input(pos.x, pos.y - 39, 294, 26);
    if (input.containsPoint(pTouch->getLocation()))
    {
        m_bFocused = true;
        m_pTextField->attachWithIME();
        // An empty field displays its placeholder and takes its width, so clearing it lets
        // UpdateLyaer put the caret at the start of the line.
        m_pTextField->setPlaceHolder("");
        // A second tap on the line would otherwise leave two blink loops running against each
        // other.
        m_pCursor->stopAllActions();
        m_pCursor->setVisible(true);
        // One blink lasts 1.4 seconds, half shown and half hidden. The nullptr marks the end of
        // the argument list.
        m_pCursor->runAction(ZEMRepeatForever::create(ZEMSequence::create(
            ZEMShow::create(), ZEMDelayTime::create(0.7f), ZEMHide::create(), ZEMDelayTime::create(0.7f), nullptr)));
        m_pCursor->setPosition(pos + CCPoint(0, -6));
    }
    else if (m_bFocused)
    {
        // Brings back the prompt that was blanked when the line took the focus; it shows if
        // nothing has been typed.
        showPrompt(m_pszPrompt);
        stopCursor();
        m_pTextField->detachWithIME();
    }
}

void ZEMGlobalBoard::ccTouchCancelled(CCTouch*, CCEvent*) {}
