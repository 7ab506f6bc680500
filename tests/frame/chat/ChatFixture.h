// A headless stage for the chat panels, with their pictures and lists and a frame
// dialog over a fake kernel.
//
// The director facade at a 1280 x 720 content size (design 1286 x 753 = frame), the
// engine on a hand-stepped clock, a running scene, a scratch folder as the current
// directory holding the panels' pictures and GBK lists, a frame dialog over a fake
// kernel that records the plaza requests, and the engine message box recorded.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../FakeKernel.h"
#include "../../support/FrameStage.h"
#include "../../support/StageKit.h"
#include "../../support/ToolLists.h"
#include "actions/Animation.h"
#include "engine/Engine.h"
#include "frame/Chat.h"
#include "frame/ChatActions.h"
#include "frame/ChatRecord.h"
#include "frame/Expression.h"
#include "frame/FrameTools.h"
#include "frame/GameFrameDlg.h"
#include "frame/Quick.h"
#include "widgets/Button.h"
#include "widgets/Font.h"
#include "widgets/Sprite.h"
#include "widgets/Director.h"
#include "widgets/Tools.h"

// Records the interactions the tabs ask the game to send.
class ChatFrameDlg : public CGameFrameDlg
{
public:
    struct Sent
    {
        BYTE cbKind;
        BYTE cbID;
        WORD wTarget;
    };
    std::vector<Sent> sent;
    // A game's own seat mapping, when set.
    WORD wForcedView = 0xFFFF;

    ChatFrameDlg() { m_pNetWork = CNetWork::GetInstance(); }

    WORD SwitchViewChairID(WORD wChair) override
    {
        return wForcedView != 0xFFFF ? wForcedView : CGameFrameDlg::SwitchViewChairID(wChair);
    }

    void SendInteraction(BYTE cbKind, BYTE cbID, WORD wTarget) override { sent.push_back({cbKind, cbID, wTarget}); }
    void OnFrameReserved1() override {}
    void OnExitGameRequest() override {}
    void OnFrameReserved2() override {}
    void ResetGameFrame() override {}
    void OnFrameReserved3() override {}
    void OnFrameReserved4() override {}
    void OnLookonChanged(BYTE, const void*, WORD) override {}
    bool OnGameMessage(WORD, const void*, WORD) override { return true; }
    bool OnGameScene(BYTE, bool, const void*, WORD) override { return true; }
};

// Users on any chair, by chair.
class TableKernel : public FakeKernel
{
public:
    std::map<WORD, tagUserData> users;
    tagUserData* GetUserData(WORD wChair) override
    {
        auto it = users.find(wChair);
        return it != users.end() ? &it->second : nullptr;
    }
};

struct ExpressionRow
{
    int id;
    int xCount, yCount, sumCount, repeat;
    float dely;
};

class ChatTest : public ::testing::Test, protected FrameStage
{
protected:
    static constexpr int kWidth = 1286;
    static constexpr int kHeight = 753;
    // Bubble pictures of different widths, so a test can tell them apart.
    static constexpr int kBubble2Width = 220;
    static constexpr int kBubble3Width = 200;

    void SetUp() override
    {
        folder.enterScratch("chat");
        resetLists();

        openStage(kWidth - 6, kHeight - 33, "chat");
        view->setWindowPosition(0, 0);
        director->runWithScene(scene);
        frame();

        KernelSlot::put(&kernel);
        kernel.attribute.wChairCount = 4;
        kernel.me.wChairID = 0;
        std::snprintf(kernel.me.szName, sizeof(kernel.me.szName), "%s", "Me");

        drawPictures();
        writeQuickChats({0, 1, 2, 3, 4});
        writeExpressions({{0, 4, 1, 4, 2, 0.1f},
                          {1, 4, 1, 4, 2, 0.1f},
                          {2, 4, 1, 4, 1, 0.1f},
                          {3, 4, 1, 4, 1, 0.1f},
                          {4, 4, 1, 4, 1, 0.1f},
                          {5, 4, 1, 4, 1, 0.1f}});
    }

    void TearDown() override
    {
        closeStage();
        KernelSlot::put(nullptr);
        resetLists();
    }

    static void resetLists() { ResetToolLists(); }

    void frame(float dt = 1.0f / 60) { director->stepFrame(dt); }
    // Advances the clock by `seconds` in steps of dt.
    void run(float seconds, float dt = 0.05f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            frame(dt);
    }

    // --- the mouse, in design points (origin bottom left)
    void cursor(const CCPoint& at)
    {
        view->setCursorScreenPosition(static_cast<int>(at.x), static_cast<int>(kHeight - at.y));
    }

    // --- pictures and lists
    // w x h, split into nFrames equal vertical strips of distinct colours.
    static void picture(const std::string& path, int w, int h, int nFrames = 1)
    {
        EXPECT_TRUE(WritePicture(path, w, h,
                                 [&](int x, int)
                                 {
                                     const int f = x * nFrames / w;
                                     return ccColor4B{static_cast<GLubyte>(40 + 50 * (f % 5)),
                                                      static_cast<GLubyte>(200 - 40 * (f % 5)),
                                                      static_cast<GLubyte>(30 * f), 255};
                                 }))
            << path;
    }

    void drawPictures()
    {
        picture("GameCommon/Chat/button/main.png", 192, 48, 4);
        picture("GameCommon/Chat/bg.png", 410, 290);
        for (int i = 0; i < 3; ++i)
            picture("GameCommon/Chat/button/" + std::to_string(i) + ".png", 280, 70, 4);
        picture("GameCommon/Chat/QuickChat/0.png", 140, 50);
        picture("GameCommon/Chat/QuickChat/1.png", 140, 50);
        picture("GameCommon/Chat/QuickChat/2.png", kBubble2Width, 70);
        picture("GameCommon/Chat/QuickChat/3.png", kBubble3Width, 70);
        picture("GameCommon/Chat/icon_1.png", 70, 70);
        picture("GameCommon/Chat/icon_2.png", 70, 70);
        picture("GameCommon/Chat/selectFlag.png", 70, 70);
    }

    static void writeFile(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Phrase n reads "phrase n" (the sources are compiled to GBK, so are the lists).
    static std::string phraseText(int id) { return "phrase " + std::to_string(id); }
    static void writeQuickChats(const std::vector<int>& ids)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<QuickChats>\n";
        for (int id : ids)
            xml += "  <QuickChat id=\"" + std::to_string(id) + "\" iState=\"1\" szText=\"" + phraseText(id) + "\"/>\n";
        xml += "</QuickChats>\n";
        writeFile("GameCommon/Chat/QuickChat.xml", xml);
    }

    // Expression n has the sheet "eN.png" (64 x 64 cells) and the icon "eN_s.png".
    static void writeExpressions(const std::vector<ExpressionRow>& rows, bool bDrawSheets = true)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<Expressions>\n";
        for (const ExpressionRow& r : rows)
        {
            const std::string n = std::to_string(r.id);
            char szDelay[32];
            std::snprintf(szDelay, sizeof(szDelay), "%g", r.dely);
            xml += "  <Expression id=\"" + n + "\" iState=\"1\" xCount=\"" + std::to_string(r.xCount) + "\" yCount=\"" +
                   std::to_string(r.yCount) + "\" sumCount=\"" + std::to_string(r.sumCount) + "\" repeat=\"" +
                   std::to_string(r.repeat) + "\" dely=\"" + szDelay + "\" pic=\"e" + n + ".png\" smalPic=\"e" + n +
                   "_s.png\"/>\n";
            if (bDrawSheets)
                picture("GameCommon/Chat/SelfExpression/e" + n + ".png", 64 * r.xCount, 64 * r.yCount, r.xCount);
            picture("GameCommon/Chat/SelfExpression/e" + n + "_s.png", 48, 48);
        }
        xml += "</Expressions>\n";
        writeFile("GameCommon/Chat/Expression.xml", xml);
    }

    // The panel, on stage at the origin.
    ZEMChat* makeChat()
    {
        ZEMChat* pChat = ZEMChat::create();
        EXPECT_NE(pChat, nullptr);
        if (pChat != nullptr)
            scene->addChild(pChat);
        return pChat;
    }
    // Opens the panel with its launcher, and lets the pop-in finish.
    void open(ZEMChat* pChat)
    {
        click(centreOf(pChat->getLauncher()));
        run(0.2f);
    }

    // The usage codes the frame sent to the plaza (4/6), in order.
    std::vector<int> usageRecords() const
    {
        std::vector<int> codes;
        for (const SentMessage& m : kernel.sent)
            if (m.kind == SentMessage::Process && m.wMain == 4 && m.wSub == 6 && m.data.size() == 2)
                codes.push_back(m.data[0] | (m.data[1] << 8));
        return codes;
    }

    static std::string utf8(const char* gbk)
    {
        char* p = ZEMTools::getInstance()->MBCS2Utf8(gbk, nullptr);
        std::string s = p != nullptr ? p : "";
        delete[] p;
        return s;
    }

    TableKernel kernel;
    ChatFrameDlg dlg;
};

inline void ExpectPoint(const CCPoint& actual, float x, float y, const std::string& what = "")
{
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
}
