/*
 * Turns an image file name into a finished button through one shared helper object. Each request
 * loads the texture through the director's cache, reports a file that cannot be loaded, and leaves
 * the cutting and assembly to ZEMButton.
 */
#include "widgets/ButtonHelper.h"

#include "widgets/Button.h"
#include "widgets/Director.h"
#include "widgets/Sprite.h"

ZEMButtonHelper* ZEMButtonHelper::sm_pSharedHelper = nullptr;

ZEMButtonHelper::~ZEMButtonHelper() {}

ZEMButtonHelper* ZEMButtonHelper::GetInstance()
{
    if (sm_pSharedHelper == nullptr)
        sm_pSharedHelper = new ZEMButtonHelper();
    return sm_pSharedHelper;
}

CCTexture2D* ZEMButtonHelper::loadTexture(const std::string& file, bool flag)
{
    CCTexture2D* pTexture = ZEMDirector::getInstance()->addImageToCache(file, flag);
    // The message is shown here, once for both overloads, so they only have to pass the null on.
    if (pTexture == nullptr)
        ZEMShowMissingFile(file);
    return pTexture;
}

ZEMButton* ZEMButtonHelper::GetButton(const std::string& file, CCObject* pTarget, SEL_MenuHandler selector, bool flag)
{
    if (file.empty())
        return nullptr;
    CCTexture2D* pTexture = loadTexture(file, flag);
    if (pTexture == nullptr)
        return nullptr;
    return ZEMButton::GetButton(pTexture, pTarget, selector);
}

ZEMButton* ZEMButtonHelper::GetButton(const std::string& file, const CCRect& rect, CCObject* pTarget,
                                      SEL_MenuHandler selector, bool flag)
{
    if (file.empty())
        return nullptr;
    CCTexture2D* pTexture = loadTexture(file, flag);
    if (pTexture == nullptr)
        return nullptr;
    // Hover is frame 1 and selected is frame 2 here. The rectangle overload of
    // ZEMButton::GetButton reads those two the other way round, so a strip drawn for one shows the
    // looks swapped in the other.
    static const int order[4] = {0, 1, 2, 3};
    return ZEMButton::fromFrames(pTexture, rect, order, pTarget, selector);
}
