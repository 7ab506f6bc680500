/*
 * Implements the hooks of the example table: each writes a line of text, and a few also act. An
 * expression travels out through SendInteraction and comes back through OnGameMessage, which hands
 * it to the frame to play, so the sender sees it only after the round trip. Leaving, whether the
 * user asks for it or the server ends the table, goes through the director's exitGame. The seat
 * helpers at the end turn the room's chair count and the frame's user records into positions and
 * names for the drawing layer and the chat panel.
 */
#include "TableGame.h"

#include <cmath>
#include <cstdio>

#include "frame/Chat.h"
#include "frame/NetWork.h"
#include "widgets/Director.h"
#include "win/CodePage.h"

namespace
{

// A missing user gives "user=none" instead of the three fields, so the line is still written.
std::string userText(const tagUserData* pUser)
{
    if (pUser == nullptr)
        return "user=none";
    return "user=" + std::to_string(pUser->dwUserID) + " name=" + win::AnsiToUtf8Lossy(pUser->szName) +
           " status=" + std::to_string(pUser->cbUserStatus);
}

// Shared by the user hooks, so that their lines differ only in the name. Whatever a hook adds,
// such as the view seat on entering, goes after these fields.
std::string userEvent(const char* name, const tagUserData* pUser, WORD wChairID, bool bLookonUser)
{
    return std::string("hook ") + name + " " + userText(pUser) + " chair=" + std::to_string(wChairID) +
           " lookon=" + (bLookonUser ? "1" : "0");
}

} // namespace

void TableSay(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void CTableGame::SendInteraction(BYTE cbKind, BYTE cbID, WORD wTargetChair)
{
    TableSay("hook SendInteraction kind=" + std::to_string(cbKind) + " id=" + std::to_string(cbID) +
             " target=" + std::to_string(wTargetChair));
    // Not shown here: the server relays it to the whole table, the sender too.
    CMD_Interaction interaction = {cbKind, cbID, wTargetChair};
    // The struct is packed, so 1 + 1 + 2 = 4 bytes go out, the very size OnGameMessage demands of
    // the answer. A failed send is only reported; nothing is queued or tried again.
    if (!CNetWork::GetInstance()->SendData(SUB_C_INTERACTION, &interaction, sizeof(interaction)))
        TableSay("game interaction not sent: no connection");
}

void CTableGame::OnExitGameRequest()
{
    TableSay("hook OnExitGameRequest");
    ZEMDirector::getInstance()->exitGame();
}

void CTableGame::ResetGameFrame()
{
    TableSay("hook ResetGameFrame");
}

void CTableGame::OnLookonChanged(BYTE cbValue, const void*, WORD wDataSize)
{
    TableSay("hook OnLookonChanged value=" + std::to_string(cbValue) + " size=" + std::to_string(wDataSize));
}

// Returns false only for an interaction of the wrong size. Sub commands it does not know are
// logged and accepted.
bool CTableGame::OnGameMessage(WORD wSubCmdID, const void* pData, WORD wDataSize)
{
    TableSay("hook OnGameMessage sub=" + std::to_string(wSubCmdID) + " size=" + std::to_string(wDataSize));
    switch (wSubCmdID)
    {
    case SUB_S_INTERACTION:
    {
        // The size must match exactly before the payload is viewed as the struct. Packing gives
        // the struct an alignment of 1, so the cast works at any address.
        if (wDataSize != sizeof(CMD_Interaction))
            return false;
        const CMD_Interaction* pInteraction = static_cast<const CMD_Interaction*>(pData);
        // The frame plays it on the chat panel at the sender's view seat.
        OnInteraction(1, pInteraction->cbKind, pInteraction->cbID, pInteraction->wChairID, 0);
        return true;
    }
    case SUB_S_GAME_OVER:
        ZEMDirector::getInstance()->exitGame();
        return true;
    }
    return true;
}

bool CTableGame::OnGameScene(BYTE cbGameStatus, bool bLookonUser, const void*, WORD wDataSize)
{
    TableSay("hook OnGameScene status=" + std::to_string(cbGameStatus) + " lookon=" + (bLookonUser ? "1" : "0") +
             " size=" + std::to_string(wDataSize));
    return true;
}

void CTableGame::OnNetInitFinish()
{
    TableSay("hook OnNetInitFinish");
}

void CTableGame::OnGetServerInfoFinish()
{
    const tagServerAttribute* pAttribute = GetServerAttribute();
    TableSay("hook OnGetServerInfoFinish kind=" + std::to_string(pAttribute->wRoomKind) +
             " chairs=" + std::to_string(pAttribute->wChairCount));
    // The chat panel learns the seats now, before any interaction can come.
    if (ZEMChat* pChat = ZEMChat::getInstance())
    {
        const int nSeats = seatCount();
        for (int i = 0; i < nSeats; ++i)
        {
            // Indexes are view seats, the same ones the layer draws, so bubbles and names share
            // their points. The middle of the table is x = 640, and a seat exactly on it, such as
            // the local player's, gets direction 1.
            const CCPoint point = seatPoint(i, nSeats);
            pChat->initPlayerPosition(i, point);
            // Phrase bubbles open toward the middle of the table.
            pChat->setQuickChatDir(i, point.x < 640 ? 0 : 1);
        }
    }
}

void CTableGame::OnInitTwoChairFinish(int nValue)
{
    TableSay("hook OnInitTwoChairFinish value=" + std::to_string(nValue));
}

void CTableGame::SetHeadImageResult(DWORD dwFirst, DWORD dwSecond, const char* pszText)
{
    TableSay("hook SetHeadImageResult first=" + std::to_string(dwFirst) + " second=" + std::to_string(dwSecond) +
             " text=" + win::AnsiToUtf8Lossy(pszText));
}

void CTableGame::OnEventUserEnter(tagUserData* pUserData, WORD wChairID, bool bLookonUser)
{
    // The view seat is worked out only for a seated user; an onlooker's line ends without it.
    TableSay(userEvent("OnEventUserEnter", pUserData, wChairID, bLookonUser) +
             (bLookonUser ? std::string() : " view=" + std::to_string(SwitchViewChairID(wChairID))));
}

void CTableGame::OnEventUserLeave(tagUserData* pUserData, WORD wChairID, bool bLookonUser)
{
    TableSay(userEvent("OnEventUserLeave", pUserData, wChairID, bLookonUser));
}

void CTableGame::OnEventUserScore(tagUserData* pUserData, WORD wChairID, bool bLookonUser)
{
    TableSay(userEvent("OnEventUserScore", pUserData, wChairID, bLookonUser));
}

void CTableGame::OnEventUserStatus(tagUserData* pUserData, WORD wChairID, bool bLookonUser)
{
    TableSay(userEvent("OnEventUserStatus", pUserData, wChairID, bLookonUser));
}

void CTableGame::OnEventVUNO(WORD wSubCmdID, const void*, WORD wDataSize)
{
    TableSay("hook OnEventVUNO sub=" + std::to_string(wSubCmdID) + " size=" + std::to_string(wDataSize));
}

void CTableGame::OnEventUpdateGoods(DWORD dwGoodsID, DWORD dwValue)
{
    TableSay("hook OnEventUpdateGoods goods=" + std::to_string(dwGoodsID) + " value=" + std::to_string(dwValue));
}

int CTableGame::seatCount()
{
    const int nSeats = GetServerAttribute()->wChairCount;
    // Keeps the result between 1 and MAX_SEATS: 4 stays 4, while 0 and 12 both become 8. Callers
    // rely on this, since seatPoint divides by the count.
    return nSeats > 0 && nSeats <= MAX_SEATS ? nSeats : MAX_SEATS;
}

CCPoint CTableGame::seatPoint(int iSeat, int nSeats)
{
    const double kPi = 3.14159265358979323846;
    // The whole-number half of nSeats is the local seat; its offset is zero, which leaves the
    // angle at -90 degrees, the bottom, with y growing upward. With 4 seats, seat 2 lands at (640,
    // 90), seat 3 at (1140, 360), seat 0 at (640, 630) and seat 1 at (140, 360). An index of
    // nSeats or more goes round again and repeats an earlier point.
    const double angle = -kPi / 2 + (iSeat - nSeats / 2) * 2 * kPi / nSeats;
    return CCPoint(static_cast<float>(640 + 500 * std::cos(angle)), static_cast<float>(360 + 270 * std::sin(angle)));
}

std::string CTableGame::seatText(WORD wViewChairID)
{
    // The layer asks for every seat up to MAX_SEATS on each frame and redraws a label when the
    // text differs from the last one, so an empty string is what clears the name of a user who
    // left.
    const tagUserData* pUser = GetUserInfo(wViewChairID);
    return pUser != nullptr ? win::AnsiToUtf8Lossy(pUser->szName) : std::string();
}
