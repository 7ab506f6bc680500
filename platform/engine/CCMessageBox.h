// A message for the user.
//
// Text and title are ANSI (GBK) bytes. With a display a modal box is shown and the call
// returns when it is dismissed; without one (or with the dummy video driver) the text
// is written in UTF-8 to standard error. A recorder, while installed, keeps every
// call's raw bytes instead.
#pragma once

#include <string>
#include <vector>

#include "win/ExecCharset.h"

void CCMessageBox(const char* pszMsg, const char* pszTitle);

struct CCMessageBoxRecord
{
    std::string text; // raw bytes as passed
    std::string title;
};

// Installed for its lifetime (the latest one wins); shows nothing while installed.
class CCMessageBoxRecorder
{
public:
    CCMessageBoxRecorder();
    ~CCMessageBoxRecorder();
    CCMessageBoxRecorder(const CCMessageBoxRecorder&) = delete;
    CCMessageBoxRecorder& operator=(const CCMessageBoxRecorder&) = delete;

    const std::vector<CCMessageBoxRecord>& records() const { return m_records; }
    void clear() { m_records.clear(); }
    void record(const char* text, const char* title);

private:
    std::vector<CCMessageBoxRecord> m_records;
    CCMessageBoxRecorder* m_pPrevious;
};
