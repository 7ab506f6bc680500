/*
 * Implements a byte string over one std::string and a window object over one handle from the win
 * layer. Searches give -1 when nothing is found and slices clamp odd ranges, while the
 * single-character accessors assert and throw on a bad index. Both formatting methods go through
 * one helper that measures first and writes second. Text written through GetBuffer needs
 * ReleaseBuffer afterwards to settle the length. Create refuses while a handle is held;
 * DestroyWindow clears it so that Create can run again.
 */
#include "win/Mfc.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "win/Debug.h"
#include "win/Window.h"

namespace
{
std::string FormatV(const char* format, va_list args)
{
    if (format == nullptr)
        return std::string();
    // Measuring uses up an argument list, so the first pass runs on a copy and leaves args for the
    // second.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return std::string();
    // The extra byte takes the terminator vsnprintf writes. Printing 42 with "%d" needs 2, uses 3
    // bytes and is cut back to length 2.
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}
} // namespace

char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
    {
        ASSERT(FALSE);
        AfxThrowInvalidArgException();
    }
    return m_Text[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength())
    {
        ASSERT(FALSE);
        AfxThrowInvalidArgException();
    }
    m_Text[static_cast<std::size_t>(index)] = ch;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The result is complete before m_Text changes, so an argument may point into this string's
    // own text.
    m_Text = FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_Text += FormatV(format, args);
    va_end(args);
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    const std::size_t pos = m_Text.find(ch, static_cast<std::size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* text, int start) const
{
    if (text == nullptr || start < 0 || start > GetLength())
        return -1;
    const std::size_t pos = m_Text.find(text, static_cast<std::size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    const std::size_t pos = m_Text.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return CString();
    return CString(m_Text.substr(0, static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    return CString(m_Text.substr(m_Text.size() - static_cast<std::size_t>(count)));
}

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    // substr throws when its start lies past the end, so such a start yields an empty string here.
    // A count that is too large needs no check, since substr clamps it.
    if (first >= GetLength())
        return CString();
    if (count < 0)
        return CString(m_Text.substr(static_cast<std::size_t>(first)));
    return CString(m_Text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

int CString::Replace(const char* oldText, const char* newText)
{
    if (oldText == nullptr || *oldText == '\0')
        return 0;
    // Copies are taken because either pointer may point into m_Text, which the loop rewrites.
    const std::string from = oldText;
    const std::string to = newText ? newText : "";
    int count = 0;
    std::size_t pos = 0;
    while ((pos = m_Text.find(from, pos)) != std::string::npos)
    {
        m_Text.replace(pos, from.size(), to);
        // Resuming after the inserted text keeps a replacement from being matched again: "a" to
        // "aa" turns "aba" into "aabaa" with count 2.
        pos += to.size();
        ++count;
    }
    return count;
}

CString& CString::Trim()
{
    const std::size_t first = m_Text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
    {
        m_Text.clear();
    }
    else
    {
        const std::size_t last = m_Text.find_last_not_of(" \t\r\n");
        m_Text = m_Text.substr(first, last - first + 1);
    }
    return *this;
}

char* CString::GetBuffer(int minLength)
{
    // GetBuffer(10) on "abc" makes the length 10 with seven trailing zeros, and GetLength reports
    // 10 until ReleaseBuffer trims it.
    if (minLength > GetLength())
        m_Text.resize(static_cast<std::size_t>(minLength), '\0');
    return &m_Text[0];
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
    {
        m_Text.resize(std::strlen(m_Text.c_str()));
    }
    else if (static_cast<std::size_t>(newLength) <= m_Text.size())
    {
        m_Text.resize(static_cast<std::size_t>(newLength));
    }
}

CWnd::~CWnd()
{
    if (m_hWnd != nullptr)
        win::DestroyWindow(m_hWnd);
}

BOOL CWnd::Create(LPCTSTR /*className*/, LPCTSTR /*windowName*/, DWORD /*style*/, const RECT& /*rect*/, CWnd* parent,
                  UINT id, void* /*context*/)
{
    if (m_hWnd != nullptr)
        return FALSE;
    m_hWnd = win::CreateChildWindow(parent != nullptr ? parent->m_hWnd : win::GetDesktopWindow());
    m_nID = id;
    return m_hWnd != nullptr ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    const BOOL result = win::DestroyWindow(m_hWnd);
    // The handle is dropped even if the call failed, so the destructor won't try again.
    m_hWnd = nullptr;
    return result;
}

BOOL CWnd::IsWindow() const
{
    return m_hWnd != nullptr && win::IsWindow(m_hWnd);
}

CWnd* CWnd::GetDesktopWindow()
{
    static CWnd desktop;
    desktop.m_hWnd = win::GetDesktopWindow();
    return &desktop;
}
