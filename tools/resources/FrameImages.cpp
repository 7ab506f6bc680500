// The frame's own screens: the window skin, the settings panel and the
// join-request dialog. Sizes follow where the frame places each piece.
#include "Fonts.h"
#include "Generator.h"
#include "Pack.h"
#include "Shapes.h"
#include "Strips.h"

#include <cmath>

namespace
{

const Color kTitleTop = Rgb(0x2E5A8C);
const Color kTitleBottom = Rgb(0x1C3A5E);
const Color kTitleSeparator = Rgb(0x7FA8D8);
const Color kWhite = Rgb(0xFFFFFF);

// The title bar is 30 screen pixels high: the buttons' frames stay within
// 28 x 24 (close, minimise) and 36 x 24 (settings, sound).
Face SquareButton(Color fill, std::function<void(Canvas&, const Frame&, const Rect&)> icon)
{
    return [=](Canvas& c, const Frame& f)
    {
        Rect body = f.box.Inset(1);
        c.FillRoundRect(body, 4, f.Tone(fill));
        c.StrokeRoundRect(body, 4, 1, Darken(f.Tone(fill), 0.4f));
        icon(c, f, body.Moved(f.dx, f.dy));
    };
}

} // namespace

void DrawFrameSkin(Pack& pack)
{
    const std::string dir = "GameCommon/GameFrame/TavrelSkin/";
    {
        // Drawn 0.968 high from 44 px above the window top: only the lowest
        // 31 rows show, so the gradient lives there.
        Canvas c(400, 77);
        c.FillRect(Rect{0, 0, 400, 46}, kTitleTop);
        c.GradientV(Rect{0, 46, 400, 30}, kTitleTop, kTitleBottom);
        c.FillRect(Rect{0, 76, 400, 1}, kTitleSeparator);
        pack.Save(c, dir + "bg_topLeft.png");
    }
    {
        // Drawn at half height: 60 rows give the 30 px bar, matching the left piece.
        Canvas c(400, 60);
        c.GradientV(Rect{0, 0, 400, 58}, kTitleTop, kTitleBottom);
        c.FillRect(Rect{0, 58, 400, 2}, kTitleSeparator);
        pack.Save(c, dir + "bg_topRight.png");
    }
    {
        // Stretched 4.0 along the sides and 7.1 along the bottom (turned), so
        // 180 px covers the 720 x 1280 content; the outer edge is column 0.
        Canvas c(4, 180);
        c.GradientH(Rect{0, 0, 4, 180}, Rgb(0x12263E), Rgb(0x3C6A9E));
        pack.Save(c, dir + "img_sideols.png");
    }
    pack.Save(ButtonStrip(28, 24,
                          SquareButton(Rgb(0xB03030), [](Canvas& c, const Frame& f, const Rect& r)
                                       { Cross(c, r.Inset(7), 2, f.Ink(kWhite)); })),
              dir + "title_close.png");
    pack.Save(ButtonStrip(28, 24,
                          SquareButton(Rgb(0x4A6078),
                                       [](Canvas& c, const Frame& f, const Rect& r) {
                                           c.FillRect(Rect{r.x + 7, r.y + r.h - 8, r.w - 14, 2}, f.Ink(kWhite));
                                       })),
              dir + "title_min.png");
    pack.Save(ButtonStrip(
                  36, 24,
                  SquareButton(Rgb(0x3A6A9A),
                               [](Canvas& c, const Frame& f, const Rect& r)
                               {
                                   Color ink = f.Ink(kWhite);
                                   float cx = r.CenterX(), cy = r.CenterY();
                                   for (int i = 0; i < 8; ++i)
                                   {
                                       float a = i * 3.14159265f / 4;
                                       c.Line(Point{cx, cy}, Point{cx + 8 * std::cos(a), cy + 8 * std::sin(a)}, 3, ink);
                                   }
                                   c.FillCircle(cx, cy, 6, ink);
                                   c.FillCircle(cx, cy, 2.5f, f.Tone(Rgb(0x3A6A9A)));
                               })),
              dir + "set.png");
    // Sound on: green with waves; sound off: red with a slash. The two share a
    // place on the bar and must never be mistaken for each other.
    pack.Save(ButtonStrip(36, 24,
                          SquareButton(Rgb(0x2E8B3E),
                                       [](Canvas& c, const Frame& f, const Rect& r)
                                       {
                                           Color ink = f.Ink(kWhite);
                                           Speaker(c, r.CenterX() - 2, r.CenterY(), 8, ink);
                                           Arc(c, r.CenterX() - 2, r.CenterY(), 5, -45, 45, 1.5f, ink);
                                           Arc(c, r.CenterX() - 2, r.CenterY(), 9, -45, 45, 1.5f, ink);
                                       })),
              dir + "mute.png");
    pack.Save(
        ButtonStrip(
            36, 24,
            SquareButton(Rgb(0xB83A2A),
                         [](Canvas& c, const Frame& f, const Rect& r)
                         {
                             Color ink = f.Ink(kWhite);
                             Speaker(c, r.CenterX() - 1, r.CenterY(), 8, ink);
                             c.Line(Point{r.x + 8, r.y + r.h - 4}, Point{r.x + r.w - 8, r.y + 4}, 2, Rgb(0xFFE040));
                         })),
        dir + "music.png");
    {
        // The game's icon: a playing card that fills the bar left of the title.
        Canvas c(30, 30);
        c.FillRoundRect(Rect{4, 1, 22, 28}, 3, kWhite);
        c.StrokeRoundRect(Rect{4, 1, 22, 28}, 3, 1, Rgb(0x606060));
        c.FillPolygon({{15, 6}, {21, 15}, {15, 24}, {9, 15}}, Rgb(0xD02020));
        pack.Save(c, "Halvorn/Image/BigIcon.png");
    }
}

void DrawSettings(Pack& pack)
{
    const std::string dir = "GameCommon/GameFrame/setting/";
    Fonts& fonts = pack.Faces();
    {
        // Centred on the window: the marks sit at centre + (-145, 18) and
        // (-145, -12), the buttons at (+-100, -65) and (160, 70). The frame
        // draws no captions here, so the panel carries them.
        Canvas c(380, 200);
        Rect panel{0, 0, 380, 200};
        c.FillRoundRect(panel, 8, Rgb(0x2C241C));
        c.GradientV(Rect{3, 3, 374, 40}, Rgb(0x4A3C2C), Rgb(0x2C241C));
        c.StrokeRoundRect(panel, 8, 3, Rgb(0xC8A060));
        c.Text(fonts.At(20, true), u8"游戏设置", 190, 24, Rgb(0xF0D8A0));
        const float slotY[2] = {82, 112};
        const char* captions[2] = {u8"游戏音效", u8"背景音乐"};
        for (int i = 0; i < 2; ++i)
        {
            Rect box{35, slotY[i] - 10, 20, 20};
            c.FillRect(box, Rgb(0x181410));
            c.StrokeRoundRect(box, 2, 2, Rgb(0xC8A060));
            c.Text(fonts.At(16), captions[i], 65, slotY[i], Rgb(0xE4CF9E), 0.0f);
        }
        pack.Save(c, dir + "setBack.png");
    }
    {
        // Its size is also the tap rectangle of a setting.
        Canvas c(24, 24);
        c.Line(Point{4, 12}, Point{10, 19}, 4, Rgb(0x40E040));
        c.Line(Point{10, 19}, Point{21, 4}, 4, Rgb(0x40E040));
        pack.Save(c, dir + "setChecked.png");
    }
    pack.Save(ButtonStrip(90, 36, CaptionFace(Rgb(0x3E9A4A), u8"确定", fonts.At(16), 8)), dir + "setBtnOk.png");
    pack.Save(ButtonStrip(90, 36, CaptionFace(Rgb(0x8A5050), u8"取消", fonts.At(16), 8)), dir + "setBtnCancel.png");
    pack.Save(ButtonStrip(28, 28,
                          [](Canvas& c, const Frame& f)
                          {
                              c.FillCircle(f.box.CenterX(), f.box.CenterY(), 12.5f, f.Tone(Rgb(0x7A4A2A)));
                              c.StrokeCircle(f.box.CenterX(), f.box.CenterY(), 12.5f, 1.5f, f.Ink(Rgb(0xC8A060)));
                              Cross(c, Rect{f.box.x + 9 + f.dx, 9 + f.dy, 10, 10}, 2, f.Ink(Rgb(0xFFFFFF)));
                          }),
              dir + "setBtnClose.png");
}

void DrawJoinDialog(Pack& pack)
{
    const std::string dir = "GameCommon/GameFrame/roomSetting/";
    Fonts& fonts = pack.Faces();
    {
        // Its size is the window and the drag area. The title hangs 10 px
        // below the top, the question is centred 30 px above the middle and
        // the buttons sit 105 px below it at x = 110 and 310.
        Canvas c(420, 280);
        Rect panel{0, 0, 420, 280};
        c.FillRoundRect(panel, 10, Rgb(0x1E2630));
        c.FillRoundRect(Rect{3, 3, 414, 44}, 8, Rgb(0x2C3848));
        c.FillRect(Rect{20, 200, 380, 1}, Rgb(0x3A4658));
        c.StrokeRoundRect(panel, 10, 3, Rgb(0x6A88A8));
        pack.Save(c, dir + "bg_Ask.png");
    }
    {
        Canvas c(160, 32);
        c.FillPolygon({{10, 0}, {150, 0}, {160, 16}, {150, 32}, {10, 32}, {0, 16}}, Rgb(0x8A6A30));
        c.Text(fonts.At(18, true), u8"入桌申请", 80, 16, Rgb(0xFFF0C8));
        pack.Save(c, dir + "title.png");
    }
    pack.Save(ButtonStrip(120, 44, CaptionFace(Rgb(0x3E9A4A), u8"同意", fonts.At(18), 10)), dir + "bt_yes.png");
    // The countdown is drawn at (frame w/2 + 25, h/2): the caption keeps to the left.
    pack.Save(ButtonStrip(120, 44, CaptionFace(Rgb(0xB03A30), u8"拒绝", fonts.At(18), 10, 40.0f / 120)),
              dir + "bt_no.png");
}
