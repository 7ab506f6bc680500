// A clean engine for each test: the shared director on a manual clock, no scene, an
// empty pool; optionally a headless view of a given size.
#pragma once

#include "engine/Engine.h"

#include <gtest/gtest.h>

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        director = CCDirector::sharedDirector();
        director->restart();
        director->setClock(&clock);
        director->startAnimation();
        director->resume();
    }

    void TearDown() override
    {
        if (director->getRunningScene() || director->getSceneStackSize() > 0)
        {
            director->end();
            director->stepFrame(0);
        }
        director->setOpenGLView(nullptr);
        director->setClock(nullptr);
        director->isCloseRequested();
        CCAutoreleasePool::sharedPool()->clear();
    }

    // The shared view at w x h pixels with the same design size (opens a window on
    // the dummy driver).
    CCEGLView* useView(float w, float h)
    {
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->setFrameSize(w, h);
        view->setDesignResolutionSize(w, h, kResolutionExactFit);
        director->setOpenGLView(view);
        return view;
    }

    // Runs `scene` and makes it the running scene (changes land on the next frame).
    void run(CCScene* scene)
    {
        director->runWithScene(scene);
        director->stepFrame(0);
    }

    CCDirector* director = nullptr;
    CCManualClock clock;
};
