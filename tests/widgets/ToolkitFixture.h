// A headless stage for the toolkit's widgets, in a 400 x 300 window over a scratch
// folder.
//
// The director facade sized to a 400 x 300 window (design = frame), the engine on a
// hand-stepped clock, a running scene, a scratch folder as the current directory for
// the widgets' pictures, and the engine message box recorded.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/FrameStage.h"
#include "../support/StageKit.h"
#include "engine/Engine.h"
#include "widgets/Director.h"

class ToolkitTest : public ::testing::Test, protected FrameStage
{
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override
    {
        folder.enterScratch("toolkit");
        openStage(kWidth - 6, kHeight - 33, "toolkit");
        view->setWindowPosition(0, 0);
        director->runWithScene(scene);
        frame();
    }

    void TearDown() override { closeStage(); }

    void frame(float dt = 1.0f / 60) { director->stepFrame(dt); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // --- the mouse, in design points (origin bottom left)
    void cursor(float x, float y) { view->setCursorScreenPosition(static_cast<int>(x), static_cast<int>(kHeight - y)); }

    // --- pictures: w x h, split into `frames` equal vertical strips of distinct colours
    std::string strip(const std::string& path, int w, int h, int nFrames = 1)
    {
        EXPECT_TRUE(WritePicture(path, w, h,
                                 [&](int x, int)
                                 {
                                     const int f = x * nFrames / w;
                                     return ccColor4B{static_cast<GLubyte>(60 + 60 * (f % 4)),
                                                      static_cast<GLubyte>(200 - 40 * (f % 5)),
                                                      static_cast<GLubyte>(30 * f), 255};
                                 }));
        return path;
    }

    // The missing-file message as the widgets write it, in GBK.
    static std::string missingText(const std::string& file) { return std::string("系统找不到指定文件：") + file; }
};

// The texture rectangle a node shows, when it is a sprite.
inline CCRect rectOf(CCNode* node)
{
    CCSprite* sprite = dynamic_cast<CCSprite*>(node);
    return sprite != nullptr ? sprite->getTextureRect() : CCRect(-1, -1, -1, -1);
}

// The first child of the kind, in child order.
template <class T>
T* childOf(CCNode* node)
{
    for (CCNode* child : childrenOf(node))
        if (T* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}
