#include "widgets/Tools.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "actions/InstantActions.h"
#include "actions/Scale.h"
#include "actions/Sequence.h"
#include "commonservice/CommonService.h"
#include "widgets/ListText.h"
#include "win/CodePage.h"
#include "win/Debug.h"
#include "win/FileSystem.h"
#include "win/HexDigit.h"

ZEMTools* ZEMTools::sm_pSharedTool = nullptr;

ZEMTools::ZEMTools() = default;

ZEMTools::~ZEMTools()
{
    // Clearing the pointer lets a later getInstance make a new object instead of returning the
    // deleted one.
    if (sm_pSharedTool == this)
        sm_pSharedTool = nullptr;
}

ZEMTools* ZEMTools::getInstance()
{
    if (!sm_pSharedTool)
        sm_pSharedTool = new ZEMTools();
    return sm_pSharedTool;
}

// ---------------------------------------------------------------- text

char* ZEMTools::MBCS2Utf8(const char* text, unsigned long* length)
{
    if (!text)
        return nullptr;
    // A length of -1 makes both conversions include the terminating zero, so an empty text still
    // counts one unit and one byte and is not mistaken for a failure.
    int wideUnits = win::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // At least one zero unit is kept, so the second conversion gets a terminated string even when
    // the first one failed.
    std::vector<wchar_t> wide(static_cast<std::size_t>(wideUnits > 0 ? wideUnits : 1), L'\0');
    if (wideUnits > 0)
        win::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), wideUnits);
    int bytes = win::WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (wideUnits <= 0 || bytes <= 0)
    {
        // Bad bytes become U+FFFD, so this is reached only when the
        // conversion itself is missing.
        TRACE("MBCS2Utf8: conversion failed (error %u)\n", static_cast<unsigned>(win::GetLastError()));
        return nullptr;
    }
    // The buffer passes to the caller, who has to release it with delete[]; KeepText records it in
    // m_Texts instead.
    char* utf8 = new char[static_cast<std::size_t>(bytes)];
    win::WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8, bytes, nullptr, nullptr);
    // The length includes the terminating zero: "abc" gives 4. On failure it is left unwritten.
    if (length)
        *length = static_cast<unsigned long>(bytes);
    return utf8;
}

std::string ZEMTools::WideByte2UTF8(const wchar_t* text)
{
    if (!text)
        return std::string();
    // The exact length is passed here instead of -1, so no terminator is converted and the
    // string's size is that of the text alone. An empty text converts to 0 bytes and returns empty
    // just below.
    int units = static_cast<int>(std::wcslen(text));
    int bytes = win::WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    int written = win::WideCharToMultiByte(CP_UTF8, 0, text, units, &utf8[0], bytes, nullptr, nullptr);
    if (written != bytes)
        return std::string();
    return utf8;
}

std::string ZEMTools::WideByte2UTF8_c(const char* text)
{
    if (!text)
        return std::string();
    // The last of the 260 units stays zero, so a text needing all of them
    // does not fit: the conversion refuses it and the result is empty.
    wchar_t wide[260] = {};
    int units = win::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(std::strlen(text)), wide, 259);
    if (units <= 0)
        return std::string();
    return WideByte2UTF8(wide);
}

std::wstring ZEMTools::AnsiToUnicode(const char* text)
{
    if (!text)
        return std::wstring();
    // The count includes the terminator, so the returned string carries a zero as its last
    // character: "ab" gives a size() of 3. Use c_str() where only the text is wanted.
    int units = win::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    int written = win::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], units);
    if (written != units)
        return std::wstring();
    return wide;
}

// ---------------------------------------------------------------- actions

ZEMSequence* ZEMTools::getSBSAction(float strength)
{
    // The same left-nested pairs as the null-terminated create, without
    // passing derived pointers through a variadic list.
    CCFiniteTimeAction* steps[] = {
        ZEMScaleTo::create(0.001f, 1.0f - strength),
        ZEMShow::create(),
        ZEMScaleTo::create(0.1f, 1.0f + strength),
        ZEMScaleTo::create(0.1f, 1.0f - strength),
        ZEMScaleTo::create(0.1f, 1.0f),
    };
    // The first step shrinks the node before ZEMShow reveals it, so it appears already small. With
    // a strength of 0.08 the scale goes 0.92, 1.08, 0.92, 1.0 in about 0.3 seconds. It ends at 1.0
    // whatever scale the node had before.
    ZEMSequence* sequence = ZEMSequence::createWithTwoActions(steps[0], steps[1]);
    for (std::size_t i = 2; sequence && i < sizeof steps / sizeof steps[0]; ++i)
        sequence = ZEMSequence::createWithTwoActions(sequence, steps[i]);
    return sequence;
}

// ---------------------------------------------------------------- numbers

int ZEMTools::ConvertStrHex(const char* text)
{
    if (!text)
        return 0;
    while (*text == '0')
        ++text;
    std::uint32_t value = 0;
    for (; *text; ++text)
    {
        const int digit = win::HexDigitValue(*text);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<int>(value);
}

namespace
{

// The runtime's integer-to-text in a radix from 2 to 36: lowercase digits, a
// minus sign in radix 10 only, the unsigned 32-bit form otherwise. Another
// radix gives no digits.
std::string IntToText(std::int32_t value, int radix)
{
    if (radix < 2 || radix > 36)
        return std::string();
    bool negative = radix == 10 && value < 0;
    // Negating in unsigned arithmetic also works for the lowest value, -2147483648, which has no
    // positive int32 counterpart. In radix 16, -1 keeps its bit pattern and becomes "ffffffff".
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // The longest case is radix 2 with 32 digits, so 40 are enough.
    char digits[40];
    int count = 0;
    // The test comes last so that zero still yields one digit. Digits are collected lowest first
    // and read back in reverse below.
    do
    {
        digits[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % static_cast<std::uint32_t>(radix)];
        magnitude /= static_cast<std::uint32_t>(radix);
    } while (magnitude);
    std::string text = negative ? "-" : "";
    while (count)
        text += digits[--count];
    return text;
}

// Writes each number followed by the separator, the last one too: {1, 2} in radix 10 with ','
// becomes "1,2,". The same text goes to out and into the returned string. The caller must give out
// room for all of it plus a zero; in radix 10 a number takes up to 11 characters and its
// separator, so count * 12 + 1 bytes suffice. A null out yields an empty string.
template <typename T>
CStringA ArrayToStr(const T* array, int count, char* out, int radix, char separator)
{
    std::string text;
    if (!out)
        return CStringA();
    for (int i = 0; i < count; ++i)
    {
        text += IntToText(static_cast<std::int32_t>(array[i]), radix);
        text += separator;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return CStringA(text);
}

} // namespace

CStringA ZEMTools::lArrayToStr(const LONG* array, int count, char* out, int radix, char separator)
{
    return ArrayToStr(array, count, out, radix, separator);
}

CStringA ZEMTools::iArrayToStr(const int* array, int count, char* out, int radix, char separator)
{
    return ArrayToStr(array, count, out, radix, separator);
}

// Bytes are unsigned, so 200 is written as "200" and not as a negative number. Nothing is padded:
// 10 in radix 16 is "a".
CStringA ZEMTools::cArrayToStr(const unsigned char* array, int count, char* out, int radix, char separator)
{
    return ArrayToStr(array, count, out, radix, separator);
}

// Reads back what the ArrayToStr family writes and returns how many numbers were stored. The
// caller must provide an array with room for every token, as no capacity is passed. The separator
// must not be a digit of the radix, since it is what ends each number.
int ZEMTools::StrToArray(const char* text, int* array, int radix, char separator)
{
    if (!text || !array)
        return 0;
    // Tokens keep their separator; atoi and ConvertStrHex stop at it. No
    // fixed working buffers: a longer text or token is read whole.
    int count = 0;
    std::string token;
    for (const char* p = text; *p; ++p)
    {
        token += *p;
        // A token ends at a separator or at the end of the text, so "1,2" and "1,2," both give two
        // numbers. An empty token still counts: ",," stores two zeros.
        if (*p != separator && p[1] != '\0')
            continue;
        // Another radix stores nothing, and the result is then 0.
        if (radix == 10)
            array[count++] = std::atoi(token.c_str());
        else if (radix == 16)
            array[count++] = ConvertStrHex(token.c_str());
        token.clear();
    }
    return count;
}

// Shortens an amount to units of ten thousand, dropping its sign. Amounts below 10000 are written
// in full.
std::string ZEMTools::getNumEasyTypeW(LONG value)
{
    // Widening comes first because the lowest 32-bit value has no absolute value in 32 bits.
    long long v = std::llabs(static_cast<long long>(value));
    char buffer[100] = {};
    if (v < 10000)
    {
        std::snprintf(buffer, sizeof buffer, "%lld", v);
        return buffer;
    }
    // Each stricter test overrides the one before, so trailing zeros are not shown: 12340 gives
    // "1.234万", 12300 "1.23万", 12000 "1.2万" and 20000 "2万". More digits are rounded, which can
    // carry over: 99999 becomes "10.000万".
    int decimals = 3;
    if (v % 100 == 0)
        decimals = 2;
    if (v % 1000 == 0)
        decimals = 1;
    if (v % 10000 == 0)
        decimals = 0;
    std::snprintf(buffer, sizeof buffer, "%.*f万", decimals, static_cast<double>(v) / 10000.0);
    return buffer;
}

// Like getNumEasyTypeW, but with a "k" step for 1000 to 9999 and "w" from 10000 on; the sign is
// dropped here too.
std::string ZEMTools::getNumEasyTypeK(LONG value)
{
    long long v = std::llabs(static_cast<long long>(value));
    char buffer[100] = {};
    int decimals = 0;
    if (v < 1000)
    {
        std::snprintf(buffer, sizeof buffer, "%lld", v);
    }
    else if (v < 10000)
    {
        // The tests run from loose to strict and the last match wins: 1230 gives "1.23k", 1500
        // "1.5k" and 2000 "2k".
        if (v % 10 == 0)
            decimals = 2;
        if (v % 100 == 0)
            decimals = 1;
        if (v % 1000 == 0)
            decimals = 0;
        std::snprintf(buffer, sizeof buffer, "%.*fk", decimals, static_cast<double>(v) / 1000.0);
    }
    else
    {
        // The same scheme with one more digit, as the divisor is ten times larger: 12340 gives
        // "1.234w", 12300 "1.23w" and 10000 "1w".
        if (v % 10 == 0)
            decimals = 3;
        if (v % 100 == 0)
            decimals = 2;
        if (v % 1000 == 0)
            decimals = 1;
        if (v % 10000 == 0)
            decimals = 0;
        std::snprintf(buffer, sizeof buffer, "%.*fw", decimals, static_cast<double>(v) / 10000.0);
    }
    return buffer;
}

// ---------------------------------------------------------------- lists

namespace
{

int IntAttribute(const ListRow& row, const char* name)
{
    const char* value = row.Attribute(name);
    return value ? std::atoi(value) : 0;
}

float FloatAttribute(const ListRow& row, const char* name)
{
    const char* value = row.Attribute(name);
    return value ? static_cast<float>(std::atof(value)) : 0.0f;
}

std::string RawAttribute(const ListRow& row, const char* name)
{
    const char* value = row.Attribute(name);
    return value ? std::string(value) : std::string();
}

// A list file read as the parser once read files (the text up to its first
// zero byte, line ends made '\n'), but only from a regular file; anything
// else, and a text that is not well-formed, is a list that does not load.
bool LoadList(ListText& list, const char* path, const char* root)
{
    std::string bytes;
    const win::FileRead read = win::ReadRegularFile(path, kMaxListTextBytes, bytes);
    if (read != win::FileRead::Ok)
    {
        if (read != win::FileRead::NotAFile)
            TRACE("list %s: %s\n", path, read == win::FileRead::TooLarge ? "too large" : "cannot be read");
        return false;
    }
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i)
    {
        if (bytes[i] != '\r')
        {
            text.push_back(bytes[i]);
            continue;
        }
        text.push_back('\n');
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    list = ReadListText(text, root);
    if (!list.wellFormed)
        TRACE("list %s: not well-formed\n", path);
    return list.wellFormed;
}

// The ".zem" form through the common service, else the ".xml" form.
bool LoadPlazaList(ListText& list, const char* zemPath, const char* xmlPath, const char* root)
{
    const std::string text = CCommonService::GetListXml(zemPath);
    if (text.empty())
        return LoadList(list, xmlPath, root);
    // Whatever was read before a fault counts; a text too large to be a
    // list yields no rows.
    if (text.size() <= kMaxListTextBytes)
        list = ReadListText(text, root);
    else
        TRACE("list %s: too large\n", zemPath);
    return true;
}

// A map list: read only while it is empty; null when the file does not load.
// Rows keyed by the integer attribute idName, the first row of an id staying;
// with shownOnly, only rows whose "iState" is 1. read fills the rest of the
// record from the row (texts of dropped rows are never converted).
template <typename Record, typename Read>
std::map<unsigned long, Record>* ReadMapList(std::map<unsigned long, Record>& list, const char* path, const char* root,
                                             const char* idName, bool shownOnly, Read read)
{
    if (!list.empty())
        return &list;
    ListText text;
    if (!LoadList(text, path, root))
        return nullptr;
    for (const ListRow& row : text.rows)
    {
        if (shownOnly && IntAttribute(row, "iState") != 1)
            continue;
        int id = IntAttribute(row, idName);
        unsigned long key = static_cast<unsigned long>(id);
        if (list.count(key))
            continue;
        Record record;
        read(row, id, record);
        list.emplace(key, record);
    }
    return &list;
}

// A plaza list: read only while it is empty, every row appended; never null.
template <typename Record, typename Read>
std::vector<Record>* ReadPlazaList(std::vector<Record>& list, const char* zemPath, const char* xmlPath, Read read)
{
    if (!list.empty())
        return &list;
    ListText text;
    if (LoadPlazaList(text, zemPath, xmlPath, "rows"))
    {
        for (const ListRow& row : text.rows)
        {
            Record record;
            read(row, record);
            list.push_back(record);
        }
    }
    return &list;
}

} // namespace

// Records hold bare char pointers, while the XML document they come from is gone once loading
// ends, so each text is converted into a buffer of its own and recorded in m_Texts. Copies of a
// record share that buffer and must not delete it. A missing attribute gives null and records
// nothing, whereas an empty one gives a pointer to an empty text.
char* ZEMTools::KeepText(const char* attribute)
{
    char* text = MBCS2Utf8(attribute, nullptr);
    if (text)
        m_Texts.emplace_back(text);
    return text;
}

std::map<unsigned long, tagQuickChat>* ZEMTools::GetQuickChatList()
{
    return ReadMapList(m_QuickChatList, "GameCommon/Chat/QuickChat.xml", "QuickChats", "id", true,
                       [this](const ListRow& row, int id, tagQuickChat& record)
                       {
                           record.id = id;
                           record.iState = 1;
                           record.szText = KeepText(row.Attribute("szText"));
                       });
}

std::map<unsigned long, tagExpreesion>* ZEMTools::GetExpreesionList()
{
    return ReadMapList(m_ExpreesionList, "GameCommon/Chat/Expression.xml", "Expressions", "id", true,
                       [this](const ListRow& row, int id, tagExpreesion& record)
                       {
                           record.id = id;
                           record.iState = 1;
                           record.xCount = IntAttribute(row, "xCount");
                           record.yCount = IntAttribute(row, "yCount");
                           record.sumCount = IntAttribute(row, "sumCount");
                           record.repeat = IntAttribute(row, "repeat");
                           record.dely = FloatAttribute(row, "dely");
                           record.pic = KeepText(row.Attribute("pic"));
                           record.smalPic = KeepText(row.Attribute("smalPic"));
                       });
}

std::map<unsigned long, tagFunyExpreesion>* ZEMTools::GetFunyExpressionList()
{
    return ReadMapList(m_FunyExpressionList, "GameCommon/Chat/FunnyExpression.xml", "FunnyExpressions", "id", true,
                       [this](const ListRow& row, int id, tagFunyExpreesion& record)
                       {
                           record.id = id;
                           record.iState = 1;
                           record.flyTime = IntAttribute(row, "flyTime");
                           record.flyAction = IntAttribute(row, "flyAction");
                           record.flyAngleSpeed = IntAttribute(row, "flyAngleSpeed");
                           record.xCount = IntAttribute(row, "xCount");
                           record.yCount = IntAttribute(row, "yCount");
                           record.sumCount = IntAttribute(row, "sumCount");
                           record.repeat = IntAttribute(row, "repeat");
                           record.dely = FloatAttribute(row, "dely");
                           record.smalPic1 = KeepText(row.Attribute("smalPic1"));
                           record.smalPic2 = KeepText(row.Attribute("smalPic2"));
                           record.picFly = KeepText(row.Attribute("picFly"));
                           record.picAction = KeepText(row.Attribute("picAction"));
                       });
}

std::map<unsigned long, tagfTask>* ZEMTools::GetTaskList()
{
    return ReadMapList(m_TaskList, "GameCommon/GameHVPokerTask.xml", "GameHVPokerTask", "iId", false,
                       [this](const ListRow& row, int id, tagfTask& record)
                       {
                           record.iId = id;
                           record.szTaskDescription = KeepText(row.Attribute("szTaskDescription"));
                           record.szRewardDesCription = KeepText(row.Attribute("szRewardDesCription"));
                           record.szRewardDesCription2 = KeepText(row.Attribute("szRewardDesCription2"));
                           record.iCoinCount = IntAttribute(row, "iCoinCount");
                           record.iStatue = IntAttribute(row, "iStatue");
                       });
}

CGoodInfo* ZEMTools::GetGoodInfo(unsigned long id)
{
    if (m_GoodsList.empty())
    {
        ListText text;
        if (!LoadList(text, "Common/Bag/GameGoods.xml", "rows"))
            return nullptr;
        for (const ListRow& row : text.rows)
        {
            CGoodInfo record;
            record.id = static_cast<WORD>(IntAttribute(row, "id") & 0xFFFF);
            record.GoodsPicture = KeepText(row.Attribute("GoodsPicture"));
            record.name = KeepText(row.Attribute("name"));
            m_GoodsList[record.id] = record; // a later row replaces an earlier one
        }
    }
    // An unknown id gets an empty record, which also marks the list as read.
    return &m_GoodsList[id];
}

std::vector<tagHVVUNO_GameKind>* ZEMTools::GetHVVUNOGameKindList()
{
    return ReadPlazaList(m_HVVUNOGameKindList, "GamePlaza/Frame/VUNO/Kind.zem", "GamePlaza/Frame/VUNO/Kind.xml",
                         [](const ListRow& row, tagHVVUNO_GameKind& record)
                         {
                             record.SortID = IntAttribute(row, "SortID");
                             record.KindID = IntAttribute(row, "KindID");
                             record.KindName = RawAttribute(row, "KindName");
                         });
}

std::vector<tagHVVUNO_KeyWord>* ZEMTools::GetHVVUNOKeyWordList()
{
    return ReadPlazaList(m_HVVUNOKeyWordList, "GamePlaza/Frame/VUNO/KeyWord.zem", "GamePlaza/Frame/VUNO/KeyWord.xml",
                         [](const ListRow& row, tagHVVUNO_KeyWord& record)
                         { record.word = RawAttribute(row, "word"); });
}

std::vector<tagHVVUNO_Server>* ZEMTools::GetHVVUNOServerList()
{
    return ReadPlazaList(m_HVVUNOServerList, "GamePlaza/Frame/VUNO/Server.zem", "GamePlaza/Frame/VUNO/Server.xml",
                         [](const ListRow& row, tagHVVUNO_Server& record)
                         {
                             record.SortID = IntAttribute(row, "SortID");
                             record.KindID = IntAttribute(row, "KindID");
                             record.ServerID = IntAttribute(row, "ServerID");
                             record.ServerName = RawAttribute(row, "ServerName");
                         });
}
