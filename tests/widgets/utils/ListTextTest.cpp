/*
 * Compares the nesting depth and attribute count that MeasureListText finds in a text with the
 * tree TinyXML really builds from it. ParsedShape parses the text and TreeShape measures the
 * result, while hand-written cases also pin the exact counts. The last test does the same for
 * thousands of random texts, where only the lower bound is required. IsSaneListText is tested
 * right at its limits, which are themselves still accepted.
 */
#include <gtest/gtest.h>

#include "widgets/ListText.h"

#include <algorithm>
#include <random>
#include <string>

#include <tinyxml.h>

// The check must count at least as deep as TinyXML descends, and at least as
// many attributes as it puts on one element: a count that falls short lets a
// text through to the parser's recursion or its quadratic attribute look-up.

namespace
{

std::string Repeat(const std::string& piece, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// The shape of the tree TinyXML built, partial trees of failed parses included.
ListTextShape TreeShape(const TiXmlNode* node)
{
    // Depth and attributes are maxima taken separately, so they may come from different branches.
    ListTextShape most{0, 0};
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
    {
        const ListTextShape shape = TreeShape(child);
        most.depth = std::max(most.depth, shape.depth);
        most.attributes = std::max(most.attributes, shape.attributes);
    }
    // Only elements add a level; the document, comments, text and declarations pass on what lies
    // below them. For "<a><b/></a>" the inner element gives 1 and the outer one 2.
    if (const TiXmlElement* element = node->ToElement())
    {
        ++most.depth;
        int attributes = 0;
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            ++attributes;
        most.attributes = std::max(most.attributes, attributes);
    }
    return most;
}

ListTextShape ParsedShape(const std::string& text)
{
    // In UTF-8 mode the parser steps over a lead byte's trail bytes even past
    // the end, so the text gets zero bytes to land on.
    const std::string padded = text + std::string(4, '\0');
    TiXmlDocument document;
    // The parse result is ignored on purpose: a failed parse leaves the nodes built so far, and
    // building those already cost recursion. With the default encoding, a byte order mark or the
    // declaration decides whether the text is read as UTF-8.
    document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return TreeShape(&document);
}

// Far above what the tests measure with it: the cases nest 40 deep and a random text has at most
// 80 pieces.
const ListTextShape kNoLimit{1000, 1000};

} // namespace

TEST(ListText, DepthIsCountedAsTheParserReadsMarkup)
{
    struct Case
    {
        const char* what;
        std::string text;
        int depth;
    };
    // In most cases each repetition opens one element whose apparent close does not count, so 40
    // repetitions must give depth 40. In UTF-8, F0 announces four bytes and swallows "</a", while
    // E4 announces three and swallows "</"; either way no close is left.
    const Case cases[] = {
        {"a list", "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<rows><r a=\"1\"/><r>text</r></rows>", 2},
        {"closes inside a comment close nothing", Repeat("<a><!-- </a> -->", 40), 40},
        {"closes inside CDATA close nothing", Repeat("<a><![CDATA[</a>]]>", 40), 40},
        {"quoted values hold '>' and '</'", Repeat("<a x=\"></a>\" y='/>'>", 40), 40},
        {"a declaration's quoted version holds '>'", Repeat("<a><?xml version=\"></a>\"?>", 40), 40},
        {"other '<?' and '<!' items end at their first '>'", Repeat("<a><?pi x=\"y>\"<!DOCTYPE d>", 40), 40},
        {"self-closing elements add no depth", Repeat("<a/>", 40) + Repeat("<b x='1' />", 40), 1},
        {"a UTF-8 lead byte takes the '<' of a close with it", "\xEF\xBB\xBF" + Repeat("<a>\xF0</a>", 40), 40},
        {"so does a lead byte after a declaration naming UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Repeat("<a>\xE4</a>", 40), 40},
        {"stray closes at the top do not count below zero", Repeat("</a>", 40) + Repeat("<a>", 3), 3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MeasureListText(c.text, kNoLimit).depth, c.depth) << c.what;
        // Counting too much would be acceptable here, counting too little would not.
        EXPECT_GE(MeasureListText(c.text, kNoLimit).depth, ParsedShape(c.text).depth) << c.what;
    }
    EXPECT_TRUE(IsSaneListText(Repeat("<a>", kMaxListDepth)));
    EXPECT_FALSE(IsSaneListText(Repeat("<a>", kMaxListDepth + 1)));
    // Spaces hold no markup, so only the size can be the reason for the refusal.
    EXPECT_FALSE(IsSaneListText(std::string(kMaxListTextBytes + 1, ' ')));
}

TEST(ListText, AttributesAreCountedPerElement)
{
    struct Case
    {
        const char* what;
        std::string text;
        int attributes;
    };
    // The count is the largest on one element, not a sum: the first case has rows with 3 and 1
    // attributes and expects 3.
    const Case cases[] = {
        {"a row", "<rows><r id=\"1\" iState='1' szText=\"a\"/><r id=\"2\"/></rows>", 3},
        {"'=' inside a value is no attribute", "<r a=\"x=y z=w\" b='c=\"d\"'/>", 2},
        {"a declaration's values belong to no element", "<?xml version=\"1.0\" encoding=\"GBK\"?><r/>", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MeasureListText(c.text, kNoLimit).attributes, c.attributes) << c.what;
        EXPECT_GE(MeasureListText(c.text, kNoLimit).attributes, ParsedShape(c.text).attributes) << c.what;
    }
    // Builds one element with n attributes. The names a0, a1 and so on differ, because a repeated
    // name would be an error to the parser.
    auto row = [](int n)
    {
        std::string text = "<r";
        for (int i = 0; i < n; ++i)
            text += " a" + std::to_string(i) + "=''";
        return text + "/>";
    };
    EXPECT_TRUE(IsSaneListText(row(kMaxListAttributes)));
    EXPECT_FALSE(IsSaneListText(row(kMaxListAttributes + 1)));
}

TEST(ListText, DepthNeverFallsShortOfTheParsersTree)
{
    // Texts stitched from the pieces where a naive reading and the parser's
    // differ, compared with the tree the parser builds from each.
    const char* const pieces[] = {
        "<a>",
        "</a>",
        "<b x=\"1\">",
        "</b>",
        "<c/>",
        "<!--",
        "-->",
        "<![CDATA[",
        "]]>",
        "<?xml ",
        "?>",
        "version=\"1\" ",
        "encoding=\"UTF-8\" ",
        "encoding='GBK' ",
        "\"",
        "'",
        ">",
        "/>",
        "/",
        "=",
        " ",
        "\xEF\xBB\xBF",
        "\xF0",
        "\xE4",
        "\xC3",
        "<!",
        "<?",
        "&#60;",
        "&lt;",
        "x",
        "<",
        "</",
        "\r\n",
        "<a ",
        "y",
        "z=\"<a>\" ",
        "w='</a>' ",
        "<_",
        "<\xE4>",
        "</\xE4>",
    };
    // The fixed seed repeats the same texts from run to run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261227);
    // Both ends of the distribution are inclusive, hence the - 1 for the last valid index.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof pieces / sizeof pieces[0] - 1);
    std::uniform_int_distribution<int> length(1, 80);
    for (int n = 0; n < 20000; ++n)
    {
        std::string text;
        for (int k = length(random); k > 0; --k)
            text += pieces[pick(random)];
        const ListTextShape counted = MeasureListText(text, kNoLimit);
        const ListTextShape parsed = ParsedShape(text);
        // ASSERT stops at the first text that falls short and prints it, instead of flooding the
        // output.
        ASSERT_GE(counted.depth, parsed.depth) << text;
        ASSERT_GE(counted.attributes, parsed.attributes) << text;
    }
}
