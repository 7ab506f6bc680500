// A headless stage for tests of the library's widgets and panels, which every test
// starts from the same engine.
//
// The engine on a hand-stepped clock, the director facade opened at a content size on a
// 1920 x 1080 screen, the engine message box recorded, and a working folder as the
// current directory. closeStage() ends whatever runs, drops the engine's caches and
// leaves the working folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ScratchFolder.h"
#include "engine/Engine.h"
#include "widgets/Director.h"

// Makes a folder the current directory until leave(); a scratch folder is made
// fresh in the temporary directory and removed again.
class WorkingFolder
{
public:
    void enter(const std::filesystem::path& folder)
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    void enterScratch(const char* prefix)
    {
        m_scratch.emplace(prefix);
        ASSERT_FALSE(m_scratch->path().empty());
        enter(m_scratch->path());
    }
    void leave()
    {
        if (!m_previous.empty())
            std::filesystem::current_path(m_previous);
        m_scratch.reset();
        m_previous.clear();
    }

private:
    std::filesystem::path m_previous;
    std::optional<ScratchFolder> m_scratch;
};

class FrameStage
{
public:
    // The window's content size, as the game gives it to ZEMDirector::init.
    void openStage(int contentWidth, int contentHeight, const char* title)
    {
        director = CCDirector::sharedDirector();
        director->restart();
        director->setClock(&clock);
        director->startAnimation();
        director->resume();
        CCEGLView::setScreenSize(1920, 1080);
        ZEMDirector::getInstance()->init(contentWidth, contentHeight, title);
        view = CCEGLView::sharedOpenGLView();
        scene = CCScene::create();
    }

    void closeStage()
    {
        if (director->getRunningScene() != nullptr || director->getSceneStackSize() > 0)
        {
            director->end();
            director->stepFrame(0);
        }
        director->setClock(nullptr);
        director->isCloseRequested();
        CCAutoreleasePool::sharedPool()->clear();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCEGLView::clearScreenSize();
        folder.leave();
    }

    // --- touches, in design points (origin bottom left)
    CCTouchDispatcher* touches() { return director->getTouchDispatcher(); }
    void press(const CCPoint& at) { touches()->pointerDown(at); }
    void moveTo(const CCPoint& at) { touches()->pointerMove(at); }
    void release(const CCPoint& at) { touches()->pointerUp(at); }
    void click(const CCPoint& at)
    {
        press(at);
        release(at);
    }
    void press(float x, float y) { press(CCPoint(x, y)); }
    void moveTo(float x, float y) { moveTo(CCPoint(x, y)); }
    void release(float x, float y) { release(CCPoint(x, y)); }
    void click(float x, float y) { click(CCPoint(x, y)); }
    void click(CCNode* node) { click(centreOf(node)); }
    // The middle of a node, in design points.
    static CCPoint centreOf(CCNode* node)
    {
        const CCSize& size = node->getContentSize();
        return node->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
    }

    CCDirector* director = nullptr;
    CCEGLView* view = nullptr;
    CCScene* scene = nullptr;
    CCManualClock clock;
    CCMessageBoxRecorder boxes;
    // The stage's current directory, entered before openStage.
    WorkingFolder folder;
};
