// The one drawing interface of the engine. Coordinates are design points with the
// origin at the bottom left; the back end maps them to pixels (exact fit).
#pragma once

#include "engine/CCGeometry.h"

#include <string>
#include <vector>

class CCTexture2D;

// A quad spanning (0, 0)-(size) in node space, placed by `transform` (node space to
// design space). With a texture it shows `textureRect` (pixels from the image's top
// left), flipped as asked, tinted by `color` (alpha = opacity); without one it is
// filled with `color`.
struct CCQuadCommand
{
    const CCTexture2D* texture = nullptr;
    CCRect textureRect;
    CCSize size;
    CCAffineTransform transform = CCAffineTransform{1, 0, 0, 1, 0, 0};
    ccColor4B color{255, 255, 255, 255};
    bool flipX = false;
    bool flipY = false;
};

class CCRenderer
{
public:
    virtual ~CCRenderer() = default;

    // Starts a frame: clears to the colour.
    virtual void clear(const ccColor4F& color) = 0;
    virtual void drawQuad(const CCQuadCommand& quad) = 0;
    // Limits drawing to a rectangle in design points until disabled. Clips do not
    // nest: a new one replaces the old.
    virtual void setClipRect(const CCRect& designRect) = 0;
    virtual void disableClip() = 0;
    virtual bool isClipEnabled() const = 0;
    virtual CCRect getClipRect() const = 0;
    virtual void present() = 0;
    // Keeps the frame being drawn for readPixels: it is read back when presented, as
    // some back buffers lose their contents on a present. Only such frames are read back.
    virtual void keepNextFrame() {}
    // The last drawn frame's pixels, RGBA, rows top to bottom: the kept frame when the
    // last one presented was kept, else the back buffer as it stands (on the software
    // renderer, the last frame presented). False when there is no output.
    virtual bool readPixels(int* width, int* height, std::vector<unsigned char>* rgba) = 0;
    // Forgets the back end's copy of a texture (freed or changed).
    virtual void textureReleased(const CCTexture2D* texture) = 0;

    // The renderer the director draws with; null when there is no window.
    static CCRenderer* current();
    static void setCurrent(CCRenderer* renderer);
};

// Writes RGBA pixels (rows top to bottom) as a PNG file. False on failure.
bool ccSavePNG(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);
