#include "engine/backend/ViewBackend.h"

#include "engine/CCEGLView.h"
#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{

bool ensureVideo(std::string* error)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL would make a quit event, read as the close button, of SIGTERM and SIGINT;
    // the application installs its own handlers (CCEndSignals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // No display and no driver asked for: run headless rather than without a window.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    return true;
}

// Renderers mark their copies on the textures with a number never given twice, so
// that a copy left by a closed window is never taken for a live one.
unsigned int s_lastRendererId = 0;

struct SurfaceFree
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

class SDLRenderer : public CCRenderer
{
public:
    explicit SDLRenderer(SDL_Renderer* r) : m_renderer(r), m_id(++s_lastRendererId)
    {
        SDL_SetRenderDrawBlendMode(m_renderer, m_drawBlend);
        SDL_RendererInfo info;
        // Decides whether variantFor makes ready-scaled copies. If the query fails, the renderer
        // counts as accelerated and no copies are made.
        m_software = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        m_vertices.reserve(4);
    }
    ~SDLRenderer() override
    {
        for (auto& kv : m_textures)
        {
            destroy(*kv.second);
            kv.first->rendererDroppedCopy();
        }
    }

    // Sets the scale from design units to window pixels. With a design of 800x600 in a frame of
    // 1600x1200 both factors are 2, and the design point (100, 500) lands on the pixel (200, 200),
    // as y is measured from the top: (600 - 500) * 2. A design side of zero gives the factor 1
    // instead of a division by zero.
    void setMapping(const CCSize& design, const CCSize& frame)
    {
        m_design = design;
        m_frame = frame;
        m_sx = design.width > 0 ? frame.width / design.width : 1;
        m_sy = design.height > 0 ? frame.height / design.height : 1;
    }

    void clear(const ccColor4F& c) override
    {
        // A clip left on by the previous frame must not cut this one.
        disableClip();
        SDL_SetRenderDrawColor(m_renderer, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
        SDL_RenderClear(m_renderer);
    }

    void drawQuad(const CCQuadCommand& q) override
    {
        const CCAffineTransform& t = q.transform;
        if (q.color.a == 0)
            return;
        // Axis-aligned quads take SDL's blit path, which is many times faster than
        // triangle rasterisation on the software renderer.
        if (t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0)
        {
            // The shortcut holds for scaling, mirroring and moving; a turn or a skew makes b or c
            // non-zero and needs the triangles below.
            drawAxisAligned(q);
            return;
        }
        SDL_Texture* tex = nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (q.texture)
        {
            TextureCopy* copy = copyOf(q.texture);
            if (!copy)
                return;
            tex = copy->texture;
            SDL_SetTextureColorMod(tex, 255, 255, 255); // the vertices carry the colour
            SDL_SetTextureAlphaMod(tex, 255);
            const float tw = float(q.texture->getPixelsWide()), th = float(q.texture->getPixelsHigh());
            // The texture rectangle is in pixels, while SDL_RenderGeometry wants fractions of the
            // texture: a rectangle from 32 to 96 on a texture 128 wide gives 0.25 and 0.75.
            u0 = q.textureRect.getMinX() / tw;
            u1 = q.textureRect.getMaxX() / tw;
            v0 = q.textureRect.getMinY() / th; // top of the rectangle
            v1 = q.textureRect.getMaxY() / th;
            if (q.flipX)
                std::swap(u0, u1);
            if (q.flipY)
                std::swap(v0, v1);
        }
        const SDL_Color color{q.color.r, q.color.g, q.color.b, q.color.a};
        const float w = q.size.width, h = q.size.height;
        // Node-space corners: bottom-left, bottom-right, top-right, top-left.
        const float cx[4] = {0, w, w, 0};
        const float cy[4] = {0, 0, h, h};
        const float tu[4] = {u0, u1, u1, u0};
        // The bottom corners take v1, because rows of the image run downwards while y in node
        // space runs upwards.
        const float tv[4] = {v1, v1, v0, v0};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i)
        {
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
        // A plain colour follows the renderer's blend mode, which an opaque fill may have left at
        // NONE. Textures carry a blend mode of their own.
        if (!tex)
            setDrawBlend(SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(m_renderer, tex, v, 4, first, 3);
        SDL_RenderGeometry(m_renderer, tex, v, 4, second, 3);
    }

    void drawAxisAligned(const CCQuadCommand& q)
    {
        const CCAffineTransform& t = q.transform;
        float x0 = t.tx, x1 = t.tx + t.a * q.size.width;
        float y0 = t.ty, y1 = t.ty + t.d * q.size.height;
        bool flipX = q.flipX, flipY = q.flipY;
        if (x1 < x0)
        {
            std::swap(x0, x1);
            flipX = !flipX;
        }
        if (y1 < y0)
        {
            std::swap(y0, y1);
            flipY = !flipY;
        }
        // Each edge to its nearest pixel boundary, then the size between them: SDL cuts
        // the place and the size apart, so a sprite would lose a row or a column at some
        // places and neighbours (the pieces of a nine-patch) would leave gaps.
        const SDL_Rect px = pixelEdges(x0, y0, x1, y1);
        const SDL_FRect dst{float(px.x), float(px.y), float(px.w), float(px.h)};
        if (!q.texture)
        {
            // An opaque fill blended gives the same pixels at many times the cost.
            setDrawBlend(q.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(m_renderer, q.color.r, q.color.g, q.color.b, q.color.a);
            SDL_RenderFillRectF(m_renderer, &dst);
            return;
        }
        TextureCopy* copy = copyOf(q.texture);
        if (!copy)
            return;
        SDL_Texture* tex = copy->texture;
        SDL_Rect src{static_cast<int>(q.textureRect.origin.x), static_cast<int>(q.textureRect.origin.y),
                     static_cast<int>(q.textureRect.size.width), static_cast<int>(q.textureRect.size.height)};
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        if (SDL_Texture* variant = variantFor(copy, q.texture, src, dst, flip))
        {
            tex = variant;
            src = SDL_Rect{0, 0, static_cast<int>(dst.w), static_cast<int>(dst.h)};
            flip = 0;
        }
        SDL_SetTextureColorMod(tex, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(tex, q.color.a);
        if (flip)
            SDL_RenderCopyExF(m_renderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopyF(m_renderer, tex, &src, &dst);
    }

    void setClipRect(const CCRect& r) override
    {
        // The pixels a sprite of the same rectangle covers.
        SDL_Rect px = pixelEdges(r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY());
        if (px.w < 0)
            px.w = 0;
        if (px.h < 0)
            px.h = 0;
        SDL_RenderSetClipRect(m_renderer, &px);
        m_clip = r;
        m_clipPx = px;
        m_clipOn = true;
    }

    void disableClip() override
    {
        // Leaves m_clip as it was, so getClipRect means something only while isClipEnabled is
        // true.
        SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
    }
    bool isClipEnabled() const override { return m_clipOn; }
    CCRect getClipRect() const override { return m_clip; }

    void present() override
    {
        // Read before the present: after it the back buffer's contents are undefined
        // on some renderers.
        m_kept = m_keepNext && capture(&m_keptFrame, &m_keptW, &m_keptH);
        // One request keeps one frame. The next present without a request sets m_kept to false,
        // and readPixels goes back to reading the renderer.
        m_keepNext = false;
        SDL_RenderPresent(m_renderer);
        // Comes after the frame's draws, which have stamped the variants they used with the
        // current frame number.
        dropUnusedVariants();
    }

    void keepNextFrame() override { m_keepNext = true; }

    // Hands out the frame kept by the last present if there is one. Otherwise it reads what the
    // renderer holds now, which is also what happens when keeping the frame failed.
    bool readPixels(int* width, int* height, std::vector<unsigned char>* rgba) override
    {
        if (!m_kept)
            return capture(rgba, width, height);
        *width = m_keptW;
        *height = m_keptH;
        *rgba = m_keptFrame;
        return true;
    }

    void textureReleased(const CCTexture2D* texture) override
    {
        // Another renderer may have taken over the handle since, so it is cleared only if it
        // points here. This renderer's copy is found through the map either way.
        CCTexture2D::RendererHandle& handle = texture->rendererHandle();
        if (handle.owner == m_id)
            handle = CCTexture2D::RendererHandle();
        if (forget(texture))
            texture->rendererDroppedCopy();
    }

private:
    // The window pixels of a design rectangle from (x0, y0) to (x1, y1), y upwards: each
    // edge rounded to its nearest pixel boundary the same way wherever it lies.
    SDL_Rect pixelEdges(float x0, float y0, float x1, float y1) const
    {
        auto edge = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
        const int left = edge(x0 * m_sx), right = edge(x1 * m_sx);
        const int top = edge((m_design.height - y1) * m_sy), bottom = edge((m_design.height - y0) * m_sy);
        return SDL_Rect{left, top, right - left, bottom - top};
    }

    // A scaled or flipped copy of part of a texture, at the size it is drawn: drawn
    // one to one, it spares SDL's software path the temporary surfaces it would make
    // on every draw to stretch or flip.
    struct Variant
    {
        // Source part, size and flip together identify a variant; two draws that agree in all of
        // them share it.
        SDL_Rect src;
        int w;
        int h;
        int flip;
        SDL_Texture* texture;
        // Value of m_frameCount at the latest draw, compared in dropUnusedVariants.
        unsigned int lastFrame;
    };

    // The upload of one texture with the variants made from the same pixels. Handles and m_varied
    // point to it directly, so it lives behind a unique_ptr and keeps its address when the map
    // grows.
    struct TextureCopy
    {
        SDL_Texture* texture = nullptr;
        // The texture's generation at upload; a different number there means that the pixels have
        // changed and the copy is stale.
        unsigned int generation = 0;
        std::vector<Variant> variants;
    };

    // Skips the SDL call when the mode is already set. This relies on m_drawBlend matching SDL's
    // state, so other code here must change the mode through this method.
    void setDrawBlend(SDL_BlendMode mode)
    {
        if (mode == m_drawBlend)
            return;
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
        m_drawBlend = mode;
    }

    // Clamps to 0..255 and rounds to the nearest value: 0.5 gives 127.5 and so 128.
    static Uint8 toByte(float f)
    {
        if (f <= 0)
            return 0;
        if (f >= 1)
            return 255;
        return static_cast<Uint8>(std::lround(f * 255));
    }

    // Reads the whole output as RGBA rows without padding. Width and height are written on success
    // alone, but the pixel buffer may have been resized by a call that then fails.
    bool capture(std::vector<unsigned char>* rgba, int* width, int* height)
    {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0)
            return false;
        rgba->resize(static_cast<size_t>(w) * h * 4);
        if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(), w * 4) != 0)
        {
            std::fprintf(stderr, "engine: cannot read the window's pixels: %s\n", SDL_GetError());
            return false;
        }
        *width = w;
        *height = h;
        return true;
    }

    // Finds or makes this renderer's upload of a texture. The usual case costs no map lookup: the
    // handle on the texture names this renderer and the generation still fits. Otherwise the old
    // copy goes and a new one is made. Null means that there is nothing to draw, either because
    // the texture has no pixels or because SDL could not make one.
    TextureCopy* copyOf(const CCTexture2D* t)
    {
        CCTexture2D::RendererHandle& handle = t->rendererHandle();
        if (handle.owner == m_id)
        {
            TextureCopy* copy = static_cast<TextureCopy*>(handle.copy);
            if (copy->generation == t->getGeneration())
                return copy;
        }
        // Changed, or not made here: a copy under this address is a freed texture's.
        forget(t);
        // The copy the handle points to has just been destroyed. Clearing it now matters because
        // the returns below leave without setting a new one.
        if (handle.owner == m_id)
            handle = CCTexture2D::RendererHandle();
        const int w = static_cast<int>(t->getPixelsWide()), h = static_cast<int>(t->getPixelsHigh());
        if (w <= 0 || h <= 0 || t->getRGBA().empty())
            return nullptr;
        // In the window's own layout, so that blits need no conversion.
        SDL_Texture* tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!tex)
        {
            std::fprintf(stderr, "engine: cannot make a %dx%d texture: %s\n", w, h, SDL_GetError());
            return nullptr;
        }
        // The buffer is a member so that its memory serves later uploads too; SDL_UpdateTexture
        // has taken the pixels when it returns.
        m_upload.resize(static_cast<size_t>(w) * h * 4);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, t->getRGBA().data(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                          m_upload.data(), w * 4);
        SDL_UpdateTexture(tex, nullptr, m_upload.data(), w * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        auto copy = std::make_unique<TextureCopy>();
        copy->texture = tex;
        copy->generation = t->getGeneration();
        handle.owner = m_id;
        handle.copy = copy.get();
        // Moving the unique_ptr into the map leaves the object where it is, so the pointer stored
        // in the handle stays good.
        TextureCopy* made = (m_textures[t] = std::move(copy)).get();
        t->rendererMadeCopy();
        return made;
    }

    // The texture's copy goes; `t` may be a freed texture's address.
    bool forget(const CCTexture2D* t)
    {
        // The address serves as a key and is not followed, which is why a freed texture does no
        // harm here.
        auto it = m_textures.find(t);
        if (it == m_textures.end())
            return false;
        destroy(*it->second);
        m_textures.erase(it);
        return true;
    }

    void destroy(TextureCopy& copy)
    {
        SDL_DestroyTexture(copy.texture);
        if (copy.variants.empty())
            return;
        for (const Variant& v : copy.variants)
            SDL_DestroyTexture(v.texture);
        copy.variants.clear();
        // A copy is in m_varied exactly while it has variants, so the search finds it. Left in the
        // list, it would be followed after its memory is gone.
        m_varied.erase(std::find(m_varied.begin(), m_varied.end(), &copy));
    }

    // The variant to draw one to one in place of `src` stretched to `dst` and flipped;
    // null when SDL draws the texture as it is without temporary surfaces, or when its
    // own result cannot be made ahead. Made as SDL's software path makes its temporary:
    // the same linear stretch of the same pixels, then the flip, then the same blit.
    SDL_Texture* variantFor(TextureCopy* copy, const CCTexture2D* t, SDL_Rect src, const SDL_FRect& dst, int flip)
    {
        if (!m_software)
            return nullptr;
        const SDL_Rect bounds{0, 0, static_cast<int>(t->getPixelsWide()), static_cast<int>(t->getPixelsHigh())};
        // Cuts the source to the texture but leaves the destination, so the part that remains is
        // stretched over the whole of it.
        if (!SDL_IntersectRect(&src, &bounds, &src))
            return nullptr;
        // Whole pixels, as SDL takes them.
        const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                          static_cast<int>(dst.h)};
        // Nothing is visible, or the draw is already one to one. A 64x64 part drawn at 96.5x96
        // counts as 96x96 and goes on.
        if (to.w <= 0 || to.h <= 0 || (!flip && to.w == src.w && to.h == src.h))
            return nullptr;
        // Flipped draws skip the clip test and get a variant whatever part of them shows.
        if (!flip)
        {
            int outW = 0, outH = 0;
            if (SDL_GetRendererOutputSize(m_renderer, &outW, &outH) != 0)
                return nullptr;
            // Within the window, a stretch cut by the clip is made of the part that
            // shows alone, which is not a cut of the whole: SDL does it.
            const bool within = to.x >= 0 && to.y >= 0 && to.x + to.w <= outW && to.y + to.h <= outH;
            const SDL_Rect window{0, 0, outW, outH};
            SDL_Rect clip = window;
            if (m_clipOn && !SDL_IntersectRect(&m_clipPx, &window, &clip))
                return nullptr;
            SDL_Rect shown;
            // Inside the window, the clip has to leave the whole destination visible. A
            // destination 200 wide at x = 100 under a clip that ends at x = 200 shows 100 pixels,
            // so no variant is made. A destination that reaches beyond the window is not held to
            // this.
            if (within && !(SDL_IntersectRect(&to, &clip, &shown) && SDL_RectEquals(&shown, &to)))
                return nullptr;
        }
        for (Variant& v : copy->variants)
            if (v.w == to.w && v.h == to.h && v.flip == flip && SDL_RectEquals(&v.src, &src))
            {
                // The stamp carries the variant through the next present.
                v.lastFrame = m_frameCount;
                return v.texture;
            }
        SDL_Texture* made = makeVariant(t, src, to.w, to.h, flip);
        // Not an error for the caller, which then lets SDL stretch or flip the texture itself.
        if (!made)
            return nullptr;
        // Listed with its first variant only, so that the copy appears in m_varied once.
        if (copy->variants.empty())
            m_varied.push_back(copy);
        copy->variants.push_back(Variant{src, to.w, to.h, flip, made, m_frameCount});
        return made;
    }

    // Builds the variant from the texture's own RGBA pixels. Both surfaces have the same 32-bit
    // layout, which SDL_SoftStretchLinear requires and which lets mirror treat a pixel as one
    // Uint32.
    SDL_Texture* makeVariant(const CCTexture2D* t, const SDL_Rect& src, int w, int h, int flip)
    {
        const int tw = static_cast<int>(t->getPixelsWide()), th = static_cast<int>(t->getPixelsHigh());
        // SDL_ConvertPixels reads tw * th pixels whatever the buffer holds, so a shorter one is
        // refused here.
        if (t->getRGBA().size() < static_cast<size_t>(tw) * th * 4)
            return nullptr;
        SurfacePtr from(SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_ARGB8888));
        SurfacePtr to(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!from || !to ||
            SDL_ConvertPixels(tw, th, SDL_PIXELFORMAT_RGBA32, t->getRGBA().data(), tw * 4, SDL_PIXELFORMAT_ARGB8888,
                              from->pixels, from->pitch) != 0)
        {
            std::fprintf(stderr, "engine: cannot make a %dx%d copy of a texture: %s\n", w, h, SDL_GetError());
            return nullptr;
        }
        // Reached for flips alone, as variantFor turns away unflipped draws of the same size.
        // Source rows are found by pitch: for a part at (8, 2) and a pitch of 256, row 1 starts at
        // byte 3 * 256 + 32 = 800.
        if (src.w == w && src.h == h)
        {
            // Unscaled: SDL copies the pixels.
            for (int y = 0; y < h; ++y)
                std::memcpy(static_cast<Uint8*>(to->pixels) + y * to->pitch,
                            static_cast<const Uint8*>(from->pixels) + (src.y + y) * from->pitch + src.x * 4,
                            static_cast<size_t>(w) * 4);
        }
        else if (SDL_SoftStretchLinear(from.get(), &src, to.get(), nullptr) != 0)
        {
            std::fprintf(stderr, "engine: cannot stretch a texture to %dx%d: %s\n", w, h, SDL_GetError());
            return nullptr;
        }
        if (flip)
            mirror(to.get(), flip);
        SDL_Texture* tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!tex)
        {
            std::fprintf(stderr, "engine: cannot make a %dx%d texture: %s\n", w, h, SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(tex, nullptr, to->pixels, to->pitch);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        return tex;
    }

    // Flips in place. Rows are addressed through the pitch in bytes, since they may be padded. The
    // vertical flip runs to half the height, because going on would swap the rows back; with five
    // rows it swaps 0 with 4 and 1 with 3 and leaves row 2.
    static void mirror(SDL_Surface* s, int flip)
    {
        auto at = [s](int x, int y)
        { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x; };
        if (flip & SDL_FLIP_HORIZONTAL)
            for (int y = 0; y < s->h; ++y)
                std::reverse(at(0, y), at(s->w, y));
        if (flip & SDL_FLIP_VERTICAL)
            for (int y = 0; y < s->h / 2; ++y)
                std::swap_ranges(at(0, y), at(s->w, y), at(0, s->h - 1 - y));
    }

    // Variants not drawn in the frame just presented go: what a frame keeps drawing
    // costs nothing after its first draw, and a scale animation leaves nothing behind.
    void dropUnusedVariants()
    {
        for (size_t i = 0; i < m_varied.size();)
        {
            std::vector<Variant>& variants = m_varied[i]->variants;
            for (size_t j = 0; j < variants.size();)
            {
                if (variants[j].lastFrame == m_frameCount)
                {
                    ++j;
                    continue;
                }
                SDL_DestroyTexture(variants[j].texture);
                // The last entry fills the gap, so j stays where it is and the entry moved in is
                // checked next. The order of variants carries no meaning.
                variants[j] = variants.back();
                variants.pop_back();
            }
            if (variants.empty())
            {
                // Takes out the copy once its last variant is gone, as destroy and variantFor
                // expect. Again the index stays for the entry moved in.
                m_varied[i] = m_varied.back();
                m_varied.pop_back();
            }
            else
            {
                ++i;
            }
        }
        // Draws from here on belong to the next frame. A variant stamped 7 survives the present of
        // frame 7; if frame 8 does not draw it, the present of frame 8 destroys it.
        ++m_frameCount;
    }

    SDL_Renderer* m_renderer;
    // Compared with the owner in a texture's handle to tell this renderer's copies from those of
    // another.
    const unsigned int m_id;
    bool m_software = false;
    // Owns the copies; a draw finds its copy through the texture's handle.
    std::unordered_map<const CCTexture2D*, std::unique_ptr<TextureCopy>> m_textures;
    // The copies that have variants.
    std::vector<TextureCopy*> m_varied;
    unsigned int m_frameCount = 0;
    std::vector<SDL_Vertex> m_vertices;
    // Scratch space for the colour conversion in copyOf; its contents mean nothing between calls.
    std::vector<unsigned char> m_upload;
    CCSize m_design;
    CCSize m_frame;
    float m_sx = 1;
    float m_sy = 1;
    SDL_BlendMode m_drawBlend = SDL_BLENDMODE_BLEND;
    CCRect m_clip;
    SDL_Rect m_clipPx{0, 0, 0, 0};
    bool m_clipOn = false;
    bool m_keepNext = false;
    bool m_kept = false;
    std::vector<unsigned char> m_keptFrame;
    int m_keptW = 0;
    int m_keptH = 0;
};

// Owns the window, the SDL renderer and the SDLRenderer around it, which exist together between
// open and close. Calls that need the window do nothing, or report failure, while there is none.
class SDLViewBackend : public CCViewBackend
{
public:
    ~SDLViewBackend() override { close(); }

    bool open(int width, int height, const std::string& title, std::string* error) override
    {
        // A second open keeps the window as it is and ignores the new size and title.
        if (m_window)
            return true;
        // Has to precede the IsHeadless call below, which can then go by the driver SDL really
        // chose.
        if (!ensureVideo(error))
            return false;
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_SHOWN);
        if (!m_window)
        {
            if (error)
                *error = SDL_GetError();
            return false;
        }
        // Headless: the software renderer, exact and always there. On a display the
        // accelerated one when it can be had.
        SDL_Renderer* r = nullptr;
        if (!engine_backend::IsHeadless())
            r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (!r)
            r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!r)
            r = SDL_CreateRenderer(m_window, -1, 0);
        if (!r)
        {
            if (error)
                *error = SDL_GetError();
            // Undone so that a null window still means closed; otherwise the next open would
            // report success without a renderer.
            SDL_DestroyWindow(m_window);
            m_window = nullptr;
            return false;
        }
        m_sdlRenderer = r;
        m_renderer = std::make_unique<SDLRenderer>(r);
        // Which renderer a display gives depends on the machine's drivers: say it.
        SDL_RendererInfo info{};
        if (!engine_backend::IsHeadless() && SDL_GetRendererInfo(r, &info) == 0)
            std::fprintf(stderr, "engine: drawing with the %s renderer\n", info.name);
        return true;
    }

    void setSize(int width, int height) override
    {
        if (m_window)
            SDL_SetWindowSize(m_window, width, height);
    }
    void setTitle(const std::string& title) override
    {
        if (m_window)
            SDL_SetWindowTitle(m_window, title.c_str());
    }
    void setBorderless() override
    {
        if (m_window)
            SDL_SetWindowBordered(m_window, SDL_FALSE);
    }
    void setPosition(int x, int y) override
    {
        if (m_window)
            SDL_SetWindowPosition(m_window, x, y);
    }
    bool getPosition(int* x, int* y) override
    {
        if (!m_window)
            return false;
        SDL_GetWindowPosition(m_window, x, y);
        return true;
    }
    void minimize() override
    {
        if (m_window)
            SDL_MinimizeWindow(m_window);
    }
    bool setOpacity(float opacity) override { return m_window && SDL_SetWindowOpacity(m_window, opacity) == 0; }
    void hide() override
    {
        if (m_window)
            SDL_HideWindow(m_window);
    }
    // This is SDL's own window number, as carried by its events, not a handle of the platform.
    // Zero stands for no window.
    std::uint32_t nativeId() override { return m_window ? SDL_GetWindowID(m_window) : 0; }
    void setCapture(bool capture) override
    {
        if (m_window)
            SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
    }
    bool getGlobalCursor(int* x, int* y) override
    {
        // Without a display there is no real pointer, so the caller gets false and its variables
        // stay untouched.
        if (!m_window || engine_backend::IsHeadless())
            return false;
        SDL_GetGlobalMouseState(x, y);
        return true;
    }
    void warpCursor(int x, int y) override
    {
        if (m_window && !engine_backend::IsHeadless())
            SDL_WarpMouseGlobal(x, y);
    }

    // Empties SDL's queue and hands the events on to the view. Mouse events count for this window
    // and the left button alone, and their positions go out in window pixels from the top left,
    // without the design mapping.
    void pollEvents(CCEGLView* view) override
    {
        if (!m_window)
            return;
        const Uint32 id = SDL_GetWindowID(m_window);
        SDL_Event e;
        while (SDL_PollEvent(&e))
        {
            switch (e.type)
            {
            case SDL_QUIT:
                view->handleCloseRequest();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID == id && e.window.event == SDL_WINDOWEVENT_CLOSE)
                    view->handleCloseRequest();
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
                if (e.motion.windowID == id)
                    view->handleMouseMove(float(e.motion.x), float(e.motion.y));
                break;
            case SDL_TEXTINPUT:
                view->handleTextInput(e.text.text);
                break;
            case SDL_KEYDOWN:
                // SDL sends these keys as key presses, not as text input, so they need a path of
                // their own.
                if (e.key.keysym.sym == SDLK_BACKSPACE)
                    view->handleBackspace();
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    view->handleReturn();
                break;
            default:
                break;
            }
        }
    }

    void setDesignSize(const CCSize& design, const CCSize& frame) override
    {
        // The renderer is made in open, so a mapping given earlier is lost.
        if (m_renderer)
            m_renderer->setMapping(design, frame);
    }

    CCRenderer* renderer() override { return m_renderer.get(); }

    // Takes things down in reverse order of their making. The SDLRenderer goes first because its
    // destructor destroys SDL textures, which SDL_DestroyRenderer would otherwise have freed
    // already. Clearing the pointers makes a second call harmless, such as the one from the
    // destructor.
    void close() override
    {
        // Nobody may reach the renderer through CCRenderer::current() once it is gone.
        if (m_renderer && CCRenderer::current() == m_renderer.get())
            CCRenderer::setCurrent(nullptr);
        m_renderer.reset();
        if (m_sdlRenderer)
            SDL_DestroyRenderer(m_sdlRenderer);
        m_sdlRenderer = nullptr;
        if (m_window)
            SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SDLRenderer> m_renderer;
};

} // namespace

namespace engine_backend
{

std::unique_ptr<CCViewBackend> CreateSDLViewBackend()
{
    return std::make_unique<SDLViewBackend>();
}

// Gives the desktop size of the first display. It starts video itself, so it works before a window
// is open; on failure the outputs are not written.
bool GetDisplaySize(int* width, int* height)
{
    if (!ensureVideo(nullptr))
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

// Once video runs, the driver in use decides. Before that the answer is foretold from the
// environment: a dummy or offscreen driver asked for, or no X11 or Wayland display named.
bool IsHeadless()
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return true;
    return false;
}

bool ShowMessageBox(const std::string& titleUtf8, const std::string& textUtf8)
{
    // The box blocks until somebody dismisses it, which cannot happen without a display.
    if (IsHeadless())
        return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, titleUtf8.c_str(), textUtf8.c_str(), nullptr) == 0;
}

} // namespace engine_backend
