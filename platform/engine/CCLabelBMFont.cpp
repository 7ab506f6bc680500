/*
 * Lays out text as one sprite per visible glyph, using a parsed font descriptor that labels with
 * the same path share. initWithString loads the descriptor and its pages, stores the settings and
 * calls updateLabel, which decodes the text, breaks it into lines, measures them and then places
 * the sprites. Changing the text, width or alignment runs that whole layout again, while colour
 * and opacity are passed straight to the existing sprites.
 */
#include "engine/CCLabelBMFont.h"

#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "engine/backend/BMFontFile.h"
#include "engine/backend/LabelTextCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace
{

// Descriptors are read once per path; a malformed one is not cached, so a fixed
// file is read again on the next creation.
std::shared_ptr<const textbackend::BMFontFile> LoadConfiguration(const std::string& path)
{
    static std::map<std::string, std::shared_ptr<const textbackend::BMFontFile>> cache;
    auto it = cache.find(path);
    if (it != cache.end())
        return it->second;
    auto font = std::make_shared<textbackend::BMFontFile>();
    std::string error;
    if (!textbackend::LoadBMFont(path, *font, &error))
    {
        std::fprintf(stderr, "CCLabelBMFont: %s\n", error.c_str());
        return nullptr;
    }
    // Entries stay for the life of the process, so a descriptor changed on disk after a good load
    // keeps its first reading.
    cache.emplace(path, font);
    return font;
}

std::vector<unsigned> DecodeUtf8(const std::string& s)
{
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();)
    {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes; -1 marks a byte that cannot start
        // a character. Such a byte, or a sequence cut off by the end of the text, becomes U+FFFD
        // and decoding resumes at the next byte.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= s.size()))
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1, C3 & 1F gives
        // 3, and 3 << 6 | 29 (hex) gives E9, the letter é.
        unsigned cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

} // namespace

CCLabelBMFont* CCLabelBMFont::create()
{
    CCLabelBMFont* label = new CCLabelBMFont();
    if (label->init())
    {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                     CCPoint imageOffset)
{
    CCLabelBMFont* label = new CCLabelBMFont();
    if (label->initWithString(str, fntFile, width, alignment, imageOffset))
    {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelBMFont::CCLabelBMFont() = default;
CCLabelBMFont::~CCLabelBMFont() = default;

bool CCLabelBMFont::init()
{
    if (!CCNode::init())
        return false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    return true;
}

bool CCLabelBMFont::initWithString(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                   CCPoint imageOffset)
{
    if (!fntFile || !*fntFile || !init())
        return false;
    auto configuration = LoadConfiguration(fntFile);
    if (!configuration)
        return false;
    // Loading every page up front makes a missing image fail the creation; in updateLabel a null
    // page merely skips the glyph.
    for (const std::string& page : configuration->pages)
    {
        if (!CCTextureCache::sharedTextureCache()->addImage(page.c_str()))
        {
            std::fprintf(stderr, "CCLabelBMFont: page image %s of %s cannot be loaded\n", page.c_str(), fntFile);
            return false;
        }
    }
    m_pConfiguration = configuration;
    m_sFntFile = fntFile;
    m_fWidth = width;
    m_eAlignment = alignment;
    m_tImageOffset = imageOffset;
    m_sString = str ? str : "";
    updateLabel();
    return true;
}

void CCLabelBMFont::setString(const char* newString)
{
    std::string text = newString ? newString : "";
    // Equal text leaves the current sprites in place and saves a full rebuild.
    if (text == m_sString)
        return;
    m_sString = text;
    updateLabel();
}

const char* CCLabelBMFont::getString()
{
    return m_sString.c_str();
}

void CCLabelBMFont::setAlignment(CCTextAlignment alignment)
{
    m_eAlignment = alignment;
    updateLabel();
}

void CCLabelBMFont::setWidth(float width)
{
    m_fWidth = width;
    updateLabel();
}

void CCLabelBMFont::setColor(const ccColor3B& color)
{
    // Kept as well as passed on, because updateLabel gives the stored colour to the sprites it
    // creates later.
    m_tColor = color;
    CCArray* children = getChildren();
    for (unsigned i = 0; i < children->count(); ++i)
        if (auto* sprite = dynamic_cast<CCSprite*>(children->objectAtIndex(i)))
            sprite->setColor(color);
}

void CCLabelBMFont::setOpacity(GLubyte opacity)
{
    m_cOpacity = opacity;
    CCArray* children = getChildren();
    for (unsigned i = 0; i < children->count(); ++i)
        if (auto* sprite = dynamic_cast<CCSprite*>(children->objectAtIndex(i)))
            sprite->setOpacity(opacity);
}

void CCLabelBMFont::updateLabel()
{
    textbackend::CheckLabelText(m_sString);
    // Removes every child, not just glyph sprites, so a node added to the label by other code is
    // lost at the next rebuild.
    removeAllChildrenWithCleanup(true);
    if (!m_pConfiguration)
        return;
    const textbackend::BMFontFile& font = *m_pConfiguration;

    // Lines of glyph ids: at '\n' and, with a width, before the word that would
    // overflow (a word wider than the line is cut).
    struct Placed
    {
        const textbackend::BMGlyph* glyph;
        float x;
    };
    // Starts with one line so that lines.back() is valid from the first glyph; lineWidths grows in
    // step with it.
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> lineWidths(1, 0);
    float pen = 0;
    unsigned prev = 0;
    size_t lastSpace = SIZE_MAX; // index in the current line after which it may break
    auto glyphOf = [&](unsigned id) -> const textbackend::BMGlyph*
    {
        auto it = font.glyphs.find(id);
        return it == font.glyphs.end() ? nullptr : &it->second;
    };
    for (unsigned cp : DecodeUtf8(m_sString))
    {
        if (cp == '\n')
        {
            lines.emplace_back();
            lineWidths.push_back(0);
            pen = 0;
            prev = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        const textbackend::BMGlyph* g = glyphOf(cp);
        // A character the font lacks takes no room and leaves prev alone, so the glyphs on either
        // side of it are kerned as neighbours.
        if (!g)
            continue;
        auto kern = font.kernings.find({prev, cp});
        if (kern != font.kernings.end())
            pen += kern->second;
        // A space may hang over the edge instead of opening a new line, and a glyph wider than the
        // whole width still goes on an empty line.
        if (m_fWidth > 0 && pen + g->xadvance > m_fWidth && !lines.back().empty() && cp != ' ')
        {
            std::vector<Placed> carried;
            // Moves the unfinished word to the next line. With width 50, advances of 10 and no
            // kerning, "ab cdef" overflows at e (50 + 10): c and d at 30 and 40 move to 0 and 10,
            // and e follows at 20. With no space to break at, or one that ends the line, nothing
            // is carried and the new line starts with the current glyph.
            if (lastSpace != SIZE_MAX && lastSpace + 1 < lines.back().size())
            {
                carried.assign(lines.back().begin() + lastSpace + 1, lines.back().end());
                lines.back().resize(lastSpace + 1);
            }
            float shift = carried.empty() ? 0 : carried.front().x;
            for (Placed& p : carried)
                p.x -= shift;
            lines.push_back(carried);
            lineWidths.push_back(0);
            pen = carried.empty() ? 0 : carried.back().x + carried.back().glyph->xadvance;
            lastSpace = SIZE_MAX;
        }
        lines.back().push_back({g, pen});
        if (cp == ' ')
            lastSpace = lines.back().size() - 1;
        pen += g->xadvance;
        prev = cp;
    }
    float contentWidth = 0;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        // Measures to the right edge of the furthest glyph, whose picture may reach past its
        // advance. Spaces are left out, so a trailing one does not shift centred or right-aligned
        // text.
        float w = 0;
        for (const Placed& p : lines[n])
            if (p.glyph->id != ' ')
                w = std::max(w, p.x + std::max(p.glyph->xadvance, p.glyph->xoffset + p.glyph->width));
        lineWidths[n] = w;
        contentWidth = std::max(contentWidth, w);
    }
    bool empty = m_sString.empty();
    // Without a wrap width the box is as wide as the widest line, and shorter lines are aligned
    // against that one.
    float boxWidth = m_fWidth > 0 ? m_fWidth : contentWidth;
    float height = empty ? 0 : float(lines.size() * font.lineHeight);
    setContentSize(CCSize(empty ? 0 : boxWidth, height));

    for (size_t n = 0; n < lines.size(); ++n)
    {
        // In a box 100 wide, a line of 60 is shifted by 20 when centred and by 40 when
        // right-aligned.
        float shift = 0;
        if (m_eAlignment == kCCTextAlignmentCenter)
            shift = (boxWidth - lineWidths[n]) / 2;
        else if (m_eAlignment == kCCTextAlignmentRight)
            shift = boxWidth - lineWidths[n];
        // Node space has y upwards, so the first line hangs from the full height. With three lines
        // of 20 the tops are 60, 40 and 20; a glyph 12 high with yoffset 4 on the first line gets
        // its bottom edge at 60 - 4 - 12 = 44.
        float lineTop = height - float(n * font.lineHeight);
        for (const Placed& p : lines[n])
        {
            const textbackend::BMGlyph& g = *p.glyph;
            // A glyph without pixels, such as a typical space, has already moved the pen and needs
            // no sprite.
            if (g.width <= 0 || g.height <= 0)
                continue;
            CCTexture2D* page = CCTextureCache::sharedTextureCache()->addImage(font.pages[g.page].c_str());
            CCRect rect(float(g.x) + m_tImageOffset.x, float(g.y) + m_tImageOffset.y, float(g.width), float(g.height));
            CCSprite* sprite = page ? CCSprite::createWithTexture(page, rect) : nullptr;
            if (!sprite)
                continue; // a glyph outside its page
            sprite->setAnchorPoint(CCPoint(0, 0));
            sprite->setPosition(CCPoint(shift + p.x + g.xoffset, lineTop - g.yoffset - g.height));
            sprite->setColor(m_tColor);
            sprite->setOpacity(m_cOpacity);
            addChild(sprite);
        }
    }
}
