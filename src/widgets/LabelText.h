// Small helpers for texts handed to engine labels, which take UTF-8.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "widgets/Tools.h"

// ANSI (GBK) text as a label shows it; empty when it cannot be converted.
inline std::string AnsiToLabelText(const char* pszAnsi)
{
    std::unique_ptr<char[]> pUtf8(ZEMTools::getInstance()->MBCS2Utf8(pszAnsi, nullptr));
    return pUtf8 != nullptr ? std::string(pUtf8.get()) : std::string();
}

// The length of the first nLength bytes of a UTF-8 text without a sequence cut
// short at its end, so that a text cut to a buffer never hands half a
// character to a label.
inline size_t Utf8WholeLength(const char* pszText, size_t nLength)
{
    size_t nStart = nLength;
    while (nStart > 0 && (static_cast<unsigned char>(pszText[nStart - 1]) & 0xC0) == 0x80)
        --nStart;
    if (nStart == 0)
        return nLength;
    const unsigned char cLead = static_cast<unsigned char>(pszText[nStart - 1]);
    const size_t nNeed = cLead >= 0xF0 ? 4 : cLead >= 0xE0 ? 3 : cLead >= 0xC0 ? 2 : 1;
    return nLength - (nStart - 1) < nNeed ? nStart - 1 : nLength;
}
