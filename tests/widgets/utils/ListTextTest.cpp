#include <gtest/gtest.h>

#include "widgets/ListText.h"

#include <string>

// Literals are GBK at run time, as the pack's lists are.

namespace
{

const char* const kGbkDecl = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";

std::string FirstValue(const ListText& list, const char* name)
{
    if (list.rows.empty() || !list.rows[0].Attribute(name))
        return "(none)";
    return list.rows[0].Attribute(name);
}

} // namespace

TEST(ListText, ReadsTheRowsOfTheFirstRootAsWritten)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::size_t rows;
        std::string firstA; // the first row's attribute "a"
    };
    const Case cases[] = {
        {"the pack's form", std::string(kGbkDecl) + "<rows>\r\n<row a=\"金币\" b='2'/>\n<x a=\"\">t</x></rows>", 2,
         "金币"},
        {"no declaration, a byte order mark", "\xEF\xBB\xBF<rows><r a=\"\xE5\xA4\xA7\"/></rows>", 1, "\xE5\xA4\xA7"},
        {"entities; an '&' that names none is dropped",
         "<rows><r a=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42; A&B &bogus; &\"/></rows>", 1, "&<>\"'AB AB bogus; "},
        {"a GBK text's character reference is GBK", std::string(kGbkDecl) + "<rows><r a='&#x91D1;&#24065;'/></rows>", 1,
         "金币"},
        {"a UTF-8 text's is UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><rows><r a='&#x5927;'/></rows>", 1,
         "\xE5\xA4\xA7"},
        {"as with a declaration naming no encoding", "<?xml version=\"1.0\"?><rows><r a='&#x5927;'/></rows>", 1,
         "\xE5\xA4\xA7"},
        {"values hold quotes of the other kind, '>' and '</'", "<rows><r a=\"'></rows>\" b='\"'/></rows>", 1,
         "'></rows>"},
        {"a bare value", "<rows><r a=1 b=2/></rows>", 1, "1"},
        {"comments and CDATA hold no rows", "<rows><!-- <r a='x'/> --><![CDATA[<r/>]]><r a='y'/></rows>", 1, "y"},
        {"a comment that starts with '>'", "<rows><!-->x<r a='x'/>--><r a='y'/></rows>", 1, "y"},
        {"a row's children are no rows", "<rows><r a='1'><s a='2'/><s/></r></rows>", 1, "1"},
        {"only the first top-level root counts",
         "<other><r a='o'/></other><rows><r a='1'/></rows><rows><r/><r/></rows>", 1, "1"},
        {"text after the last element ends the reading", "<rows><r a='1'/></rows> trailing <", 1, "1"},
        {"a root of its own name only", "<?xml version='1.0'?><wrong><r a='1'/></wrong>", 0, "(none)"},
    };
    for (const Case& c : cases)
    {
        const ListText list = ReadListText(c.text, "rows");
        EXPECT_TRUE(list.wellFormed) << c.what;
        EXPECT_EQ(list.rows.size(), c.rows) << c.what;
        EXPECT_EQ(FirstValue(list, "a"), c.firstA) << c.what;
    }
    EXPECT_EQ(FirstValue(ReadListText("<rows><r a='1' b=\"x y\"/></rows>", "rows"), "b"), "x y");
}

TEST(ListText, AFaultKeepsTheRowsReadBeforeIt)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::size_t rows;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"blanks only", " \n\t", 0},
        {"a declaration alone", "<?xml version=\"1.0\"?>\n", 0},
        {"cut inside a comment before the root", "<?xml version=\"1.0\"?><!-- <rows><r a=\"1\"/>", 0},
        {"cut inside a comment after the root", "<rows><r a=\"1\"/></rows><!-- ", 1},
        {"cut after a '<' after the root", "<rows><r a=\"1\"/></rows><", 1},
        {"cut inside a row", "<rows><r a=\"1\"/><r a=\"2\"", 2},
        {"cut inside a value", "<rows><r a=\"1\"/><r a=\"2", 2},
        {"a root left open", "<rows><r a=\"1\"/>", 1},
        {"a close of another name", "<rows><r a=\"1\"></s></rows>", 1},
        {"a name given twice", "<rows><r a=\"1\"/><r a=\"2\" a=\"3\"/><r a=\"4\"/></rows>", 2},
        {"a character reference that is not whole", "<rows><r a=\"1\"/><r a='&#x' b=\"x;'>\"/></rows>", 2},
        {"a character reference of no digits", "<rows><r a=\"1\"/><r a='&#;'/></rows>", 2},
        {"a name without a value", "<rows><r a=\"1\"/><r a/></rows>", 2},
        {"a quote inside a bare value", "<rows><r a=\"1\"/><r b=1\"/></rows>", 2},
        {"'/' not closing the tag", "<rows><r a=\"1\"/><r b=\"1\" / ></rows>", 2},
    };
    for (const Case& c : cases)
    {
        const ListText list = ReadListText(c.text, "rows");
        EXPECT_FALSE(list.wellFormed) << c.what;
        EXPECT_EQ(list.rows.size(), c.rows) << c.what;
        if (c.rows)
        {
            EXPECT_EQ(FirstValue(list, "a"), "1") << c.what;
        }
    }
}
