// Text of several runs (each with its own colour, opacity, font and size), images and
// custom nodes, flowed into lines.
//
// With content adaptation on (the default) the text keeps to single lines (breaking
// only at '\n') and the widget takes the laid-out size; with it off the lines wrap
// within the size given by setSize, and the widget keeps that size. Lines run from
// the top of the content downwards, bottom-aligned within each line; text beyond the
// size overflows below it.
//
// Layout is deferred: changes mark the text dirty and it is laid out when next drawn,
// or at once by formatText and by getElementHeight, so a height read before the next
// frame is already that of the new text.
#pragma once

#include "engine/ui/UIWidget.h"

#include <string>
#include <vector>

namespace ui {

enum RichElementType {
    RICH_TEXT = 0,
    RICH_IMAGE = 1,
    RICH_CUSTOM = 2,
};

class RichElement : public CCObject {
public:
    RichElement() = default;
    bool init(int tag, const ccColor3B& color, GLubyte opacity);

    RichElementType _type = RICH_TEXT;
    int _tag = 0;
    ccColor3B _color{255, 255, 255};
    GLubyte _opacity = 255;
};

class RichElementText : public RichElement {
public:
    // Text in UTF-8; '\n' breaks the line.
    static RichElementText* create(int tag, const ccColor3B& color, GLubyte opacity, const char* text,
                                   const char* fontName, float fontSize);
    bool init(int tag, const ccColor3B& color, GLubyte opacity, const char* text, const char* fontName,
              float fontSize);

    std::string _text;
    std::string _fontName;
    float _fontSize = 0;
};

class RichElementImage : public RichElement {
public:
    // An image file; one that cannot be loaded takes no room.
    static RichElementImage* create(int tag, const ccColor3B& color, GLubyte opacity, const char* filePath);
    bool init(int tag, const ccColor3B& color, GLubyte opacity, const char* filePath);

    std::string _filePath;
};

class RichElementCustomNode : public RichElement {
public:
    static RichElementCustomNode* create(int tag, const ccColor3B& color, GLubyte opacity, CCNode* customNode);
    bool init(int tag, const ccColor3B& color, GLubyte opacity, CCNode* customNode);
    RichElementCustomNode() = default;
    ~RichElementCustomNode() override;

    CCNode* _customNode = nullptr;  // retained
};

class RichText : public Widget {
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

private:
    struct Line
    {
        std::vector<CCNode*> nodes;
        float width = 0;
        float height = 0;
    };
    void layout();

    std::vector<RichElement*> m_elements;  // retained
    CCNode* m_pElementRenderersContainer = nullptr;
    float m_fVerticalSpace = 0;
    bool m_bFormatTextDirty = true;
    float m_fElementHeight = 0;
    float m_fElementWidth = 0;
    CCSize m_textSize;
};

}  // namespace ui
