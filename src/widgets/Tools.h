// ZEMTools: the toolkit's shared utility object.
//
// Text conversion from the ANSI code page (GBK) to UTF-8 and UTF-16,
// number shortening for display, arrays to separated text and back, the
// pop-up bounce action, and the readers of the XML lists, whose records it
// owns for the rest of the run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/Mfc.h"
#include "win/WinTypes.h"
#include "widgets/ListRecords.h"

class ZEMSequence;

class ZEMTools
{
public:
    ZEMTools();
    virtual ~ZEMTools();

    // The one instance, made on the first call (main thread only).
    static ZEMTools* getInstance();
    static ZEMTools* sm_pSharedTool;

    // New UTF-8 buffer, terminator included, that the caller frees with
    // delete[]; length (may be null) gets its size in bytes with the
    // terminator. Null for a null text.
    char* MBCS2Utf8(const char* text, unsigned long* length);
    // The three below give the empty string on failure.
    std::string WideByte2UTF8(const wchar_t* text);
    // For texts of up to 259 UTF-16 units; a longer one gives the empty string.
    std::string WideByte2UTF8_c(const char* text);
    // The result keeps the terminating zero as its last unit.
    std::wstring AnsiToUnicode(const char* text);

    // Pop-up bounce: scale to 1-s, show, 1+s, 1-s, 1.0 (0.301 s in all).
    ZEMSequence* getSBSAction(float strength);

    // Value of the leading hexadecimal digits after any leading '0'; no sign,
    // no "0x" prefix; wraps at 32 bits.
    int ConvertStrHex(const char* text);

    // Each element in the radix, each followed by the separator (the last one
    // too); the text is also copied into out, which needs its length plus
    // one. A null out gives the empty text and writes nothing. Outside radix
    // 10 a negative value is written as its unsigned 32-bit form.
    CStringA lArrayToStr(const LONG* array, int count, char* out, int radix, char separator);
    CStringA iArrayToStr(const int* array, int count, char* out, int radix, char separator);
    CStringA cArrayToStr(const unsigned char* array, int count, char* out, int radix, char separator);
    // The reverse: values stored in array (one slot per token), their number
    // returned. Radix 10 or 16; any other radix stores nothing.
    int StrToArray(const char* text, int* array, int radix, char separator);

    // 12300 -> "1.23万" (ANSI); sign dropped.
    std::string getNumEasyTypeW(LONG value);
    // 1200 -> "1.2k", 12340 -> "1.234w"; sign dropped.
    std::string getNumEasyTypeK(LONG value);

    // List readers. A filled list is never read again; an empty one is read
    // on every call. The maps give null when their file cannot be loaded;
    // the plaza lists are never null. Records keep their addresses.
    std::map<unsigned long, tagQuickChat>* GetQuickChatList();
    std::map<unsigned long, tagExpreesion>* GetExpreesionList();
    std::map<unsigned long, tagFunyExpreesion>* GetFunyExpressionList();
    std::map<unsigned long, tagfTask>* GetTaskList();
    // The record under id, made empty when absent; null when the goods file
    // cannot be loaded.
    CGoodInfo* GetGoodInfo(unsigned long id);
    std::vector<tagHVVUNO_GameKind>* GetHVVUNOGameKindList();
    std::vector<tagHVVUNO_KeyWord>* GetHVVUNOKeyWordList();
    std::vector<tagHVVUNO_Server>* GetHVVUNOServerList();

private:
    ZEMTools(const ZEMTools&) = delete;
    ZEMTools& operator=(const ZEMTools&) = delete;

    // Converts an attribute with MBCS2Utf8 and keeps the buffer for the
    // object's life; null for a null attribute.
    char* KeepText(const char* attribute);

    std::map<unsigned long, CGoodInfo> m_GoodsList;
    std::map<unsigned long, tagfTask> m_TaskList;
    std::map<unsigned long, tagExpreesion> m_ExpreesionList;
    std::map<unsigned long, tagQuickChat> m_QuickChatList;
    std::map<unsigned long, tagFunyExpreesion> m_FunyExpressionList;
    std::vector<tagHVVUNO_GameKind> m_HVVUNOGameKindList;
    std::vector<tagHVVUNO_KeyWord> m_HVVUNOKeyWordList;
    std::vector<tagHVVUNO_Server> m_HVVUNOServerList;

    // The text buffers the records point to.
    std::vector<std::unique_ptr<char[]>> m_Texts;
};
