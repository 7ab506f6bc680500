/*
 * Turns pixels of the supported formats into one RGBA layout and keeps the renderer's copy in step
 * with them. Whenever the pixels change or the texture dies, the current renderer is told to let
 * its copy go, and the generation number rises with each change. The cache below maps path or key
 * strings to textures and owns one reference per entry. Pointers it hands out are borrowed, so
 * callers that outlive an entry need a retain of their own.
 */
#include "engine/CCTexture2D.h"

#include "engine/backend/ImageIO.h"
#include "engine/CCRenderer.h"

#include <cstdio>
#include <cstring>

// --- CCTexture2D

CCTexture2D::CCTexture2D() = default;

CCTexture2D::~CCTexture2D()
{
    if (CCRenderer* r = CCRenderer::current())
        r->textureReleased(this);
}

bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat format, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const CCSize& contentSize)
{
    if (!data || pixelsWide == 0 || pixelsHigh == 0)
        return false;
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32-bit arithmetic.
    const size_t pixels = static_cast<size_t>(pixelsWide) * pixelsHigh;
    // Converted into a local buffer, so an unknown format returns false with the texture's old
    // pixels and renderer copy untouched.
    std::vector<unsigned char> rgba(pixels * 4);
    const unsigned char* src = static_cast<const unsigned char*>(data);
    switch (format)
    {
    case kCCTexture2DPixelFormat_RGBA8888:
        std::memcpy(rgba.data(), src, pixels * 4);
        break;
    case kCCTexture2DPixelFormat_RGB888:
        for (size_t i = 0; i < pixels; ++i)
        {
            // Three source bytes become four: pixel 1 is read from bytes 3 to 5 and written to 4
            // to 7, with full alpha.
            rgba[i * 4] = src[i * 3];
            rgba[i * 4 + 1] = src[i * 3 + 1];
            rgba[i * 4 + 2] = src[i * 3 + 2];
            rgba[i * 4 + 3] = 255;
        }
        break;
    case kCCTexture2DPixelFormat_A8:
        for (size_t i = 0; i < pixels; ++i)
        {
            // The source byte becomes the alpha of a white pixel, so a glyph mask can take its
            // colour when drawn.
            rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
            rgba[i * 4 + 3] = src[i];
        }
        break;
    default:
        return false;
    }
    // A texture may be initialised again; a copy made from the former pixels must not be drawn for
    // the new ones.
    if (CCRenderer* r = CCRenderer::current())
        r->textureReleased(this);
    m_rgba.swap(rgba);
    m_bOnlyInRenderer = false;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_tContentSize = contentSize;
    m_ePixelFormat = format;
    ++m_uGeneration;
    return true;
}

bool CCTexture2D::initWithImageFile(const char* path)
{
    if (!path || !*path)
        return false;
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    std::string error;
    if (!engine_backend::LoadImageRGBA(path, &w, &h, &rgba, &error))
    {
        std::fprintf(stderr, "engine: cannot load image \"%s\": %s\n", path, error.c_str());
        return false;
    }
    // One pixel counts as one point, so the content size is the image size.
    return initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, static_cast<unsigned int>(w),
                        static_cast<unsigned int>(h), CCSize(float(w), float(h)));
}

void CCTexture2D::rendererMadeCopy() const
{
    // Pixels that nobody can draw again are kept, since they are the only source for another
    // renderer copy.
    if (!m_bPixelsRedrawable || m_rgba.empty())
        return;
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<unsigned char>().swap(m_rgba);
    m_bOnlyInRenderer = true;
}

void CCTexture2D::updateRGBA(const unsigned char* rgba)
{
    // The input must hold width x height x 4 bytes. Once the pixels were handed to the renderer,
    // m_rgba is empty and the call does nothing.
    if (!rgba || m_rgba.empty())
        return;
    std::memcpy(m_rgba.data(), rgba, m_rgba.size());
    ++m_uGeneration;
    if (CCRenderer* r = CCRenderer::current())
        r->textureReleased(this);
}

// --- CCTextureCache

namespace
{
CCTextureCache* s_sharedTextureCache = nullptr;
}

CCTextureCache* CCTextureCache::sharedTextureCache()
{
    if (!s_sharedTextureCache)
        s_sharedTextureCache = new CCTextureCache();
    return s_sharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache()
{
    CCSafeRelease(s_sharedTextureCache);
}

CCTextureCache::CCTextureCache() = default;

CCTextureCache::~CCTextureCache()
{
    removeAllTextures();
}

CCTexture2D* CCTextureCache::addImage(const char* path, bool flag)
{
    (void)flag; // this build gives the same texture whatever the flag
    if (!path || !*path)
    {
        std::fprintf(stderr, "engine: addImage refused: empty path\n");
        return nullptr;
    }
    // The key is the path exactly as given, so two spellings of one file make two entries.
    auto it = m_textures.find(path);
    if (it != m_textures.end())
        return it->second;
    CCTexture2D* t = new CCTexture2D();
    if (!t->initWithImageFile(path))
    {
        // A failed load leaves no entry, so the next call tries the file again.
        t->release();
        return nullptr;
    }
    m_textures[path] = t; // the cache's reference
    return t;
}

void CCTextureCache::addTexture(CCTexture2D* texture, const char* key)
{
    if (!texture || !key)
        return;
    // Retained before the old entry is released: if the same texture is added again under its key,
    // releasing first could free it.
    texture->retain();
    auto it = m_textures.find(key);
    if (it != m_textures.end())
    {
        it->second->release();
        it->second = texture;
    }
    else
    {
        m_textures[key] = texture;
    }
}

CCTexture2D* CCTextureCache::textureForKey(const char* key)
{
    if (!key)
        return nullptr;
    // Uses find because operator[] would insert a null entry for an unknown key, which the loops
    // below would then dereference.
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second;
}

void CCTextureCache::removeAllTextures()
{
    // The map is emptied before the first release, so code run by a texture's destruction finds no
    // entry that is about to go.
    std::map<std::string, CCTexture2D*> old;
    old.swap(m_textures);
    for (auto& kv : old)
        kv.second->release();
}

void CCTextureCache::removeUnusedTextures()
{
    for (auto it = m_textures.begin(); it != m_textures.end();)
    {
        // A count of 1 means only this entry holds the texture. One stored under two keys has at
        // least 2 and stays.
        if (it->second->retainCount() == 1)
        {
            it->second->release();
            it = m_textures.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void CCTextureCache::removeTexture(CCTexture2D* texture)
{
    // Goes through the whole map because a texture may sit under several keys, each with its own
    // reference to give back.
    for (auto it = m_textures.begin(); it != m_textures.end();)
    {
        if (it->second == texture)
        {
            texture->release();
            it = m_textures.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void CCTextureCache::removeTextureForKey(const char* key)
{
    if (!key)
        return;
    auto it = m_textures.find(key);
    if (it == m_textures.end())
        return;
    // Gives back only the cache's reference; the texture lives on while others retain it.
    it->second->release();
    m_textures.erase(it);
}
