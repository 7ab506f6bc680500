// A label drawn from a bitmap font: an AngelCode text descriptor (".fnt") and the
// page images it names, looked up beside it.
//
// Each character is a sprite child cut from its page. Text is UTF-8; characters
// the font lacks are skipped. The default anchor is the centre.
#pragma once

#include "engine/CCNode.h"
#include "engine/CCProtocols.h"

#include <memory>
#include <string>

namespace textbackend
{
struct BMFontFile;
}

// Width value meaning "no wrapping, as wide as the text".
const float kCCLabelAutomaticWidth = -1;

class CCLabelBMFont : public CCNode, public CCRGBAProtocol
{
public:
    static CCLabelBMFont* create();
    // Null when the descriptor or a page image is missing or the descriptor is
    // malformed (with the reason on stderr).
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width = kCCLabelAutomaticWidth,
                                 CCTextAlignment alignment = kCCTextAlignmentLeft, CCPoint imageOffset = CCPointZero);

    CCLabelBMFont();
    ~CCLabelBMFont() override;

    bool init() override;
    bool initWithString(const char* str, const char* fntFile, float width = kCCLabelAutomaticWidth,
                        CCTextAlignment alignment = kCCTextAlignmentLeft, CCPoint imageOffset = CCPointZero);

    virtual void setString(const char* newString);
    virtual const char* getString();
    void setCString(const char* label) { setString(label); }
    virtual void setAlignment(CCTextAlignment alignment);
    // A width above 0 wraps lines within it.
    virtual void setWidth(float width);
    const char* getFntFile() { return m_sFntFile.c_str(); }

    // --- CCRGBAProtocol: passed on to every character
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override { return m_tColor; }
    const ccColor3B& getDisplayedColor() override { return m_tColor; }
    GLubyte getDisplayedOpacity() override { return m_cOpacity; }
    GLubyte getOpacity() override { return m_cOpacity; }
    void setOpacity(GLubyte opacity) override;
    void setOpacityModifyRGB(bool bValue) override { m_bOpacityModifyRGB = bValue; }
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

protected:
    // Rebuilds the character sprites and the content size from the text.
    void updateLabel();

    std::shared_ptr<const textbackend::BMFontFile> m_pConfiguration;
    std::string m_sFntFile;
    std::string m_sString;
    float m_fWidth = kCCLabelAutomaticWidth;
    CCTextAlignment m_eAlignment = kCCTextAlignmentLeft;
    CCPoint m_tImageOffset;
    ccColor3B m_tColor{255, 255, 255};
    GLubyte m_cOpacity = 255;
    bool m_bOpacityModifyRGB = false;
};
