#include "widgets/ListText.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "win/CodePage.h"
#include "win/HexDigit.h"

const char* ListRow::Attribute(const char* name) const
{
    for (const auto& attribute : attributes)
        if (attribute.first == name)
            return attribute.second.c_str();
    return nullptr;
}

namespace
{

bool IsSpace(unsigned char c)
{
    return std::isspace(c) != 0;
}

// Bytes from 127 up count as letters, so GBK and UTF-8 names are names.
bool IsNameStart(unsigned char c)
{
    return c >= 127 || std::isalpha(c) || c == '_';
}

bool IsNameChar(unsigned char c)
{
    return c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
}

bool EqualsIgnoringCase(std::string_view a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// One pass over the text with the open elements on a stack of its own. Every
// step moves forward and looks at each byte a bounded number of times.
class ListParser
{
public:
    ListParser(const std::string& text, const char* root) : m_text(text), m_n(text.size()), m_root(root) {}

    ListText run()
    {
        if (startsWith("\xEF\xBB\xBF"))
        {
            m_utf8 = true;
            m_pos = 3;
        }
        while (true)
        {
            if (m_open.empty())
            {
                skipSpace();
                // Text outside every element ends the reading.
                if (m_pos >= m_n || m_text[m_pos] != '<')
                    break;
            }
            else
            {
                const std::size_t next = m_text.find('<', m_pos);
                if (next == std::string::npos)
                    return fault(); // an element left open
                m_pos = next;
            }
            const Step step = markup();
            if (step == Step::Fault)
                return fault();
            if (step == Step::Stop)
                break;
        }
        // A text of no whole element (a declaration or a comment at most) is
        // one that broke off before its root.
        m_result.wellFormed = m_open.empty() && m_sawElement;
        return std::move(m_result);
    }

private:
    enum class Step
    {
        Next,
        Stop, // a declaration that does not read: nothing after it counts
        Fault,
    };

    ListText fault()
    {
        m_result.wellFormed = false;
        return std::move(m_result);
    }

    unsigned char byte(std::size_t i) const { return static_cast<unsigned char>(m_text[i]); }

    bool startsWith(const char* s, bool ignoreCase = false) const
    {
        const std::size_t length = std::strlen(s);
        if (m_n - m_pos < length)
            return false;
        const std::string_view here(m_text.data() + m_pos, length);
        return ignoreCase ? EqualsIgnoringCase(here, s) : here == s;
    }

    void skipSpace()
    {
        while (m_pos < m_n)
        {
            if (IsSpace(byte(m_pos)))
                ++m_pos;
            else if (m_utf8 && startsWith("\xEF\xBB\xBF"))
                m_pos += 3;
            else
                break;
        }
    }

    // Past the end of an item opened by start; false for one never closed.
    bool skipPast(const char* start, const char* end)
    {
        const std::size_t at = m_text.find(end, m_pos + std::strlen(start));
        m_pos = at == std::string::npos ? m_n : at + std::strlen(end);
        return at != std::string::npos;
    }

    std::string_view name()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_n && IsNameChar(byte(m_pos)))
            ++m_pos;
        return std::string_view(m_text.data() + start, m_pos - start);
    }

    // At '<'.
    Step markup()
    {
        if (startsWith("<?xml", true))
            return declaration();
        // The end is looked for after the opener: "<!-->" opens a comment.
        if (startsWith("<!--"))
            return skipPast("<!--", "-->") ? Step::Next : Step::Fault;
        if (startsWith("<![CDATA["))
            return skipPast("<![CDATA[", "]]>") ? Step::Next : Step::Fault;
        if (startsWith("</") && !m_open.empty())
            return endTag();
        if (m_pos + 1 < m_n && IsNameStart(byte(m_pos + 1)))
            return element();
        // "<!DOCTYPE", "<?pi", a stray close at the top: up to the first '>'
        return skipPast("<", ">") ? Step::Next : Step::Fault;
    }

    // The first declaration at the top says how character references are
    // written out. Its version, encoding and standalone values are read as
    // values; any other word is passed over up to the first '>'.
    Step declaration()
    {
        const bool first = m_open.empty() && !m_sawDeclaration;
        m_sawDeclaration = true;
        bool namesEncoding = false;
        m_pos += 5;
        while (m_pos < m_n)
        {
            if (m_text[m_pos] == '>')
            {
                ++m_pos;
                if (first && !m_utf8 && !namesEncoding)
                    m_utf8 = true;
                return Step::Next;
            }
            skipSpace();
            if (m_pos >= m_n)
                break;
            if (startsWith("version", true) || startsWith("encoding", true) || startsWith("standalone", true))
            {
                const std::string_view key = name();
                std::string value;
                skipSpace();
                if (m_pos >= m_n || m_text[m_pos] != '=')
                    return Step::Stop;
                ++m_pos;
                skipSpace();
                if (attributeValue(value) != Step::Next)
                    return Step::Stop;
                if (first && EqualsIgnoringCase(key, "encoding"))
                {
                    namesEncoding = true;
                    if (!m_utf8 && (EqualsIgnoringCase(value, "UTF-8") || EqualsIgnoringCase(value, "UTF8")))
                        m_utf8 = true;
                }
                continue;
            }
            while (m_pos < m_n && m_text[m_pos] != '>' && !IsSpace(byte(m_pos)))
                ++m_pos;
        }
        return Step::Stop;
    }

    // At "</": closes the innermost open element, by its own name.
    Step endTag()
    {
        m_pos += 2;
        if (name() != m_open.back())
            return Step::Fault;
        skipSpace();
        if (m_pos >= m_n || m_text[m_pos] != '>')
            return Step::Fault;
        ++m_pos;
        m_open.pop_back();
        if (m_open.empty())
            m_inRoot = false;
        m_sawElement = m_sawElement || m_open.empty();
        return Step::Next;
    }

    // At '<' before a name. A row is kept from its start on, so one that
    // breaks off keeps the attributes read before the fault.
    Step element()
    {
        ++m_pos;
        const std::string_view elementName = name();
        const bool isRoot = m_open.empty() && !m_sawRoot && elementName == m_root;
        ListRow* row = nullptr;
        if (m_inRoot && m_open.size() == 1)
        {
            m_result.rows.emplace_back();
            row = &m_result.rows.back();
        }
        m_names.clear();
        m_nameSet.clear();
        std::string value;
        while (true)
        {
            skipSpace();
            if (m_pos >= m_n)
                return Step::Fault;
            if (m_text[m_pos] == '/')
            {
                if (m_pos + 1 >= m_n || m_text[m_pos + 1] != '>')
                    return Step::Fault;
                m_pos += 2;
                m_sawRoot = m_sawRoot || isRoot;
                m_sawElement = m_sawElement || m_open.empty();
                return Step::Next;
            }
            if (m_text[m_pos] == '>')
            {
                ++m_pos;
                m_open.push_back(elementName);
                if (isRoot)
                    m_sawRoot = m_inRoot = true;
                return Step::Next;
            }
            if (!IsNameStart(byte(m_pos)))
                return Step::Fault;
            const std::string_view attributeName = name();
            skipSpace();
            if (m_pos >= m_n || m_text[m_pos] != '=')
                return Step::Fault;
            ++m_pos;
            skipSpace();
            value.clear();
            if (attributeValue(value) != Step::Next || !addName(attributeName))
                return Step::Fault;
            if (row)
                row->attributes.emplace_back(std::string(attributeName), value);
        }
    }

    // False for a name the element already has. A set takes over from the
    // plain scan once an element has more names than any row, so that even
    // an element of a hundred thousand attributes is checked in linear time.
    bool addName(std::string_view attributeName)
    {
        const std::size_t kScanned = 16;
        if (m_names.size() < kScanned)
        {
            for (std::string_view seen : m_names)
                if (seen == attributeName)
                    return false;
            m_names.push_back(attributeName);
            if (m_names.size() == kScanned)
                m_nameSet.insert(m_names.begin(), m_names.end());
            return true;
        }
        return m_nameSet.insert(attributeName).second;
    }

    // A quoted value with its entities replaced, or a bare one up to a blank,
    // '/' or '>' taken as it is.
    Step attributeValue(std::string& out)
    {
        if (m_pos >= m_n)
            return Step::Fault;
        const char quote = m_text[m_pos];
        if (quote != '"' && quote != '\'')
        {
            const std::size_t start = m_pos;
            while (m_pos < m_n && !IsSpace(byte(m_pos)) && m_text[m_pos] != '/' && m_text[m_pos] != '>')
            {
                if (m_text[m_pos] == '"' || m_text[m_pos] == '\'')
                    return Step::Fault;
                ++m_pos;
            }
            out.assign(m_text, start, m_pos - start);
            return Step::Next;
        }
        const std::size_t end = m_text.find(quote, m_pos + 1);
        if (end == std::string::npos)
            return Step::Fault;
        for (std::size_t i = m_pos + 1; i < end;)
        {
            if (m_text[i] != '&')
                out += m_text[i++];
            else if (!entity(i, end, out))
                return Step::Fault;
        }
        m_pos = end + 1;
        return Step::Next;
    }

    // At '&' in a value ending at end. A character reference must be whole
    // within the value; an '&' that names no entity is dropped, as the lists
    // have always been read.
    bool entity(std::size_t& i, std::size_t end, std::string& out) const
    {
        const std::string_view rest(m_text.data() + i, end - i);
        if (rest.size() < 2 || rest[1] != '#')
        {
            static const struct
            {
                const char* text;
                char c;
            } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            for (const auto& named : kNamed)
                if (rest.substr(0, std::strlen(named.text)) == named.text)
                {
                    out += named.c;
                    i += std::strlen(named.text);
                    return true;
                }
            ++i;
            return true;
        }
        const bool hex = rest.size() > 2 && rest[2] == 'x';
        std::size_t k = hex ? 3 : 2;
        const std::size_t digitsStart = k;
        unsigned long code = 0;
        for (; k < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[k])); ++k)
        {
            const unsigned char c = static_cast<unsigned char>(rest[k]);
            if (!hex && !std::isdigit(c))
                break;
            code = code * (hex ? 16 : 10) + static_cast<unsigned long>(win::HexDigitValue(static_cast<char>(c)));
            if (code > 0x10FFFF)
                return false;
        }
        if (k == digitsStart || k >= rest.size() || rest[k] != ';' || code == 0)
            return false;
        i += k + 1;
        if (code < 0x80)
        {
            out += static_cast<char>(code);
            return true;
        }
        const std::wstring wide(1, static_cast<wchar_t>(code));
        if (const auto bytes = m_utf8 ? win::WideToUtf8(wide) : win::WideToAnsi(wide))
            out += *bytes;
        else
            out += '?';
        return true;
    }

    const std::string& m_text;
    const std::size_t m_n;
    const std::string_view m_root;
    std::size_t m_pos = 0;
    bool m_utf8 = false;
    bool m_sawDeclaration = false;
    bool m_sawRoot = false;
    bool m_sawElement = false; // a whole one at the top
    bool m_inRoot = false;
    std::vector<std::string_view> m_open;
    std::vector<std::string_view> m_names;
    std::unordered_set<std::string_view> m_nameSet;
    ListText m_result;
};

} // namespace

ListText ReadListText(const std::string& text, const char* root)
{
    return ListParser(text, root).run();
}
