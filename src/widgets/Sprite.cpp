/*
 * Creates picture nodes by allocating a sprite, running the matching engine initialiser and
 * returning the sprite autoreleased, or deleting it and returning null. A caller has to add the
 * result to a parent or retain it, or the autorelease pool frees it. A failed file load is also
 * reported to the user in a message box. The remaining methods forward to the engine classes.
 */
#include "widgets/Sprite.h"

#include <cstdio>

void ZEMShowMissingFile(const std::string& file)
{
    char szText[260] = {0};
    std::snprintf(szText, sizeof(szText), "系统找不到指定文件：%s", file.c_str());
    CCMessageBox(szText, "系统提示");
}

ZEMSprite::ZEMSprite() {}

ZEMSprite::~ZEMSprite() {}

void ZEMSprite::setPosition(float x, float y)
{
    // The class qualifier is needed: an unqualified call would come back to this method and
    // recurse without end.
    CCSprite::setPosition(x, y);
}

ZEMSprite* ZEMSprite::create()
{
    ZEMSprite* pSprite = new ZEMSprite();
    if (pSprite->init())
    {
        pSprite->autorelease();
        return pSprite;
    }
    delete pSprite;
    return nullptr;
}

ZEMSprite* ZEMSprite::createEx(const std::string& file, bool flag, const CCRect& rect)
{
    ZEMSprite* pSprite = new ZEMSprite();
    // An empty rectangle passed on as it is would cut out a picture of no size, so it selects the
    // initialiser that takes the whole image.
    bool bLoaded = rect.equals(CCRectZero) ? pSprite->initWithFile(file.c_str(), flag)
                                           : pSprite->initWithFile(file.c_str(), rect, flag);
    if (bLoaded)
    {
        pSprite->autorelease();
        return pSprite;
    }
    ZEMShowMissingFile(file);
    delete pSprite;
    return nullptr;
}

ZEMSprite* ZEMSprite::createWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool flag)
{
    (void)flag;
    ZEMSprite* pSprite = new ZEMSprite();
    bool bLoaded =
        rect.equals(CCRectZero) ? pSprite->initWithTexture(pTexture) : pSprite->initWithTexture(pTexture, rect);
    if (bLoaded)
    {
        pSprite->autorelease();
        return pSprite;
    }
    delete pSprite;
    return nullptr;
}

ZEMSprite* ZEMSprite::createWithSpriteFrame(CCSpriteFrame* pFrame)
{
    // Tested before the allocation, so a null frame never reaches the engine's initialiser.
    if (pFrame == nullptr)
        return nullptr;
    ZEMSprite* pSprite = new ZEMSprite();
    if (pSprite->initWithSpriteFrame(pFrame))
    {
        pSprite->autorelease();
        return pSprite;
    }
    delete pSprite;
    return nullptr;
}

void ZEMSprite::setPosition(CCPoint pos)
{
    CCSprite::setPosition(pos);
}

void ZEMSprite::setAnchorPoint(float x, float y)
{
    CCSprite::setAnchorPoint(CCPoint(x, y));
}

void ZEMSprite::setAnchorPoint(CCPoint anchor)
{
    CCSprite::setAnchorPoint(anchor);
}

void ZEMSprite::setFlip(bool bFlipX, bool bFlipY)
{
    setFlipX(bFlipX);
    setFlipY(bFlipY);
}

CCAction* ZEMSprite::runAction(CCAction* pAction)
{
    return CCNode::runAction(pAction);
}
