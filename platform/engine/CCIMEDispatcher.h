// Keyboard text for text fields: the view hands typed text (UTF-8) and the editing keys
// to the delegate attached to the input method.
#pragma once

#include <vector>

#include "win/ExecCharset.h"

class CCIMEDelegate
{
public:
    virtual ~CCIMEDelegate();
    // Becomes the receiver of typed text when canAttachWithIME agrees.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class CCIMEDispatcher;
    CCIMEDelegate();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char* text, int len)
    {
        (void)text;
        (void)len;
    }
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }
};

class CCIMEDispatcher
{
public:
    static CCIMEDispatcher* sharedDispatcher();

    void dispatchInsertText(const char* pText, int nLen);
    void dispatchDeleteBackward();
    const char* getContentText();
    bool hasAttachedDelegate() const { return m_pAttached != nullptr; }

private:
    friend class CCIMEDelegate;
    void addDelegate(CCIMEDelegate* pDelegate);
    bool attachDelegateWithIME(CCIMEDelegate* pDelegate);
    bool detachDelegateWithIME(CCIMEDelegate* pDelegate);
    void removeDelegate(CCIMEDelegate* pDelegate);

    std::vector<CCIMEDelegate*> m_delegates;
    CCIMEDelegate* m_pAttached = nullptr;
};
