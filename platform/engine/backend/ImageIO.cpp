/*
 * Moves images between files and tightly packed RGBA pixels, four bytes each. Loading reads the
 * whole file into memory, lets SDL_image decode it, converts the surface to one fixed layout and
 * copies it out row by row. Saving wraps the caller's pixels in a surface and writes that as PNG.
 * Both report failure through the return value and fill `error` if it is given.
 */
#include "engine/backend/ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "win/FileSystem.h"

namespace engine_backend
{
namespace
{
// Far above any picture a table game ships; the length also fits SDL's int.
constexpr std::size_t kMaxImageFileBytes = 256u * 1024 * 1024;
} // namespace

bool LoadImageRGBA(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgba,
                   std::string* error)
{
    // Decoded from memory, so that only a regular file is ever opened: a FIFO
    // at the path would block the game.
    std::string bytes;
    switch (win::ReadRegularFile(path, kMaxImageFileBytes, bytes))
    {
    case win::FileRead::Ok:
        break;
    case win::FileRead::NotAFile:
        if (error)
            *error = "no such file";
        return false;
    case win::FileRead::TooLarge:
        if (error)
            *error = "the file is too large for an image";
        return false;
    case win::FileRead::Failed:
        if (error)
            *error = "the file cannot be read";
        return false;
    }
    // The stream reads straight from `bytes`, which therefore has to live until decoding is done.
    // The size limit above keeps the cast to int from overflowing.
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes IMG_Load_RW close the stream, whether or not it can decode the image.
    SDL_Surface* loaded = memory ? IMG_Load_RW(memory, 1) : nullptr;
    if (!loaded)
    {
        if (error)
            *error = IMG_GetError();
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted)
    {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    if (converted->w <= 0 || converted->h <= 0)
    {
        SDL_FreeSurface(converted);
        if (error)
            *error = "the image is empty";
        return false;
    }
    *width = converted->w;
    *height = converted->h;
    rgba->resize(static_cast<size_t>(converted->w) * converted->h * 4);
    SDL_LockSurface(converted);
    // Rows are copied one at a time because the surface's pitch may exceed width * 4, while the
    // result has no padding between rows.
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(rgba->data() + static_cast<size_t>(y) * converted->w * 4,
                    static_cast<const unsigned char*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch,
                    static_cast<size_t>(converted->w) * 4);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

bool SavePNG(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba, std::string* error)
{
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
    {
        if (error)
            *error = "no pixels";
        return false;
    }
    // The surface borrows the caller's buffer instead of copying it, so freeing it later leaves
    // `rgba` alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s)
    {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0)
    {
        if (error)
            *error = IMG_GetError();
        return false;
    }
    return true;
}

} // namespace engine_backend
