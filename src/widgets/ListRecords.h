// Records of the XML lists read by ZEMTools.
//
// Text fields point to UTF-8 buffers owned by the ZEMTools object (null
// when the attribute is absent); the widget and animation pointers are null
// from the reader and set by the chat panels, which keep them in the
// records for the run.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace ui
{
class Button;
class ImageView;
} // namespace ui
class ZEMAnimation;

// A quick phrase of "GameCommon/Chat/QuickChat.xml".
struct tagQuickChat
{
    int id = 0;
    int iState = 0;
    char* szText = nullptr;
    ui::Button* pButton = nullptr;
};

// A chat expression (sprite sheet) of "GameCommon/Chat/Expression.xml".
struct tagExpreesion
{
    int id = 0;
    int iState = 0;
    int xCount = 0;          // columns of the sheet
    int yCount = 0;          // rows of the sheet
    int sumCount = 0;        // frames used
    int repeat = 0;          // times the animation plays
    float dely = 0.0f;       // seconds per frame
    char* pic = nullptr;     // sheet under "GameCommon/Chat/SelfExpression/"
    char* smalPic = nullptr; // icon in the same folder
    ui::ImageView* pImage = nullptr;
    ui::Button* pButton = nullptr;
    ui::ImageView* pFlag = nullptr;
    ZEMAnimation* pAnimation = nullptr;
};

// A funny (flying) expression of "GameCommon/Chat/FunnyExpression.xml".
struct tagFunyExpreesion
{
    int id = 0;
    int iState = 0;
    int flyTime = 0;
    int flyAction = 0;
    int flyAngleSpeed = 0;
    int xCount = 0;
    int yCount = 0;
    int sumCount = 0;
    int repeat = 0;
    float dely = 0.0f;
    char* smalPic1 = nullptr;
    char* smalPic2 = nullptr;
    char* picFly = nullptr;
    char* picAction = nullptr;
    // Zero from the reader; free for the game's own use.
    int iReserved1 = 0;
    int iReserved2 = 0;
    int iReserved3 = 0;
};

// A good of the bag, "Common/Bag/GameGoods.xml".
struct CGoodInfo
{
    WORD id = 0; // the attribute's low 16 bits
    char* GoodsPicture = nullptr;
    char* name = nullptr;
};

// A task of "GameCommon/GameHVPokerTask.xml".
struct tagfTask
{
    int iId = 0;
    int iCoinCount = 0;
    int iStatue = 0;
    char* szTaskDescription = nullptr;
    char* szRewardDesCription = nullptr;
    char* szRewardDesCription2 = nullptr;
};

// Records of the plaza's recommended lists; their texts stay in the ANSI
// code page exactly as the list holds them.
struct tagHVVUNO_GameKind
{
    int SortID = 0;
    int KindID = 0;
    std::string KindName;
};

struct tagHVVUNO_KeyWord
{
    std::string word;
};

struct tagHVVUNO_Server
{
    int SortID = 0;
    int KindID = 0;
    int ServerID = 0;
    std::string ServerName;
};
