// Text of several runs (each with its own colour, opacity, font and size), images and
// custom nodes, flowed into lines.
//
// With content adaptation on (the default) the text keeps to single lines (breaking
// only at '\n') and the widget takes the laid-out size; with it off the lines wrap
// within the size given by setSize, and the widget keeps that size. Lines run from
// the top of the content downwards, bottom-aligned within each line; text beyond the
// size overflows below it.
//
// Layout is deferred: changes mark the text dirty and it is laid out when drawn, or
// at once by formatText, getElementHeight and getElementWidth, so a height read before
// the next frame is already that of the new text. A draw lays out for at most three
// quarters of a frame interval (and at least a few hundred elements), so that a flood
// of new elements is shown over several frames rather than holding one back; what is
// laid out is always what a fresh layout of the same elements gives. Elements pushed
// at the end are laid out alone, after the lines already there; an insertion, a
// removal or a custom node of a new size lays out again from that element only until
// the lines meet the old ones at the start of a line, and the old lines below are
// kept. A new wrapping width, line space or adaptation lays out the whole text again.
//
// A long text (a chat board's history) costs what its view shows: only the lines that
// meet the active clip are drawn, and the lines far from it keep their layout but not
// their renderers (labels and their pixels), which are made again when the line comes
// back into view. A line space more negative than a line's height makes lines overlap
// out of order; they are then found by a walk over the lines instead of a search.
#pragma once

#include "engine/ui/UIWidget.h"

#include <chrono>
#include <string>
#include <vector>

namespace ui
{

enum RichElementType
{
    RICH_TEXT = 0,
    RICH_IMAGE = 1,
    RICH_CUSTOM = 2,
};

class RichElement : public CCObject
{
public:
    RichElement() = default;
    bool init(int tag, const ccColor3B& color, GLubyte opacity);

    RichElementType _type = RICH_TEXT;
    int _tag = 0;
    ccColor3B _color{255, 255, 255};
    GLubyte _opacity = 255;
};

class RichElementText : public RichElement
{
public:
    // Text in UTF-8; '\n' breaks the line.
    static RichElementText* create(int tag, const ccColor3B& color, GLubyte opacity, const char* text,
                                   const char* fontName, float fontSize);
    bool init(int tag, const ccColor3B& color, GLubyte opacity, const char* text, const char* fontName, float fontSize);

    std::string _text;
    std::string _fontName;
    float _fontSize = 0;
};

class RichElementImage : public RichElement
{
public:
    // An image file; one that cannot be loaded takes no room.
    static RichElementImage* create(int tag, const ccColor3B& color, GLubyte opacity, const char* filePath);
    bool init(int tag, const ccColor3B& color, GLubyte opacity, const char* filePath);

    std::string _filePath;
};

class RichElementCustomNode : public RichElement
{
public:
    static RichElementCustomNode* create(int tag, const ccColor3B& color, GLubyte opacity, CCNode* customNode);
    bool init(int tag, const ccColor3B& color, GLubyte opacity, CCNode* customNode);
    RichElementCustomNode() = default;
    ~RichElementCustomNode() override;

    CCNode* _customNode = nullptr; // retained
};

class RichText : public Widget, private CCChildCuller
{
public:
    static RichText* create();
    RichText();
    ~RichText() override;

    bool init() override;

    // Elements are retained.
    void insertElement(RichElement* element, int index);
    void pushBackElement(RichElement* element);
    void removeElement(int index);
    void removeElement(RichElement* element);
    void removeAllElements();
    unsigned int getElementCount() const;

    // Space between lines.
    void setVerticalSpace(float space);
    float getVerticalSpace() const { return m_fVerticalSpace; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setSize(const CCSize& size) override;

    // Lays the elements out now if anything changed since the last layout.
    void formatText();
    // The height of the laid-out lines (with the space between them), laid out
    // first when needed.
    float getElementHeight();
    // The width of the longest line, laid out first when needed.
    float getElementWidth();

    void visit() override;

protected:
    CCSize getContentRendererSize() override { return m_textSize; }
    void onSizeChanged() override;

private:
    // A piece of one element on one line: bytes of a text element's text, or a whole
    // image or custom node, with the size its renderer takes.
    struct Run
    {
        RichElement* element;
        unsigned int offset;
        unsigned int length;
        float x;
        float width;
        float height;
    };
    // `top` is the distance from the top of the text down to the line's top; runs
    // stand on the line's bottom. `node` holds the runs' renderers while the line is
    // near the view, else it is null.
    struct Line
    {
        float top = 0;
        float width = 0;
        float height = 0;
        unsigned int firstRun = 0;
        unsigned int runCount = 0;
        CCNode* node = nullptr;
    };

    // The open line as it was just before an element was laid out: the line, the first
    // run of the element, and the open line's width, height and run count then.
    struct Mark
    {
        unsigned int line = 0;
        unsigned int run = 0;
        float width = 0;
        float height = 0;
        unsigned int runCount = 0;
    };
    using LayoutClock = std::chrono::steady_clock;

    // Brings the layout up to date (a dirty text from the start, resized custom nodes),
    // then flows the elements not laid out yet as far as flow does.
    void layOut(size_t atLeast, LayoutClock::time_point until);
    // Lays out the elements from m_uLaidOut on, continuing the last line, until `until`
    // once at least `atLeast` of them are laid out.
    void flow(size_t atLeast, LayoutClock::time_point until);
    void layOutElement(size_t index);
    void openLine(float emptyHeight);
    void placeRun(RichElement* element, unsigned int offset, unsigned int length, float width, float height);
    // Size, order and renderers of the lines from `firstTouched` on, after a layout.
    void finishLayout(size_t firstTouched);
    void updateTextSize();
    // Lays out again from element `first`: elements [first, first + changed) are new or
    // changed, and element j after them was element j + shift before. Old lines are
    // taken over, moved, from where the new layout meets them at the start of a line.
    void relayout(size_t first, size_t changed, long shift);
    // Drops the layout and the lines' renderers.
    void clearLayout();
    // Goes back to the state just before element `index` was laid out.
    void truncateTo(size_t index);
    void relayoutResizedCustomNodes();
    size_t countDisorders(size_t from) const;

    // Renderers of lines: made, dropped, and kept for the lines near the view.
    void materialize(Line& line, int index);
    void release(Line& line);
    void releaseAll();
    bool isNearView(const Line& line) const;
    void keepLinesNearView();
    bool isChildOutside(CCNode* child, const CCRect& clip) override;

    std::vector<RichElement*> m_elements; // retained
    CCNode* m_pElementRenderersContainer = nullptr;
    float m_fVerticalSpace = 0;
    bool m_bFormatTextDirty = true; // the whole text is laid out again
    size_t m_uLaidOut = 0;          // elements laid out, from the first
    std::vector<Line> m_lines;      // the last one is still open
    std::vector<Run> m_runs;
    std::vector<Mark> m_marks;    // one for each element laid out
    size_t m_uCustomElements = 0; // custom nodes among the elements, whose size may change
    // Lines whose top or bottom is above the line before's; while there are none, the
    // lines in a band are found by binary search.
    size_t m_uDisorders = 0;
    // Lines [m_uKeptFrom, m_uKeptTo) have their renderers, the others none.
    size_t m_uKeptFrom = 0;
    size_t m_uKeptTo = 0;
    // The part of the text (distances from its top) in the active clip at the last
    // draw; until the first draw every line is kept.
    bool m_bViewKnown = false;
    float m_fViewTop = 0;
    float m_fViewBottom = 0;
    float m_fElementHeight = 0;
    float m_fElementWidth = 0;
    CCSize m_textSize;
};

} // namespace ui
