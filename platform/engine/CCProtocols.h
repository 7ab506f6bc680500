// Interfaces that nodes offer besides CCNode. Opacity and colour do not cascade to
// children in this engine; each node draws with its own.
#pragma once

#include "engine/CCGeometry.h"

// Colour and opacity, offered by sprites (and labels) and colour layers, not by plain
// layers. Values are stored exactly as given.
class CCRGBAProtocol
{
public:
    virtual ~CCRGBAProtocol() = default;
    virtual void setColor(const ccColor3B& color) = 0;
    virtual const ccColor3B& getColor() = 0;
    virtual const ccColor3B& getDisplayedColor() = 0;
    virtual GLubyte getDisplayedOpacity() = 0;
    virtual GLubyte getOpacity() = 0;
    virtual void setOpacity(GLubyte opacity) = 0;
    // With true, the colour is multiplied by the opacity when drawn.
    virtual void setOpacityModifyRGB(bool bValue) = 0;
    virtual bool isOpacityModifyRGB() = 0;
};

class CCTexture2D;
class CCTextureProtocol
{
public:
    virtual ~CCTextureProtocol() = default;
    virtual CCTexture2D* getTexture() = 0;
    virtual void setTexture(CCTexture2D* texture) = 0;
};
