#include "EngineFixture.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
struct Pixel {
    int r, g, b;
};

// A w x h PNG in the working folder in four quadrants (top left, top right, bottom
// left, bottom right).
std::string writePng(const std::string& name, int w, int h, Pixel tl, Pixel tr, Pixel bl, Pixel br) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel& p = y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br);
            unsigned char* o = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            o[0] = static_cast<unsigned char>(p.r);
            o[1] = static_cast<unsigned char>(p.g);
            o[2] = static_cast<unsigned char>(p.b);
            o[3] = 255;
        }
    const std::string path = "engine-test-" + name + "-" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(ccSavePNG(path, w, h, rgba));
    return path;
}

// The left half `left`, the right half `right`.
std::string writePng(const std::string& name, int w, int h, Pixel left, Pixel right) {
    return writePng(name, w, h, left, right, left, right);
}
}  // namespace

class RenderTest : public EngineTest {
protected:
    void TearDown() override {
        for (const std::string& f : files) std::remove(f.c_str());
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        EngineTest::TearDown();
    }
    Pixel at(int x, int y) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return Pixel{pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    void capture(CCEGLView* view) {
        CCRenderer* r = view->getRenderer();
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->readPixels(&width, &height, &pixels));
    }
    std::vector<std::string> files;
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

TEST_F(RenderTest, MissingOrCorruptImagesGiveNullAndNoSprite) {
    const std::string corrupt = "engine-test-corrupt-" + std::to_string(getpid()) + ".png";
    files.push_back(corrupt);
    std::ofstream(corrupt) << "\x89PNG\r\n\x1a\nthis is not an image";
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
         {"no/such/file.png", corrupt.c_str(), "engine-test-empty.png", "", fifo.c_str(), folder.c_str()}) {
        EXPECT_EQ(cache->addImage(path, false), nullptr) << path;
        EXPECT_EQ(CCSprite::create(path), nullptr) << path;
        CCSprite* s = new CCSprite();
        EXPECT_FALSE(s->initWithFile(path, CCRect(0, 0, 1, 1), false)) << path;
        delete s;
    }
    EXPECT_EQ(cache->count(), 0u);
}

TEST_F(RenderTest, TexturesAreCachedByPathAndSpritesRefuseRectanglesOutsideThem) {
    const std::string path = writePng("cache", 8, 4, {255, 0, 0}, {0, 255, 0});
    files.push_back(path);
    CCTexture2D* t = CCTextureCache::sharedTextureCache()->addImage(path.c_str(), false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 8u);
    EXPECT_EQ(t->getPixelsHigh(), 4u);
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->addImage(path.c_str(), true), t);

    CCSprite* s = CCSprite::createWithTexture(t, CCRect(2, 0, 2, 4));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), CCSize(2, 4));
    for (CCRect bad : {CCRect(7, 0, 2, 4), CCRect(0, 0, -1, 4), CCRect(-1, 0, 1, 1)})
        EXPECT_EQ(CCSprite::createWithTexture(t, bad), nullptr);
    EXPECT_EQ(CCSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrame(nullptr), nullptr);

    CCSpriteFrame* frame = s->displayFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRect().equals(CCRect(2, 0, 2, 4)));
    CCSprite* other = CCSprite::createWithTexture(t);
    other->setDisplayFrame(frame);
    EXPECT_TRUE(other->isFrameDisplayed(frame));
    EXPECT_EQ(other->getContentSize(), CCSize(2, 4));
}

TEST_F(RenderTest, RotatedSkewedFlippedAndTintedSpritesLandOnTheRightPixels) {
    CCEGLView* view = useView(200, 100);
    view->setClearColor(ccc4f(1, 1, 1, 1));
    const std::string red = writePng("red", 40, 20, {255, 0, 0}, {255, 0, 0});
    const std::string halves = writePng("halves", 20, 20, {255, 0, 0}, {0, 255, 0});
    const std::string white = writePng("white", 20, 20, {255, 255, 255}, {255, 255, 255});
    files = {red, halves, white};

    CCScene* scene = CCScene::create();
    CCSprite* rotated = CCSprite::create(red.c_str());
    rotated->setPosition(50, 50);
    rotated->setRotation(90);  // 40 x 20 becomes 20 wide, 40 high: x 40..60, y 30..70
    scene->addChild(rotated);
    CCSprite* skewed = CCSprite::create(halves.c_str());
    skewed->setAnchorPoint(CCPointZero);
    skewed->setPosition(100, 40);
    skewed->setSkewX(45);  // x' = x + y
    scene->addChild(skewed);
    CCSprite* flipped = CCSprite::create(halves.c_str());
    flipped->setPosition(160, 75);
    flipped->setFlipX(true);
    scene->addChild(flipped);
    CCSprite* tinted = CCSprite::create(white.c_str());
    tinted->setPosition(160, 25);
    tinted->setColor(ccc3(0, 0, 255));
    tinted->setOpacity(128);
    scene->addChild(tinted);
    run(scene);
    director->stepFrame(0.016f);
    capture(view);
    ASSERT_EQ(width, 200);
    ASSERT_EQ(height, 100);

    // Window pixels: y grows downwards, design y = 100 - row.
    struct Case {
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
    for (const Case& c : cases) {
        const Pixel p = at(c.x, c.row);
        EXPECT_NEAR(p.r, c.expected.r, 3) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 3) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 3) << c.what;
    }

    const std::string shot = "engine-test-shot-" + std::to_string(getpid()) + ".png";
    files.push_back(shot);
    EXPECT_TRUE(view->saveScreenshot(shot.c_str()));
    CCTexture2D reread;
    ASSERT_TRUE(reread.initWithImageFile(shot.c_str()));
    EXPECT_EQ(reread.getPixelsWide(), 200u);
}

TEST_F(RenderTest, AQuarterTurnTurnsTheTextureWithTheQuad) {
    // A turn by 90 degrees lines the corners up with the axes again; the picture
    // must still turn with them.
    CCEGLView* view = useView(300, 200);
    view->setClearColor(ccc4f(1, 1, 1, 1));
    const std::string path = writePng("quarter", 40, 20, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 0, 0});
    files.push_back(path);
    CCScene* scene = CCScene::create();
    CCSprite* quarter = CCSprite::create(path.c_str());
    quarter->setPosition(150, 100);
    quarter->setRotation(90);  // x 140..160, y 80..120
    scene->addChild(quarter);
    run(scene);
    director->stepFrame(0.016f);
    capture(view);
    struct Case {
        const char* what;
        int x, row;
        Pixel expected;
    } cases[] = {
        {"top left was bottom left", 144, 200 - 115, {0, 255, 0}},
        {"top right was top left", 156, 200 - 115, {255, 0, 0}},
        {"bottom right was top right", 156, 200 - 85, {0, 0, 255}},
        {"bottom left was bottom right", 144, 200 - 85, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Pixel p = at(c.x, c.row);
        EXPECT_NEAR(p.r, c.expected.r, 3) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 3) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 3) << c.what;
    }
}

TEST_F(RenderTest, TheDesignIsStretchedOverTheFrameWithExactFit) {
    CCEGLView* view = useView(200, 100);
    view->setDesignResolutionSize(100, 100, kResolutionExactFit);
    view->setClearColor(ccc4f(1, 1, 1, 1));
    CCScene* scene = CCScene::create();
    CCLayerColor* block = CCLayerColor::create(ccc4(0, 0, 0, 255), 50, 50);  // design (0..50, 0..50)
    scene->addChild(block);
    run(scene);
    director->stepFrame(0.016f);
    capture(view);
    EXPECT_EQ(at(95, 95).r, 0);     // frame x 0..100, rows 50..100
    EXPECT_EQ(at(105, 95).r, 255);
    EXPECT_EQ(at(95, 45).r, 255);
}
