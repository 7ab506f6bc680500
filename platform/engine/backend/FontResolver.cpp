/*
 * Turns a label's font name into a font file and face index, using fontconfig for the search. A
 * name that is itself an existing font file is taken directly; any other is brought to UTF-8 and
 * must match an installed family by name, or the Chinese fallback face stands in. Fontconfig
 * offers its nearest font even for unknown names, so Match checks what came back. Answers,
 * including fallbacks, stay in static storage for the life of the process.
 */
#include "engine/backend/FontResolver.h"

#include "engine/backend/LabelTextCheck.h"

#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace textbackend
{
namespace
{

struct IconvCloser
{
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// Returns the input unchanged when the system's iconv offers no GBK converter.
std::string GbkToUtf8(const std::string& in)
{
    iconv_t raw = iconv_open("UTF-8//IGNORE", "GBK");
    if (raw == reinterpret_cast<iconv_t>(-1))
        return in;
    // Wrapped only after the check for -1: that value is not null, so the deleter would try to
    // close it.
    std::unique_ptr<void, IconvCloser> cd(raw);
    // A two-byte GBK character becomes at most three bytes of UTF-8, so three per input byte is
    // ample: 中 takes 2 bytes in and 3 out, with 10 reserved.
    std::string out(in.size() * 3 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0)
    {
        if (iconv(raw, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
        {
            // Skip a byte that starts no GBK character and go on.
            ++src;
            --srcLeft;
        }
    }
    // dstLeft counts the unused tail, so this cuts the string to the bytes written.
    out.resize(out.size() - dstLeft);
    return out;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool LooksLikeFontFile(const std::string& name)
{
    // At least one character must precede the extension, so ".ttf" alone is refused.
    if (name.size() < 5)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

bool SameFamily(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct PatternDeleter
{
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

FcConfig* Config()
{
    static FcConfig* config = []
    {
        FcInit();
        return FcConfigGetCurrent();
    }();
    return config;
}

// Best match for a pattern; `wantFamily` non-empty means the match only counts
// when it carries that family name.
FontFace Match(FcPattern* pattern, const std::string& wantFamily, FcChar32 mustCover)
{
    // Both substitutions edit the caller's pattern and must precede FcFontMatch, which expects the
    // configuration's rules and the defaults filled in.
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(Config(), pattern, &result));
    if (!match || result != FcResultMatch)
        return {};
    if (!wantFamily.empty())
    {
        bool found = false;
        FcChar8* family = nullptr;
        // A font may carry several family names, for instance one per language, so each is
        // compared until the index runs out.
        for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i)
            if (SameFamily(reinterpret_cast<const char*>(family), wantFamily))
                found = true;
        if (!found)
            return {};
    }
    // Zero means no character is required; otherwise a font without a character set is rejected
    // too.
    if (mustCover)
    {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, mustCover))
            return {};
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return {};
    FontFace face;
    // The string belongs to the matched pattern, so it is copied before that pattern is destroyed
    // on return.
    face.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch)
        face.index = index;
    return face;
}

// With `exact` false no family is demanded of the result, so fontconfig's substitute is accepted.
FontFace MatchFamily(const std::string& family, FcChar32 mustCover = 0, bool exact = true)
{
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    return Match(pattern.get(), exact ? family : std::string(), mustCover);
}

} // namespace

std::string FontNameToUtf8(const std::string& name)
{
    return IsValidUtf8(name) ? name : GbkToUtf8(name);
}

FontFace CjkFallbackFace()
{
    // Conditions loosen step by step: the named family with 中, then whatever font fontconfig picks
    // for zh-cn with 中, then its sans-serif choice with no check. The static runs this once, so
    // even an empty result is kept and the message prints at most once.
    static const FontFace face = []
    {
        const FcChar32 zhong = 0x4E2D; // 中
        FontFace f = MatchFamily("WenQuanYi Micro Hei", zhong);
        if (!f.empty())
            return f;
        PatternPtr pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
        f = Match(pattern.get(), std::string(), zhong);
        if (!f.empty())
            return f;
        f = MatchFamily("sans-serif", 0, false);
        if (f.empty())
            std::fprintf(stderr, "engine: fontconfig finds no font at all; labels will stay empty\n");
        return f;
    }();
    return face;
}

FontFace ResolveFont(const std::string& name)
{
    static std::map<std::string, FontFace> cache;
    // The key is the name's raw bytes, so the GBK and UTF-8 spellings of one family get separate
    // entries.
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;

    FontFace face;
    // A name ending in a font extension with no such file is still tried as a family.
    if (LooksLikeFontFile(name) && FileExists(name))
    {
        face.path = name;
    }
    else
    {
        std::string family = FontNameToUtf8(name);
        if (!family.empty())
            face = MatchFamily(family);
    }
    if (face.empty())
        face = CjkFallbackFace();
    cache.emplace(name, face);
    return face;
}

} // namespace textbackend
