// The smallest game on the installed frame: it opens a window with a table
// that says "等待发牌 waiting", connects to the plaza named by its /RoomToken:
// argument, prints the hooks it receives ("hook ..."), and leaves when the
// server says the table is over (100/200). Run from a copy of the resource
// pack, it shows the frame around the table.

#include <cstdio>
#include <filesystem>
#include <string>

#include <tavrel/TavrelVersion.h>
#include <tavrel/engine/CCLabelTTF.h>
#include <tavrel/frame/GameFrameApp.h>
#include <tavrel/frame/GameFrameDlg.h>
#include <tavrel/frame/GameFrameScene.h>
#include <tavrel/widgets/Director.h>
#include <tavrel/widgets/LabelText.h>
#include <tavrel/widgets/Layer.h>
#include <tavrel/win/CodePage.h>

namespace
{

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The content area of the window, inside the frame's skin.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The game server's message that ends the table.
constexpr WORD SUB_S_GAME_OVER = 200;

class CSampleGame : public CGameFrameDlg
{
public:
    void SendInteraction(BYTE, BYTE, WORD) override {}
    void OnFrameReserved1() override {}
    void OnExitGameRequest() override { ZEMDirector::getInstance()->exitGame(); }
    void OnFrameReserved2() override {}
    void ResetGameFrame() override {}
    void OnFrameReserved3() override {}
    void OnFrameReserved4() override {}
    void OnLookonChanged(BYTE, const void*, WORD) override {}
    bool OnGameScene(BYTE, bool, const void*, WORD) override { return true; }

    void OnGetServerInfoFinish() override
    {
        say("hook OnGetServerInfoFinish chairs=" + std::to_string(GetServerAttribute()->wChairCount));
    }

    void OnEventUserEnter(tagUserData* pUserData, WORD wChairID, bool) override
    {
        say("hook OnEventUserEnter user=" + std::to_string(pUserData->dwUserID) +
            " name=" + win::AnsiToUtf8Lossy(pUserData->szName) + " chair=" + std::to_string(wChairID));
    }

    bool OnGameMessage(WORD wSubCmdID, const void*, WORD wDataSize) override
    {
        say("hook OnGameMessage sub=" + std::to_string(wSubCmdID) + " size=" + std::to_string(wDataSize));
        if (wSubCmdID == SUB_S_GAME_OVER)
            ZEMDirector::getInstance()->exitGame();
        return true;
    }
};

class CSampleApp : public GameFrameApp
{
public:
    bool InitApp() override
    {
        GameFrameApp::InitApp();
        ZEMScene* pScene = ZEMScene::create();
        ZEMLayer* pTable = ZEMLayer::create();
        if (pScene == nullptr || pTable == nullptr)
            return false;
        // The scene sits at (3, -30) in the window; lifted by 33, the table's
        // (0, 0) is the bottom left corner of the content area.
        pTable->setPosition(CCPoint(0, 33));
        pScene->addChild(pTable);
        // Labels take UTF-8; this file's literals are GBK.
        CCLabelTTF* pStatus = CCLabelTTF::create(AnsiToLabelText("等待发牌 waiting").c_str(), "宋体", 24);
        pStatus->setPosition(CCPoint(kWidth / 2, kHeight / 2));
        pTable->addChild(pStatus);
        say(std::string("game shows ") + pStatus->getString());
        // The frame's images are read from the working folder.
        if (std::filesystem::exists("Common/MsgBox/ditu.png"))
            if (CGameFrameScene* pFrame = CGameFrameScene::create())
                pScene->addChild(pFrame, 10);
        ZEMDirector::getInstance()->startGame(pScene);
        say(m_game.initGameFrameNetWork() ? "game network started" : "game network failed");
        return true;
    }

private:
    CSampleGame m_game;
};

} // namespace

int main()
{
    // A GBK literal, shown back in UTF-8: garbled if the unit were built in
    // any other character set.
    say(std::string("game ") + win::AnsiToUtf8Lossy("我的游戏") + " on Tavrel " + TAVREL_VERSION_STRING);
    CSampleApp app;
    ZEMDirector::getInstance()->init(kWidth, kHeight, "我的游戏");
    app.runApp();
    say("game ended");
    return 0;
}
