// The few MFC classes the library is written against: CObject, CString (ANSI, so
// CStringA is the same class) and a CWnd whose window is an invisible child (Window.h).
#pragma once

#include <string>

#include "win/Exceptions.h"
#include "win/WinTypes.h"

class CObject
{
public:
    CObject() = default;
    virtual ~CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Byte string in the ANSI code page; lengths and indices count bytes.
class CString
{
public:
    CString() = default;
    CString(const char* text) : m_Text(text ? text : "") {}
    CString(const char* text, int length) : m_Text(text ? std::string(text, length > 0 ? length : 0) : std::string()) {}
    CString(const std::string& text) : m_Text(text) {}
    explicit CString(char ch, int repeat = 1) : m_Text(repeat > 0 ? repeat : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_Text.size()); }
    bool IsEmpty() const { return m_Text.empty(); }
    void Empty() { m_Text.clear(); }
    const char* GetString() const { return m_Text.c_str(); }
    operator const char*() const { return m_Text.c_str(); }
    const std::string& str() const { return m_Text; }

    char GetAt(int index) const;
    void SetAt(int index, char ch);

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    CString& operator=(const char* text)
    {
        m_Text = text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& other)
    {
        m_Text += other.m_Text;
        return *this;
    }
    CString& operator+=(const char* text)
    {
        if (text)
            m_Text += text;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_Text += ch;
        return *this;
    }

    int Find(char ch, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char ch) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first, int count = -1) const;
    int Replace(const char* oldText, const char* newText);
    CString& Trim();
    int Compare(const char* text) const { return m_Text.compare(text ? text : ""); }

    // Writable buffer of at least minLength bytes (plus the terminator); ReleaseBuffer
    // takes the length from the terminator when newLength is -1.
    char* GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string m_Text;
};
typedef CString CStringA;

inline CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
inline CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}
inline CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
inline bool operator==(const CString& a, const CString& b)
{
    return a.str() == b.str();
}
inline bool operator==(const CString& a, const char* b)
{
    return a.Compare(b) == 0;
}
inline bool operator==(const char* a, const CString& b)
{
    return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}
inline bool operator!=(const CString& a, const char* b)
{
    return !(a == b);
}
inline bool operator!=(const char* a, const CString& b)
{
    return !(a == b);
}
inline bool operator<(const CString& a, const CString& b)
{
    return a.str() < b.str();
}

#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_POPUP 0x80000000L

// A window object over an invisible child window; it handles no messages.
class CWnd : public CObject
{
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Makes the window; class name, title, style, rectangle and id are kept for show only.
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* context = nullptr);
    virtual BOOL DestroyWindow();
    HWND GetSafeHwnd() const { return m_hWnd; }
    BOOL IsWindow() const;
    UINT GetDlgCtrlID() const { return m_nID; }
    static CWnd* GetDesktopWindow();

    HWND m_hWnd = nullptr;

private:
    UINT m_nID = 0;
};
