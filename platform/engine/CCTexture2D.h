// Textures: pixel data kept in memory as RGBA (row 0 at the top of the image), and
// the shared cache that loads PNG files.
//
// The renderer makes its own copy on first draw and drops it when the texture is
// freed or changed. Pixels that their owner can draw again (a label's text) are
// kept once: the renderer's copy replaces this one.
#pragma once

#include "engine/CCGeometry.h"
#include "engine/CCObject.h"

#include <map>
#include <string>
#include <vector>

enum CCTexture2DPixelFormat
{
    kCCTexture2DPixelFormat_RGBA8888 = 0,
    kCCTexture2DPixelFormat_RGB888 = 1,
    // One alpha byte per pixel, drawn white (glyph masks).
    kCCTexture2DPixelFormat_A8 = 2,
    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
};

class CCTexture2D : public CCObject
{
public:
    CCTexture2D();
    ~CCTexture2D() override;

    // Copies pixelsWide x pixelsHigh pixels of `format`, rows top to bottom, tightly
    // packed. False for null data or a zero size.
    bool initWithData(const void* data, CCTexture2DPixelFormat format, unsigned int pixelsWide, unsigned int pixelsHigh,
                      const CCSize& contentSize);
    // Loads a PNG (or any image SDL_image reads). False when the file is missing or
    // cannot be decoded.
    bool initWithImageFile(const char* path);

    unsigned int getPixelsWide() const { return m_uPixelsWide; }
    unsigned int getPixelsHigh() const { return m_uPixelsHigh; }
    // In points; equal to the pixel size in this engine.
    const CCSize& getContentSize() const { return m_tContentSize; }
    CCSize getContentSizeInPixels() const { return CCSize(float(m_uPixelsWide), float(m_uPixelsHigh)); }
    CCTexture2DPixelFormat getPixelFormat() const { return m_ePixelFormat; }
    bool hasPremultipliedAlpha() const { return false; }

    // RGBA bytes, 4 per pixel, rows top to bottom; empty once redrawable pixels went
    // to the renderer.
    const std::vector<unsigned char>& getRGBA() const { return m_rgba; }
    // Replaces the pixels (same size); the renderer refreshes its copy.
    void updateRGBA(const unsigned char* rgba);
    // Grows on every change of the pixels.
    unsigned int getGeneration() const { return m_uGeneration; }

    // The renderer's copy of these pixels, kept here so that a draw finds it without a
    // look-up. `owner` names the renderer that made it (0: none); only that renderer
    // reads `copy` or changes either.
    struct RendererHandle
    {
        unsigned int owner = 0;
        void* copy = nullptr;
    };
    RendererHandle& rendererHandle() const { return m_rendererHandle; }

    // The owner can draw the pixels again: once the renderer has its copy, this one goes.
    void setPixelsRedrawable(bool redrawable) { m_bPixelsRedrawable = redrawable; }
    bool hasPixels() const { return !m_rgba.empty(); }
    // The pixels live only in the renderer; when it lets them go (a closed window) the
    // owner has to draw them again.
    bool isOnlyInRenderer() const { return m_bOnlyInRenderer; }
    // The renderer's side: it has made its own copy, or dropped it for a live texture.
    void rendererMadeCopy() const;
    void rendererDroppedCopy() const { m_bOnlyInRenderer = false; }

private:
    // Mutable: handing the pixels over to the renderer changes where they live, not what they are.
    mutable std::vector<unsigned char> m_rgba;
    mutable bool m_bOnlyInRenderer = false;
    bool m_bPixelsRedrawable = false;
    unsigned int m_uPixelsWide = 0;
    unsigned int m_uPixelsHigh = 0;
    CCSize m_tContentSize;
    CCTexture2DPixelFormat m_ePixelFormat = kCCTexture2DPixelFormat_RGBA8888;
    unsigned int m_uGeneration = 0;
    mutable RendererHandle m_rendererHandle;
};

// Textures by path, kept (retained) until the cache is purged or the texture removed,
// so widgets may keep raw pointers to cached textures.
class CCTextureCache : public CCObject
{
public:
    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    CCTextureCache();
    ~CCTextureCache() override;

    // The texture of the file, loaded on first use; null (with a message on stderr)
    // when the file is missing or not a readable image. Paths are relative to the
    // current directory. The flag of this build is accepted and has no effect here:
    // the same path always gives the same texture.
    CCTexture2D* addImage(const char* path, bool flag = false);
    // Adds a texture made elsewhere under a key (retained).
    void addTexture(CCTexture2D* texture, const char* key);
    CCTexture2D* textureForKey(const char* key);
    void removeAllTextures();
    // Removes the textures nobody else holds.
    void removeUnusedTextures();
    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* key);
    unsigned int count() const { return static_cast<unsigned int>(m_textures.size()); }

private:
    std::map<std::string, CCTexture2D*> m_textures;
};
