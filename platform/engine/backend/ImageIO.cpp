#include "engine/backend/ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine_backend {

bool LoadImageRGBA(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgba,
                   std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
        if (error) *error = SDL_GetError();
        return false;
    }
    if (converted->w <= 0 || converted->h <= 0) {
        SDL_FreeSurface(converted);
        if (error) *error = "the image is empty";
        return false;
    }
    *width = converted->w;
    *height = converted->h;
    rgba->resize(static_cast<size_t>(converted->w) * converted->h * 4);
    SDL_LockSurface(converted);
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(rgba->data() + static_cast<size_t>(y) * converted->w * 4,
                    static_cast<const unsigned char*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch,
                    static_cast<size_t>(converted->w) * 4);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

bool SavePNG(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
             std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        if (error) *error = "no pixels";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        if (error) *error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine_backend
