/*
 * Lays out text, image and custom-node elements in wrapped lines and drops the renderers of lines
 * far from view. Changes either mark the layout stale or leave new elements waiting; formatText,
 * reached from visit and the size getters, then has flow append runs from the open last line
 * onward. After that, visit compares the lines with the clip in keepLinesNearView, which makes and
 * drops line nodes through materialize and release. The lines from m_uKeptFrom up to m_uKeptTo are
 * the ones holding nodes, and they form one unbroken range.
 */
#include "engine/ui/UIRichText.h"

#include "engine/CCDirector.h"
#include "engine/CCLabelTTF.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "engine/backend/TextRasterizer.h"

#include <algorithm>

namespace ui
{

bool RichElement::init(int tag, const ccColor3B& color, GLubyte opacity)
{
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const ccColor3B& color, GLubyte opacity, const char* text,
                                         const char* fontName, float fontSize)
{
    RichElementText* element = new RichElementText();
    if (element->init(tag, color, opacity, text, fontName, fontSize))
    {
        element->autorelease();
        return element;
    }
    delete element;
    return nullptr;
}

bool RichElementText::init(int tag, const ccColor3B& color, GLubyte opacity, const char* text, const char* fontName,
                           float fontSize)
{
    RichElement::init(tag, color, opacity);
    _type = RICH_TEXT;
    _text = text ? text : "";
    _fontName = fontName ? fontName : "";
    _fontSize = fontSize;
    return true;
}

RichElementImage* RichElementImage::create(int tag, const ccColor3B& color, GLubyte opacity, const char* filePath)
{
    RichElementImage* element = new RichElementImage();
    if (element->init(tag, color, opacity, filePath))
    {
        element->autorelease();
        return element;
    }
    delete element;
    return nullptr;
}

bool RichElementImage::init(int tag, const ccColor3B& color, GLubyte opacity, const char* filePath)
{
    RichElement::init(tag, color, opacity);
    _type = RICH_IMAGE;
    _filePath = filePath ? filePath : "";
    return true;
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const ccColor3B& color, GLubyte opacity,
                                                     CCNode* customNode)
{
    RichElementCustomNode* element = new RichElementCustomNode();
    if (element->init(tag, color, opacity, customNode))
    {
        element->autorelease();
        return element;
    }
    delete element;
    return nullptr;
}

bool RichElementCustomNode::init(int tag, const ccColor3B& color, GLubyte opacity, CCNode* customNode)
{
    // flow and materialize use _customNode without a null test, so an element without a node is
    // refused here and create returns null.
    if (!customNode)
        return false;
    RichElement::init(tag, color, opacity);
    _type = RICH_CUSTOM;
    CCAssignRetained(_customNode, customNode);
    return true;
}

RichElementCustomNode::~RichElementCustomNode()
{
    CCSafeRelease(_customNode);
}

RichText* RichText::create()
{
    RichText* text = new RichText();
    if (text->init())
    {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

RichText::RichText() = default;

RichText::~RichText()
{
    if (m_pElementRenderersContainer && m_pElementRenderersContainer->getChildCuller() == this)
        m_pElementRenderersContainer->setChildCuller(nullptr);
    for (RichElement* e : m_elements)
        e->release();
}

bool RichText::init()
{
    m_bIgnoreSize = true;
    if (!Widget::init())
        return false;
    m_pElementRenderersContainer = CCNode::create();
    if (!m_pElementRenderersContainer)
        return false;
    m_pElementRenderersContainer->setAnchorPoint(CCPoint(0, 0));
    m_pElementRenderersContainer->setChildCuller(this);
    // Line nodes get negative y values, so the container's origin sits on the widget's top edge,
    // and onSizeChanged keeps it there.
    m_pElementRenderersContainer->setPosition(CCPoint(0, m_size.height));
    addChild(m_pElementRenderersContainer, 0, kCCNodeTagInvalid);
    return true;
}

void RichText::insertElement(RichElement* element, int index)
{
    if (!element)
        return;
    // With five elements all laid out, index 5 makes flow add just the new one, while index 2 has
    // the whole text laid out again.
    index = std::clamp(index, 0, static_cast<int>(m_elements.size()));
    element->retain();
    // One behind the laid-out ones joins the text's end; anywhere else it moves what follows.
    if (static_cast<size_t>(index) < m_uLaidOut)
        m_bFormatTextDirty = true;
    m_elements.insert(m_elements.begin() + index, element);
}

void RichText::pushBackElement(RichElement* element)
{
    insertElement(element, static_cast<int>(m_elements.size()));
}

void RichText::removeElement(int index)
{
    if (index < 0 || index >= static_cast<int>(m_elements.size()))
        return;
    // The lines refer to the element until they are laid out again.
    releaseAll();
    m_lines.clear();
    m_runs.clear();
    m_uLaidOut = 0;
    // Runs hold plain pointers to their elements and release reads those runs, so the nodes go
    // first, then the lines and runs, and the element's reference last.
    m_elements[index]->release();
    m_elements.erase(m_elements.begin() + index);
    m_bFormatTextDirty = true;
}

void RichText::removeElement(RichElement* element)
{
    auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (it != m_elements.end())
        removeElement(static_cast<int>(it - m_elements.begin()));
}

void RichText::removeAllElements()
{
    releaseAll();
    m_lines.clear();
    m_runs.clear();
    m_uLaidOut = 0;
    for (RichElement* e : m_elements)
        e->release();
    m_elements.clear();
    m_bFormatTextDirty = true;
}

unsigned int RichText::getElementCount() const
{
    return static_cast<unsigned int>(m_elements.size());
}

void RichText::setVerticalSpace(float space)
{
    if (space != m_fVerticalSpace)
        m_bFormatTextDirty = true;
    m_fVerticalSpace = space;
}

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    if (ignore != m_bIgnoreSize)
        m_bFormatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void RichText::setSize(const CCSize& size)
{
    // Only the width wraps the lines; a new height moves them with the top.
    if (!m_bIgnoreSize && size.width != m_customSize.width)
        m_bFormatTextDirty = true;
    Widget::setSize(size);
}

void RichText::onSizeChanged()
{
    Widget::onSizeChanged();
    // The lines hang from the top.
    if (m_pElementRenderersContainer)
        m_pElementRenderersContainer->setPosition(CCPoint(0, m_size.height));
}

// A stale layout is dropped and flowed from the first element; otherwise flow goes on at
// m_uLaidOut. An empty text is flowed once too, which leaves one empty line, so later calls have
// nothing to do.
void RichText::formatText()
{
    if (m_bFormatTextDirty)
    {
        m_bFormatTextDirty = false;
        releaseAll();
        m_lines.clear();
        m_runs.clear();
        m_uLaidOut = 0;
        // placeRun only raises this maximum, so a narrower layout needs it back at zero.
        m_fElementWidth = 0;
    }
    if (m_uLaidOut < m_elements.size() || m_lines.empty())
        flow();
}

float RichText::getElementHeight()
{
    formatText();
    return m_fElementHeight;
}

float RichText::getElementWidth()
{
    formatText();
    return m_fElementWidth;
}

void RichText::visit()
{
    // Layout and the choice of lines both add and remove children, so they are finished before
    // Widget::visit draws them.
    formatText();
    if (m_bVisible)
        keepLinesNearView();
    Widget::visit();
}

void RichText::openLine(float emptyHeight)
{
    // A line ended by '\n' with nothing on it still takes the height of its font.
    Line& last = m_lines.back();
    if (last.runCount == 0)
        last.height = std::max(last.height, emptyHeight);
    // After a line at top 25 with height 20 and a vertical space of 5, the next starts at 50. Its
    // runs begin at the end of m_runs, so each line's runs lie side by side.
    Line next;
    next.top = last.top + last.height + m_fVerticalSpace;
    next.firstRun = static_cast<unsigned int>(m_runs.size());
    m_lines.push_back(next);
}

void RichText::placeRun(RichElement* element, unsigned int offset, unsigned int length, float width, float height)
{
    Line& line = m_lines.back();
    // The run's x is the line's width before it grows: with runs of 30 and 20, the second stands
    // at x 30 and the line becomes 50 wide.
    m_runs.push_back(Run{element, offset, length, line.width, width, height});
    ++line.runCount;
    line.width += width;
    line.height = std::max(line.height, height);
    m_fElementWidth = std::max(m_fElementWidth, line.width);
}

// Lines before the open last one are left as they are, so adding to the end of a long text costs
// only the new part.
void RichText::flow()
{
    if (m_lines.empty())
        m_lines.emplace_back();
    const size_t firstTouched = m_lines.size() - 1;                // the open line takes the new runs first
    const float maxWidth = m_bIgnoreSize ? 0 : m_customSize.width; // 0: no wrapping

    for (; m_uLaidOut < m_elements.size(); ++m_uLaidOut)
    {
        RichElement* e = m_elements[m_uLaidOut];
        if (e->_type == RICH_TEXT)
        {
            auto* t = static_cast<RichElementText*>(e);
            const std::string& text = t->_text;
            const textbackend::Font* font = textbackend::OpenFont(t->_fontName, t->_fontSize, text);
            const float lineHeight = float(textbackend::LineHeight(font));
            size_t pos = 0;
            while (pos < text.size())
            {
                const float room = maxWidth > 0 ? std::max(0.0f, maxWidth - m_lines.back().width) : 0;
                const bool lineEmpty = m_lines.back().runCount == 0;
                size_t next = pos;
                // A full line would give room 0, the value passed for no wrapping, so at least 1
                // is handed over while a width limit applies.
                const size_t len =
                    textbackend::BreakLine(font, text, pos, maxWidth > 0 ? std::max(room, 1.0f) : 0, lineEmpty, &next);
                // The same pos is tried again on a fresh line. There lineEmpty is true and
                // BreakLine has to take or skip something, or this loop would not end.
                if (len == 0 && next == pos)
                { // nothing fits after what the line holds
                    openLine(lineHeight);
                    continue;
                }
                if (len > 0)
                {
                    // Measured as its label will draw it: the face is chosen for the piece alone.
                    const std::string piece = text.substr(pos, len);
                    const textbackend::Font* pieceFont =
                        piece.size() == text.size() ? font : textbackend::OpenFont(t->_fontName, t->_fontSize, piece);
                    placeRun(e, static_cast<unsigned int>(pos), static_cast<unsigned int>(len),
                             float(textbackend::TextWidth(pieceFont, piece)),
                             float(textbackend::LineHeight(pieceFont)));
                }
                // True when text is left or the break swallowed characters at the end. For "ab\n"
                // with len 2 and next 3, 0 + 2 < 3 opens a line; for "ab" with both at 2 the line
                // stays open for the following element.
                const bool lineEnded = next < text.size() || pos + len < text.size();
                pos = std::max(next, pos + 1);
                if (lineEnded)
                    openLine(lineHeight);
            }
        }
        else
        {
            CCSize size;
            if (e->_type == RICH_IMAGE)
            {
                auto* img = static_cast<RichElementImage*>(e);
                CCTexture2D* texture = img->_filePath.empty()
                                           ? nullptr
                                           : CCTextureCache::sharedTextureCache()->addImage(img->_filePath.c_str());
                // The loop still counts the element as laid out, so a missing image is not tried
                // again before the text is laid out anew.
                if (!texture)
                    continue; // takes no room
                size = CCSize(float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
            }
            else
            {
                size = static_cast<RichElementCustomNode*>(e)->_customNode->getContentSize();
            }
            // At a limit of 100, a 40-wide image after 70 of text goes to a new line, as 110
            // exceeds 100. One of 120 on an empty line stays there and extends past the limit.
            if (maxWidth > 0 && m_lines.back().runCount > 0 && m_lines.back().width + size.width > maxWidth)
                openLine(0);
            placeRun(e, 0, 0, size.width, size.height);
        }
    }
    updateTextSize();

    // The new lines get their renderers when they are near the view; the last line
    // that was open gets them again with its new runs.
    for (size_t i = firstTouched; i < m_lines.size(); ++i)
    {
        Line& line = m_lines[i];
        if (i >= m_uKeptFrom && i < m_uKeptTo)
        {
            release(line);
            materialize(line, static_cast<int>(i));
        }
        else if ((i == m_uKeptTo || m_uKeptFrom == m_uKeptTo) && isNearView(line))
        {
            // The first near line starts a new range; later ones are taken only when they adjoin
            // its end, so the range has no gaps.
            if (m_uKeptFrom == m_uKeptTo)
                m_uKeptFrom = i;
            materialize(line, static_cast<int>(i));
            m_uKeptTo = i + 1;
        }
    }
}

void RichText::updateTextSize()
{
    // A final '\n' opens no line of its own; an empty text has no height.
    size_t counted = m_lines.size();
    if (counted > 0 && m_lines.back().runCount == 0)
        --counted;
    m_fElementHeight = counted > 0 ? m_lines[counted - 1].top + m_lines[counted - 1].height : 0;
    m_textSize = CCSize(m_fElementWidth, m_fElementHeight);
    if (m_bIgnoreSize)
        updateSize();
}

void RichText::materialize(Line& line, int index)
{
    if (line.runCount == 0 || line.node)
        return;
    CCNode* node = CCNode::create();
    if (!node)
        return;
    node->setContentSize(CCSize(line.width, line.height));
    // The node's origin is the line's bottom-left corner: a line at top 25 with height 20 goes to
    // y -45 and reaches up to -25.
    node->setPosition(CCPoint(0, -(line.top + line.height)));
    for (unsigned int r = line.firstRun; r < line.firstRun + line.runCount; ++r)
    {
        const Run& run = m_runs[r];
        RichElement* e = run.element;
        CCNode* renderer = nullptr;
        if (e->_type == RICH_TEXT)
        {
            auto* t = static_cast<RichElementText*>(e);
            CCLabelTTF* label =
                CCLabelTTF::create(t->_text.substr(run.offset, run.length).c_str(), t->_fontName.c_str(), t->_fontSize);
            if (label)
            {
                label->setColor(t->_color);
                label->setOpacity(t->_opacity);
            }
            renderer = label;
        }
        else if (e->_type == RICH_IMAGE)
        {
            auto* img = static_cast<RichElementImage*>(e);
            CCSprite* sprite = CCSprite::create(img->_filePath.c_str());
            if (sprite)
            {
                sprite->setColor(img->_color);
                sprite->setOpacity(img->_opacity);
            }
            renderer = sprite;
        }
        else
        {
            renderer = static_cast<RichElementCustomNode*>(e)->_customNode;
            // A node has one parent at a time, and this one may still hang on another. Without
            // cleanup its actions and schedules survive the move.
            if (renderer->getParent())
                renderer->removeFromParentAndCleanup(false);
        }
        if (!renderer)
            continue;
        renderer->ignoreAnchorPointForPosition(false);
        // Runs of different heights stand on the line's lower edge. A custom node's own anchor and
        // position are overwritten here.
        renderer->setAnchorPoint(CCPoint(0, 0));
        renderer->setPosition(CCPoint(run.x, 0));
        node->addChild(renderer);
    }
    // In line order, whatever order the lines come into view in.
    m_pElementRenderersContainer->addChild(node, index);
    line.node = node;
}

void RichText::release(Line& line)
{
    if (!line.node)
        return;
    // A custom node belongs to its element: it leaves the line as it is.
    for (unsigned int r = line.firstRun; r < line.firstRun + line.runCount; ++r)
    {
        RichElement* e = m_runs[r].element;
        if (e->_type != RICH_CUSTOM)
            continue;
        CCNode* custom = static_cast<RichElementCustomNode*>(e)->_customNode;
        // The node may be elsewhere: flow calls this with new runs that line.node does not hold
        // yet, and a node used twice may have moved to another line.
        if (custom->getParent() == line.node)
            custom->removeFromParentAndCleanup(false);
    }
    // Cleanup runs through the node's children, so custom nodes are taken off beforehand to keep
    // their actions.
    m_pElementRenderersContainer->removeChild(line.node, true);
    line.node = nullptr;
}

void RichText::releaseAll()
{
    for (size_t i = m_uKeptFrom; i < m_uKeptTo && i < m_lines.size(); ++i)
        release(m_lines[i]);
    m_uKeptFrom = m_uKeptTo = 0;
}

bool RichText::isNearView(const Line& line) const
{
    // Until a visit has measured the view each line counts as near, so a layout forced earlier by
    // getElementHeight makes nodes for the whole text.
    if (!m_bViewKnown)
        return true;
    // A view's height above and below it, so that scrolling does not make and drop
    // renderers at every step.
    const float margin = m_fViewBottom - m_fViewTop;
    return line.top <= m_fViewBottom + margin && line.top + line.height >= m_fViewTop - margin;
}

// Finds the part of the text that the clip shows, in the container's coordinates, and moves the
// kept range there. Lines are made once they are shown but dropped only beyond the margin, so
// small scrolls back and forth change little.
void RichText::keepLinesNearView()
{
    CCRenderer* renderer = CCRenderer::current();
    if (!renderer || m_lines.empty())
        return;
    CCRect clip;
    if (renderer->isClipEnabled())
    {
        clip = renderer->getClipRect();
    }
    else
    {
        const CCSize win = CCDirector::sharedDirector()->getWinSize();
        clip = CCRect(0, 0, win.width, win.height);
    }
    // The container's transform of this visit, under the parent's that its visit has set.
    const CCAffineTransform toWorld = CCAffineTransformConcat(
        m_pElementRenderersContainer->nodeToParentTransform(),
        m_pParent ? CCAffineTransformConcat(nodeToParentTransform(), m_pParent->getDrawTransform())
                  : nodeToParentTransform());
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0)
        return;
    // Lines stand below the container's origin: a line's distance from the top is -y.
    const CCRect view = CCRectApplyAffineTransform(clip, CCAffineTransformInvert(toWorld));
    m_bViewKnown = true;
    // A view from y -300 to -100 gives top 100 and bottom 300, so the margin is 200 and lines
    // between -100 and 500 count as near.
    m_fViewTop = -view.getMaxY();
    m_fViewBottom = -view.getMinY();

    const float margin = m_fViewBottom - m_fViewTop;
    // Both searches are binary and need line tops and ends that do not fall from one line to the
    // next. The first gives an inclusive start, the second an exclusive end.
    auto firstEndingBelow = [&](float y)
    {
        return static_cast<size_t>(
            std::partition_point(m_lines.begin(), m_lines.end(), [y](const Line& l) { return l.top + l.height < y; }) -
            m_lines.begin());
    };
    auto firstStartingBelow = [&](float y)
    {
        return static_cast<size_t>(
            std::partition_point(m_lines.begin(), m_lines.end(), [y](const Line& l) { return l.top <= y; }) -
            m_lines.begin());
    };
    const size_t shownFrom = firstEndingBelow(m_fViewTop), shownTo = firstStartingBelow(m_fViewBottom);
    const size_t nearFrom = firstEndingBelow(m_fViewTop - margin), nearTo = firstStartingBelow(m_fViewBottom + margin);

    // What is kept and still near, joined with what is shown: one run of lines.
    size_t from = std::max(m_uKeptFrom, nearFrom), to = std::min(m_uKeptTo, nearTo);
    if (from >= to)
    {
        from = shownFrom;
        to = shownTo;
    }
    else if (shownFrom < shownTo)
    {
        from = std::min(from, shownFrom);
        to = std::max(to, shownTo);
    }
    // flow recognises an empty range by its equal ends, so an empty result is stored as 0, 0.
    if (from >= to)
        from = to = 0;
    for (size_t i = m_uKeptFrom; i < m_uKeptTo; ++i)
        if (i < from || i >= to)
            release(m_lines[i]);
    for (size_t i = from; i < to; ++i)
        if (i < m_uKeptFrom || i >= m_uKeptTo)
            materialize(m_lines[i], static_cast<int>(i));
    m_uKeptFrom = from;
    m_uKeptTo = to;
}

bool RichText::isChildOutside(CCNode* child, const CCRect& clip)
{
    // materialize gives a line's node the line's own size, so this test drops or draws whole
    // lines.
    return CCChildCuller::isBoxOutside(child, clip);
}

} // namespace ui
