// Builds buttons from one image file holding the four states side by side.
#pragma once

#include <string>

#include "engine/Engine.h"

class ZEMButton;

class ZEMButtonHelper : public CCObject
{
public:
    virtual ~ZEMButtonHelper();

    // Made on the first call and kept for the life of the library.
    static ZEMButtonHelper* GetInstance();

    // Frames normal, move-on, selected, disabled of the whole image. Null for an
    // empty name; a file that cannot be loaded shows "系统找不到指定文件：%s" and
    // gives null. The flag goes to the texture cache.
    ZEMButton* GetButton(const std::string& file, CCObject* pTarget, SEL_MenuHandler selector, bool flag);
    // The same within a rectangle of the image.
    ZEMButton* GetButton(const std::string& file, const CCRect& rect, CCObject* pTarget, SEL_MenuHandler selector,
                         bool flag);

    static ZEMButtonHelper* sm_pSharedHelper;

private:
    CCTexture2D* loadTexture(const std::string& file, bool flag);
};
