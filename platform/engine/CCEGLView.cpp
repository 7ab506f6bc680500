/*
 * Keeps the window's state and passes it to a back end that exists only while a window is open.
 * Setters store the value first and then forward it, so the view answers the same questions with
 * or without a window. The first frame size opens the window, and each change of frame or design
 * size recomputes the scale that mouse input is divided by. Input handlers convert frame pixels to
 * design points and hand them to the director's touch dispatcher; text goes to the input method
 * dispatcher instead.
 */
#include "engine/CCEGLView.h"

#include "engine/backend/ViewBackend.h"
#include "engine/CCDirector.h"
#include "engine/CCIMEDispatcher.h"
#include "engine/CCRenderer.h"
#include "engine/CCTouchDispatcher.h"
#include "win/CodePage.h"
#include "win/Window.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
CCEGLView* s_sharedView = nullptr;
bool s_screenSizeSet = false;
int s_screenW = 0;
int s_screenH = 0;
// Shared by all views, so two views without a native id get different numbers.
std::uint32_t s_nextFallbackId = 0x7f000001;
} // namespace

CCEGLView* CCEGLView::sharedOpenGLView()
{
    if (!s_sharedView)
        s_sharedView = new CCEGLView();
    return s_sharedView;
}

void CCEGLView::purgeSharedOpenGLView()
{
    if (!s_sharedView)
        return;
    // existingDirector is used so that tearing down does not create a director. The director must
    // let go of the view before the delete, or it would keep a dangling pointer.
    CCDirector* d = CCDirector::existingDirector();
    if (d && d->getOpenGLView() == s_sharedView)
        d->setOpenGLView(nullptr);
    delete s_sharedView;
    s_sharedView = nullptr;
}

CCEGLView::CCEGLView() = default;

CCEGLView::~CCEGLView()
{
    end();
}

// --- size

void CCEGLView::setFrameSize(float width, float height)
{
    m_obScreenSize = CCSize(width, height);
    // Until a design size is set, the design follows the frame and both scales stay 1.
    if (m_eResolutionPolicy == kResolutionUnKnown)
        m_obDesignResolutionSize = m_obScreenSize;
    // A failed opening is remembered, so later size changes do not try again; they just update the
    // stored size and scale.
    if (!m_pBackend && !m_bWindowFailed)
        openWindow();
    else if (m_pBackend)
        m_pBackend->setSize(static_cast<int>(width), static_cast<int>(height));
    updateScale();
}

void CCEGLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    // Zero or negative sizes are refused before anything changes, so the previous design size and
    // policy stay in force.
    if (width <= 0 || height <= 0)
    {
        std::fprintf(stderr, "engine: design resolution %gx%g refused\n", width, height);
        return;
    }
    if (resolutionPolicy != kResolutionExactFit)
        std::fprintf(stderr, "engine: only the exact-fit policy is supported; using it\n");
    m_obDesignResolutionSize = CCSize(width, height);
    // Whatever policy was asked for, exact fit is stored. Leaving the unknown state also stops
    // setFrameSize from overwriting the design size.
    m_eResolutionPolicy = kResolutionExactFit;
    updateScale();
}

void CCEGLView::updateScale()
{
    const CCSize& d = m_obDesignResolutionSize;
    // A 1600 x 900 frame over an 800 x 600 design gives scales of 2 and 1.5. An empty design falls
    // back to 1 instead of dividing by zero.
    m_fScaleX = d.width > 0 ? m_obScreenSize.width / d.width : 1;
    m_fScaleY = d.height > 0 ? m_obScreenSize.height / d.height : 1;
    if (m_pBackend)
        m_pBackend->setDesignSize(m_obDesignResolutionSize, m_obScreenSize);
}

CCPoint CCEGLView::frameToDesign(float px, float py) const
{
    const float x = m_fScaleX != 0 ? px / m_fScaleX : px;
    const float y = m_fScaleY != 0 ? py / m_fScaleY : py;
    // With those scales, frame pixel (400, 300) becomes (200, 200) from the top and, after the
    // flip, (200, 400) from the bottom.
    return CCPoint(x, m_obDesignResolutionSize.height - y);
}

// --- window

void CCEGLView::openWindow()
{
    std::unique_ptr<CCViewBackend> backend = engine_backend::CreateSDLViewBackend();
    std::string error;
    if (!backend->open(static_cast<int>(m_obScreenSize.width), static_cast<int>(m_obScreenSize.height),
                       win::AnsiToUtf8Lossy(m_szViewName), &error))
    {
        std::fprintf(stderr, "engine: no window (%s); running without one\n", error.c_str());
        m_bWindowFailed = true;
        return;
    }
    // The back end is adopted only after it opened, so a non-null m_pBackend means there is a
    // window. The calls below rely on it being set.
    m_pBackend = std::move(backend);
    if (m_bPopupStyle)
        m_pBackend->setBorderless();
    int x = 0, y = 0;
    if (m_pBackend->getPosition(&x, &y))
    {
        m_nPosX = x;
        m_nPosY = y;
    }
    // Replaces any fallback handle registered earlier, so code that saved the old value no longer
    // holds the main window's handle.
    win::SetMainWindowHandle(DwordToHandle(getNativeWindowId()));
}

bool CCEGLView::hasWindow() const
{
    return m_pBackend != nullptr;
}

bool CCEGLView::isOpenGLReady() const
{
    return m_pBackend != nullptr;
}

void CCEGLView::setViewName(const char* pszViewName)
{
    // Stored even without a window, since openWindow takes its title from here. Null counts as an
    // empty name.
    m_szViewName = pszViewName ? pszViewName : "";
    // The name is ANSI text; the window system takes UTF-8.
    if (m_pBackend)
        m_pBackend->setTitle(win::AnsiToUtf8Lossy(m_szViewName));
}

std::uint32_t CCEGLView::getNativeWindowId()
{
    if (m_pBackend)
    {
        const std::uint32_t id = m_pBackend->nativeId();
        if (id)
            return id;
    }
    // The number is drawn once and kept, so repeated calls without a window return the same id.
    if (!m_uFallbackId)
    {
        m_uFallbackId = s_nextFallbackId++;
        win::SetMainWindowHandle(DwordToHandle(m_uFallbackId));
    }
    return m_uFallbackId;
}

void CCEGLView::setPopupStyle()
{
    m_bPopupStyle = true;
    if (m_pBackend)
        m_pBackend->setBorderless();
}

void CCEGLView::fadeOut(int milliseconds)
{
    // Setting the present opacity changes nothing visible; it tests whether the back end can blend
    // at all.
    if (m_pBackend && milliseconds > 0 && m_pBackend->setOpacity(m_fWindowOpacity))
    {
        const int steps = 20;
        for (int i = 1; i <= steps; ++i)
        {
            // Blocks the calling thread, so no frames run during the fade. The division is in
            // whole milliseconds: 500 gives 20 steps of 25 ms, and anything below 20 gives no
            // wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds / steps));
            m_fWindowOpacity = 1.0f - float(i) / steps;
            m_pBackend->setOpacity(m_fWindowOpacity);
        }
    }
    // Without a window system that blends windows there is nothing to watch: the
    // window goes at once.
    m_fWindowOpacity = 0;
    m_bShown = false;
    if (m_pBackend)
        m_pBackend->hide();
}

void CCEGLView::minimize()
{
    m_bMinimized = true;
    if (m_pBackend)
        m_pBackend->minimize();
}

void CCEGLView::setWindowPosition(int x, int y)
{
    m_nPosX = x;
    m_nPosY = y;
    if (m_pBackend)
        m_pBackend->setPosition(x, y);
}

void CCEGLView::getWindowPosition(int* x, int* y) const
{
    // The stored position is the answer when there is no window or the back end is headless;
    // otherwise the back end is asked, as the window may have moved since.
    int px = m_nPosX, py = m_nPosY;
    if (m_pBackend && !engine_backend::IsHeadless())
        m_pBackend->getPosition(&px, &py);
    if (x)
        *x = px;
    if (y)
        *y = py;
}

void CCEGLView::setCapture(bool capture)
{
    m_bCapture = capture;
    if (m_pBackend)
        m_pBackend->setCapture(capture);
}

// --- screen and cursor

CCSize CCEGLView::getScreenSize()
{
    // A size given by setScreenSize wins over the real display until clearScreenSize drops the
    // flag.
    if (s_screenSizeSet)
        return CCSize(float(s_screenW), float(s_screenH));
    int w = 0, h = 0;
    if (engine_backend::GetDisplaySize(&w, &h) && w > 0 && h > 0)
        return CCSize(float(w), float(h));
    return CCSize(1920, 1080);
}

void CCEGLView::setScreenSize(int width, int height)
{
    s_screenSizeSet = true;
    s_screenW = width;
    s_screenH = height;
}

void CCEGLView::clearScreenSize()
{
    s_screenSizeSet = false;
}

void CCEGLView::getCursorScreenPosition(int* x, int* y)
{
    int cx = m_nCursorX, cy = m_nCursorY;
    // A successful query refreshes the stored cursor; otherwise the last position from mouse
    // events or setCursorScreenPosition is returned.
    if (m_pBackend && m_pBackend->getGlobalCursor(&cx, &cy))
    {
        m_nCursorX = cx;
        m_nCursorY = cy;
    }
    if (x)
        *x = cx;
    if (y)
        *y = cy;
}

void CCEGLView::screenToClient(int* x, int* y)
{
    int wx = 0, wy = 0;
    getWindowPosition(&wx, &wy);
    // Converts in place: with the window at (100, 50), screen point (130, 70) becomes (30, 20).
    // Either pointer may be null.
    if (x)
        *x -= wx;
    if (y)
        *y -= wy;
}

void CCEGLView::setCursorScreenPosition(int x, int y)
{
    m_nCursorX = x;
    m_nCursorY = y;
    if (m_pBackend)
        m_pBackend->warpCursor(x, y);
}

// --- input

void CCEGLView::handleMouseDown(float px, float py)
{
    int wx = 0, wy = 0;
    getWindowPosition(&wx, &wy);
    // Records the cursor in screen pixels, so its position is known even where the back end cannot
    // report it.
    m_nCursorX = wx + static_cast<int>(px);
    m_nCursorY = wy + static_cast<int>(py);
    CCDirector::sharedDirector()->getTouchDispatcher()->pointerDown(frameToDesign(px, py));
}

void CCEGLView::handleMouseMove(float px, float py)
{
    int wx = 0, wy = 0;
    getWindowPosition(&wx, &wy);
    m_nCursorX = wx + static_cast<int>(px);
    m_nCursorY = wy + static_cast<int>(py);
    CCTouchDispatcher* d = CCDirector::sharedDirector()->getTouchDispatcher();
    // Hovering still updates the cursor above but sends nothing to the dispatcher.
    if (d->isPointerDown())
        d->pointerMove(frameToDesign(px, py));
}

void CCEGLView::handleMouseUp(float px, float py)
{
    CCDirector::sharedDirector()->getTouchDispatcher()->pointerUp(frameToDesign(px, py));
}

void CCEGLView::handleCloseRequest()
{
    CCDirector::sharedDirector()->requestClose();
}

void CCEGLView::handleTextInput(const char* utf8)
{
    if (utf8 && *utf8)
        CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(utf8, static_cast<int>(std::strlen(utf8)));
}

void CCEGLView::handleBackspace()
{
    CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void CCEGLView::handleReturn()
{
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
}

void CCEGLView::pollEvents()
{
    if (m_pBackend)
        m_pBackend->pollEvents(this);
}

void CCEGLView::swapBuffers()
{
    if (m_pBackend && m_pBackend->renderer())
        m_pBackend->renderer()->present();
}

CCRenderer* CCEGLView::getRenderer()
{
    return m_pBackend ? m_pBackend->renderer() : nullptr;
}

bool CCEGLView::saveScreenshot(const char* path)
{
    // Without a window getRenderer returns null, so this check covers that case too.
    CCRenderer* r = getRenderer();
    if (!r || !path)
        return false;
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    if (!r->readPixels(&w, &h, &rgba))
        return false;
    return ccSavePNG(path, w, h, rgba);
}

void CCEGLView::end()
{
    // Makes a second call harmless: the director may end the view before its destructor does.
    if (!m_pBackend)
        return;
    m_pBackend->close();
    m_pBackend.reset();
}
