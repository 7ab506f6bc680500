/*
 * Finds the font file for the captions and hands out faces opened from it, one per pair of size
 * and boldness. FindFace yields a path or an empty string, the constructor only stores a path, and
 * At opens the file when a pair is first asked for, then serves it from m_open. The object owns
 * those faces, so pointers from At die with it, and SDL_ttf has to be running from the first At
 * until the destructor is done.
 */
#include "Fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace
{

const char kFamily[] = "WenQuanYi Micro Hei";
const char kDebianPath[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// fontconfig always answers with some face, so the family of the match is
// checked: a Latin-only substitute would draw the Chinese captions as boxes.
std::string FromFontconfig()
{
    std::string found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFamily));
    if (pattern != nullptr)
    {
        // Both substitutions have to run before FcFontMatch, which expects a pattern completed by
        // the configuration and the defaults.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        if (match != nullptr)
        {
            FcChar8* family = nullptr;
            FcChar8* file = nullptr;
            // family and file point into match, so the path is copied into found before match is
            // destroyed.
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                std::strcmp(reinterpret_cast<const char*>(family), kFamily) == 0)
                found = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

} // namespace

std::string Fonts::FindFace(const std::string& explicitPath)
{
    std::error_code ec;
    // An explicit path that does not exist gives an empty result; there is no fall back to the
    // search below.
    if (!explicitPath.empty())
        return std::filesystem::exists(explicitPath, ec) ? explicitPath : std::string();
    std::string path = FromFontconfig();
    if (!path.empty() && std::filesystem::exists(path, ec))
        return path;
    return std::filesystem::exists(kDebianPath, ec) ? std::string(kDebianPath) : std::string();
}

void Fonts::FontClose::operator()(TTF_Font* font) const
{
    TTF_CloseFont(font);
}

Fonts::Fonts(std::string path) : m_path(std::move(path)) {}

Fonts::~Fonts() = default;

TTF_Font* Fonts::At(int size, bool bold)
{
    // Style is set on the opened face itself, so plain and bold at size 16 need separate entries.
    auto key = std::make_pair(size, bold);
    auto it = m_open.find(key);
    if (it != m_open.end())
        return it->second.get();
    TTF_Font* font = TTF_OpenFont(m_path.c_str(), size);
    if (font == nullptr)
        throw std::runtime_error("cannot open the face " + m_path + " at size " + std::to_string(size) + ": " +
                                 TTF_GetError());
    if (bold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    m_open.emplace(key, std::unique_ptr<TTF_Font, FontClose>(font));
    return font;
}
