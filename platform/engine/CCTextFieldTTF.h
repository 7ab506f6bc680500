// A one-line text input on a TrueType label.
//
// While attached to the input method it takes the typed text (UTF-8) and
// backspaces, and shows the text being composed in the input method after the typed
// text (it is not part of the string until committed); while both are empty it
// shows the placeholder in the placeholder colour. Its content size is that of what
// it shows.
#pragma once

#include "engine/CCIMEDispatcher.h"
#include "engine/CCLabelTTF.h"

#include <string>

class CCTextFieldTTF;

// Asked before each change; an operation answering true refuses the change. The
// defaults refuse nothing.
class CCTextFieldDelegate
{
public:
    virtual ~CCTextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(CCTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldDetachWithIME(CCTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldInsertText(CCTextFieldTTF* sender, const char* text, int nLen)
    {
        (void)sender;
        (void)text;
        (void)nLen;
        return false;
    }
    virtual bool onTextFieldDeleteBackward(CCTextFieldTTF* sender, const char* delText, int nLen)
    {
        (void)sender;
        (void)delText;
        (void)nLen;
        return false;
    }
    // True: the field is not drawn this frame.
    virtual bool onDraw(CCTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
};

class CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate
{
public:
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                    CCTextAlignment alignment, const char* fontName, float fontSize);
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    CCTextFieldTTF();
    ~CCTextFieldTTF() override;

    bool initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, CCTextAlignment alignment,
                             const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    CCTextFieldDelegate* getDelegate() { return m_pDelegate; }
    // Not retained.
    void setDelegate(CCTextFieldDelegate* delegate) { m_pDelegate = delegate; }
    // Characters (not bytes) of the typed text.
    int getCharCount() const { return m_nCharCount; }
    const ccColor3B& getColorSpaceHolder() { return m_ColorSpaceHolder; }
    void setColorSpaceHolder(const ccColor3B& color) { m_ColorSpaceHolder = color; }

    // Opens the input method with its candidate window at the end of the text.
    bool attachWithIME() override;
    bool detachWithIME() override;
    bool isAttachedWithIME() const { return m_bAttached; }

    // The typed text (UTF-8); setting it does not ask the delegate.
    void setString(const char* text) override;
    const char* getString() override;
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() { return m_pPlaceHolder.c_str(); }
    // The input method's uncommitted text, shown after the typed text.
    const char* getComposition() { return m_composition.c_str(); }

    void draw() override;

protected:
    bool canAttachWithIME() override;
    void didAttachWithIME() override;
    bool canDetachWithIME() override;
    void didDetachWithIME() override;
    // Text up to a '\n' is inserted; a '\n' then detaches the field unless the
    // delegate refuses it.
    void insertText(const char* text, int len) override;
    // Removes the last character (a whole UTF-8 sequence).
    void deleteBackward() override;
    const char* getContentText() override { return m_pInputText.c_str(); }

private:
    void showText();
    void placeCandidateWindow(bool start);

    CCTextFieldDelegate* m_pDelegate = nullptr;
    std::string m_pInputText;
    std::string m_pPlaceHolder;
    std::string m_composition;
    int m_nCharCount = 0;
    ccColor3B m_ColorSpaceHolder{127, 127, 127};
    bool m_bAttached = false;
};
