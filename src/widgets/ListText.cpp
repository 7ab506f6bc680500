#include "widgets/ListText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{

// TinyXML reads a text in its legacy mode, or in UTF-8 mode from the start (a
// byte order mark) or from the end of the first top-level declaration (by the
// encoding it names, entities and all). Each way of reading is counted and the
// largest counts win, so they never fall short of the parser's.
enum class Mode
{
    Legacy,
    Utf8,
    Utf8AfterDeclaration,
};

class MarkupScan
{
public:
    MarkupScan(const std::string& text, Mode mode)
        : m_text(text),
          m_n(text.size()),
          m_mode(mode),
          m_utf8(mode == Mode::Utf8)
    {
    }

    // Stops once either count passes its limit.
    ListTextShape run(const ListTextShape& limit)
    {
        int depth = 0;
        ListTextShape most{0, 0};
        std::size_t i = 0;
        while (i < m_n && most.depth <= limit.depth && most.attributes <= limit.attributes)
        {
            if (m_text[i] != '<')
            {
                i = textEnd(i, '<');
                continue;
            }
            if (startsWith(i, "<?xml", true))
            {
                const std::size_t end = declarationEnd(i + 5);
                if (depth == 0 && m_mode == Mode::Utf8AfterDeclaration)
                    m_utf8 = true;
                // After a broken declaration the parser stops: any count is safe.
                i = end != std::string::npos ? end : i + 5;
            }
            else if (startsWith(i, "<!--"))
                i = past(i + 4, "-->");
            else if (startsWith(i, "<![CDATA["))
                i = past(i + 9, "]]>");
            else if (startsWith(i, "</"))
            {
                if (depth > 0)
                    --depth;
                i = past(i + 2, ">");
            }
            else if (i + 1 < m_n && isNameStart(i + 1))
            {
                bool selfClosing = false;
                int attributes = 0;
                i = tagEnd(i + 1, selfClosing, attributes);
                // An empty element is a level too, with nothing inside.
                most.depth = std::max(most.depth, depth + 1);
                most.attributes = std::max(most.attributes, attributes);
                if (!selfClosing)
                    ++depth;
            }
            else
                i = past(i + 1, ">"); // anything else up to its '>'
        }
        return most;
    }

private:
    unsigned char byte(std::size_t i) const { return static_cast<unsigned char>(m_text[i]); }

    bool startsWith(std::size_t i, const char* s, bool ignoreCase = false) const
    {
        const std::size_t len = std::strlen(s);
        if (m_n - i < len)
            return false;
        for (std::size_t k = 0; k < len; ++k)
        {
            const unsigned char c = byte(i + k);
            if (ignoreCase ? std::tolower(c) != std::tolower(static_cast<unsigned char>(s[k])) : c != s[k])
                return false;
        }
        return true;
    }

    // Past the next end marker, or the end of the text.
    std::size_t past(std::size_t from, const char* end) const
    {
        const std::size_t at = m_text.find(end, std::min(from, m_n));
        return at == std::string::npos ? m_n : at + std::strlen(end);
    }

    bool isSpace(std::size_t i) const { return std::isspace(byte(i)) != 0; }
    bool isByteOrderMark(std::size_t i) const
    {
        return m_n - i >= 3 && byte(i) == 0xEF &&
               ((byte(i + 1) == 0xBB && byte(i + 2) == 0xBF) ||
                (byte(i + 1) == 0xBF && (byte(i + 2) == 0xBE || byte(i + 2) == 0xBF)));
    }
    // Bytes from 127 up count as letters.
    bool isNameStart(std::size_t i) const { return byte(i) >= 127 || std::isalpha(byte(i)) || byte(i) == '_'; }
    bool isNameChar(std::size_t i) const
    {
        const unsigned char c = byte(i);
        return c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
    }

    std::size_t skipSpace(std::size_t i) const
    {
        while (i < m_n)
        {
            if (m_utf8 && isByteOrderMark(i))
                i += 3;
            else if (isSpace(i))
                ++i;
            else
                break;
        }
        return i;
    }

    // The first `end` byte from i on, a character at a time: in UTF-8 mode a
    // lead byte takes its trail bytes with it, whatever they are.
    std::size_t textEnd(std::size_t i, char end) const
    {
        while (i < m_n && m_text[i] != end)
        {
            const unsigned char c = byte(i);
            std::size_t length = 1;
            if (m_utf8)
                length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC0 && c < 0xE0 ? 2 : 1;
            i += length;
        }
        return std::min(i, m_n);
    }

    // A quoted or bare attribute value from i (after the '='); npos when the
    // text ends inside it.
    std::size_t valueEnd(std::size_t i) const
    {
        if (i < m_n && (m_text[i] == '"' || m_text[i] == '\''))
        {
            const std::size_t close = textEnd(i + 1, m_text[i]);
            return close < m_n ? close + 1 : std::string::npos;
        }
        while (i < m_n && !isSpace(i) && m_text[i] != '/' && m_text[i] != '>')
            ++i;
        return i;
    }

    // The declaration's end, from after "<?xml": its version, encoding and
    // standalone values are read as attributes, anything else word by word up
    // to the first '>'. npos where the parser fails.
    std::size_t declarationEnd(std::size_t i) const
    {
        while (i < m_n)
        {
            if (m_text[i] == '>')
                return i + 1;
            i = skipSpace(i);
            if (i >= m_n)
                break;
            if (startsWith(i, "version", true) || startsWith(i, "encoding", true) || startsWith(i, "standalone", true))
            {
                while (i < m_n && isNameChar(i))
                    ++i;
                i = skipSpace(i);
                if (i >= m_n || m_text[i] != '=')
                    return std::string::npos;
                i = skipSpace(i + 1);
                if (i >= m_n || (i = valueEnd(i)) == std::string::npos)
                    return std::string::npos;
                continue;
            }
            while (i < m_n && m_text[i] != '>' && !isSpace(i))
                ++i;
        }
        return std::string::npos;
    }

    // An element's tag from its name on, up to '>' or "/>", counting its
    // attributes. Quotes open a value only after '=', as the parser has it;
    // where the parser would fail the scan goes on, since nothing it counts
    // after that matters.
    std::size_t tagEnd(std::size_t i, bool& selfClosing, int& attributes) const
    {
        i = skipSpace(i);
        while (i < m_n && isNameChar(i))
            ++i;
        while (i < m_n)
        {
            i = skipSpace(i);
            if (i >= m_n)
                break;
            if (m_text[i] == '/')
            {
                if (i + 1 < m_n && m_text[i + 1] == '>')
                {
                    selfClosing = true;
                    return i + 2;
                }
                return i + 1;
            }
            if (m_text[i] == '>')
                return i + 1;
            const std::size_t start = i;
            while (i < m_n && isNameChar(i))
                ++i;
            i = skipSpace(i);
            if (i < m_n && m_text[i] == '=')
            {
                ++attributes;
                const std::size_t end = valueEnd(skipSpace(i + 1));
                i = end == std::string::npos ? m_n : end;
            }
            else if (i == start)
                ++i;
        }
        return m_n;
    }

    const std::string& m_text;
    const std::size_t m_n;
    const Mode m_mode;
    bool m_utf8;
};

} // namespace

ListTextShape MeasureListText(const std::string& text, const ListTextShape& limit)
{
    ListTextShape most{0, 0};
    for (Mode mode : {Mode::Legacy, Mode::Utf8, Mode::Utf8AfterDeclaration})
    {
        const ListTextShape shape = MarkupScan(text, mode).run(limit);
        most.depth = std::max(most.depth, shape.depth);
        most.attributes = std::max(most.attributes, shape.attributes);
    }
    return most;
}

bool IsSaneListText(const std::string& text)
{
    if (text.size() > kMaxListTextBytes)
        return false;
    const ListTextShape shape = MeasureListText(text, {kMaxListDepth, kMaxListAttributes});
    return shape.depth <= kMaxListDepth && shape.attributes <= kMaxListAttributes;
}
