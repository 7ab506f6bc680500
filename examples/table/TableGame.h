// A small windowed game on the frame: it opens the window, connects to the
// plaza, shows the users at their view seats and writes every hook the frame
// calls to standard output as one "hook ..." line (UTF-8).
#pragma once

#include <string>

#include "frame/GameFrameDlg.h"

class CTableGame : public CGameFrameDlg
{
public:
    // Game message the server sends when the table is over: the game leaves.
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
};

// Writes one line to standard output at once, so a plaza reading it sees the
// hooks in order.
void TableSay(const std::string& line);
