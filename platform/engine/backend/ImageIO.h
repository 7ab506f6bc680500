// Image files to and from RGBA pixels (rows top to bottom), on SDL2_image. Internal
// to the engine: the scene graph includes this instead of SDL.
#pragma once

#include <string>
#include <vector>

#include "win/ExecCharset.h"

namespace engine_backend
{
// False (with the reason in `error`) when the file is missing or not a readable image.
bool LoadImageRGBA(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgba,
                   std::string* error);
bool SavePNG(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
             std::string* error);
} // namespace engine_backend
