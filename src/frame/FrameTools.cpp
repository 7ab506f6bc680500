/*
 * Cuts animations and button menu items out of sheet images, and keeps the global pointer through
 * which other code reaches the frame dialog. The overloads taking a file name load the texture
 * through the director's cache and hand it to the overload taking a texture, so the cutting rules
 * live in one place. Bad arguments and failed loads give null, which callers must check. An item
 * made for a handler carries no target; it finds the receiving node when it is activated.
 */
#include "frame/FrameTools.h"

#include <cstdio>

#include "widgets/Director.h"

CTools* CTools::sm_pSharedTools = nullptr;
CGameFrameDlg* CTools::s_pGameFrameDlg = nullptr;

namespace
{

// A menu item whose handler runs on the node that holds its menu.
class CToolsMenuItem : public CCMenuItemSprite
{
public:
    static CToolsMenuItem* create(CCNode* pNormal, CCNode* pSelected, SEL_MenuHandler handler)
    {
        CToolsMenuItem* pItem = new CToolsMenuItem();
        // The base gets neither target nor selector, because activate below does the dispatch
        // itself.
        if (pItem->initWithNormalSprite(pNormal, pSelected, nullptr, nullptr, nullptr))
        {
            pItem->m_pfnHandler = handler;
            pItem->autorelease();
            return pItem;
        }
        // A failed item was never given to the autorelease pool, so it is deleted directly.
        delete pItem;
        return nullptr;
    }

    virtual void activate() override
    {
        if (!isEnabled() || m_pfnHandler == nullptr)
            return;
        // The holder is looked up at each activation, not stored at creation, so an item can be
        // built before its menu has a parent and can later move to another menu.
        CCNode* pMenu = getParent();
        CCNode* pHolder = pMenu != nullptr ? pMenu->getParent() : nullptr;
        if (pHolder != nullptr)
            (pHolder->*m_pfnHandler)(this);
    }

private:
    // Null is allowed: such an item still shows its selected image, but activating it does
    // nothing.
    SEL_MenuHandler m_pfnHandler = nullptr;
};

// The texture of a builder's file, or null after the failure box (formatted
// with the file name) for one that cannot be loaded.
CCTexture2D* loadTexture(const std::string& file, const char* failureFormat)
{
    CCTexture2D* pTexture = ZEMDirector::getInstance()->addImageToCache(file, false);
    if (pTexture == nullptr)
    {
        char szMessage[260] = {};
        // The format must hold exactly one %s. A message longer than 259 characters is cut off,
        // not overrun.
        std::snprintf(szMessage, sizeof(szMessage), failureFormat, file.c_str());
        CCMessageBox(szMessage, "load file error!");
    }
    return pTexture;
}

// The coordinates give the top left of frame 0, and w is the width of one frame. With x 0 and w
// 100, the normal image starts at 0, the selected one at 100 and the disabled one at 300.
// bAlwaysHandler decides what a null handler means: true still gives the two-image item, false
// gives the three-state one.
CCMenuItemSprite* makeButton(CCTexture2D* pTexture, float x, float y, float w, float h, SEL_MenuHandler handler,
                             bool bAlwaysHandler)
{
    CCSprite* pNormal = CCSprite::createWithTexture(pTexture, CCRect(x, y, w, h));
    CCSprite* pSelected = CCSprite::createWithTexture(pTexture, CCRect(x + w, y, w, h));
    if (handler != nullptr || bAlwaysHandler)
        return CToolsMenuItem::create(pNormal, pSelected, handler);
    CCSprite* pDisabled = CCSprite::createWithTexture(pTexture, CCRect(x + 3 * w, y, w, h));
    return CCMenuItemSprite::create(pNormal, pSelected, pDisabled);
}

} // namespace

// The pointer is cleared so that a later GetInstance makes a new object instead of returning a
// deleted one.
CTools::~CTools()
{
    if (sm_pSharedTools == this)
        sm_pSharedTools = nullptr;
}

CTools* CTools::GetInstance()
{
    if (sm_pSharedTools == nullptr)
        sm_pSharedTools = new CTools();
    return sm_pSharedTools;
}

// Null until a CGameFrameDlg has been constructed, and again once that dialog is destroyed.
CGameFrameDlg* CTools::GetGameDlg()
{
    return s_pGameFrameDlg;
}

CCAnimation* CTools::GetAnimation(CCTexture2D* pTexture, int nCols, int nRows, int nCount, float fDelay, bool bRetain)
{
    if (nCols <= 0 || nRows <= 0 || nCount <= 0)
        return nullptr;
    if (pTexture == nullptr)
        return nullptr;
    // Whole-number division: a sheet 1000 pixels wide with 3 columns gives frames of 333, and the
    // last pixel column is unused. The checks above keep the divisors from being zero.
    const unsigned frameW = static_cast<unsigned>(pTexture->getPixelsWide()) / static_cast<unsigned>(nCols);
    const unsigned frameH = static_cast<unsigned>(pTexture->getPixelsHigh()) / static_cast<unsigned>(nRows);
    CCArray* pFrames = CCArray::create();
    int nCut = 0;
    // Both loops test nCut, so cutting stops in the middle of a row. With 4 columns, 2 rows and a
    // count of 6, row 0 gives four frames and row 1 gives two.
    for (int row = 0; row < nRows && nCut < nCount; ++row)
    {
        for (int col = 0; col < nCols && nCut < nCount; ++col, ++nCut)
        {
            CCRect rect(static_cast<float>(col * frameW), static_cast<float>(row * frameH), static_cast<float>(frameW),
                        static_cast<float>(frameH));
            pFrames->addObject(CCSpriteFrame::createWithTexture(pTexture, rect));
        }
    }
    CCAnimation* pAnimation = CCAnimation::createWithSpriteFrames(pFrames, fDelay);
    // Without the extra reference the animation is autoreleased, and a caller that keeps it past
    // the current frame must retain it.
    if (pAnimation != nullptr && bRetain)
        pAnimation->retain();
    return pAnimation;
}

CCAnimation* CTools::GetAnimation(const std::string& file, int nCols, int nRows, int nCount, float fDelay, bool bRetain)
{
    // Checked before loading, so bad counts give null without a message box.
    if (nCols <= 0 || nRows <= 0 || nCount <= 0 || file.empty())
        return nullptr;
    CCTexture2D* pTexture = loadTexture(file, "GetAnimation file failed! can not find the file:[%s]");
    if (pTexture == nullptr)
        return nullptr;
    return GetAnimation(pTexture, nCols, nRows, nCount, fDelay, bRetain);
}

CCAnimation* CTools::GetAnimation(CCArray* pFrames, float fDelay, bool bRetain)
{
    if (pFrames == nullptr)
        return nullptr;
    CCAnimation* pAnimation = CCAnimation::createWithSpriteFrames(pFrames, fDelay);
    if (pAnimation != nullptr && bRetain)
        pAnimation->retain();
    return pAnimation;
}

CCMenuItemSprite* CTools::GetButton(CCTexture2D* pTexture, const CCRect& rect, SEL_MenuHandler handler)
{
    if (pTexture == nullptr)
        return nullptr;
    // The four frames share the rectangle's width, not the texture's, so one texture can hold
    // several buttons.
    const float w = rect.size.width / 4;
    return makeButton(pTexture, rect.origin.x, rect.origin.y, w, rect.size.height, handler, true);
}

CCMenuItemSprite* CTools::GetButton(const std::string& file, const CCRect& rect, SEL_MenuHandler handler)
{
    if (file.empty())
        return nullptr;
    CCTexture2D* pTexture = loadTexture(file, "GetButton file failed! can not find the file:[%s]");
    if (pTexture == nullptr)
        return nullptr;
    return GetButton(pTexture, rect, handler);
}

CCMenuItemSprite* CTools::GetButton(CCTexture2D* pTexture, SEL_MenuHandler handler)
{
    if (pTexture == nullptr)
        return nullptr;
    const float w = static_cast<float>(pTexture->getPixelsWide()) / 4.0f;
    const float h = static_cast<float>(pTexture->getPixelsHigh());
    return makeButton(pTexture, 0, 0, w, h, handler, false);
}

CCMenuItemSprite* CTools::GetButton(const std::string& file, SEL_MenuHandler handler)
{
    if (file.empty())
        return nullptr;
    CCTexture2D* pTexture = loadTexture(file, "GetButton file failed! can not find the file:[%s]");
    if (pTexture == nullptr)
        return nullptr;
    return GetButton(pTexture, handler);
}
