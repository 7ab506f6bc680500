// The engine's window: frame size in pixels, the design resolution laid over it with
// exact fit, the title, style, position, fade, cursor and mouse input.
//
// The window itself (SDL) opens on the first setFrameSize; without a display (or
// before that) the view keeps its state and draws nothing.
//
// Mouse input becomes one touch in design points: frame pixels are scaled by design /
// frame and y is flipped. Moving without a button held makes no touch.
#pragma once

#include "engine/CCGeometry.h"
#include "win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCRenderer;
class CCViewBackend;

class CCEGLView
{
public:
    static CCEGLView* sharedOpenGLView();
    // Closes the window and frees the shared view (tests).
    static void purgeSharedOpenGLView();

    CCEGLView();
    virtual ~CCEGLView();

    // --- size
    // The window's size in pixels; opens the window the first time.
    virtual void setFrameSize(float width, float height);
    const CCSize& getFrameSize() const { return m_obScreenSize; }
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    // The frame size until a design size is set.
    const CCSize& getDesignResolutionSize() const { return m_obDesignResolutionSize; }
    CCSize getVisibleSize() const { return m_obDesignResolutionSize; }
    CCPoint getVisibleOrigin() const { return CCPointZero; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

    // --- title and identity
    void setViewName(const char* pszViewName);
    const char* getViewName() const { return m_szViewName.c_str(); }
    // The SDL window id, or a process-unique number when no window is open. Never 0.
    std::uint32_t getNativeWindowId();
    HWND getHWnd() { return DwordToHandle(getNativeWindowId()); }
    bool isOpenGLReady() const;
    bool hasWindow() const;

    // --- window style and placement
    // Borderless: no caption, no border, no system menu.
    void setPopupStyle();
    bool isPopupStyle() const { return m_bPopupStyle; }
    void setClearColor(const ccColor4F& color) { m_clearColor = color; }
    const ccColor4F& getClearColor() const { return m_clearColor; }
    // Fades the window out over `milliseconds` and hides it; returns when done.
    void fadeOut(int milliseconds);
    float getWindowOpacity() const { return m_fWindowOpacity; }
    bool isWindowShown() const { return m_bShown; }
    void minimize();
    bool isMinimized() const { return m_bMinimized; }
    void setWindowPosition(int x, int y);
    void getWindowPosition(int* x, int* y) const;
    // Mouse capture: the window keeps getting mouse input outside its area.
    void setCapture(bool capture);
    bool hasCapture() const { return m_bCapture; }

    // --- screen and cursor
    // The primary screen's size in pixels: what setScreenSize gave, else the
    // display's, else 1920 x 1080.
    static CCSize getScreenSize();
    static void setScreenSize(int width, int height);
    static void clearScreenSize();
    // The cursor in screen pixels, and converted to the window's client pixels.
    void getCursorScreenPosition(int* x, int* y);
    void screenToClient(int* x, int* y);
    // Moves the cursor (screen pixels); tests use it with the dummy driver.
    void setCursorScreenPosition(int x, int y);

    // --- input (from the back end, or from tests)
    // Pixels of the window's client area, top-left origin.
    void handleMouseDown(float px, float py);
    void handleMouseMove(float px, float py);
    void handleMouseUp(float px, float py);
    void handleCloseRequest();
    // Text typed (UTF-8) and the keys the text input uses.
    void handleTextInput(const char* utf8);
    void handleBackspace();
    void handleReturn();
    // Frame pixels to design points, bottom-left origin.
    CCPoint frameToDesign(float px, float py) const;

    // Handles pending window events. Called by the director at the start of a frame.
    void pollEvents();
    // Draws are presented here; swapBuffers is the present step.
    void swapBuffers();
    CCRenderer* getRenderer();
    // Writes the window's current picture as PNG. False without a window.
    bool saveScreenshot(const char* path);
    // Closes the window (the director's end).
    void end();

private:
    void openWindow();
    void updateScale();

    std::unique_ptr<CCViewBackend> m_pBackend;
    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    ResolutionPolicy m_eResolutionPolicy = kResolutionUnKnown;
    float m_fScaleX = 1;
    float m_fScaleY = 1;
    std::string m_szViewName;
    std::uint32_t m_uFallbackId = 0;
    bool m_bPopupStyle = false;
    ccColor4F m_clearColor{0, 0, 0, 1};
    float m_fWindowOpacity = 1;
    bool m_bShown = true;
    bool m_bMinimized = false;
    bool m_bCapture = false;
    int m_nPosX = 0;
    int m_nPosY = 0;
    int m_nCursorX = 0;
    int m_nCursorY = 0;
    bool m_bWindowFailed = false;
};
