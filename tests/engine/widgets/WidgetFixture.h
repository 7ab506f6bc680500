// A headless engine for widget tests, with helpers to step it and to read the screen.
//
// The shared director on a manual clock, the shared view at 400 x 300 (design = frame)
// on SDL's dummy driver, a running scene, and helpers to step frames, inject SDL events,
// read the screen and write small image and font files into a scratch folder.
#pragma once

#include "engine/Engine.h"

#include "../../support/ScratchFolder.h"
#include "../../support/StageKit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

class WidgetTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override
    {
        director = CCDirector::sharedDirector();
        director->setClock(&clock);
        director->startAnimation();
        director->resume();
        view = CCEGLView::sharedOpenGLView();
        view->setFrameSize(kWidth, kHeight);
        view->setDesignResolutionSize(kWidth, kHeight, kResolutionExactFit);
        view->setClearColor(ccColor4F{0, 0, 0, 1});
        director->setOpenGLView(view);
        scene = CCScene::create();
        director->runWithScene(scene);
        frame();
        m_scratch.emplace("widgets");
        ASSERT_FALSE(m_scratch->path().empty());
        dir = m_scratch->path() + "/";
    }

    void TearDown() override
    {
        director->end();
        director->stepFrame(0);
        director->setOpenGLView(nullptr);
        director->setClock(nullptr);
        CCAutoreleasePool::sharedPool()->clear();
        m_scratch.reset();
    }

    void frame(float dt = 1.0f / 60) { director->stepFrame(dt); }

    // --- input, as the window system delivers it (pixels, top-left origin)
    void push(SDL_Event e) { ASSERT_EQ(1, SDL_PushEvent(&e)); }
    void mouse(Uint32 type, float x, float designY)
    {
        SDL_Event e{};
        e.type = type;
        int px = static_cast<int>(x), py = static_cast<int>(kHeight - designY);
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.windowID = view->getNativeWindowId();
            e.motion.x = px;
            e.motion.y = py;
            e.motion.state = SDL_BUTTON_LMASK;
        }
        else
        {
            e.button.windowID = view->getNativeWindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = px;
            e.button.y = py;
        }
        push(e);
    }
    // A press at `from`, moves in steps to `to`, a release there; one frame each.
    void drag(CCPoint from, CCPoint to, int steps = 4)
    {
        mouse(SDL_MOUSEBUTTONDOWN, from.x, from.y);
        frame();
        for (int i = 1; i <= steps; ++i)
        {
            CCPoint p = from + (to - from) * (float(i) / steps);
            mouse(SDL_MOUSEMOTION, p.x, p.y);
            frame();
        }
        mouse(SDL_MOUSEBUTTONUP, to.x, to.y);
        frame();
    }
    void click(CCPoint at) { drag(at, at, 0); }
    void type(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        push(e);
    }
    void key(SDL_Keycode code)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        push(e);
    }

    // --- the screen after the last frame
    struct Pixel
    {
        int r, g, b, a;
    };
    void grab()
    {
        int w = 0, h = 0;
        ASSERT_NE(nullptr, view->getRenderer());
        ASSERT_TRUE(view->getRenderer()->readPixels(&w, &h, &pixels));
        ASSERT_EQ(kWidth, w);
        ASSERT_EQ(kHeight, h);
    }
    // At design point (x, y), origin bottom left.
    Pixel at(int x, int designY) const
    {
        int y = kHeight - 1 - designY;
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        return Pixel{p[0], p[1], p[2], p[3]};
    }
    bool lit(int x, int y, int threshold = 100) const
    {
        Pixel p = at(x, y);
        return p.r + p.g + p.b > threshold;
    }
    // The rectangle of lit pixels (design coordinates), edges inclusive.
    struct Box
    {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        bool empty() const { return x1 < 0; }
        int width() const { return x1 - x0 + 1; }
        int height() const { return y1 - y0 + 1; }
    };
    Box inkBox() const
    {
        Box b;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (lit(x, y))
                {
                    b.x0 = std::min(b.x0, x);
                    b.x1 = std::max(b.x1, x);
                    b.y0 = std::min(b.y0, y);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    }

    // --- scratch files
    // An image of w x h filled by colourAt(x, y) (rows from the top).
    template <class F>
    std::string writeImage(const std::string& name, int w, int h, F colourAt)
    {
        std::string path = dir + name;
        EXPECT_TRUE(WritePicture(path, w, h, colourAt));
        return path;
    }
    std::string writeFile(const std::string& name, const std::string& text)
    {
        std::string path = dir + name;
        std::ofstream(path) << text;
        return path;
    }

    CCDirector* director = nullptr;
    CCEGLView* view = nullptr;
    CCScene* scene = nullptr;
    CCManualClock clock;
    std::vector<unsigned char> pixels;
    std::string dir;

private:
    std::optional<ScratchFolder> m_scratch;
};
