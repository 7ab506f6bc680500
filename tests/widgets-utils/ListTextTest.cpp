#include <gtest/gtest.h>

#include "widgets/ListText.h"

#include <algorithm>
#include <random>
#include <string>

#include <tinyxml.h>

// The check must count at least as deep as TinyXML descends: a count that
// falls short lets a nested text through to the parser's recursion.

namespace {

std::string Repeat(const std::string& piece, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// Element depth of the tree TinyXML built, partial trees of failed parses included.
int TreeDepth(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, TreeDepth(child));
    return node->ToElement() ? deepest + 1 : deepest;
}

int ParsedDepth(const std::string& text)
{
    // In UTF-8 mode the parser steps over a lead byte's trail bytes even past
    // the end, so the text gets zero bytes to land on.
    const std::string padded = text + std::string(4, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return TreeDepth(&document);
}

} // namespace

TEST(ListText, DepthIsCountedAsTheParserReadsMarkup)
{
    struct Case {
        const char* what;
        std::string text;
        int depth;
    };
    const Case cases[] = {
        {"a list", "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<rows><r a=\"1\"/><r>text</r></rows>", 2},
        {"closes inside a comment close nothing", Repeat("<a><!-- </a> -->", 40), 40},
        {"closes inside CDATA close nothing", Repeat("<a><![CDATA[</a>]]>", 40), 40},
        {"quoted values hold '>' and '</'", Repeat("<a x=\"></a>\" y='/>'>", 40), 40},
        {"a declaration's quoted version holds '>'", Repeat("<a><?xml version=\"></a>\"?>", 40), 40},
        {"other '<?' and '<!' items end at their first '>'", Repeat("<a><?pi x=\"y>\"<!DOCTYPE d>", 40), 40},
        {"self-closing elements add no depth", Repeat("<a/>", 40) + Repeat("<b x='1' />", 40), 1},
        {"a UTF-8 lead byte takes the '<' of a close with it",
         "\xEF\xBB\xBF" + Repeat("<a>\xF0</a>", 40), 40},
        {"so does a lead byte after a declaration naming UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Repeat("<a>\xE4</a>", 40), 40},
        {"stray closes at the top do not count below zero", Repeat("</a>", 40) + Repeat("<a>", 3), 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListTextDepth(c.text, 100), c.depth) << c.what;
        EXPECT_GE(ListTextDepth(c.text, 100), ParsedDepth(c.text)) << c.what;
    }
    EXPECT_TRUE(IsSaneListText(Repeat("<a>", kMaxListDepth)));
    EXPECT_FALSE(IsSaneListText(Repeat("<a>", kMaxListDepth + 1)));
    EXPECT_FALSE(IsSaneListText(std::string(kMaxListTextBytes + 1, ' ')));
}

TEST(ListText, DepthNeverFallsShortOfTheParsersTree)
{
    // Texts stitched from the pieces where a naive reading and the parser's
    // differ, compared with the tree the parser builds from each.
    const char* const pieces[] = {
        "<a>", "</a>", "<b x=\"1\">", "</b>", "<c/>", "<!--", "-->", "<![CDATA[", "]]>", "<?xml ", "?>",
        "version=\"1\" ", "encoding=\"UTF-8\" ", "encoding='GBK' ", "\"", "'", ">", "/>", "/", "=", " ",
        "\xEF\xBB\xBF", "\xF0", "\xE4", "\xC3", "<!", "<?", "&#60;", "&lt;", "x", "<", "</", "\r\n",
        "<a ", "y", "z=\"<a>\" ", "w='</a>' ", "<_", "<\xE4>", "</\xE4>",
    };
    std::mt19937 random(20261227);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof pieces / sizeof pieces[0] - 1);
    std::uniform_int_distribution<int> length(1, 80);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (int k = length(random); k > 0; --k)
            text += pieces[pick(random)];
        ASSERT_GE(ListTextDepth(text, 1000), ParsedDepth(text)) << text;
    }
}
