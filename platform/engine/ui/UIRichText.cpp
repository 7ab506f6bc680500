#include "engine/ui/UIRichText.h"

#include "engine/CCLabelTTF.h"
#include "engine/CCSprite.h"
#include "engine/backend/TextRasterizer.h"

#include <algorithm>

namespace ui {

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
    if (element->init(tag, color, opacity, text, fontName, fontSize)) {
        element->autorelease();
        return element;
    }
    delete element;
    return nullptr;
}

bool RichElementText::init(int tag, const ccColor3B& color, GLubyte opacity, const char* text,
                           const char* fontName, float fontSize)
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
    if (element->init(tag, color, opacity, filePath)) {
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
    if (element->init(tag, color, opacity, customNode)) {
        element->autorelease();
        return element;
    }
    delete element;
    return nullptr;
}

bool RichElementCustomNode::init(int tag, const ccColor3B& color, GLubyte opacity, CCNode* customNode)
{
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
    if (text->init()) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

RichText::RichText() = default;

RichText::~RichText()
{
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
    addChild(m_pElementRenderersContainer, 0, kCCNodeTagInvalid);
    return true;
}

void RichText::insertElement(RichElement* element, int index)
{
    if (!element)
        return;
    index = std::clamp(index, 0, static_cast<int>(m_elements.size()));
    element->retain();
    m_elements.insert(m_elements.begin() + index, element);
    m_bFormatTextDirty = true;
}

void RichText::pushBackElement(RichElement* element)
{
    insertElement(element, static_cast<int>(m_elements.size()));
}

void RichText::removeElement(int index)
{
    if (index < 0 || index >= static_cast<int>(m_elements.size()))
        return;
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
    m_fVerticalSpace = space;
    m_bFormatTextDirty = true;
}

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    if (ignore != m_bIgnoreSize)
        m_bFormatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void RichText::setSize(const CCSize& size)
{
    if (size != m_customSize)
        m_bFormatTextDirty = true;
    Widget::setSize(size);
}

void RichText::formatText()
{
    if (m_bFormatTextDirty) {
        m_bFormatTextDirty = false;
        layout();
    }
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
    formatText();
    Widget::visit();
}

void RichText::layout()
{
    m_pElementRenderersContainer->removeAllChildrenWithCleanup(true);
    const float maxWidth = m_bIgnoreSize ? 0 : m_customSize.width;  // 0: no wrapping
    std::vector<Line> lines(1);
    // A line ended by '\n' with nothing on it still takes the height of its font.
    auto newLine = [&](float emptyHeight) {
        if (lines.back().nodes.empty())
            lines.back().height = std::max(lines.back().height, emptyHeight);
        lines.emplace_back();
    };
    auto place = [&](CCNode* node) {
        const CCSize& s = node->getContentSize();
        lines.back().nodes.push_back(node);
        lines.back().width += s.width;
        lines.back().height = std::max(lines.back().height, s.height);
    };

    for (RichElement* e : m_elements) {
        if (e->_type == RICH_TEXT) {
            auto* t = static_cast<RichElementText*>(e);
            const textbackend::Font* font = textbackend::OpenFont(t->_fontName, t->_fontSize, t->_text);
            float lineHeight = float(textbackend::LineHeight(font));
            size_t pos = 0;
            while (pos < t->_text.size()) {
                float room = maxWidth > 0 ? std::max(0.0f, maxWidth - lines.back().width) : 0;
                bool lineEmpty = lines.back().nodes.empty();
                size_t next = pos;
                size_t len = textbackend::BreakLine(font, t->_text, pos, maxWidth > 0 ? std::max(room, 1.0f) : 0,
                                                    lineEmpty, &next);
                if (len == 0 && next == pos) {  // nothing fits after what the line holds
                    newLine(lineHeight);
                    continue;
                }
                if (len > 0) {
                    CCLabelTTF* label = CCLabelTTF::create(t->_text.substr(pos, len).c_str(), t->_fontName.c_str(),
                                                           t->_fontSize);
                    if (label) {
                        label->setColor(t->_color);
                        label->setOpacity(t->_opacity);
                        place(label);
                    }
                }
                bool lineEnded = next < t->_text.size() || pos + len < t->_text.size();
                pos = std::max(next, pos + 1);
                if (lineEnded)
                    newLine(lineHeight);
            }
        } else {
            CCNode* node = nullptr;
            if (e->_type == RICH_IMAGE) {
                auto* img = static_cast<RichElementImage*>(e);
                CCSprite* sprite = img->_filePath.empty() ? nullptr : CCSprite::create(img->_filePath.c_str());
                if (sprite) {
                    sprite->setColor(img->_color);
                    sprite->setOpacity(img->_opacity);
                }
                node = sprite;
            } else {
                node = static_cast<RichElementCustomNode*>(e)->_customNode;
                if (node->getParent())
                    node->removeFromParentAndCleanup(false);
            }
            if (!node)
                continue;
            float w = node->getContentSize().width;
            if (maxWidth > 0 && !lines.back().nodes.empty() && lines.back().width + w > maxWidth)
                newLine(0);
            place(node);
        }
    }
    if (lines.size() > 1 && lines.back().nodes.empty())
        lines.pop_back();  // a final '\n' opens no line of its own
    if (lines.size() == 1 && lines.back().nodes.empty())
        lines.clear();

    float total = 0, widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        total += lines[i].height + (i > 0 ? m_fVerticalSpace : 0);
        widest = std::max(widest, lines[i].width);
    }
    m_fElementHeight = total;
    m_fElementWidth = widest;
    m_textSize = CCSize(widest, total);
    if (m_bIgnoreSize)
        updateSize();

    float top = m_size.height;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            top -= m_fVerticalSpace;
        float bottom = top - lines[i].height;
        float x = 0;
        for (CCNode* node : lines[i].nodes) {
            node->ignoreAnchorPointForPosition(false);
            node->setAnchorPoint(CCPoint(0, 0));
            node->setPosition(CCPoint(x, bottom));
            m_pElementRenderersContainer->addChild(node);
            x += node->getContentSize().width;
        }
        top = bottom;
    }
}

}  // namespace ui
