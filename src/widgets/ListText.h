// The reader of the XML lists (chat phrases, expressions, tasks, goods, the
// plaza's lists): a root element whose child elements are rows of attributes.
// It reads markup in one pass with no recursion, so no text, however deep or
// wide, costs more than time linear in its size; values keep their bytes (GBK
// in the pack's lists), with only the entities replaced.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Larger list texts are refused unread.
const std::size_t kMaxListTextBytes = 1024 * 1024;

// One child element of a list's root, whatever its name.
struct ListRow
{
    // The named attribute's value, null when the row has none.
    const char* Attribute(const char* name) const;

    std::vector<std::pair<std::string, std::string>> attributes; // in the order written
};

struct ListText
{
    // False for a text of no whole element at the top (an empty one, one cut
    // off before its root) or one that breaks off or breaks a rule of the
    // markup; the rows read before the fault are kept.
    bool wellFormed = false;
    std::vector<ListRow> rows;
};

// The rows of the first top-level element named root. Character references
// become UTF-8 in a text read as UTF-8 (a byte order mark, or a first
// declaration naming UTF-8 or no encoding) and GBK in any other.
ListText ReadListText(const std::string& text, const char* root);
