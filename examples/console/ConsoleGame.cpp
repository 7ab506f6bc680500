// A small console game program on the frame's kernel: it creates the kernel
// through the library's own module ("TavrelD.dll", "CreateClientKernel"),
// starts it with its command line and a sink that prints every event as one
// line, and pumps the plaza channel from its main loop.
//
// Its own game messages (main 100, listed below) let a plaza script drive it;
// any other game message is echoed back unchanged. It sends the heartbeat
// 100/301 once a second and ends when the link closes.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/GameProtocol.h"
#include "common/PlazaProtocol.h"
#include "frame/IClientKernel.h"
#include "frame/IClientKernelSink.h"
#include "win/CodePage.h"
#include "win/Waitable.h"
#include "win/Window.h"

namespace
{

// These sub commands count only under main command MDM_GF_GAME. OnEventSocket acts on the ones
// listed here, and its default case echoes the rest, so a new number added here also needs a case
// there or it is merely sent back.
constexpr WORD SUB_C_LEAVE = 900;         // the exit flow, run from inside the dispatch
constexpr WORD SUB_C_LOOKON_OPTION = 901; // BYTE: the own look-on option (AllowUserLookon(0, ...))
constexpr WORD SUB_C_CHAT = 902;          // DWORD target, text: send a chat line
constexpr WORD SUB_C_PLAZA_MESSAGE = 903; // WORD main, WORD sub, data: send that plaza message
constexpr WORD SUB_C_READY = 904;         // data: send it as the ready message

// Flushes after each line because stdout is block-buffered when it is a pipe; without that, a
// script reading the events would get them late and in lumps.
void Say(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A null text prints as an empty pair of quotes, so the field is present in the line either way.
std::string Shown(const char* ansi)
{
    return "\"" + win::AnsiToUtf8Lossy(ansi ? ansi : "") + "\"";
}

// User 12 named Ann prints as 12(Ann); a null user prints as a dash, which keeps the from= and to=
// fields in place.
std::string Who(const tagUserData* user)
{
    if (user == nullptr)
        return "-";
    return std::to_string(user->dwUserID) + "(" + win::AnsiToUtf8Lossy(user->szName) + ")";
}

// The game is its own kernel sink, so its methods run as callbacks while Run is pumping. A
// callback may end the game by calling Leave, which closes the kernel under the loop; that is why
// Run tests m_bRunning again after the pump and several callbacks fetch the kernel afresh and test
// it for null. CloseGameFrame takes the softer way and only sets m_bProbeLink, leaving the
// decision to the loop.
class ConsoleGame : public IClientKernelSink
{
public:
    // The frame window is made first because GetFrameWnd hands it out, and the kernel holds this
    // sink from InitClientKernel on. On failure nothing is undone here: main calls Leave, which
    // copes with a kernel that was never created as well as with one that did not start.
    bool Start(const std::string& commandLine)
    {
        m_hWndFrame = win::CreateChildWindow(win::GetDesktopWindow());
        if (!m_KernelHelper.CreateInstance())
        {
            Say("console: kernel module failed: " + win::AnsiToUtf8Lossy(m_KernelHelper.GetErrorDescribe()));
            return false;
        }
        if (!m_KernelHelper->InitClientKernel(commandLine.c_str(), this))
        {
            Say("console: kernel start failed");
            return false;
        }
        Say("console: kernel started");
        return true;
    }

    // The main loop: channel messages as they come, a heartbeat every second.
    void Run()
    {
        auto nextBeat = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (m_bRunning)
        {
            win::PumpWaitables(50);
            // A message handled in the pump may have run Leave. Stopping here keeps the heartbeat
            // below from calling through a kernel helper that is already closed.
            if (!m_bRunning)
                break;
            // A close request does not end the loop by itself. It brings the next heartbeat
            // forward, and only a failed send counts as a closed link; if the send works, the game
            // plays on.
            if (m_bProbeLink || std::chrono::steady_clock::now() >= nextBeat)
            {
                m_bProbeLink = false;
                // The next beat is counted from now, not from the missed deadline. After a stall
                // of 3.5 seconds one late beat goes out instead of a burst of three.
                nextBeat = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                if (!m_KernelHelper->SendSocketData(MDM_GF_GAME, SUB_GF_HEARTBEAT))
                {
                    Say("console: the link to the plaza is closed");
                    break;
                }
            }
        }
        // Reached on both ways out of the loop, so after a leave message Leave runs a second time;
        // its null test on the interface is what allows that.
        Leave();
    }

    // The director's exit: leave the table, close and release the kernel.
    void Leave()
    {
        // Null when CreateInstance failed or when an earlier call has already closed the instance;
        // then there is no one to tell and nothing to close.
        if (m_KernelHelper.GetInterface() != nullptr)
        {
            // The leave message needs the link, so it must go out before CloseClientKernel, and
            // the kernel must be closed before CloseInstance lets go of it.
            m_KernelHelper->SendSocketData(MDM_GR_USER, SUB_GR_USER_LEAVE);
            m_KernelHelper->CloseClientKernel();
        }
        m_KernelHelper.CloseInstance();
        m_bRunning = false;
    }

    // IUnknownEx: the sink lives on main's stack.
    bool IsValid() override { return true; }
    void Release() override {}
    // Answers for the sink interface and its IUnknownEx base, each cast to the type asked for. No
    // reference is counted, in keeping with the empty Release.
    void* QueryInterface(const IID& riid, DWORD dwQueryVer) override
    {
        if (InterfaceMatches(riid, dwQueryVer, IID_IClientKernelSink, VER_IClientKernelSink))
            return static_cast<IClientKernelSink*>(this);
        if (InterfaceMatches(riid, dwQueryVer, IID_IUnknownEx, VER_IUnknownEx))
            return static_cast<IUnknownEx*>(this);
        return nullptr;
    }

    HWND GetFrameWnd() override { return m_hWndFrame; }
    void ResetGameFrame() override { Say("event ResetGameFrame"); }
    // Only notes the request, since it arrives inside a kernel callback. Run picks the flag up on
    // its next pass and tests the link with a heartbeat.
    void CloseGameFrame(bool bForce) override
    {
        Say(std::string("event CloseGameFrame force=") + (bForce ? "1" : "0"));
        m_bProbeLink = true;
    }
    bool IsEnabled() override { return true; }

    // Sorts by main command first: frame messages are accepted only for the heartbeat answer,
    // passive ones only within their range, both ends included. Game messages go through the
    // switch, where a payload too short for its command returns false before any byte of it is
    // read.
    bool OnEventSocket(const tagSocketCommand& Command, const void* pData, WORD wDataSize) override
    {
        Say("event OnEventSocket " + std::to_string(Command.wMainCmdID) + "/" + std::to_string(Command.wSubCmdID) +
            " size=" + std::to_string(wDataSize));
        const BYTE* p = static_cast<const BYTE*>(pData);
        IClientKernel* kernel = m_KernelHelper.GetInterface();
        if (Command.wMainCmdID == MDM_GF_FRAME)
            return Command.wSubCmdID == SUB_GF_HEARTBEAT_ANSWER;
        if (Command.wMainCmdID == MDM_GF_PASSIVE)
            return Command.wSubCmdID >= SUB_GF_PASSIVE_FIRST && Command.wSubCmdID <= SUB_GF_PASSIVE_LAST;
        if (Command.wMainCmdID != MDM_GF_GAME || kernel == nullptr)
            return false;
        switch (Command.wSubCmdID)
        {
        case SUB_C_LEAVE:
            Say("console: leaving");
            // Closes the kernel from inside its own callback, so the local kernel pointer must not
            // be used after this call; the case returns at once.
            Leave();
            return true;
        case SUB_C_LOOKON_OPTION:
            if (wDataSize < 1)
                return false;
            kernel->AllowUserLookon(0, p[0] != 0);
            return true;
        case SUB_C_CHAT:
        {
            if (wDataSize < 4)
                return false;
            DWORD target;
            // Copied rather than read through a DWORD pointer, because the payload has no promised
            // alignment.
            std::memcpy(&target, p, 4);
            // The text is whatever follows the four target bytes and needs no terminator, as its
            // length comes from the message size: 9 bytes in all leave 5 characters.
            std::string text(reinterpret_cast<const char*>(p + 4), wDataSize - 4);
            // Cuts the string at its first zero byte, so "hi" sent with two padding zeros becomes
            // two characters, not four.
            text = text.c_str();
            bool sent = kernel->SendChatMessage(target, text.c_str(), 0xFF0000);
            Say(std::string("console: chat ") + (sent ? "sent" : "not sent"));
            return true;
        }
        case SUB_C_PLAZA_MESSAGE:
        {
            if (wDataSize < 4)
                return false;
            WORD main, sub;
            std::memcpy(&main, p, 2);
            std::memcpy(&sub, p + 2, 2);
            // Exactly 4 bytes means the two command words alone, sent on without data. With 10
            // bytes, the 6 from offset 4 on become the data of the plaza message.
            if (wDataSize == 4)
                kernel->SendProcessData(main, sub);
            else
                kernel->SendProcessData(main, sub, const_cast<BYTE*>(p + 4), static_cast<WORD>(wDataSize - 4));
            return true;
        }
        case SUB_C_READY:
            kernel->SendUserReady(const_cast<void*>(pData), wDataSize);
            return true;
        default:
            // The echo keeps both command numbers and the payload as they came, which lets a
            // script compare what it sent with what it gets back.
            kernel->SendSocketData(Command.wMainCmdID, Command.wSubCmdID, const_cast<void*>(pData), wDataSize);
            return true;
        }
    }

    bool OnEventChannel(const tagChannelHead*, const void*, WORD, HWND) override { return false; }

    void OnNetInitFinish() override
    {
        Say("event OnNetInitFinish");
        if (IClientKernel* kernel = m_KernelHelper.GetInterface())
        {
            // Ready goes out first and without data; the greeting follows only if the kernel
            // already knows the local user.
            kernel->SendUserReady(nullptr, 0);
            if (kernel->GetMeUserData() != nullptr)
                kernel->SendChatMessage(0, "大家好", 0xFF0000);
        }
    }

    void OnGetServerInfoFinish() override
    {
        IClientKernel* kernel = m_KernelHelper.GetInterface();
        if (kernel == nullptr)
            return;
        const tagServerAttribute* room = kernel->GetServerAttribute();
        Say("event OnGetServerInfoFinish kind=" + std::to_string(room->wRoomKind) +
            " chairs=" + std::to_string(room->wChairCount) + " mode=" + std::to_string(room->dwRoomMode) +
            " mychair=" + std::to_string(kernel->GetMeChairID()));
    }

    bool OnEventGameScene(BYTE cbGameStatus, bool bLookonUser, const void*, WORD wDataSize) override
    {
        Say("event OnEventGameScene status=" + std::to_string(cbGameStatus) + " lookon=" + (bLookonUser ? "1" : "0") +
            " size=" + std::to_string(wDataSize));
        return true;
    }

    bool OnUserChatMessage(tagUserData* pSendUserData, tagUserData* pTargetUserData, LPCTSTR pszChatMessage,
                           DWORD crColor) override
    {
        char color[16];
        // Ten characters and the terminator fit easily in the buffer: 0xFF0000 prints as
        // 0x00ff0000.
        std::snprintf(color, sizeof(color), "0x%08x", crColor);
        Say("event OnUserChatMessage from=" + Who(pSendUserData) + " to=" + Who(pTargetUserData) + " color=" + color +
            " text=" + Shown(pszChatMessage));
        return true;
    }

    void OnEventNotify() override {}

    void OnEventLookonChanged(BYTE cbAllowLookon, const void*, WORD wDataSize) override
    {
        // May be null once the game has left, in which case allowlookon prints as 0.
        IClientKernel* kernel = m_KernelHelper.GetInterface();
        Say("event OnEventLookonChanged value=" + std::to_string(cbAllowLookon) + " size=" + std::to_string(wDataSize) +
            " allowlookon=" + (kernel && kernel->IsAllowLookon() ? "1" : "0"));
    }

    void OnEventUserEnter(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override
    {
        User("OnEventUserEnter", pUserData, wChairID, bLookonUser);
    }
    void OnEventUserLeave(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override
    {
        User("OnEventUserLeave", pUserData, wChairID, bLookonUser);
    }
    void OnEventUserScore(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override
    {
        User("OnEventUserScore", pUserData, wChairID, bLookonUser);
    }
    void OnEventUserStatus(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override
    {
        User("OnEventUserStatus", pUserData, wChairID, bLookonUser);
    }
    void OnEventUserAttribute(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override
    {
        User("OnEventUserAttribute", pUserData, wChairID, bLookonUser);
    }
    void OnEventInitProperty(tagPropertyInfo*, int) override {}
    void OnEventInitFlower(tagFlowerInfo*, int) override {}
    void OnEventFlower(const tagUserData*, const tagUserData*, UINT, UINT) override {}

    void OnEventVUNO(WORD wSubCmdID, const void*, WORD wDataSize) override
    {
        Say("event OnEventVUNO sub=" + std::to_string(wSubCmdID) + " size=" + std::to_string(wDataSize));
    }
    void OnEventUpdateGoods(DWORD dwGoodsID, DWORD dwValue) override
    {
        Say("event OnEventUpdateGoods goods=" + std::to_string(dwGoodsID) + " value=" + std::to_string(dwValue));
    }
    void OnEventSetHeadImage(WORD wSubCmdID, const void* pData, WORD wDataSize) override
    {
        std::string line =
            "event OnEventSetHeadImage sub=" + std::to_string(wSubCmdID) + " size=" + std::to_string(wDataSize);
        // The values are read only for a result message that holds the whole fixed head; other
        // messages print just their sub command and size.
        if (wSubCmdID == IPC_SUB_HEAD_RESULT && wDataSize >= HEAD_IMAGE_RESULT_HEAD)
        {
            tagHeadImageResult result;
            std::memcpy(&result, pData, HEAD_IMAGE_RESULT_HEAD);
            line += " value1=" + std::to_string(result.dwValue1) + " value2=" + std::to_string(result.dwValue2) +
                    " text=" + Shown(static_cast<const char*>(pData) + HEAD_IMAGE_RESULT_HEAD);
        }
        Say(line);
    }

private:
    // Gives the user events one shared format, so a script can parse them alike. The user must not
    // be null here, because its status is read directly.
    void User(const char* what, const tagUserData* user, WORD chair, bool lookon)
    {
        Say(std::string("event ") + what + " user=" + Who(user) + " chair=" + std::to_string(chair) +
            " lookon=" + (lookon ? "1" : "0") + " status=" + std::to_string(user->cbUserStatus));
    }

    // Owns the kernel instance from Start until Leave calls CloseInstance.
    CClientKernelHelper m_KernelHelper;
    HWND m_hWndFrame = nullptr;
    // Cleared only by Leave, and by that ends the loop in Run.
    bool m_bRunning = true;
    bool m_bProbeLink = false;
};

} // namespace

int main(int argc, char** argv)
{
    // The kernel takes the command line as one text, as the system would give it.
    std::string commandLine;
    // The program name stays in as the first word, and single spaces join the rest: "game", "/a"
    // and "b" become "game /a b".
    for (int i = 0; i < argc; ++i)
    {
        if (i > 0)
            commandLine += ' ';
        commandLine += argv[i];
    }
    ConsoleGame game;
    if (!game.Start(commandLine))
    {
        // Start may fail after the kernel was created, so the instance still has to be closed
        // here.
        game.Leave();
        return 1;
    }
    game.Run();
    Say("console: done");
    return 0;
}
