// Engine-level pieces the stage tests share: a node's children in child order, and
// small PNG pictures painted from a colour function.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"

// Children of a node in child order; none for a null node.
inline std::vector<CCNode*> childrenOf(CCNode* node)
{
    std::vector<CCNode*> out;
    if (node == nullptr || node->getChildrenCount() == 0)
        return out;
    for (CCObject* o : *node->getChildren())
        out.push_back(static_cast<CCNode*>(o));
    return out;
}

// A w x h picture whose pixel (x, y), rows from the top, is colourAt(x, y); the
// folders on the way are made.
template <class ColourAt>
bool WritePicture(const std::string& path, int w, int h, ColourAt colourAt)
{
    std::filesystem::path file(path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const ccColor4B c = colourAt(x, y);
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return ccSavePNG(path, w, h, rgba);
}
