/*
 * Reads the text form of a bitmap font descriptor into a BMFontFile. LoadBMFont fetches the file
 * under a size cap and hands the text and its directory to ParseBMFont, which takes it line by
 * line: the first word selects the kind of line, Fields splits the rest into pairs and Number
 * converts the values. Limits are checked as lines are read, while page references wait until the
 * whole text is known. The first fault ends the parse with false and a message, and the output may
 * then be partly filled.
 */
#include "engine/backend/BMFontFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "win/FileSystem.h"

namespace textbackend
{
namespace
{

// Descriptors are small; anything larger is not one.
constexpr std::size_t kMaxDescriptorBytes = 4 * 1024 * 1024;
constexpr int kMaxPages = 64;
// No page image is wider or higher than this, so no glyph rectangle, offset,
// advance, kerning or line metric needs more; larger values are refused, which
// also keeps the label's sums of them far inside an int.
constexpr int kMaxPageExtent = 16384;

// Both ends are included and negative values pass, since offsets, advances and kernings may point
// backwards.
bool WithinPage(int v)
{
    return v >= -kMaxPageExtent && v <= kMaxPageExtent;
}

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> Fields(const std::string& line, size_t from)
{
    // Example: id=65 file="a b.png" bold gives id as 65, file as a b.png and bold as an empty
    // value. A repeated key keeps its last value.
    std::map<std::string, std::string> fields;
    size_t i = from;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=')
        {
            if (!key.empty())
                fields[key] = "";
            continue;
        }
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"')
        {
            size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line; i then lands past the end, which stops
            // the loop.
            if (close == std::string::npos)
                close = line.size();
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        }
        else
        {
            size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        fields[key] = value;
    }
    return fields;
}

bool Number(const std::map<std::string, std::string>& fields, const char* key, int& out)
{
    auto it = fields.find(key);
    // An empty value is refused here because strtol would turn it into 0 without complaint. On
    // failure out keeps its value, so optional fields hold their defaults.
    if (it == fields.end() || it->second.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The whole value must be a number, so 12px is refused. Where long is wider than int, the
    // range test catches what errno does not; where they are equally wide, errno reports the
    // overflow.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

bool Fail(std::string* error, const std::string& why, int lineNo)
{
    // Returns false in every case, so that callers can report and leave in one statement.
    if (error)
        *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
}

} // namespace

bool ParseBMFont(const std::string& text, const std::string& dir, BMFontFile& out, std::string* error)
{
    out = BMFontFile();
    if (text.compare(0, 3, "BMF") == 0)
        return Fail(error, "binary descriptors are not supported", 1);
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool haveCommon = false;
    int pageCount = -1;
    std::map<int, std::string> pages;
    while (std::getline(in, line))
    {
        ++lineNo;
        // getline splits at the line feed alone, so text with CRLF endings leaves a carriage
        // return that would stick to the last value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t tagEnd = line.find_first_of(" \t");
        std::string tag = line.substr(0, tagEnd);
        size_t rest = tagEnd == std::string::npos ? line.size() : tagEnd;
        // Blank lines and lines that begin with a space or tab have an empty tag and are skipped.
        // The counts on chars and kernings lines are not needed, as the maps grow with each entry.
        if (tag.empty() || tag == "info" || tag == "chars" || tag == "kernings")
            continue;
        auto f = Fields(line, rest);
        if (tag == "common")
        {
            if (!Number(f, "lineHeight", out.lineHeight) || out.lineHeight <= 0)
                return Fail(error, "common line without a positive lineHeight", lineNo);
            // These fields are optional, so the results of Number are ignored; the limits below
            // are applied to whatever value is then in place.
            Number(f, "base", out.base);
            Number(f, "scaleW", out.scaleW);
            Number(f, "scaleH", out.scaleH);
            if (out.lineHeight > kMaxPageExtent || !WithinPage(out.base) || out.scaleW < 0 ||
                out.scaleW > kMaxPageExtent || out.scaleH < 0 || out.scaleH > kMaxPageExtent)
                return Fail(error, "common line with metrics larger than a page", lineNo);
            if (Number(f, "pages", pageCount) && (pageCount < 1 || pageCount > kMaxPages))
                return Fail(error, "page count out of range", lineNo);
            haveCommon = true;
        }
        else if (tag == "page")
        {
            int id = 0;
            auto file = f.find("file");
            if (!Number(f, "id", id) || id < 0 || id >= kMaxPages || file == f.end() || file->second.empty())
                return Fail(error, "page line needs an id and a file", lineNo);
            // Collected by id first, because page lines may come in any order; the vector is built
            // after the loop.
            pages[id] = file->second;
        }
        else if (tag == "char")
        {
            BMGlyph g;
            int id = 0;
            if (!Number(f, "id", id) || id < 0 || !Number(f, "x", g.x) || !Number(f, "y", g.y) ||
                !Number(f, "width", g.width) || !Number(f, "height", g.height) || !Number(f, "xoffset", g.xoffset) ||
                !Number(f, "yoffset", g.yoffset) || !Number(f, "xadvance", g.xadvance))
                return Fail(error, "char line with a missing or non-numeric field", lineNo);
            // Optional, and checked against the page list after the loop, since a page line may
            // follow the chars that use it.
            Number(f, "page", g.page);
            if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0)
                return Fail(error, "char rectangle with negative values", lineNo);
            if (g.x > kMaxPageExtent || g.y > kMaxPageExtent || g.width > kMaxPageExtent || g.height > kMaxPageExtent ||
                !WithinPage(g.xoffset) || !WithinPage(g.yoffset) || !WithinPage(g.xadvance))
                return Fail(error, "char with a rectangle, offset or advance larger than a page", lineNo);
            g.id = static_cast<unsigned>(id);
            out.glyphs[g.id] = g;
        }
        else if (tag == "kerning")
        {
            int first = 0, second = 0, amount = 0;
            if (!Number(f, "first", first) || !Number(f, "second", second) || !Number(f, "amount", amount))
                return Fail(error, "kerning line with a missing field", lineNo);
            if (!WithinPage(amount))
                return Fail(error, "kerning larger than a page", lineNo);
            // The pair is ordered: 65 before 86 is a different entry from 86 before 65. A repeated
            // pair keeps the last amount.
            out.kernings[{static_cast<unsigned>(first), static_cast<unsigned>(second)}] = amount;
        }
        else
        {
            return Fail(error, "unknown line '" + tag + "'", lineNo);
        }
    }
    if (!haveCommon)
        return Fail(error, "no common line", lineNo);
    if (pages.empty())
        return Fail(error, "no page line", lineNo);
    // The ids are distinct and not negative, so finding 0 to n-1 among n entries proves there are
    // no gaps. Ids 0 and 2 fail at 1. Filling in this order makes a glyph's page number the index
    // into out.pages.
    for (int id = 0; id < static_cast<int>(pages.size()); ++id)
    {
        auto it = pages.find(id);
        if (it == pages.end())
            return Fail(error, "page ids are not 0 to n-1", lineNo);
        out.pages.push_back(dir + it->second);
    }
    for (const auto& [id, g] : out.glyphs)
        if (g.page < 0 || g.page >= static_cast<int>(out.pages.size()))
            return Fail(error, "char " + std::to_string(id) + " on an unknown page", lineNo);
    return true;
}

bool LoadBMFont(const std::string& path, BMFontFile& out, std::string* error)
{
    std::string text;
    switch (win::ReadRegularFile(path, kMaxDescriptorBytes, text))
    {
    case win::FileRead::Ok:
        break;
    case win::FileRead::NotAFile:
        if (error)
            *error = "cannot open " + path;
        return false;
    case win::FileRead::TooLarge:
        if (error)
            *error = path + " is too large for a font descriptor";
        return false;
    case win::FileRead::Failed:
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    size_t slash = path.find_last_of('/');
    // The slash is kept so that names can be appended directly: fonts/a.fnt gives fonts/, and a
    // page a.png becomes fonts/a.png. Without a slash the page names stay as written.
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    if (!ParseBMFont(text, dir, out, error))
    {
        if (error)
            *error = path + ": " + *error;
        return false;
    }
    return true;
}

} // namespace textbackend
