// One decoded line for each message the client sends to the plaza, which its expect
// commands match.
//
// Texts are shown in UTF-8; unknown payloads as size and hex:
//   1/1 relay 101/200 chat from=1001 to=0 color=0x00ff0000 length=6 size=22 text="hello"
//   4/6 usage action=57
#pragma once

#include <string>

#include "PlazaLink.h"

namespace plaza
{

std::string DescribeClientMessage(const Message& message);

// True for the game-server heartbeat (relayed 100/301) that a game server answers.
bool IsHeartbeat(const Message& message);

} // namespace plaza
