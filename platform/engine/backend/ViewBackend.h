// The one window interface of the engine, and the SDL2 back end behind it. Internal:
// the scene graph, touches and menus reach the window only through CCEGLView.
#pragma once

#include "engine/CCGeometry.h"

#include <cstdint>
#include <memory>
#include <string>

class CCEGLView;
class CCRenderer;

class CCViewBackend
{
public:
    virtual ~CCViewBackend() = default;

    // Opens the window with its renderer. False (with the reason in `error`) when
    // there is no video.
    virtual bool open(int width, int height, const std::string& title, std::string* error) = 0;
    virtual void setSize(int width, int height) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setBorderless() = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual bool getPosition(int* x, int* y) = 0;
    virtual void minimize() = 0;
    // False when the window system cannot change the opacity.
    virtual bool setOpacity(float opacity) = 0;
    virtual void hide() = 0;
    virtual std::uint32_t nativeId() = 0;
    virtual void setCapture(bool capture) = 0;
    // False when the cursor cannot be read from the window system (dummy driver).
    virtual bool getGlobalCursor(int* x, int* y) = 0;
    virtual void warpCursor(int x, int y) = 0;
    // Hands the pending events to the view's handlers.
    virtual void pollEvents(CCEGLView* view) = 0;
    // Tells the renderer how design points map onto the frame.
    virtual void setDesignSize(const CCSize& design, const CCSize& frame) = 0;
    virtual CCRenderer* renderer() = 0;
    virtual void close() = 0;
};

namespace engine_backend
{
std::unique_ptr<CCViewBackend> CreateSDLViewBackend();
// The primary display's size; false without video.
bool GetDisplaySize(int* width, int* height);
// A modal box on a real display; false (nothing shown) when headless.
bool ShowMessageBox(const std::string& titleUtf8, const std::string& textUtf8);
// True when SDL runs on a driver that shows nothing (dummy, offscreen) or none.
bool IsHeadless();
} // namespace engine_backend
