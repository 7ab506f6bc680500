#include "engine/backend/ViewBackend.h"

#include "engine/CCEGLView.h"
#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

bool ensureVideo(std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // No display and no driver asked for: run headless rather than without a window.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

class SDLRenderer : public CCRenderer {
public:
    explicit SDLRenderer(SDL_Renderer* r) : m_renderer(r) {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        m_vertices.reserve(4);
    }
    ~SDLRenderer() override {
        for (auto& kv : m_textures) {
            SDL_DestroyTexture(kv.second.texture);
            kv.first->rendererDroppedCopy();
        }
    }

    void setMapping(const CCSize& design, const CCSize& frame) {
        m_design = design;
        m_frame = frame;
        m_sx = design.width > 0 ? frame.width / design.width : 1;
        m_sy = design.height > 0 ? frame.height / design.height : 1;
    }

    void clear(const ccColor4F& c) override {
        disableClip();
        SDL_SetRenderDrawColor(m_renderer, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
        SDL_RenderClear(m_renderer);
    }

    void drawQuad(const CCQuadCommand& q) override {
        const CCAffineTransform& t = q.transform;
        if (q.color.a == 0) return;
        // Axis-aligned quads take SDL's blit path, which is many times faster than
        // triangle rasterisation on the software renderer.
        if (t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0) {
            drawAxisAligned(q);
            return;
        }
        SDL_Texture* tex = nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (q.texture) {
            tex = textureFor(q.texture);
            if (!tex) return;
            SDL_SetTextureColorMod(tex, 255, 255, 255);  // the vertices carry the colour
            SDL_SetTextureAlphaMod(tex, 255);
            const float tw = float(q.texture->getPixelsWide()), th = float(q.texture->getPixelsHigh());
            u0 = q.textureRect.getMinX() / tw;
            u1 = q.textureRect.getMaxX() / tw;
            v0 = q.textureRect.getMinY() / th;  // top of the rectangle
            v1 = q.textureRect.getMaxY() / th;
            if (q.flipX) std::swap(u0, u1);
            if (q.flipY) std::swap(v0, v1);
        }
        const SDL_Color color{q.color.r, q.color.g, q.color.b, q.color.a};
        const float w = q.size.width, h = q.size.height;
        // Node-space corners: bottom-left, bottom-right, top-right, top-left.
        const float cx[4] = {0, w, w, 0};
        const float cy[4] = {0, 0, h, h};
        const float tu[4] = {u0, u1, u1, u0};
        const float tv[4] = {v1, v1, v0, v0};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            const CCPoint p = CCPointApplyAffineTransform(CCPoint(cx[i], cy[i]), q.transform);
            v[i].position.x = p.x * m_sx;
            v[i].position.y = (m_design.height - p.y) * m_sy;
            v[i].color = color;
            v[i].tex_coord.x = tu[i];
            v[i].tex_coord.y = tv[i];
        }
        // Two calls of one triangle each: given both at once, SDL takes a quad whose
        // corners line up with the axes (a turn by 90 degrees) for a plain rectangle copy
        // and loses the turn of the texture.
        static const int first[3] = {0, 1, 2};
        static const int second[3] = {0, 2, 3};
        SDL_RenderGeometry(m_renderer, tex, v, 4, first, 3);
        SDL_RenderGeometry(m_renderer, tex, v, 4, second, 3);
    }

    void drawAxisAligned(const CCQuadCommand& q) {
        const CCAffineTransform& t = q.transform;
        float x0 = t.tx, x1 = t.tx + t.a * q.size.width;
        float y0 = t.ty, y1 = t.ty + t.d * q.size.height;
        bool flipX = q.flipX, flipY = q.flipY;
        if (x1 < x0) {
            std::swap(x0, x1);
            flipX = !flipX;
        }
        if (y1 < y0) {
            std::swap(y0, y1);
            flipY = !flipY;
        }
        SDL_FRect dst{x0 * m_sx, (m_design.height - y1) * m_sy, (x1 - x0) * m_sx, (y1 - y0) * m_sy};
        if (!q.texture) {
            SDL_SetRenderDrawColor(m_renderer, q.color.r, q.color.g, q.color.b, q.color.a);
            SDL_RenderFillRectF(m_renderer, &dst);
            return;
        }
        SDL_Texture* tex = textureFor(q.texture);
        if (!tex) return;
        const SDL_Rect src{static_cast<int>(q.textureRect.origin.x), static_cast<int>(q.textureRect.origin.y),
                           static_cast<int>(q.textureRect.size.width), static_cast<int>(q.textureRect.size.height)};
        SDL_SetTextureColorMod(tex, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(tex, q.color.a);
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        if (flip)
            SDL_RenderCopyExF(m_renderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopyF(m_renderer, tex, &src, &dst);
    }

    void setClipRect(const CCRect& r) override {
        SDL_Rect px;
        px.x = static_cast<int>(std::floor(r.getMinX() * m_sx));
        px.y = static_cast<int>(std::floor((m_design.height - r.getMaxY()) * m_sy));
        px.w = static_cast<int>(std::ceil(r.getMaxX() * m_sx)) - px.x;
        px.h = static_cast<int>(std::ceil((m_design.height - r.getMinY()) * m_sy)) - px.y;
        if (px.w < 0) px.w = 0;
        if (px.h < 0) px.h = 0;
        SDL_RenderSetClipRect(m_renderer, &px);
        m_clip = r;
        m_clipOn = true;
    }

    void disableClip() override {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
    }
    bool isClipEnabled() const override { return m_clipOn; }
    CCRect getClipRect() const override { return m_clip; }

    void present() override {
        // Keep what was drawn for readPixels: after a present the back buffer's
        // contents are undefined on some renderers.
        if (m_keepFrame) capture();
        SDL_RenderPresent(m_renderer);
    }

    bool readPixels(int* width, int* height, std::vector<unsigned char>* rgba) override {
        if (!m_keepFrame) {
            // From now on every frame is kept; this one is read as it stands.
            m_keepFrame = true;
            if (!capture()) return false;
        }
        if (m_lastW <= 0) return false;
        *width = m_lastW;
        *height = m_lastH;
        *rgba = m_lastFrame;
        return true;
    }

    void textureReleased(const CCTexture2D* texture) override {
        auto it = m_textures.find(texture);
        if (it == m_textures.end()) return;
        SDL_DestroyTexture(it->second.texture);
        m_textures.erase(it);
        texture->rendererDroppedCopy();
    }

private:
    struct Entry {
        SDL_Texture* texture;
        unsigned int generation;
    };

    static Uint8 toByte(float f) {
        if (f <= 0) return 0;
        if (f >= 1) return 255;
        return static_cast<Uint8>(std::lround(f * 255));
    }

    bool capture() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
        m_lastFrame.resize(static_cast<size_t>(w) * h * 4);
        if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, m_lastFrame.data(), w * 4) != 0) {
            std::fprintf(stderr, "engine: cannot read the window's pixels: %s\n", SDL_GetError());
            return false;
        }
        m_lastW = w;
        m_lastH = h;
        return true;
    }

    SDL_Texture* textureFor(const CCTexture2D* t) {
        auto it = m_textures.find(t);
        if (it != m_textures.end() && it->second.generation == t->getGeneration()) return it->second.texture;
        if (it != m_textures.end()) {
            SDL_DestroyTexture(it->second.texture);
            m_textures.erase(it);
        }
        const int w = static_cast<int>(t->getPixelsWide()), h = static_cast<int>(t->getPixelsHigh());
        if (w <= 0 || h <= 0 || t->getRGBA().empty()) return nullptr;
        // In the window's own layout, so that blits need no conversion.
        SDL_Texture* tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!tex) {
            std::fprintf(stderr, "engine: cannot make a %dx%d texture: %s\n", w, h, SDL_GetError());
            return nullptr;
        }
        m_upload.resize(static_cast<size_t>(w) * h * 4);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, t->getRGBA().data(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                          m_upload.data(), w * 4);
        SDL_UpdateTexture(tex, nullptr, m_upload.data(), w * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        m_textures[t] = Entry{tex, t->getGeneration()};
        t->rendererMadeCopy();
        return tex;
    }

    SDL_Renderer* m_renderer;
    std::unordered_map<const CCTexture2D*, Entry> m_textures;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<unsigned char> m_upload;
    CCSize m_design;
    CCSize m_frame;
    float m_sx = 1;
    float m_sy = 1;
    CCRect m_clip;
    bool m_clipOn = false;
    bool m_keepFrame = false;
    std::vector<unsigned char> m_lastFrame;
    int m_lastW = 0;
    int m_lastH = 0;
};

class SDLViewBackend : public CCViewBackend {
public:
    ~SDLViewBackend() override { close(); }

    bool open(int width, int height, const std::string& title, std::string* error) override {
        if (m_window) return true;
        if (!ensureVideo(error)) return false;
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_SHOWN);
        if (!m_window) {
            if (error) *error = SDL_GetError();
            return false;
        }
        // Headless: the software renderer, exact and always there. On a display the
        // accelerated one when it can be had.
        SDL_Renderer* r = nullptr;
        if (!engine_backend::IsHeadless()) r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (!r) r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!r) r = SDL_CreateRenderer(m_window, -1, 0);
        if (!r) {
            if (error) *error = SDL_GetError();
            SDL_DestroyWindow(m_window);
            m_window = nullptr;
            return false;
        }
        m_sdlRenderer = r;
        m_renderer = std::make_unique<SDLRenderer>(r);
        return true;
    }

    void setSize(int width, int height) override {
        if (m_window) SDL_SetWindowSize(m_window, width, height);
    }
    void setTitle(const std::string& title) override {
        if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
    }
    void setBorderless() override {
        if (m_window) SDL_SetWindowBordered(m_window, SDL_FALSE);
    }
    void setPosition(int x, int y) override {
        if (m_window) SDL_SetWindowPosition(m_window, x, y);
    }
    bool getPosition(int* x, int* y) override {
        if (!m_window) return false;
        SDL_GetWindowPosition(m_window, x, y);
        return true;
    }
    void minimize() override {
        if (m_window) SDL_MinimizeWindow(m_window);
    }
    bool setOpacity(float opacity) override { return m_window && SDL_SetWindowOpacity(m_window, opacity) == 0; }
    void hide() override {
        if (m_window) SDL_HideWindow(m_window);
    }
    std::uint32_t nativeId() override { return m_window ? SDL_GetWindowID(m_window) : 0; }
    void setCapture(bool capture) override {
        if (m_window) SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
    }
    bool getGlobalCursor(int* x, int* y) override {
        if (!m_window || engine_backend::IsHeadless()) return false;
        SDL_GetGlobalMouseState(x, y);
        return true;
    }
    void warpCursor(int x, int y) override {
        if (m_window && !engine_backend::IsHeadless()) SDL_WarpMouseGlobal(x, y);
    }

    void pollEvents(CCEGLView* view) override {
        if (!m_window) return;
        const Uint32 id = SDL_GetWindowID(m_window);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                view->handleCloseRequest();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID == id && e.window.event == SDL_WINDOWEVENT_CLOSE) view->handleCloseRequest();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT)
                    view->handleMouseDown(float(e.button.x), float(e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT)
                    view->handleMouseUp(float(e.button.x), float(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.windowID == id) view->handleMouseMove(float(e.motion.x), float(e.motion.y));
                break;
            case SDL_TEXTINPUT:
                view->handleTextInput(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_BACKSPACE) view->handleBackspace();
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) view->handleReturn();
                break;
            default:
                break;
            }
        }
    }

    void setDesignSize(const CCSize& design, const CCSize& frame) override {
        if (m_renderer) m_renderer->setMapping(design, frame);
    }

    CCRenderer* renderer() override { return m_renderer.get(); }

    void close() override {
        if (m_renderer && CCRenderer::current() == m_renderer.get()) CCRenderer::setCurrent(nullptr);
        m_renderer.reset();
        if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
        m_sdlRenderer = nullptr;
        if (m_window) SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SDLRenderer> m_renderer;
};

}  // namespace

namespace engine_backend {

std::unique_ptr<CCViewBackend> CreateSDLViewBackend() { return std::make_unique<SDLViewBackend>(); }

bool GetDisplaySize(int* width, int* height) {
    if (!ensureVideo(nullptr)) return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

bool IsHeadless() {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return true;
    return false;
}

bool ShowMessageBox(const std::string& titleUtf8, const std::string& textUtf8) {
    if (IsHeadless()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, titleUtf8.c_str(), textUtf8.c_str(), nullptr) == 0;
}

}  // namespace engine_backend
