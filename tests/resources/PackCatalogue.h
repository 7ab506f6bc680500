// The pictures of the pack that the library loads under fixed names, with
// the frame count and the size limits their layouts imply.
#pragma once

// Size rules per image: the frame (image width / frames, height) must lie
// between the minimum and the maximum. They come from where the library
// places each picture: title buttons share a 30 px bar, chat cells are 75 x 80,
// a message box needs room for its nine-patch caps, and so on.
struct Shape
{
    const char* path;
    int frames;
    int minW, minH;
    int maxW, maxH;
};

inline constexpr int kAny = 1 << 20;

inline constexpr Shape kShapes[] = {
    // Window skin: 30 px title bar, buttons 30 and 42 px apart, icon left of the title.
    {"GameCommon/GameFrame/TavrelSkin/bg_topLeft.png", 1, 1, 77, kAny, 77},
    {"GameCommon/GameFrame/TavrelSkin/bg_topRight.png", 1, 1, 1, kAny, 60},
    {"GameCommon/GameFrame/TavrelSkin/img_sideols.png", 1, 1, 180, 6, 180},
    {"GameCommon/GameFrame/TavrelSkin/title_close.png", 4, 10, 10, 28, 30},
    {"GameCommon/GameFrame/TavrelSkin/title_min.png", 4, 10, 10, 28, 30},
    {"GameCommon/GameFrame/TavrelSkin/set.png", 4, 10, 10, 40, 30},
    {"GameCommon/GameFrame/TavrelSkin/mute.png", 4, 10, 10, 40, 30},
    {"GameCommon/GameFrame/TavrelSkin/music.png", 4, 10, 10, 40, 30},
    {"Halvorn/Image/BigIcon.png", 1, 16, 16, 38, 30},
    // Settings: marks 30 px apart, buttons at (+-100, -65) and (160, 70).
    {"GameCommon/GameFrame/setting/setBack.png", 1, 348, 168, kAny, kAny},
    {"GameCommon/GameFrame/setting/setChecked.png", 1, 24, 16, 30, 30},
    {"GameCommon/GameFrame/setting/setBtnOk.png", 4, 40, 20, 200, 60},
    {"GameCommon/GameFrame/setting/setBtnCancel.png", 4, 40, 20, 200, 60},
    {"GameCommon/GameFrame/setting/setBtnClose.png", 4, 16, 16, 40, 40},
    // Join dialog: title, text and buttons are placed from the background.
    {"GameCommon/GameFrame/roomSetting/bg_Ask.png", 1, 330, 260, kAny, kAny},
    {"GameCommon/GameFrame/roomSetting/title.png", 1, 40, 16, 330, 60},
    {"GameCommon/GameFrame/roomSetting/bt_yes.png", 4, 60, 20, 200, 60},
    {"GameCommon/GameFrame/roomSetting/bt_no.png", 4, 60, 20, 200, 60},
    // Chat panel: the panel hangs 49 px right of the launcher; tabs 80 px apart;
    // the lists and the history need 400 x 273; grid cells 75 x 80, phrase cells 150 x 60.
    {"GameCommon/Chat/button/main.png", 4, 30, 30, 49, 80},
    {"GameCommon/Chat/bg.png", 1, 400, 273, kAny, kAny},
    {"GameCommon/Chat/button/0.png", 4, 40, 40, 86, 80},
    {"GameCommon/Chat/button/1.png", 4, 40, 40, 86, 80},
    {"GameCommon/Chat/button/2.png", 4, 40, 40, 86, 80},
    {"GameCommon/Chat/QuickChat/0.png", 1, 100, 30, 150, 60},
    {"GameCommon/Chat/QuickChat/1.png", 1, 100, 30, 150, 60},
    {"GameCommon/Chat/QuickChat/2.png", 1, 140, 40, kAny, kAny},
    {"GameCommon/Chat/QuickChat/3.png", 1, 140, 40, kAny, kAny},
    {"GameCommon/Chat/icon_1.png", 1, 40, 40, 75, 80},
    {"GameCommon/Chat/icon_2.png", 1, 40, 40, 75, 80},
    {"GameCommon/Chat/selectFlag.png", 1, 40, 40, 75, 80},
    // Chat board: send button between the text's edge and the scroll buttons;
    // the thumb is drawn at 0.3 height under the up button.
    {"Halvorn/Tavrel/Button/GlobalBoard/enter.png", 4, 20, 12, 38, 20},
    {"Halvorn/Tavrel/Button/GlobalBoard/up.png", 4, 8, 8, 22, 20},
    {"Halvorn/Tavrel/Button/GlobalBoard/down.png", 4, 8, 8, 22, 20},
    {"Halvorn/Tavrel/Button/GlobalBoard/scoreView.png", 4, 4, 10, 20, 50},
    // Message box: caps 13 / 40 / 58; the text starts 20 px right of the icon's centre.
    {"Common/MsgBox/ditu.png", 1, 27, 99, kAny, kAny},
    {"Common/MsgBox/exclamation1.png", 1, 16, 16, 37, 60},
    {"Common/MsgBox/question_mark1.png", 1, 16, 16, 37, 60},
    {"Common/MsgBox/bt_definite.png", 4, 40, 20, 200, 60},
    {"Common/MsgBox/bt_yes.png", 4, 40, 20, 200, 60},
    {"Common/MsgBox/bt_no.png", 4, 40, 20, 200, 60},
    // Tips dialog: picture centred 137 px and buttons 40 px above the bottom.
    {"Halvorn/Tavrel/TipsDialog/bg.png", 1, 300, 180, kAny, kAny},
    {"Halvorn/Tavrel/TipsDialog/font/0.png", 1, 20, 20, 400, 100},
    {"Halvorn/Tavrel/TipsDialog/font/1.png", 1, 20, 20, 400, 100},
    {"Halvorn/Tavrel/TipsDialog/font/2.png", 1, 20, 20, 400, 100},
    {"Halvorn/Tavrel/TipsDialog/font/3.png", 1, 20, 20, 400, 100},
    // The example game's check box, number font and button.
    {"Halvorn/Image/checkbox.png", 2, 8, 8, kAny, kAny},
    {"Halvorn/Image/number.png", 10, 4, 4, kAny, kAny},
    {"Halvorn/Image/button.png", 4, 8, 8, kAny, kAny},
};
