// A headless stage for the frame's panels, in the reference window over the
// resource pack.
//
// The reference window (content 1280 x 720, so 1286 x 753 with the skin) on a
// hand-stepped clock, the first scene placed inside the skin at (3, -30), the
// resource pack as the current directory, a frame dialog, and a fake kernel in
// the network object that records every send.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../support/FrameStage.h"
#include "../../support/StageKit.h"
#include "../FakeKernel.h"
#include "../../support/TestFrameDlg.h"
#include "common/PlazaProtocol.h"
#include "engine/CCMessageBox.h"
#include "engine/Engine.h"
#include "frame/GameFrameScene.h"
#include "widgets/Director.h"
#include "win/CodePage.h"

class PanelTest : public ::testing::Test, protected FrameStage
{
protected:
    static constexpr float SW = 1286;
    static constexpr float SH = 753;

    void SetUp() override
    {
        folder.enter(packFolder());
        openStage(1280, 720, "table");
        view->setWindowPosition(100, 50);
        ZEMDirector::getInstance()->startGame(scene);
        frame(0);

        kernel.me.wChairID = 1;
        kernel.attribute.wChairCount = 4;
        kernel.attribute.wRoomKind = 2000;
        KernelSlot::put(&kernel);
        dlg.useNetWork(CNetWork::GetInstance());
    }

    void TearDown() override
    {
        closeStage();
        KernelSlot::put(nullptr);
    }

    // The resource pack the stage runs from.
    virtual std::filesystem::path packFolder() { return TAVREL_RESOURCE_DIR; }

    // The game's part: the frame scene on its own scene.
    CGameFrameScene* makeFrameScene()
    {
        CGameFrameScene* pFrame = CGameFrameScene::create();
        EXPECT_NE(nullptr, pFrame);
        scene->addChild(pFrame);
        frame(0);
        return pFrame;
    }

    void frame(float dt = 0.25f) { director->stepFrame(dt); }
    // Whole seconds in frames of a quarter second, exact in binary.
    void seconds(int n)
    {
        for (int i = 0; i < 4 * n; ++i)
            frame(0.25f);
    }

    // A frame message (main 101) as the kernel relays it to the sink.
    bool frameMessage(WORD wSub, const void* pData = nullptr, WORD wSize = 0)
    {
        tagSocketCommand command{101, wSub};
        return dlg.sink()->OnEventSocket(command, pData, wSize);
    }

    std::vector<SentMessage> sentTo(WORD wMain, WORD wSub) const
    {
        std::vector<SentMessage> out;
        for (const SentMessage& m : kernel.sent)
            if (m.kind == SentMessage::Socket && m.wMain == wMain && m.wSub == wSub)
                out.push_back(m);
        return out;
    }

    // ANSI (GBK) literals as engine labels show them.
    static std::string utf8(const char* ansi) { return win::AnsiToUtf8Lossy(ansi); }

    FakeKernel kernel;
    TestFrameDlg dlg;
};

// The first node of the kind in the subtree, depth first, the node itself included.
template <class T>
T* findIn(CCNode* node)
{
    if (node == nullptr)
        return nullptr;
    if (T* found = dynamic_cast<T*>(node))
        return found;
    for (CCNode* child : childrenOf(node))
        if (T* found = findIn<T>(child))
            return found;
    return nullptr;
}

// A colour as "r,g,b", for readable comparisons.
inline std::string rgb(const ccColor3B& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Every label's text in the subtree, in drawing order, joined (UTF-8).
inline std::string labelText(CCNode* node)
{
    std::string out;
    if (node == nullptr)
        return out;
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(node))
        out += label->getString();
    for (CCNode* child : childrenOf(node))
        out += labelText(child);
    return out;
}
