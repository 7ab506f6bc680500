// The toolkit's TrueType label; its uniform scale follows the window's scale.
#pragma once

#include "engine/Engine.h"

class ZEMFont : public CCLabelTTF
{
public:
    virtual ~ZEMFont();
    // Scale s shows at s + the director's larger scale factor - 1.
    virtual void setScale(float fScale) override;

    // Text and font name go to the engine unchanged (UTF-8). A new label shows at
    // the window's scale; it is top-aligned within its dimensions.
    static ZEMFont* create(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                           CCTextAlignment hAlignment);
    bool initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment);

protected:
    ZEMFont();
};
