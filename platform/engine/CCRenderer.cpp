/*
 * Holds the process-wide pointer to the renderer in use, stored without taking ownership, and
 * turns a failed PNG save into a false result plus a line on stderr.
 */
#include "engine/CCRenderer.h"

#include "engine/backend/ImageIO.h"

#include <cstdio>

namespace
{
CCRenderer* s_current = nullptr;
}

CCRenderer* CCRenderer::current()
{
    return s_current;
}

void CCRenderer::setCurrent(CCRenderer* renderer)
{
    s_current = renderer;
}

bool ccSavePNG(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba)
{
    std::string error;
    if (engine_backend::SavePNG(path, width, height, rgba, &error))
        return true;
    std::fprintf(stderr, "engine: cannot save \"%s\": %s\n", path.c_str(), error.c_str());
    return false;
}
