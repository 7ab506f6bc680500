// The toolkit's picture node: an engine sprite with creation operations, one of
// which tells the user when an image file is missing.
#pragma once

#include <string>

#include "engine/Engine.h"

class ZEMSprite : public CCSprite
{
public:
    virtual ~ZEMSprite();
    virtual void setPosition(float x, float y) override;

    // An empty sprite.
    static ZEMSprite* create();
    // The image file, or the rectangle of it (the zero rectangle: the whole image).
    // A file that cannot be loaded shows "系统找不到指定文件：%s" and gives null.
    static ZEMSprite* createEx(const std::string& file, bool flag, const CCRect& rect = CCRectZero);
    // The whole texture for the zero rectangle; null without a message. The flag
    // has no effect.
    static ZEMSprite* createWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool flag);
    // Null without a message for a null or refused frame.
    static ZEMSprite* createWithSpriteFrame(CCSpriteFrame* pFrame);

    void setPosition(CCPoint pos);
    void setAnchorPoint(float x, float y);
    void setAnchorPoint(CCPoint anchor);
    void setFlip(bool bFlipX, bool bFlipY);
    CCAction* runAction(CCAction* pAction);

protected:
    ZEMSprite();
};

// The missing-file message of every builder that takes a file name: the name in
// a 260-character text (a longer name is cut), titled "系统提示".
void ZEMShowMissingFile(const std::string& file);
