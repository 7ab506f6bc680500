/*
 * Flows rich elements into lines of runs and keeps scene nodes for one contiguous window of those
 * lines. A change inside the laid-out part goes to relayout at once, while a change to the whole
 * text sets m_bFormatTextDirty; visit and the size getters then go through layOut, which clears a
 * dirty layout, checks custom node sizes and flows what remains. A mark ties an element to its
 * line and first run, and a line covers a contiguous range of runs. Renderers are built from runs
 * by materialize, so release must drop them while those runs and their elements still exist.
 */
#include "engine/ui/UIRichText.h"

#include "engine/CCDirector.h"
#include "engine/CCLabelTTF.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "engine/backend/TextRasterizer.h"

#include <algorithm>
#include <utility>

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
    // A null text becomes an empty one, which gets a mark in layOutElement but no run, so it takes
    // no room.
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
    // With an empty path layOutElement skips the texture cache and places no run.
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
    // A null node is refused here because layout and drawing use _customNode without a check;
    // create then deletes the element and returns null.
    if (!customNode)
        return false;
    RichElement::init(tag, color, opacity);
    _type = RICH_CUSTOM;
    CCAssignRetained(_customNode, customNode);
    return true;
}

RichElementCustomNode::~RichElementCustomNode()
{
    // Balances the reference taken in init; the pointer is still null when init refused the node.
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
    // Detaches this object so that a container that outlives it does not call a destroyed culler;
    // a different culler set since is left in place.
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
    // The container's origin sits on the widget's top edge, so line positions depend only on the
    // distance from the top and survive a change of height; onSizeChanged keeps it there.
    m_pElementRenderersContainer->setPosition(CCPoint(0, m_size.height));
    addChild(m_pElementRenderersContainer, 0, kCCNodeTagInvalid);
    return true;
}

void RichText::insertElement(RichElement* element, int index)
{
    if (!element)
        return;
    // An index out of range is clamped: -1 inserts at the front, and 99 in a list of three
    // appends.
    index = std::clamp(index, 0, static_cast<int>(m_elements.size()));
    element->retain();
    if (element->_type == RICH_CUSTOM)
        ++m_uCustomElements;
    // With ten elements laid out, an insertion at 2 lays out the new element 2, then compares
    // element 3 with what was element 2, hence the shift of -1. A dirty text needs none of this,
    // as it is laid out from the start anyway.
    const size_t at = static_cast<size_t>(index);
    m_elements.insert(m_elements.begin() + index, element);
    // One behind the laid-out ones joins the text's end; anywhere else it moves what follows.
    if (!m_bFormatTextDirty && at < m_uLaidOut)
        relayout(at, 1, -1);
}

void RichText::pushBackElement(RichElement* element)
{
    insertElement(element, static_cast<int>(m_elements.size()));
}

void RichText::removeElement(int index)
{
    if (index < 0 || index >= static_cast<int>(m_elements.size()))
        return;
    const size_t at = static_cast<size_t>(index);
    RichElement* removed = m_elements[at];
    if (removed->_type == RICH_CUSTOM)
        --m_uCustomElements;
    m_elements.erase(m_elements.begin() + index);
    // Laid out again before the element goes: its lines refer to it until then.
    if (!m_bFormatTextDirty && at < m_uLaidOut)
        relayout(at, 0, 1);
    removed->release();
}

// Removes the first occurrence only, so an element inserted twice stays once; a pointer that is
// not in the list changes nothing.
void RichText::removeElement(RichElement* element)
{
    auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (it != m_elements.end())
        removeElement(static_cast<int>(it - m_elements.begin()));
}

void RichText::removeAllElements()
{
    // Must come before the elements are released, because dropping the renderers reads each run's
    // element.
    clearLayout();
    for (RichElement* e : m_elements)
        e->release();
    m_elements.clear();
    m_uCustomElements = 0;
    // Set after clearLayout, which resets the flag; the next layOut then starts from nothing and
    // brings the size down as well.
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

// The comparison needs the old m_customSize, so it is made before the base class takes the new
// size.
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

void RichText::clearLayout()
{
    m_bFormatTextDirty = false;
    // The renderers go first, since releaseAll finds them through m_lines and their custom nodes
    // through m_runs.
    releaseAll();
    m_lines.clear();
    m_runs.clear();
    m_marks.clear();
    m_uLaidOut = 0;
    m_uDisorders = 0;
    m_fElementWidth = 0;
}

void RichText::layOut(size_t atLeast, LayoutClock::time_point until)
{
    if (m_bFormatTextDirty)
        clearLayout();
    // Done before the flow, so that new elements continue from an open line whose width and height
    // are current.
    relayoutResizedCustomNodes();
    // The test for no lines lets a text without elements through once: flow opens its single line
    // and the text size becomes zero.
    if (m_uLaidOut < m_elements.size() || m_lines.empty())
        flow(atLeast, until);
}

void RichText::formatText()
{
    // With all the elements as the minimum, flow never gets to consult the clock, so the layout is
    // complete on return.
    layOut(m_elements.size(), LayoutClock::time_point::max());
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
    // A share of the frame, so that the frame is not held back by a flood of elements;
    // at least a few hundred elements, so that an ordinary change is drawn whole at once.
    const size_t kElementsAtLeast = 256;
    // At an interval of 1/60 second the share is 12.5 ms. A negative interval counts as no time at
    // all, which leaves the minimum number of elements.
    const double share = 0.75 * CCDirector::sharedDirector()->getAnimationInterval();
    const LayoutClock::time_point until = LayoutClock::now() + std::chrono::duration_cast<LayoutClock::duration>(
                                                                   std::chrono::duration<double>(std::max(share, 0.0)));
    // The argument is worked out before layOut clears a dirty layout, so a text with 1000 elements
    // laid out gets at least 1256 of them again, as far as it has that many, and does not shrink
    // on screen after a change of width.
    layOut(m_uLaidOut + kElementsAtLeast, until);
    // Before Widget::visit, so that lines coming into view already have their nodes when the
    // children are drawn.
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
    // Filled in before push_back, which may reallocate the lines and invalidate `last`. After a
    // line at top 0 of height 20, a space of 5 puts the next line at 25.
    Line next;
    next.top = last.top + last.height + m_fVerticalSpace;
    next.firstRun = static_cast<unsigned int>(m_runs.size());
    m_lines.push_back(next);
}

void RichText::placeRun(RichElement* element, unsigned int offset, unsigned int length, float width, float height)
{
    Line& line = m_lines.back();
    m_runs.push_back(Run{element, offset, length, line.width, width, height});
    ++line.runCount;
    line.width += width;
    line.height = std::max(line.height, height);
    // This maximum only grows here; relayout has to compute it afresh because its widest line may
    // be gone.
    m_fElementWidth = std::max(m_fElementWidth, line.width);
}

void RichText::flow(size_t atLeast, LayoutClock::time_point until)
{
    if (m_lines.empty())
        m_lines.emplace_back();
    const size_t firstTouched = m_lines.size() - 1; // the open line takes the new runs first
    // Takes out the share of the lines about to change, which finishLayout counts again from the
    // same line. The total stays right without walking the whole text for each batch.
    m_uDisorders -= countDisorders(firstTouched);
    for (; m_uLaidOut < m_elements.size(); ++m_uLaidOut)
    {
        // The clock is read only once the minimum is reached, so the deadline cannot cut a batch
        // below it.
        if (m_uLaidOut >= atLeast && LayoutClock::now() >= until)
            break;
        layOutElement(m_uLaidOut);
    }
    finishLayout(firstTouched);
}

// Appends one element's runs to the open line, opening further lines as needed. The mark is
// recorded first, even for an element that then places no run, so m_marks[i] belongs to element i
// and truncateTo can return to this point.
void RichText::layOutElement(size_t index)
{
    const Line& open = m_lines.back();
    m_marks.resize(index);
    m_marks.push_back(Mark{static_cast<unsigned int>(m_lines.size() - 1), static_cast<unsigned int>(m_runs.size()),
                           open.width, open.height, open.runCount});

    const float maxWidth = m_bIgnoreSize ? 0 : m_customSize.width; // 0: no wrapping
    RichElement* e = m_elements[index];
    if (e->_type == RICH_TEXT)
    {
        auto* t = static_cast<RichElementText*>(e);
        const std::string& text = t->_text;
        const textbackend::Font* font = textbackend::OpenFont(t->_fontName, t->_fontSize, text);
        const float lineHeight = float(textbackend::LineHeight(font));
        size_t pos = 0;
        while (pos < text.size())
        {
            // Room left on the open line; a line already wider than the limit gives 0, not a
            // negative width.
            const float room = maxWidth > 0 ? std::max(0.0f, maxWidth - m_lines.back().width) : 0;
            const bool lineEmpty = m_lines.back().runCount == 0;
            size_t next = pos;
            const size_t len =
                textbackend::BreakLine(font, text, pos, maxWidth > 0 ? std::max(room, 1.0f) : 0, lineEmpty, &next);
            // The same position is tried again on a fresh line. The loop relies on BreakLine
            // taking something once it is told that the line is empty.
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
                         float(textbackend::TextWidth(pieceFont, piece)), float(textbackend::LineHeight(pieceFont)));
            }
            // Two tests, since the break itself may be the last byte: for "ab\n" with a length of
            // 2 and next at 3, next is at the end but 2 < 3 still opens a line. Text that fits to
            // its last byte leaves the line open for the next element.
            const bool lineEnded = next < text.size() || pos + len < text.size();
            // Moves on by at least one byte, so the loop cannot stall on a piece of no length.
            pos = std::max(next, pos + 1);
            if (lineEnded)
                openLine(lineHeight);
        }
        return;
    }
    CCSize size;
    if (e->_type == RICH_IMAGE)
    {
        auto* img = static_cast<RichElementImage*>(e);
        CCTexture2D* texture =
            img->_filePath.empty() ? nullptr : CCTextureCache::sharedTextureCache()->addImage(img->_filePath.c_str());
        if (!texture)
            return; // takes no room
        size = CCSize(float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    }
    else
    {
        size = static_cast<RichElementCustomNode*>(e)->_customNode->getContentSize();
    }
    if (maxWidth > 0 && m_lines.back().runCount > 0 && m_lines.back().width + size.width > maxWidth)
        openLine(0);
    placeRun(e, 0, 0, size.width, size.height);
}

void RichText::finishLayout(size_t firstTouched)
{
    m_uDisorders += countDisorders(firstTouched);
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
            if (m_uKeptFrom == m_uKeptTo)
                m_uKeptFrom = i;
            materialize(line, static_cast<int>(i));
            m_uKeptTo = i + 1;
        }
    }
}

size_t RichText::countDisorders(size_t from) const
{
    size_t count = 0;
    // Starts at 1 because the first line has nothing before it to compare with.
    for (size_t i = std::max<size_t>(from, 1); i < m_lines.size(); ++i)
    {
        const Line& before = m_lines[i - 1];
        const Line& line = m_lines[i];
        // Bottoms matter as well as tops: a line at 0 of height 40 with a space of -30 puts the
        // next at 10, and if that one is 20 high its bottom, 30, lies above 40. Binary search over
        // bottoms would then miss lines.
        if (line.top < before.top || line.top + line.height < before.top + before.height)
            ++count;
    }
    return count;
}

// The renderers must be released before this, since lines dropped here lose their node pointers.
// The open line's top needs no restoring, as it is fixed when the line is opened.
void RichText::truncateTo(size_t index)
{
    // A copy, because the mark itself is erased by the resize of m_marks below.
    const Mark mark = m_marks[index];
    m_lines.resize(mark.line + 1);
    Line& open = m_lines.back();
    open.width = mark.width;
    open.height = mark.height;
    open.runCount = mark.runCount;
    m_runs.resize(mark.run);
    m_marks.resize(index);
    m_uLaidOut = index;
}

void RichText::relayout(size_t first, size_t changed, long shift)
{
    const size_t oldLaidOut = m_uLaidOut;
    // While the old lines and runs are intact, since both are cut back below.
    releaseAll();
    // The old layout from the first element touched on, to take over from.
    const Mark base = m_marks[first];
    const std::vector<Mark> oldMarks(m_marks.begin() + static_cast<long>(first), m_marks.end());
    const std::vector<Line> oldLines(m_lines.begin() + static_cast<long>(base.line), m_lines.end());
    const std::vector<Run> oldRuns(m_runs.begin() + static_cast<long>(base.run), m_runs.end());
    truncateTo(first);

    // With ten elements laid out, an insertion (shift -1) gives 11, a removal (shift 1) gives 9,
    // and a resized node (shift 0) keeps 10. Elements not yet reached by flow stay untouched.
    const size_t newLaidOut = static_cast<size_t>(static_cast<long>(oldLaidOut) - shift);
    size_t j = first;
    for (; j < first + changed && j < m_elements.size(); ++j)
        layOutElement(j);
    for (; j < newLaidOut; ++j)
    {
        // Both layouts at the start of an empty line of the same height: what follows is
        // laid out as before, only moved.
        const Mark& old = oldMarks[static_cast<size_t>(static_cast<long>(j) + shift) - first];
        const Line& open = m_lines.back();
        // Position and height of the open line are all that earlier elements pass on to later
        // ones, so equal empty lines mean that the same breaks follow.
        if (old.runCount == 0 && open.runCount == 0 && old.width == 0 && open.width == 0 && old.height == open.height)
        {
            const size_t line = m_lines.size() - 1;
            const size_t run = m_runs.size();
            // The new open line is replaced by its old counterpart, which brings its runs with it.
            m_lines.pop_back();
            for (size_t l = old.line - base.line; l < oldLines.size(); ++l)
            {
                Line moved = oldLines[l];
                // Run indices move by the difference at the meeting point: if the old layout had
                // 12 runs there and the new one has 15, a line whose first run was 20 now starts
                // at 23.
                moved.firstRun = static_cast<unsigned int>(moved.firstRun - old.run + run);
                moved.node = nullptr;
                m_lines.push_back(moved);
            }
            m_runs.insert(m_runs.end(), oldRuns.begin() + static_cast<long>(old.run - base.run), oldRuns.end());
            // The marks move along by the same differences, so that a later relayout or truncateTo
            // can start at a taken-over element.
            for (size_t m = static_cast<size_t>(static_cast<long>(j) + shift) - first; m < oldMarks.size(); ++m)
            {
                Mark moved = oldMarks[m];
                moved.line = static_cast<unsigned int>(moved.line - old.line + line);
                moved.run = static_cast<unsigned int>(moved.run - old.run + run);
                m_marks.push_back(moved);
            }
            // The tops as a fresh layout sums them, from the line where they met.
            for (size_t l = std::max<size_t>(line, 1); l < m_lines.size(); ++l)
                m_lines[l].top = m_lines[l - 1].top + m_lines[l - 1].height + m_fVerticalSpace;
            j = newLaidOut;
            break;
        }
        layOutElement(j);
    }
    m_uLaidOut = j;
    // Computed over all the lines, since the widest one may have been replaced by a narrower one.
    m_fElementWidth = 0;
    for (const Line& line : m_lines)
        m_fElementWidth = std::max(m_fElementWidth, line.width);
    // Starts from zero because finishLayout(0) counts every pair of lines; releaseAll has emptied
    // the kept window, so near lines get new renderers there too.
    m_uDisorders = 0;
    finishLayout(0);
}

// Compares each custom node's content size with the size stored in its run, which is how a resize
// is noticed without a call from the node. relayout changes m_runs under the loop, so `run` must
// not be used after it, and the size is read again at each step.
void RichText::relayoutResizedCustomNodes()
{
    if (m_uCustomElements == 0)
        return;
    for (size_t r = 0; r < m_runs.size(); ++r)
    {
        const Run& run = m_runs[r];
        if (run.element->_type != RICH_CUSTOM)
            continue;
        const CCSize size = static_cast<RichElementCustomNode*>(run.element)->_customNode->getContentSize();
        if (size.width == run.width && size.height == run.height)
            continue;
        // The element whose run it is: the last one that starts at or before it.
        const auto mark =
            std::upper_bound(m_marks.begin(), m_marks.end(), r, [](size_t at, const Mark& m) { return at < m.run; });
        // Elements without runs share a mark position with the next one: for marks at runs 0, 1,
        // 1, 2 and run 1, the search stops at the fourth mark and one back gives element 2, the
        // one that placed the run.
        relayout(static_cast<size_t>(mark - m_marks.begin()) - 1, 1, 0);
    }
}

void RichText::updateTextSize()
{
    // A final '\n' opens no line of its own; an empty text has no height.
    size_t counted = m_lines.size();
    if (counted > 0 && m_lines.back().runCount == 0)
        --counted;
    // The last counted line's bottom is the height: a top of 25 and a height of 20 give 45, with
    // no space added below.
    m_fElementHeight = counted > 0 ? m_lines[counted - 1].top + m_lines[counted - 1].height : 0;
    m_textSize = CCSize(m_fElementWidth, m_fElementHeight);
    if (m_bIgnoreSize)
        updateSize();
}

void RichText::materialize(Line& line, int index)
{
    // A line without runs never gets a node, so a null node is normal even inside the kept window.
    if (line.runCount == 0 || line.node)
        return;
    CCNode* node = CCNode::create();
    if (!node)
        return;
    node->setContentSize(CCSize(line.width, line.height));
    // The node's origin is the line's bottom left corner: a line at 25 of height 20 sits at y -45.
    // Runs placed at y 0 in it therefore share the bottom edge.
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
            // The node may still hang in another line or in a caller's tree, and it can have one
            // parent only. It is detached without cleanup, so its actions keep running.
            if (renderer->getParent())
                renderer->removeFromParentAndCleanup(false);
        }
        // A renderer that could not be made leaves its room empty, because the layout has already
        // counted its size.
        if (!renderer)
            continue;
        renderer->ignoreAnchorPointForPosition(false);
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
        // Only a node still in this line is detached; one that has since been placed under another
        // parent stays there.
        if (custom->getParent() == line.node)
            custom->removeFromParentAndCleanup(false);
    }
    // Comes after the custom nodes are out, so the cleanup reaches only the labels and sprites
    // made for the line.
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
    if (!m_bViewKnown)
        return true;
    // A view's height above and below it, so that scrolling does not make and drop
    // renderers at every step.
    const float margin = m_fViewBottom - m_fViewTop;
    // For a view from 100 to 300 the margin is 200, so lines that touch the band from -100 to 500
    // count as near.
    return line.top <= m_fViewBottom + margin && line.top + line.height >= m_fViewTop - margin;
}

// Shifts the kept window to follow the active clip. Lines are made when they are shown and dropped
// only once they leave the wider near band, so small scrolls back and forth rebuild little.
// Without a renderer or lines the window stays as it was.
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
    // A transform scaled to zero has no inverse, so the last known view is kept.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0)
        return;
    // Lines stand below the container's origin: a line's distance from the top is -y.
    const CCRect view = CCRectApplyAffineTransform(clip, CCAffineTransformInvert(toWorld));
    m_bViewKnown = true;
    // Signs and ends swap: a clip covering y from -300 to -100 in the container is the part of the
    // text from 100 to 300.
    m_fViewTop = -view.getMaxY();
    m_fViewBottom = -view.getMinY();

    const float margin = m_fViewBottom - m_fViewTop;
    // The lines [from, to) that meet the band from y0 down to y1: by binary search while
    // tops and bottoms grow with the index, else from the first to the last that meets it.
    auto meeting = [&](float y0, float y1) -> std::pair<size_t, size_t>
    {
        auto meets = [y0, y1](const Line& l) { return l.top + l.height >= y0 && l.top <= y1; };
        if (m_uDisorders == 0)
        {
            // Finds the first line whose bottom reaches y0 and, below, the first whose top lies
            // past y1; both searches need bottoms and tops that never decrease.
            const auto from = std::partition_point(m_lines.begin(), m_lines.end(),
                                                   [y0](const Line& l) { return l.top + l.height < y0; });
            const auto to =
                std::partition_point(m_lines.begin(), m_lines.end(), [y1](const Line& l) { return l.top <= y1; });
            return {static_cast<size_t>(from - m_lines.begin()), static_cast<size_t>(to - m_lines.begin())};
        }
        const auto first = std::find_if(m_lines.begin(), m_lines.end(), meets);
        if (first == m_lines.end())
            return {0, 0};
        const auto last = std::find_if(m_lines.rbegin(), m_lines.rend(), meets);
        return {static_cast<size_t>(first - m_lines.begin()), static_cast<size_t>(m_lines.rend() - last)};
    };
    const auto [shownFrom, shownTo] = meeting(m_fViewTop, m_fViewBottom);
    const auto [nearFrom, nearTo] = meeting(m_fViewTop - margin, m_fViewBottom + margin);

    // What is kept and still near, joined with what is shown: one run of lines.
    size_t from = std::max(m_uKeptFrom, nearFrom), to = std::min(m_uKeptTo, nearTo);
    if (from >= to)
    {
        // Nothing kept is near any more, as after a long jump, so the window restarts from the
        // shown lines alone.
        from = shownFrom;
        to = shownTo;
    }
    else if (shownFrom < shownTo)
    {
        from = std::min(from, shownFrom);
        to = std::max(to, shownTo);
    }
    if (from >= to)
        from = to = 0;
    // Releasing comes before making, so a custom node that appears in both an old and a new line
    // is free when the new one takes it.
    for (size_t i = m_uKeptFrom; i < m_uKeptTo; ++i)
        if (i < from || i >= to)
            release(m_lines[i]);
    for (size_t i = from; i < to; ++i)
        if (i < m_uKeptFrom || i >= m_uKeptTo)
            materialize(m_lines[i], static_cast<int>(i));
    m_uKeptFrom = from;
    m_uKeptTo = to;
}

// The children asked about are the line nodes, whose content size materialize sets to the line's
// width and height.
bool RichText::isChildOutside(CCNode* child, const CCRect& clip)
{
    return CCChildCuller::isBoxOutside(child, clip);
}

} // namespace ui
