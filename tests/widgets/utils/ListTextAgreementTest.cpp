#include <gtest/gtest.h>

#include "widgets/ListText.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Random well-formed lists read by our reader and by tinyxml2 must give the
// same rows, names and values. Each text comes from its own seed (kSeed and
// its index), so a failing index can be made again on its own.
//
// Left out, because the two readers are not meant to agree there:
// - character references of 0x80 and up in a text our reader takes as GBK (a
//   GBK declaration, or none and no byte order mark): ours writes GBK bytes,
//   tinyxml2 always UTF-8;
// - a raw '\r' in a value: tinyxml2 makes it '\n', ours keeps it (the list
//   files have their line ends folded before they are read); raw tabs and
//   '\n' are kept by both, as the former reader kept them, though XML would
//   make them spaces;
// - unknown entities and a bare '&': not XML; ours drops the '&', tinyxml2
//   keeps it;
// - bare values and duplicate names: not XML, which tinyxml2 refuses.

namespace
{

const std::uint32_t kSeed = 20270102;
const std::uint32_t kTexts = 2000;

using Row = std::vector<std::pair<std::string, std::string>>;

// A list text and where its rows and root lie, for the cuts.
struct GeneratedList
{
    std::string text;
    std::string root;
    struct Span
    {
        std::size_t open;   // at the row's '<'
        std::size_t tagEnd; // just past its start tag
    };
    std::vector<Span> rows;
    std::size_t rootOpen = 0;
    std::size_t rootEnd = 0; // just past the root's end
};

class ListMaker
{
public:
    explicit ListMaker(std::uint32_t index)
    {
        std::seed_seq seed{kSeed, index};
        m_rng.seed(seed);
    }

    GeneratedList make()
    {
        // The bytes of the values, and whether our reader writes references
        // as UTF-8 for this text's declaration.
        switch (pick(0, 5))
        {
        case 0: // the pack's form
            declaration(chance(50) ? "GBK" : (chance(50) ? "gbk" : "GB2312"));
            break;
        case 1:
            break; // GBK, no declaration
        case 2:
            m_utf8Bytes = m_utf8Refs = true;
            declaration(chance(50) ? "UTF-8" : "utf-8");
            break;
        case 3:
            m_utf8Bytes = m_utf8Refs = true;
            declaration(nullptr);
            break;
        case 4:
            m_utf8Bytes = true; // no declaration: ours reads references as GBK
            break;
        default:
            m_utf8Bytes = m_utf8Refs = true;
            m_list.text += "\xEF\xBB\xBF";
            if (chance(50))
                declaration(chance(50) ? "UTF-8" : nullptr);
            break;
        }
        misc();
        root();
        misc();
        return std::move(m_list);
    }

private:
    // The remainder's slight bias does not matter here, and it keeps a debug
    // build fast.
    int pick(int low, int high) { return low + static_cast<int>(m_rng() % static_cast<std::uint32_t>(high - low + 1)); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    std::string& out() { return m_list.text; }

    void space(int least)
    {
        static const char kBlanks[] = " \t\r\n";
        const int count = least + (chance(70) ? 0 : pick(1, 3));
        for (int i = 0; i < count; ++i)
            out() += chance(70) ? ' ' : kBlanks[pick(0, 3)];
    }

    char quote() { return chance(50) ? '"' : '\''; }

    void declaration(const char* encoding)
    {
        out() += "<?xml";
        space(1);
        keyValue("version", "1.0");
        if (encoding)
        {
            space(1);
            keyValue("encoding", encoding);
        }
        if (chance(20))
        {
            space(1);
            keyValue("standalone", chance(50) ? "yes" : "no");
        }
        space(0);
        out() += "?>";
    }

    void keyValue(const char* key, const char* value)
    {
        const char q = quote();
        out() += key;
        if (chance(20))
            space(1);
        out() += '=';
        if (chance(20))
            space(1);
        (out() += q) += value;
        out() += q;
    }

    // A character of more than one byte: GBK (lead 0x81-0xFE, trail 0x40-0xFE
    // but 0x7F; no trail byte is markup) or UTF-8. Within a name the GBK trail
    // stays at 0x80 and up, where every byte is a name byte.
    void wideChar(bool inName)
    {
        if (!m_utf8Bytes)
        {
            out() += static_cast<char>(pick(0x81, 0xFE));
            int trail = pick(inName ? 0x80 : 0x40, 0xFE);
            if (trail == 0x7F)
                trail = 0x80;
            out() += static_cast<char>(trail);
            return;
        }
        appendUtf8(out(), nonAsciiCode());
    }

    std::uint32_t nonAsciiCode()
    {
        for (;;)
        {
            const int width = pick(0, 9);
            const std::uint32_t code = width < 2   ? pick(0x80, 0x7FF)
                                       : width < 9 ? pick(0x800, 0xFFFD)
                                                   : pick(0x10000, 0x10FFFF);
            if ((code < 0xD800 || code > 0xDFFF) && code != 0xFEFF)
                return code;
        }
    }

    static void appendUtf8(std::string& to, std::uint32_t c)
    {
        if (c < 0x80)
            to += static_cast<char>(c);
        else if (c < 0x800)
        {
            to += static_cast<char>(0xC0 | (c >> 6));
            to += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            to += static_cast<char>(0xE0 | (c >> 12));
            to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            to += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            to += static_cast<char>(0xF0 | (c >> 18));
            to += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            to += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    std::string name()
    {
        static const char kStart[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
        static const char kRest[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789-.";
        const std::size_t start = out().size();
        if (chance(10))
            wideChar(true);
        else
            out() += kStart[pick(0, sizeof(kStart) - 2)];
        for (int i = pick(0, 8); i > 0; --i)
        {
            if (chance(5))
                wideChar(true);
            else
                out() += kRest[pick(0, sizeof(kRest) - 2)];
        }
        std::string written = out().substr(start);
        out().resize(start);
        return written;
    }

    // A character reference, decimal or hex in either case, of a code both
    // readers write as the same bytes.
    void reference()
    {
        std::uint32_t code;
        if (m_utf8Refs && chance(40))
            code = nonAsciiCode();
        else
        {
            code = pick(0, 97);
            code = code == 95 ? '\t' : code == 96 ? '\n' : code == 97 ? '\r' : 0x20 + code;
        }
        char digits[16];
        if (chance(50))
            std::snprintf(digits, sizeof digits, "&#%u;", static_cast<unsigned>(code));
        else
            std::snprintf(digits, sizeof digits, chance(50) ? "&#x%X;" : "&#x%x;", static_cast<unsigned>(code));
        out() += digits;
    }

    void entity()
    {
        static const char* const kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        out() += kEntities[pick(0, 4)];
    }

    void value(char q)
    {
        for (int i = pick(0, 8); i > 0; --i)
        {
            const int kind = pick(0, 9);
            if (kind == 0 && chance(20))
                out() += chance(50) ? '\t' : '\n';
            else if (kind < 4)
            {
                char c = static_cast<char>(pick(0x20, 0x7E));
                if (c == '<' || c == '&' || c == q)
                    c = q == '"' ? '\'' : '"';
                out() += c;
            }
            else if (kind < 6)
                wideChar(false);
            else if (kind < 8)
                entity();
            else
                reference();
        }
    }

    // Character data: no '<', no bare '&', and no ']' so that "]]>" never
    // comes up.
    void characters()
    {
        for (int i = pick(1, 8); i > 0; --i)
        {
            const int kind = pick(0, 5);
            if (kind < 3)
            {
                const char c = static_cast<char>(pick(0x20, 0x7E));
                out() += c == '<' || c == '&' || c == ']' ? '>' : c;
            }
            else if (kind == 3)
                wideChar(false);
            else if (kind == 4)
                entity();
            else
                reference();
        }
    }

    // Text that looks like markup, for comments and CDATA to hide.
    void lookalike()
    {
        static const char* const kLooks[] = {"<r a='x'/>", "<row b=\"1\">", "</", "&bogus;", "<", ">", "& ", "'\""};
        out() += kLooks[pick(0, 7)];
    }

    void comment()
    {
        out() += "<!--";
        for (int i = pick(0, 6); i > 0; --i)
        {
            if (chance(30))
                lookalike();
            else if (chance(20))
                space(1);
            else if (chance(10))
                out() += " - ";
            else if (chance(30))
                wideChar(false);
            else
            {
                const char c = static_cast<char>(pick(0x20, 0x7E));
                out() += c == '-' ? '+' : c;
            }
        }
        out() += "-->";
    }

    void cdata()
    {
        out() += "<![CDATA[";
        for (int i = pick(0, 4); i > 0; --i)
        {
            if (chance(40))
                lookalike();
            else
                characters();
        }
        out() += "]]>";
    }

    void misc()
    {
        for (int i = pick(0, 2); i > 0; --i)
        {
            if (chance(50))
                space(1);
            else
                comment();
        }
        if (chance(50))
            space(1);
    }

    void attributes()
    {
        std::set<std::string> names;
        for (int i = pick(0, 6); i > 0; --i)
        {
            const std::string attributeName = name();
            if (!names.insert(attributeName).second)
                continue;
            space(1);
            out() += attributeName;
            if (chance(10))
                space(1);
            out() += '=';
            if (chance(10))
                space(1);
            const char q = quote();
            out() += q;
            value(q);
            out() += q;
        }
        space(0);
    }

    // An element with its attributes and, when it is no empty element, its
    // content down to depth more levels. Returns with the start tag's end in
    // tagEnd.
    void element(const std::string& elementName, int depth, std::size_t& tagEnd)
    {
        out() += '<';
        out() += elementName;
        attributes();
        if (chance(40))
        {
            out() += "/>";
            tagEnd = out().size();
            return;
        }
        out() += '>';
        tagEnd = out().size();
        for (int i = depth > 0 ? pick(0, 3) : 0; i > 0; --i)
            content(depth - 1);
        out() += "</";
        out() += elementName;
        space(0);
        out() += '>';
    }

    // What a row holds: text, comments, CDATA and child elements, which are
    // no rows.
    void content(int depth)
    {
        switch (pick(0, 4))
        {
        case 0:
            characters();
            break;
        case 1:
            comment();
            break;
        case 2:
            cdata();
            break;
        default:
        {
            std::size_t ignored;
            element(name(), depth, ignored);
        }
        }
    }

    void root()
    {
        m_list.root = name();
        m_list.rootOpen = out().size();
        out() += '<';
        out() += m_list.root;
        if (chance(20))
            attributes();
        if (chance(5))
        {
            space(0);
            out() += "/>";
            m_list.rootEnd = out().size();
            return;
        }
        out() += '>';
        const int share = pick(0, 99);
        const int rows = share < 85 ? pick(0, 10) : share < 98 ? pick(11, 40) : pick(100, 200);
        for (int i = 0; i < rows; ++i)
        {
            if (chance(60))
                space(1);
            if (chance(10))
                comment();
            if (chance(5))
                cdata();
            if (chance(5))
                characters();
            GeneratedList::Span span{out().size(), 0};
            element(chance(10) ? m_list.root : name(), chance(20) ? 2 : 1, span.tagEnd);
            m_list.rows.push_back(span);
        }
        space(0);
        out() += "</";
        out() += m_list.root;
        space(0);
        out() += '>';
        m_list.rootEnd = out().size();
    }

    std::mt19937 m_rng;
    bool m_utf8Bytes = false;
    bool m_utf8Refs = false;
    GeneratedList m_list;
};

// The text as a C string literal, to paste into a test.
std::string Escaped(const std::string& text)
{
    std::string escaped = "\"";
    for (const char c : text)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            (escaped += '\\') += c;
        else if (c == '\n')
            escaped += "\\n";
        else if (b >= 0x20 && b < 0x7F)
            escaped += c;
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X\"\"", b);
            escaped += hex;
        }
    }
    return escaped + "\"";
}

std::string Escaped(const Row& row)
{
    std::string escaped = "{";
    for (const auto& attribute : row)
        escaped += " " + Escaped(attribute.first) + "=" + Escaped(attribute.second);
    return escaped + " }";
}

// The rows as tinyxml2 reads them, or a failure when it refuses the text.
testing::AssertionResult ReferenceRows(const GeneratedList& list, std::vector<Row>& rows)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(list.text.data(), list.text.size()) != tinyxml2::XML_SUCCESS)
        return testing::AssertionFailure() << "tinyxml2 refuses it: " << document.ErrorStr();
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr || list.root != root->Name())
        return testing::AssertionFailure() << "tinyxml2 finds another root";
    for (const tinyxml2::XMLElement* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        rows.emplace_back();
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
            rows.back().emplace_back(attribute->Name(), attribute->Value());
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult SameRows(const std::vector<ListRow>& ours, const std::vector<Row>& reference)
{
    if (ours.size() != reference.size())
        return testing::AssertionFailure() << ours.size() << " rows, tinyxml2 reads " << reference.size();
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (ours[i].attributes != reference[i])
            return testing::AssertionFailure() << "row " << i << " is " << Escaped(ours[i].attributes)
                                               << ", tinyxml2 reads " << Escaped(reference[i]);
    return testing::AssertionSuccess();
}

// A cut at length keeps every row whose start tag is whole, and the
// attributes read of the row it breaks into; inside the root it is a fault.
testing::AssertionResult KeepsRowsBeforeCut(const GeneratedList& list, const std::vector<Row>& full, std::size_t length)
{
    const ListText cut = ReadListText(list.text.substr(0, length), list.root.c_str());
    std::size_t whole = 0;
    while (whole < list.rows.size() && list.rows[whole].tagEnd <= length)
        ++whole;
    // A row is kept from its name on.
    const bool broken = whole < list.rows.size() && list.rows[whole].open + 2 <= length;
    if (cut.rows.size() != whole + (broken ? 1 : 0))
        return testing::AssertionFailure() << "cut at " << length << ": " << cut.rows.size() << " rows, " << whole
                                           << " whole" << (broken ? " and one broken" : "") << " before it";
    for (std::size_t i = 0; i < whole; ++i)
        if (cut.rows[i].attributes != full[i])
            return testing::AssertionFailure() << "cut at " << length << ": row " << i << " is "
                                               << Escaped(cut.rows[i].attributes) << ", whole " << Escaped(full[i]);
    if (broken)
    {
        const Row& kept = cut.rows[whole].attributes;
        if (kept.size() > full[whole].size() || !std::equal(kept.begin(), kept.end(), full[whole].begin()))
            return testing::AssertionFailure() << "cut at " << length << ": the broken row " << whole << " is "
                                               << Escaped(kept) << ", whole " << Escaped(full[whole]);
    }
    // Past the root's end only a cut inside a trailing comment is a fault.
    tinyxml2::XMLDocument document;
    const bool complete = length >= list.rootEnd && document.Parse(list.text.data(), length) == tinyxml2::XML_SUCCESS;
    if (cut.wellFormed != complete)
        return testing::AssertionFailure()
               << "cut at " << length << (cut.wellFormed ? " reads" : " does not read") << " as well-formed";
    return testing::AssertionSuccess();
}

} // namespace

TEST(ListText, ReadsRandomListsAsTinyxml2Does)
{
    std::mt19937 cuts(kSeed);
    int failures = 0;
    for (std::uint32_t index = 0; index < kTexts && failures < 5; ++index)
    {
        const GeneratedList list = ListMaker(index).make();
        std::vector<Row> reference;
        const testing::AssertionResult read = ReferenceRows(list, reference);
        const ListText ours = ReadListText(list.text, list.root.c_str());
        const testing::AssertionResult same = read ? SameRows(ours.rows, reference) : read;
        if (!same || !ours.wellFormed)
        {
            ++failures;
            ADD_FAILURE() << "text " << index << " (ListMaker(" << index
                          << ")): " << (same ? "ours reads it as not well-formed" : same.message()) << "\n  root "
                          << Escaped(list.root) << ", text " << Escaped(list.text);
            continue;
        }
        if (index % 4 != 0)
            continue;
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, list.text.size() - 1)(cuts);
        const testing::AssertionResult kept = KeepsRowsBeforeCut(list, reference, length);
        if (!kept)
        {
            ++failures;
            ADD_FAILURE() << "text " << index << " (ListMaker(" << index << ")): " << kept.message() << "\n  root "
                          << Escaped(list.root) << ", text " << Escaped(list.text);
        }
    }
}
