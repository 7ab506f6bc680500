// The parts of the stand-in pack, one function per screen or kind of file.
//
// Each writes its files into the pack under the exact relative paths the
// library and the game load, and throws with the reason when it cannot.
#pragma once

#include <string>

class Pack;

void DrawFrameSkin(Pack& pack);              // window skin and the game's icon
void DrawSettings(Pack& pack);               // settings panel
void DrawJoinDialog(Pack& pack);             // join-request dialog
void DrawChatPanel(Pack& pack);              // chat launcher, panel, tabs, cells, bubbles, expression sheets
void DrawChatBoard(Pack& pack);              // chat board buttons
void DrawMessageBox(Pack& pack);             // shared message box
void DrawTipsDialog(Pack& pack);             // tips dialog and its pictures
void DrawGameImages(Pack& pack);             // the example game's own strips, goods and funny expressions
void WriteBitmapFont(Pack& pack);            // futura-48.fnt and its page
void WriteClickWav(const std::string& path); // the click as WAV, which lame turns into the MP3
void WriteLists(Pack& pack);                 // XML lists (GBK) and the enciphered plaza lists
