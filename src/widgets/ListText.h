// The check every list text passes before TinyXML parses it. TinyXML parses
// nested elements recursively with no limit, so a deeply nested text overflows
// the stack (and is slow long before that); real lists are a root and its rows,
// a few kilobytes. A text refused here is read as a malformed list.
#pragma once

#include <cstddef>
#include <string>

// Larger list texts are refused unread.
const std::size_t kMaxListTextBytes = 1024 * 1024;
// Deeper element nesting is refused: rows sit at depth 2.
const int kMaxListDepth = 32;

// The deepest element nesting that TinyXML would descend into for the text,
// read the way its parser reads markup (comments, CDATA, declarations and
// other "<!" or "<?" items hold no elements; quoted attribute values hold any
// character; in UTF-8 mode a lead byte carries its trail bytes, even a '<').
// Counting stops once it passes limit.
int ListTextDepth(const std::string& text, int limit);

// False for a text larger than kMaxListTextBytes or nested deeper than
// kMaxListDepth.
bool IsSaneListText(const std::string& text);
