// table_game: the windowed example game. The plaza starts it with
// "/RoomToken:<name>"; it opens a 1280 x 720 table, connects, and shows the
// users at their view seats. Without a display it runs headless and saves a
// screenshot whenever the seats change. Run from the resource pack folder, it
// also shows the frame around the table (skin, message box, chat board...) and
// the chat panel; the frame's buttons click through the game's sound device.
//
// Options: --screenshot PATH (default table.png when headless; empty for none),
// --close-after MS (asks the window to close after MS, as a user would),
// --close-when-seated (asks so once the local user sits at the table),
// --quit-on-first-frame (leaves after the first frame drawn with the kernel
// connected), --frame-delay MS (makes every frame MS longer, to play a slow
// machine).
//
// It also says when its first frame is drawn and when the chat panel or the
// message box has settled open or gone, so that whoever drives the window
// knows when a click can land.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "TableGame.h"
#include "engine/CCLabelTTF.h"
#include "engine/Engine.h"
#include "frame/Chat.h"
#include "frame/GameFrameApp.h"
#include "frame/GameFrameScene.h"
#include "widgets/Director.h"
#include "widgets/Layer.h"
#include "widgets/Button.h"
#include "widgets/SoundDevice.h"
#include "widgets/Sprite.h"
#include "widgets/TipsBox.h"

namespace
{

struct Options
{
    std::string strScreenshot;
    int nCloseAfterMs = 0;
    bool bCloseWhenSeated = false;
    bool bQuitOnFirstFrame = false;
    int nFrameDelayMs = 0;
};

bool isHeadless()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && std::strcmp(driver, "dummy") == 0)
        return true;
    return std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
}

const int kSeats = CTableGame::MAX_SEATS;

// Shown at full size with nothing still growing or moving it, so that a click
// lands where it is drawn.
bool isSettled(CCNode* pNode)
{
    return pNode != nullptr && pNode->isVisible() && pNode->numberOfRunningActions() == 0 &&
           std::fabs(pNode->getScale() - 1.0f) < 0.01f;
}

// "open on tab N" once the panel has grown in, else "closed".
std::string chatPanelState()
{
    ZEMChat* pChat = ZEMChat::getInstance();
    if (pChat == nullptr || !pChat->getOpenStatue() || !isSettled(pChat->getBackground()))
        return "closed";
    // The chosen tab's title button is the one switched off.
    for (int i = 0; i < 3; ++i)
        if (ZEMButton* pTitle = pChat->getTitleButton(i))
            if (!pTitle->isEnabled())
                return "open on tab " + std::to_string(i);
    return "open";
}

// "shown" once the box has popped in, else "hidden". Its parts stay hidden
// until it is first asked to show.
std::string messageBoxState()
{
    ZEMTipsBox* pBox = ZEMTipsBox::getInstance();
    if (!isSettled(pBox) || pBox->getChildren() == nullptr)
        return "hidden";
    for (CCObject* pChild : *pBox->getChildren())
        if (static_cast<CCNode*>(pChild)->isVisible())
            return "shown";
    return "hidden";
}

class CTableLayer : public ZEMLayer
{
public:
    static CTableLayer* create(CTableGame* pGame, const Options* pOptions)
    {
        CTableLayer* pLayer = new CTableLayer();
        pLayer->m_pGame = pGame;
        pLayer->m_pOptions = pOptions;
        if (pLayer->init())
        {
            pLayer->autorelease();
            return pLayer;
        }
        delete pLayer;
        return nullptr;
    }

    bool init() override
    {
        if (!ZEMLayer::init())
            return false;
        addChild(CCLayerColor::create(ccc4(24, 96, 56, 255), 1280, 720), 0);
        CCLabelTTF* pTitle = CCLabelTTF::create("Tavrel table", "宋体", 22);
        pTitle->setPosition(CCPoint(640, 360));
        addChild(pTitle, 1);
        for (int i = 0; i < kSeats; ++i)
        {
            m_pSeats[i] = CCLabelTTF::create("", "宋体", 20);
            addChild(m_pSeats[i], 1);
        }
        placeSeats(kSeats);
        return true;
    }

    void placeSeats(int nSeats)
    {
        m_nSeats = nSeats;
        for (int i = 0; i < kSeats; ++i)
            m_pSeats[i]->setPosition(CTableGame::seatPoint(i, nSeats));
    }

    void UpdateLyaer(float dt) override
    {
        // Keep the close-request poll of the base.
        ZEMLayer::UpdateLyaer(dt);
        // The sound system runs only as far as the game drives it.
        if (ZEMSoundDevice* pSound = m_pGame->GetSoundDevice())
            pSound->Update();
        if (m_pOptions->nFrameDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_pOptions->nFrameDelayMs));
        // The frame before was drawn with the seats as they changed.
        if (m_bScreenshotDue && !m_pOptions->strScreenshot.empty())
            CCEGLView::sharedOpenGLView()->saveScreenshot(m_pOptions->strScreenshot.c_str());

        bool bChanged = false;
        const int nSeats = m_pGame->seatCount();
        if (nSeats != m_nSeats)
        {
            placeSeats(nSeats);
            bChanged = true;
        }
        for (int i = 0; i < kSeats; ++i)
        {
            std::string text = m_pGame->seatText(static_cast<WORD>(i));
            if (text != m_strSeats[i])
            {
                m_strSeats[i] = text;
                m_pSeats[i]->setString(text.c_str());
                bChanged = true;
            }
        }
        m_bScreenshotDue = bChanged || m_nFrames == 0;
        // Only the frame that the screenshot shows is read back.
        CCRenderer* pRenderer = CCEGLView::sharedOpenGLView()->getRenderer();
        if (m_bScreenshotDue && !m_pOptions->strScreenshot.empty() && pRenderer != nullptr)
            pRenderer->keepNextFrame();
        ++m_nFrames;
        if (m_nFrames == 2)
            TableSay("game drew its first frame");
        sayWhenChanged("game sees the chat panel ", chatPanelState(), m_strChatPanel);
        sayWhenChanged("game sees the message box ", messageBoxState(), m_strMessageBox);

        m_fElapsedMs += dt * 1000.0f;
        const WORD wMe = m_pGame->GetMeChairID();
        const bool bSeated = wMe != 0xFFFF && m_pGame->GetUserData(wMe) != nullptr;
        if (!m_bCloseAsked && ((m_pOptions->nCloseAfterMs > 0 && m_fElapsedMs >= m_pOptions->nCloseAfterMs) ||
                               (m_pOptions->bCloseWhenSeated && bSeated)))
        {
            m_bCloseAsked = true;
            TableSay("game asks to close the window");
            CCEGLView::sharedOpenGLView()->handleCloseRequest();
        }
        if (m_pOptions->bQuitOnFirstFrame && !m_bQuit && m_nFrames > 1 && m_pGame->GetMeChairID() != 0xFFFF)
        {
            m_bQuit = true;
            TableSay("frame first");
            ZEMDirector::getInstance()->exitGame();
        }
    }

private:
    static void sayWhenChanged(const char* what, const std::string& state, std::string& said)
    {
        if (state != said)
            TableSay(what + state);
        said = state;
    }

    CTableGame* m_pGame = nullptr;
    const Options* m_pOptions = nullptr;
    std::string m_strChatPanel = "closed";
    std::string m_strMessageBox = "hidden";
    CCLabelTTF* m_pSeats[kSeats] = {};
    std::string m_strSeats[kSeats];
    bool m_bScreenshotDue = false;
    bool m_bCloseAsked = false;
    bool m_bQuit = false;
    int m_nFrames = 0;
    int m_nSeats = kSeats;
    float m_fElapsedMs = 0;
};

class CTableApp : public GameFrameApp
{
public:
    explicit CTableApp(const Options& options) : m_options(options) {}

    bool InitApp() override
    {
        GameFrameApp::InitApp();
        // The game's sound device; the frame plays its button clicks through it.
        if (m_sound.Initialize(32))
            m_game.SetSoundDevice(&m_sound);
        else
            TableSay("game sound failed: buttons stay silent");

        // The frame's images come from the resource pack, so the frame and the
        // chat panel are there only when that is the current directory.
        const bool bPack = std::filesystem::exists("Common/MsgBox/ditu.png");
        ZEMScene* pScene = ZEMScene::create();
        CTableLayer* pLayer = CTableLayer::create(&m_game, &m_options);
        if (pScene == nullptr || pLayer == nullptr)
            return false;
        // The scene sits 30 points low (startGame); lift the table so that it
        // fills the content area between the skin's borders and its title bar.
        pLayer->setPosition(CCPoint(0, 33));
        pScene->addChild(pLayer);
        if (bPack)
        {
            // The chat panel: a launcher at the bottom left and, above the
            // seats, their expressions and phrase bubbles. It rides on the
            // table, so it takes the seats' points as they are; the game gives
            // them once it knows the chair count (OnGetServerInfoFinish).
            if (ZEMChat* pChat = ZEMChat::create())
                pLayer->addChild(pChat, 2);
            // The frame over the table: skin with title bar and heartbeat,
            // message box, settings, chat board and join dialogs.
            if (CGameFrameScene* pFrame = CGameFrameScene::create())
                pScene->addChild(pFrame, 10);
        }
        ZEMDirector::getInstance()->startGame(pScene);
        TableSay(m_game.initGameFrameNetWork() ? "game network started" : "game network failed");
        return true;
    }

private:
    Options m_options;
    // Before the game, so that it outlives the dialog that holds it.
    ZEMSoundDevice m_sound;
    CTableGame m_game;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (isHeadless())
        options.strScreenshot = "table.png";
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        if (arg == "--screenshot" && i + 1 < argc)
            options.strScreenshot = argv[++i];
        else if (arg == "--close-after" && i + 1 < argc)
            options.nCloseAfterMs = std::atoi(argv[++i]);
        else if (arg == "--close-when-seated")
            options.bCloseWhenSeated = true;
        else if (arg == "--quit-on-first-frame")
            options.bQuitOnFirstFrame = true;
        else if (arg == "--frame-delay" && i + 1 < argc)
            options.nFrameDelayMs = std::atoi(argv[++i]);
        // Anything else (the plaza's /RoomToken:) is the kernel's.
    }

    CTableApp app(options);
    ZEMDirector* pDirector = ZEMDirector::getInstance();
    pDirector->init(1280, 720, "Tavrel 牌桌");
    pDirector->setFps(60);
    app.runApp();
    TableSay("game ended");
    return 0;
}
