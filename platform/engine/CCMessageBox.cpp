/*
 * Hands a message to the latest recorder if one is installed; otherwise converts it to UTF-8 for a
 * box, and prints it when ShowMessageBox returns false.
 */
#include "engine/CCMessageBox.h"

#include "engine/backend/ViewBackend.h"
#include "win/CodePage.h"

#include <cstdio>

namespace
{
CCMessageBoxRecorder* s_recorder = nullptr;
}

CCMessageBoxRecorder::CCMessageBoxRecorder() : m_pPrevious(s_recorder)
{
    s_recorder = this;
}

// Recorders nest like a stack and must be destroyed in reverse order, or s_recorder would point at
// a dead one.
CCMessageBoxRecorder::~CCMessageBoxRecorder()
{
    s_recorder = m_pPrevious;
}

void CCMessageBoxRecorder::record(const char* text, const char* title)
{
    m_records.push_back(CCMessageBoxRecord{text ? text : "", title ? title : ""});
}

void CCMessageBox(const char* pszMsg, const char* pszTitle)
{
    if (s_recorder)
    {
        s_recorder->record(pszMsg, pszTitle);
        return;
    }
    const std::string text = win::AnsiToUtf8Lossy(pszMsg ? pszMsg : "");
    const std::string title = win::AnsiToUtf8Lossy(pszTitle ? pszTitle : "");
    if (engine_backend::ShowMessageBox(title, text))
        return;
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
}
