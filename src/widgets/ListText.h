// The check every list text passes before TinyXML parses it. TinyXML parses
// nested elements recursively with no limit, so a deeply nested text overflows
// the stack (and is slow long before that), and it looks up every attribute of
// an element among the ones before it, so one element with a hundred thousand
// attributes takes most of a minute. Real lists are a root and its rows of a
// dozen attributes, a few kilobytes. A text refused here is read as a
// malformed list.
#pragma once

#include <cstddef>
#include <string>

// Larger list texts are refused unread.
const std::size_t kMaxListTextBytes = 1024 * 1024;
// Deeper element nesting is refused: rows sit at depth 2.
const int kMaxListDepth = 32;
// An element with more attributes is refused.
const int kMaxListAttributes = 64;

struct ListTextShape
{
    int depth;      // deepest element nesting, an empty element counting as a level
    int attributes; // most attributes on one element
};

// The text's shape as TinyXML would build it, read the way its parser reads
// markup (comments, CDATA, declarations and other "<!" or "<?" items hold no
// elements; quoted attribute values hold any character; in UTF-8 mode a lead
// byte carries its trail bytes, even a '<'). Counting stops once a count
// passes its limit.
ListTextShape MeasureListText(const std::string& text, const ListTextShape& limit);

// False for a text larger than kMaxListTextBytes, nested deeper than
// kMaxListDepth or with an element of more than kMaxListAttributes attributes.
bool IsSaneListText(const std::string& text);
