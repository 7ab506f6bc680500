/*
 * Draws textures and sprites through the engine's renderer and compares the pixels read back with
 * known colours or with SDL's own drawing. Most tests write small PNGs, put sprites made from them
 * in a scene, step a frame, then call `capture` and look up single pixels with `at`. The blit test
 * leaves the scene out: it sends quads straight to the renderer and repeats each one on a separate
 * SDL software renderer. Paths put in `files` are deleted by `TearDown`, which also empties the
 * shared texture cache so that the next test starts without textures. Window rows count from the
 * top while design y counts from the bottom, so many expectations convert with height minus y.
 */
#include "EngineFixture.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
struct Pixel
{
    // Channels run 0..255. There is no alpha because `writePng` makes every pixel opaque and the
    // tests compare colours only.
    int r, g, b;
};

// A w x h PNG in the working folder in four quadrants (top left, top right, bottom
// left, bottom right).
std::string writePng(const std::string& name, int w, int h, Pixel tl, Pixel tr, Pixel bl, Pixel br)
{
    // Four bytes per pixel, rows from the top without padding. The cast comes first so that the
    // product is worked out in `size_t`.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Integer halves: an 8 x 4 picture has x 0..3 on the left and rows 0..1 on top. With
            // an odd size the right or bottom part gets the extra pixel.
            const Pixel& p = y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br);
            unsigned char* o = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            o[0] = static_cast<unsigned char>(p.r);
            o[1] = static_cast<unsigned char>(p.g);
            o[2] = static_cast<unsigned char>(p.b);
            o[3] = 255;
        }
    // The process id keeps test processes that share a working folder off each other's files.
    // Within one test each `name` must differ, or the second picture replaces the first.
    const std::string path = "engine-test-" + name + "-" + std::to_string(getpid()) + ".png";
    // A failed save is reported but the path is still returned, so the caller can go on. The
    // caller also has to add the path to `files`, as nothing here does.
    EXPECT_TRUE(ccSavePNG(path, w, h, rgba));
    return path;
}

// The left half `left`, the right half `right`.
std::string writePng(const std::string& name, int w, int h, Pixel left, Pixel right)
{
    // The same pair for the upper and lower quadrants leaves only the vertical border in the
    // middle.
    return writePng(name, w, h, left, right, left, right);
}
} // namespace

class RenderTest : public EngineTest
{
protected:
    // The cache finds textures by path, so one left behind could answer for a later file of the
    // same name. The base class comes last, since it ends the scene and clears the pool.
    void TearDown() override
    {
        // `std::remove` deletes an empty folder as well as a file on POSIX, which is why the
        // folder in the missing-image test can be listed here too.
        for (const std::string& f : files)
            std::remove(f.c_str());
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        EngineTest::TearDown();
    }
    Pixel at(int x, int y)
    {
        // Row 0 is the top of the window. In a capture 200 wide, `at(50, 35)` starts at byte (35 *
        // 200 + 50) * 4 = 28200. The point must lie inside the last capture, as no range is
        // checked.
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return Pixel{pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Fills `width`, `height` and `pixels` together, so `at` always indexes with the size that
    // belongs to the bytes. A failed ASSERT leaves only this helper, not the test that called it.
    void capture(CCEGLView* view)
    {
        CCRenderer* r = view->getRenderer();
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->readPixels(&width, &height, &pixels));
    }
    std::vector<std::string> files;
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

TEST_F(RenderTest, MissingOrCorruptImagesGiveNullAndNoSprite)
{
    const std::string corrupt = "engine-test-corrupt-" + std::to_string(getpid()) + ".png";
    files.push_back(corrupt);
    // The file opens with a genuine PNG signature, so a check of the first bytes alone would
    // accept it; the decoding after it has to fail.
    std::ofstream(corrupt) << "\x89PNG\r\n\x1a\nthis is not an image";
    // Opening the stream already creates the file; closing it at once leaves it with zero bytes.
    std::ofstream("engine-test-empty.png").close();
    files.push_back("engine-test-empty.png");
    // Anything but a regular file is missing; a FIFO without a writer must not block.
    const std::string fifo = "engine-test-fifo-" + std::to_string(getpid()) + ".png";
    const std::string folder = "engine-test-folder-" + std::to_string(getpid()) + ".png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    files.push_back(fifo);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    files.push_back(folder);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    for (const char* path :
         {"no/such/file.png", corrupt.c_str(), "engine-test-empty.png", "", fifo.c_str(), folder.c_str()})
    {
        EXPECT_EQ(cache->addImage(path, false), nullptr) << path;
        EXPECT_EQ(CCSprite::create(path), nullptr) << path;
        // This sprite never enters the autorelease pool, so it is deleted by hand. That also
        // checks that a sprite whose init failed can still be destroyed.
        CCSprite* s = new CCSprite();
        EXPECT_FALSE(s->initWithFile(path, CCRect(0, 0, 1, 1), false)) << path;
        delete s;
    }
    // Failed loads must leave no entry behind. Zero is only right because earlier tests in this
    // fixture emptied the shared cache in `TearDown`.
    EXPECT_EQ(cache->count(), 0u);
}

TEST_F(RenderTest, TexturesAreCachedByPathAndSpritesRefuseRectanglesOutsideThem)
{
    const std::string path = writePng("cache", 8, 4, {255, 0, 0}, {0, 255, 0});
    files.push_back(path);
    CCTexture2D* t = CCTextureCache::sharedTextureCache()->addImage(path.c_str(), false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 8u);
    EXPECT_EQ(t->getPixelsHigh(), 4u);
    // The second argument differs from the first call, yet the same pointer must come back: the
    // path alone decides.
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->addImage(path.c_str(), true), t);

    CCSprite* s = CCSprite::createWithTexture(t, CCRect(2, 0, 2, 4));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), CCSize(2, 4));
    // The texture is 8 x 4. The first rectangle ends at 7 + 2 = 9, one column too far; the others
    // have a negative width and a negative x.
    for (CCRect bad : {CCRect(7, 0, 2, 4), CCRect(0, 0, -1, 4), CCRect(-1, 0, 1, 1)})
        EXPECT_EQ(CCSprite::createWithTexture(t, bad), nullptr);
    EXPECT_EQ(CCSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrame(nullptr), nullptr);

    CCSpriteFrame* frame = s->displayFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRect().equals(CCRect(2, 0, 2, 4)));
    // Starts out showing the whole 8 x 4 texture, so the size of 2 x 4 below can only come from
    // the frame.
    CCSprite* other = CCSprite::createWithTexture(t);
    other->setDisplayFrame(frame);
    EXPECT_TRUE(other->isFrameDisplayed(frame));
    EXPECT_EQ(other->getContentSize(), CCSize(2, 4));
}

TEST_F(RenderTest, RotatedSkewedFlippedAndTintedSpritesLandOnTheRightPixels)
{
    CCEGLView* view = useView(200, 100);
    view->setClearColor(ccc4f(1, 1, 1, 1));
    const std::string red = writePng("red", 40, 20, {255, 0, 0}, {255, 0, 0});
    const std::string halves = writePng("halves", 20, 20, {255, 0, 0}, {0, 255, 0});
    const std::string white = writePng("white", 20, 20, {255, 255, 255}, {255, 255, 255});
    files = {red, halves, white};

    CCScene* scene = CCScene::create();
    CCSprite* rotated = CCSprite::create(red.c_str());
    rotated->setPosition(50, 50);
    rotated->setRotation(90); // 40 x 20 becomes 20 wide, 40 high: x 40..60, y 30..70
    scene->addChild(rotated);
    CCSprite* skewed = CCSprite::create(halves.c_str());
    // With the anchor in the lower left corner, that corner stays at (100, 40) and the shear moves
    // only the rows above it.
    skewed->setAnchorPoint(CCPointZero);
    skewed->setPosition(100, 40);
    skewed->setSkewX(45); // x' = x + y
    scene->addChild(skewed);
    CCSprite* flipped = CCSprite::create(halves.c_str());
    flipped->setPosition(160, 75);
    flipped->setFlipX(true);
    scene->addChild(flipped);
    CCSprite* tinted = CCSprite::create(white.c_str());
    tinted->setPosition(160, 25);
    tinted->setColor(ccc3(0, 0, 255));
    // 128 of 255 is about half: red and green keep 255 * 127 / 255 = 127 of the white behind,
    // while blue gets 128 + 127 = 255.
    tinted->setOpacity(128);
    scene->addChild(tinted);
    run(scene);
    director->stepFrame(0.016f);
    capture(view);
    ASSERT_EQ(width, 200);
    ASSERT_EQ(height, 100);

    // Window pixels: y grows downwards, design y = 100 - row.
    struct Case
    {
        // Points are chosen well away from edges. For the skewed top row, y 58 is 18 above the
        // base, so the row starts at x 118; the point at 130 is 12 into the 20 wide picture, past
        // its middle at 10, and so green. The point at 103 lies left of 118 and shows the
        // background.
        const char* what;
        int x, row;
        Pixel expected;
    } cases[] = {
        {"rotated: inside the turned rectangle", 50, 100 - 65, {255, 0, 0}},
        {"rotated: where it lay before turning", 35, 100 - 50, {255, 255, 255}},
        {"skewed: top row shifted right", 100 + 12 + 18, 100 - 58, {0, 255, 0}},
        {"skewed: bottom-left corner region", 102, 100 - 42, {255, 0, 0}},
        {"skewed: left of the sheared top", 103, 100 - 58, {255, 255, 255}},
        {"flipped: left half shows the right colour", 155, 100 - 75, {0, 255, 0}},
        {"flipped: right half shows the left colour", 165, 100 - 75, {255, 0, 0}},
        {"tinted blue at half opacity over white", 160, 100 - 25, {127, 127, 255}},
    };
    for (const Case& c : cases)
    {
        const Pixel p = at(c.x, c.row);
        // The margin of 3 allows for rounding in blending and turning; the colours to be told
        // apart differ by far more.
        EXPECT_NEAR(p.r, c.expected.r, 3) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 3) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 3) << c.what;
    }

    const std::string shot = "engine-test-shot-" + std::to_string(getpid()) + ".png";
    files.push_back(shot);
    EXPECT_TRUE(view->saveScreenshot(shot.c_str()));
    // A texture of its own, loaded straight from the file and not through the cache, so the size
    // read really comes from the saved picture.
    CCTexture2D reread;
    ASSERT_TRUE(reread.initWithImageFile(shot.c_str()));
    EXPECT_EQ(reread.getPixelsWide(), 200u);
}

TEST_F(RenderTest, AQuarterTurnTurnsTheTextureWithTheQuad)
{
    // A turn by 90 degrees lines the corners up with the axes again; the picture
    // must still turn with them.
    CCEGLView* view = useView(300, 200);
    view->setClearColor(ccc4f(1, 1, 1, 1));
    const std::string path = writePng("quarter", 40, 20, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 0, 0});
    files.push_back(path);
    CCScene* scene = CCScene::create();
    CCSprite* quarter = CCSprite::create(path.c_str());
    quarter->setPosition(150, 100);
    // Positive angles turn clockwise, so the picture's left edge ends up on top.
    quarter->setRotation(90); // x 140..160, y 80..120
    scene->addChild(quarter);
    run(scene);
    director->stepFrame(0.016f);
    capture(view);
    // Each point lies 6 across and 15 up or down from the centre (150, 100), inside one 10 x 20
    // quadrant of the turned picture. If only the outline turned and the texture did not, the top
    // left would show red instead of green.
    struct Case
    {
        const char* what;
        int x, row;
        Pixel expected;
    } cases[] = {
        {"top left was bottom left", 144, 200 - 115, {0, 255, 0}},
        {"top right was top left", 156, 200 - 115, {255, 0, 0}},
        {"bottom right was top right", 156, 200 - 85, {0, 0, 255}},
        {"bottom left was bottom right", 144, 200 - 85, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Pixel p = at(c.x, c.row);
        EXPECT_NEAR(p.r, c.expected.r, 3) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 3) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 3) << c.what;
    }
}

TEST_F(RenderTest, TheDesignIsStretchedOverTheFrameWithExactFit)
{
    CCEGLView* view = useView(200, 100);
    // Replaces the 200 x 100 design set by `useView`. The frame keeps its size, so x is doubled
    // and y is unchanged; equal factors would hide a mix-up of the two axes.
    view->setDesignResolutionSize(100, 100, kResolutionExactFit);
    view->setClearColor(ccc4f(1, 1, 1, 1));
    CCScene* scene = CCScene::create();
    CCLayerColor* block = CCLayerColor::create(ccc4(0, 0, 0, 255), 50, 50); // design (0..50, 0..50)
    scene->addChild(block);
    run(scene);
    director->stepFrame(0.016f);
    capture(view);
    EXPECT_EQ(at(95, 95).r, 0); // frame x 0..100, rows 50..100
    // Frame x 105 is design x 52.5, just right of the block. The next point, row 45, is design y
    // of about 55, just above it.
    EXPECT_EQ(at(105, 95).r, 255);
    EXPECT_EQ(at(95, 45).r, 255);
}

namespace
{
// RGBA pixels of w x h from a fixed pseudo-random sequence; alpha spans 0..255
// unless opaque.
std::vector<unsigned char> noise(int w, int h, unsigned seed, bool opaque)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
    {
        // Unsigned arithmetic wraps by definition, so a seed gives the same bytes on every run and
        // platform.
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very few
        // steps.
        rgba[i] = static_cast<unsigned char>(seed >> 16);
        if (opaque && i % 4 == 3)
            rgba[i] = 255;
    }
    return rgba;
}

// The same drawing done by SDL itself, on a software renderer of its own, as the
// engine's renderer would ask for it without copies made ahead.
class SdlReference
{
public:
    // If either SDL call fails, `m_renderer` stays null and `ok` returns false; the test must ask
    // before using anything else here.
    SdlReference(int w, int h) : m_w(w), m_h(h)
    {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (m_surface)
            m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    }
    ~SdlReference()
    {
        // The renderer draws into the surface, so it has to go first. Destroying it also frees
        // textures still attached to it, such as the background the blit test never destroys
        // itself.
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_surface)
            SDL_FreeSurface(m_surface);
    }
    bool ok() const { return m_renderer != nullptr; }
    // Makes a new texture on every call, holding the pixels `t` has at that moment. The caller may
    // destroy it early.
    SDL_Texture* texture(const CCTexture2D& t)
    {
        const int w = static_cast<int>(t.getPixelsWide()), h = static_cast<int>(t.getPixelsHigh());
        SDL_Texture* tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        std::vector<unsigned char> argb(t.getRGBA().size());
        // RGBA32 means bytes in the order R, G, B, A on any machine, while ARGB8888 is a packed
        // 32-bit value, so the bytes have to be rearranged and not just copied.
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, t.getRGBA().data(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                          argb.data(), w * 4);
        SDL_UpdateTexture(tex, nullptr, argb.data(), w * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        return tex;
    }
    SDL_Renderer* renderer() { return m_renderer; }
    std::vector<unsigned char> pixels()
    {
        std::vector<unsigned char> rgba(static_cast<size_t>(m_w) * m_h * 4);
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), m_w * 4);
        return rgba;
    }

private:
    int m_w, m_h;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

// Counts pixels, not channels, whose colour differs at all. Alpha is left out since the reference
// surface has none. Different sizes give -1, which also fails a comparison with 0.
int unlikePixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
            ++n;
    return n;
}
} // namespace

TEST_F(RenderTest, ScaledFlippedAndClippedBlitsGiveSDLsOwnPixels)
{
    const int W = 160, H = 120;
    CCEGLView* view = useView(W, H);
    CCRenderer* r = view->getRenderer();
    ASSERT_NE(r, nullptr);
    SdlReference sdl(W, H);
    ASSERT_TRUE(sdl.ok()) << SDL_GetError();

    // Noise differs from pixel to pixel, so a picture shifted by one pixel or filtered differently
    // shows up in the count. The background is opaque and hides the clear colour completely.
    const std::vector<unsigned char> backPixels = noise(W, H, 7, true);
    CCTexture2D back;
    ASSERT_TRUE(back.initWithData(backPixels.data(), kCCTexture2DPixelFormat_RGBA8888, W, H, CCSize(W, H)));
    const std::vector<unsigned char> spritePixels = noise(23, 17, 11, false);
    CCTexture2D sprite;
    ASSERT_TRUE(sprite.initWithData(spritePixels.data(), kCCTexture2DPixelFormat_RGBA8888, 23, 17, CCSize(23, 17)));
    SDL_Texture* sdlBack = sdl.texture(back);

    // Quads in window pixels from the top left; clips in whole pixels, none when w is 0.
    struct Case
    {
        const char* what;
        SDL_Rect src;
        float x, y, w, h;
        bool flipX, flipY;
        ccColor4B color;
        SDL_Rect clip;
    } cases[] = {
        {"scaled up", {0, 0, 23, 17}, 10.4f, 20.7f, 50.6f, 33.2f, false, false, {255, 255, 255, 255}, {}},
        {"part scaled down, tinted", {3, 2, 15, 11}, 70.2f, 5.5f, 9.3f, 6.8f, false, false, {200, 90, 255, 255}, {}},
        {"flipped, unscaled", {0, 0, 23, 17}, 30.5f, 40.2f, 23, 17, true, false, {255, 255, 255, 255}, {}},
        {"flipped part, unscaled", {4, 1, 12, 9}, 90, 60, 12, 9, false, true, {255, 255, 255, 255}, {}},
        {"flipped and scaled, translucent",
         {0, 0, 23, 17},
         60.3f,
         50.1f,
         41.7f,
         28.9f,
         false,
         true,
         {180, 255, 120, 128},
         {}},
        {"flipped both ways over the top left",
         {0, 0, 23, 17},
         -12.3f,
         -7.6f,
         40,
         30,
         true,
         true,
         {255, 255, 255, 255},
         {}},
        {"scaled over the bottom right",
         {2, 2, 19, 13},
         140.6f,
         105.2f,
         40.4f,
         30.3f,
         false,
         false,
         {255, 255, 255, 200},
         {}},
        {"scaled inside a clip",
         {0, 0, 23, 17},
         25.5f,
         25.5f,
         30.2f,
         20.1f,
         false,
         false,
         {255, 255, 255, 255},
         {20, 20, 60, 40}},
        {"scaled across a clip's edge",
         {0, 0, 23, 17},
         12.5f,
         30.4f,
         47.3f,
         26.6f,
         false,
         false,
         {255, 255, 255, 255},
         {30, 20, 50, 45}},
        {"flipped and scaled across a clip's edge",
         {0, 0, 23, 17},
         12.5f,
         30.4f,
         47.3f,
         26.6f,
         true,
         false,
         {255, 255, 255, 255},
         {30, 20, 50, 45}},
        {"scaled across a clip and the window's edge",
         {0, 0, 23, 17},
         -9.5f,
         80.4f,
         47.3f,
         46.6f,
         false,
         false,
         {255, 255, 255, 255},
         {0, 90, 30, 30}},
    };
    // Draws one case with both renderers and returns how many pixels differ. It uses the current
    // pixels of `sprite`, so it can be called again after they change.
    auto drawCase = [&](const Case& c)
    {
        r->clear(ccc4f(1, 1, 1, 1));
        CCQuadCommand b;
        b.texture = &back;
        b.textureRect = CCRect(0, 0, W, H);
        b.size = CCSize(W, H);
        // The background goes down before the clip is set, so it fills the window on both sides.
        // The clip is then turned over for design space: {20, 20, 60, 40} in a window 120 high
        // gets y = 120 - 20 - 40 = 60.
        r->drawQuad(b);
        // Design y grows upwards.
        if (c.clip.w > 0)
            r->setClipRect(CCRect(c.clip.x, H - c.clip.y - c.clip.h, c.clip.w, c.clip.h));
        CCQuadCommand q;
        q.texture = &sprite;
        q.textureRect = CCRect(c.src.x, c.src.y, c.src.w, c.src.h);
        q.size = CCSize(c.w, c.h);
        // No scale or turn, only a move to the quad's lower left corner. A quad at y 40.2 and 17
        // high gets 120 - 40.2 - 17 = 62.8.
        q.transform = CCAffineTransform{1, 0, 0, 1, c.x, H - c.y - c.h};
        q.color = c.color;
        q.flipX = c.flipX;
        q.flipY = c.flipY;
        r->drawQuad(q);
        r->disableClip();
        r->present();

        SDL_Renderer* s = sdl.renderer();
        SDL_Texture* tex = sdl.texture(sprite);
        // Lifts the clip of the case before, which would otherwise also limit this clear and
        // background.
        SDL_RenderSetClipRect(s, nullptr);
        SDL_SetRenderDrawColor(s, 255, 255, 255, 255);
        SDL_RenderClear(s);
        SDL_RenderCopyF(s, sdlBack, nullptr, nullptr);
        if (c.clip.w > 0)
            SDL_RenderSetClipRect(s, &c.clip);
        // The rectangle as the renderer works it out from the quad: each edge to its
        // nearest pixel boundary.
        auto edge = [](float v) { return std::floor(v + 0.5f); };
        // Both edges are rounded and the size is their difference, so neighbouring quads share a
        // border. 23 wide at 30.5 covers 31 to 54, still 23, and stays unscaled.
        const float x0 = q.transform.tx, x1 = q.transform.tx + c.w;
        // Worked out from the quad's transform and not from `c.y`, since the float sums there and
        // back need not return exactly the same value.
        const float top = H - (q.transform.ty + c.h), bottom = H - q.transform.ty;
        const SDL_FRect dst{edge(x0), edge(top), edge(x1) - edge(x0), edge(bottom) - edge(top)};
        SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(tex, c.color.a);
        // `SDL_RenderCopyF` cannot flip, so flipped cases take the Ex call with an angle of 0.
        const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
        if (flip)
            SDL_RenderCopyExF(s, tex, &c.src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopyF(s, tex, &c.src, &dst);
        SDL_DestroyTexture(tex);
        capture(view);
        return unlikePixels(pixels, sdl.pixels());
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(drawCase(c), 0) << c.what;
        // The second draw repeats the first exactly, so pixels the renderer may have kept from it
        // are compared too.
        EXPECT_EQ(drawCase(c), 0) << c.what << ", drawn again";
    }

    // New pixels in the texture reach its scaled and flipped draws.
    const std::vector<unsigned char> changed = noise(23, 17, 99, false);
    sprite.updateRGBA(changed.data());
    // Cases 0 and 4 are picked by position: scaled up, and flipped and scaled. Adding or moving
    // entries above them changes what is tested here.
    EXPECT_EQ(drawCase(cases[0]), 0) << "scaled, after the texture changed";
    EXPECT_EQ(drawCase(cases[4]), 0) << "flipped, after the texture changed";
    // Both textures are locals that end with this test, while the renderer belongs to the shared
    // view and lives on, so it is told before their addresses become invalid.
    r->textureReleased(&back);
    r->textureReleased(&sprite);
}

TEST_F(RenderTest, AKeptFrameIsReadBackAndOnlyUntilTheNextPresent)
{
    CCEGLView* view = useView(40, 30);
    CCRenderer* r = view->getRenderer();
    ASSERT_NE(r, nullptr);
    // Red 1 fills the window with pure red and red 0 with pure blue, so one pixel tells which
    // frame was read.
    auto frame = [&](float red, bool present)
    {
        r->clear(ccc4f(red, 0, 1 - red, 1));
        if (present)
            r->present();
    };
    // Has to be asked for before the frame is presented; it holds for that one frame.
    r->keepNextFrame();
    frame(1, true);
    frame(0, false); // drawing the next frame does not reach the kept one
    capture(view);
    EXPECT_EQ(at(20, 15).r, 255);
    // Presented without a new request to keep it, yet the capture must now show blue: the kept red
    // frame gives way at this present.
    frame(0, true);
    capture(view);
    EXPECT_EQ(at(20, 15).r, 0) << "a frame presented later is not hidden by the kept one";
    EXPECT_EQ(at(20, 15).b, 255);
}
