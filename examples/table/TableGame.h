// A small windowed game on the frame, to copy from and to run the end-to-end tests on.
//
// It opens the window, connects to the plaza, shows the users at their view seats, passes
// the chat panel's expressions and quick phrases through its own game messages, and writes
// every hook the frame calls to standard output as one "hook ..." line (UTF-8).
#pragma once

#include <string>

#include "engine/Engine.h"
#include "frame/GameFrameDlg.h"

// An expression (kind 0) or quick phrase (kind 1) of the chat panel. The
// client sends it with the target chair; the server relays it to the table
// with the sender's chair.
#pragma pack(push, 1)
struct CMD_Interaction
{
    BYTE cbKind;
    BYTE cbID;
    WORD wChairID;
};
#pragma pack(pop)

class CTableGame : public CGameFrameDlg
{
public:
    // Game messages of this table (main command 100).
    static constexpr WORD SUB_C_INTERACTION = 1;
    static constexpr WORD SUB_S_INTERACTION = 201;
    // The table is over: the game leaves.
    static constexpr WORD SUB_S_GAME_OVER = 200;

    void SendInteraction(BYTE cbKind, BYTE cbID, WORD wTargetChair) override;
    void OnFrameReserved1() override {}
    void OnExitGameRequest() override;
    void OnFrameReserved2() override {}
    void ResetGameFrame() override;
    void OnFrameReserved3() override {}
    void OnFrameReserved4() override {}
    void OnLookonChanged(BYTE cbValue, const void* pData, WORD wDataSize) override;
    bool OnGameMessage(WORD wSubCmdID, const void* pData, WORD wDataSize) override;
    bool OnGameScene(BYTE cbGameStatus, bool bLookonUser, const void* pData, WORD wDataSize) override;
    void OnNetInitFinish() override;
    void OnGetServerInfoFinish() override;
    void OnInitTwoChairFinish(int nValue) override;
    void SetHeadImageResult(DWORD dwFirst, DWORD dwSecond, const char* pszText) override;
    void OnEventUserEnter(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override;
    void OnEventUserLeave(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override;
    void OnEventUserScore(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override;
    void OnEventUserStatus(tagUserData* pUserData, WORD wChairID, bool bLookonUser) override;
    void OnEventVUNO(WORD wSubCmdID, const void* pData, WORD wDataSize) override;
    void OnEventUpdateGoods(DWORD dwGoodsID, DWORD dwValue) override;

    // The text shown at a view seat: the user's name (UTF-8), or empty.
    std::string seatText(WORD wViewChairID);

    static constexpr int MAX_SEATS = 8;
    // The room's chair count, MAX_SEATS when unknown or larger.
    int seatCount();
    // Where view seat i of n sits on the 1280 x 720 table: round an ellipse,
    // the local player's seat (n/2) at the bottom.
    static CCPoint seatPoint(int iSeat, int nSeats);
};

// Writes one line to standard output at once, so a plaza reading it sees the
// hooks in order.
void TableSay(const std::string& line);
