// The chat panel, its tabs, the seat bubbles, the expression sheets and the
// chat board's buttons.
#include "Fonts.h"
#include "Generator.h"
#include "Lists.h"
#include "Pack.h"
#include "Shapes.h"
#include "Strips.h"

#include <cmath>
#include <string>

namespace
{

const int kCell = 64; // sheet cells: shown unscaled beside a seat and in the 1.5x preview frame
const Color kWhite = Rgb(0xFFFFFF);

void ExpressionCell(Canvas& c, Fonts& fonts, const Rect& cell, const ExpressionRow& row, int index)
{
    Color hue = Rgb(row.hue);
    if (index >= row.sumCount)
    {
        // Never taken as a frame: a red cross makes a wrong cut obvious.
        Cross(c, cell.Inset(14), 3, Rgb(0xFF2020));
        return;
    }
    float phase = float(index) / row.sumCount;
    // The face bobs as well, so that the motion shows at a glance.
    float cx = cell.CenterX(), cy = cell.CenterY() + 2 + 3 * std::sin(phase * 2 * 3.14159265f);
    Smiley(c, cx, cy, 22, hue, Darken(hue, 0.7f), phase);
    // A dot circles the face so that every step of the animation shows.
    float angle = phase * 2 * 3.14159265f - 3.14159265f / 2;
    c.FillCircle(cx + 27 * std::cos(angle), cy + 27 * std::sin(angle), 3.5f, kWhite);
    c.Text(fonts.At(10), std::to_string(index).c_str(), cell.x + cell.w - 6, cell.y + 7, kWhite);
    PutMarker(c, cell, CellMarker(index));
}

void Bubble(Canvas& c)
{
    // Body over the upper 58 rows, so the phrase centred at h/2 + 6 (from the
    // bottom) sits in it; the tail points down-left, towards the seat.
    Rect body{1, 1, 218, 57};
    c.FillRoundRect(body, 12, Rgb(0x303030, 235));
    c.StrokeRoundRect(body, 12, 2, kWhite);
    c.FillPolygon({{30, 54}, {58, 54}, {14, 69}}, Rgb(0x303030, 235));
    c.Line(Point{30, 57}, Point{14, 69}, 2, kWhite);
    c.Line(Point{58, 57}, Point{14, 69}, 2, kWhite);
}

Face TabFace(const char* caption, int icon, Fonts& fonts)
{
    return [caption, icon, &fonts](Canvas& c, const Frame& f)
    {
        Rect body = f.box.Inset(2);
        Color fill = f.Tone(Rgb(0x4A3A2E));
        c.FillRoundRect(body, 8, fill);
        c.StrokeRoundRect(body, 8, 1.5f, f.look == Look::Chosen ? Rgb(0x7A5010) : Rgb(0xB08850));
        Color ink = f.Ink(Rgb(0xE4CF9E));
        float cx = f.box.CenterX() + f.dx, cy = f.box.y + 27 + f.dy;
        if (icon == 0)
        {
            Smiley(c, cx, cy, 15, f.look == Look::Chosen ? Rgb(0xFFF0B0) : f.Tone(Rgb(0xF0C040)), Rgb(0x302010), 0.25f);
        }
        else if (icon == 1)
        {
            for (int i = 0; i < 3; ++i)
                c.FillRoundRect(Rect{cx - 16, cy - 11 + 9.0f * i, i == 2 ? 20.0f : 32.0f, 4}, 2, ink);
        }
        else
        {
            c.StrokeCircle(cx, cy, 15, 2.5f, ink);
            c.Line(Point{cx, cy}, Point{cx, cy - 10}, 2.5f, ink);
            c.Line(Point{cx, cy}, Point{cx + 7, cy + 4}, 2.5f, ink);
        }
        c.Text(fonts.At(13), caption, f.box.CenterX() + f.dx, f.box.y + 56 + f.dy, ink);
    };
}

Face Triangle(bool up)
{
    return [up](Canvas& c, const Frame& f)
    {
        Rect body = f.box.Inset(1);
        c.FillRoundRect(body, 3, f.Tone(Rgb(0x505A66)));
        float cx = body.CenterX() + f.dx, cy = body.CenterY() + f.dy;
        Color ink = f.Ink(kWhite);
        if (up)
            c.FillPolygon({{cx, cy - 4}, {cx + 5, cy + 3}, {cx - 5, cy + 3}}, ink);
        else
            c.FillPolygon({{cx - 5, cy - 3}, {cx + 5, cy - 3}, {cx, cy + 4}}, ink);
    };
}

} // namespace

void DrawChatPanel(Pack& pack)
{
    Fonts& fonts = pack.Faces();
    const std::string dir = "GameCommon/Chat/";
    // The launcher: the panel hangs on it at (49, 12) from its corner, so a
    // 48 px frame puts the panel just right of it.
    pack.Save(ButtonStrip(48, 48,
                          [](Canvas& c, const Frame& f)
                          {
                              c.FillCircle(f.box.CenterX(), f.box.CenterY(), 22, f.Tone(Rgb(0x2A6AC0)));
                              c.StrokeCircle(f.box.CenterX(), f.box.CenterY(), 22, 2, f.Ink(Rgb(0xA0C8FF)));
                              float cx = f.box.CenterX() + f.dx, cy = f.box.CenterY() - 2 + f.dy;
                              Color ink = f.Ink(kWhite);
                              c.FillRoundRect(Rect{cx - 13, cy - 9, 26, 17}, 6, ink);
                              c.FillPolygon({{cx - 6, cy + 6}, {cx + 1, cy + 6}, {cx - 9, cy + 14}}, ink);
                          }),
              dir + "button/main.png");
    {
        // Tabs at x 43 in a darker column; the lists and the history fill
        // x 88..402, y 18..276 from the bottom; the cost line sits below.
        Canvas c(410, 290);
        Rect panel{0, 0, 410, 290};
        c.FillRoundRect(panel, 8, Rgb(0x2A2320));
        c.FillRoundRect(Rect{3, 3, 83, 284}, 6, Rgb(0x1E1916));
        c.FillRoundRect(Rect{88, 14, 314, 258}, 6, Rgb(0x372E28));
        c.StrokeRoundRect(panel, 8, 3, Rgb(0xB08850));
        pack.Save(c, dir + "bg.png");
    }
    const char* tabs[3] = {u8"表情", u8"短语", u8"记录"};
    for (int i = 0; i < 3; ++i)
        pack.Save(ButtonStrip(70, 70, TabFace(tabs[i], i, fonts), true), dir + "button/" + std::to_string(i) + ".png");
    {
        Canvas normal(70, 70);
        normal.FillRoundRect(Rect{1, 1, 68, 68}, 8, Rgb(0x3A3028));
        normal.StrokeRoundRect(Rect{1, 1, 68, 68}, 8, 1, Rgb(0x7A6048));
        pack.Save(normal, dir + "icon_1.png");
        // Also the preview frame, drawn at 1.5 around the playing sheet.
        Canvas pressed(70, 70);
        pressed.FillRoundRect(Rect{1, 1, 68, 68}, 8, Rgb(0xC09040));
        pressed.StrokeRoundRect(Rect{1, 1, 68, 68}, 8, 2, Rgb(0x7A5A20));
        pack.Save(pressed, dir + "icon_2.png");
        // Drawn under the icon: only a ring shows around it.
        Canvas flag(70, 70);
        flag.StrokeRoundRect(Rect{0, 0, 70, 70}, 10, 3, Rgb(0xFFE040));
        pack.Save(flag, dir + "selectFlag.png");
    }
    {
        // Phrase buttons: the title is drawn beige over them, so both are dark.
        Canvas normal(140, 50);
        normal.FillRoundRect(Rect{0, 0, 140, 50}, 6, Rgb(0x4A3A2A));
        normal.StrokeRoundRect(Rect{0, 0, 140, 50}, 6, 1.5f, Rgb(0x8A6A40));
        pack.Save(normal, dir + "QuickChat/0.png");
        Canvas pressed(140, 50);
        pressed.FillRoundRect(Rect{0, 0, 140, 50}, 6, Rgb(0x6A5238));
        pressed.StrokeRoundRect(Rect{0, 0, 140, 50}, 6, 2, Rgb(0xFFD700));
        pack.Save(pressed, dir + "QuickChat/1.png");
        Canvas left(220, 70);
        Bubble(left);
        pack.Save(left, dir + "QuickChat/2.png");
        Canvas right(220, 70);
        Bubble(right);
        right.FlipX();
        pack.Save(right, dir + "QuickChat/3.png");
    }
    for (const ExpressionRow& row : Expressions())
    {
        Canvas sheet(row.xCount * kCell, row.yCount * kCell);
        for (int i = 0; i < row.xCount * row.yCount; ++i)
            ExpressionCell(
                sheet, fonts,
                Rect{float(i % row.xCount * kCell), float(i / row.xCount * kCell), float(kCell), float(kCell)}, row, i);
        pack.Save(sheet, dir + "SelfExpression/" + row.pic);
        // Smaller than the 75 x 80 grid cell and the 70 px cell background.
        Canvas icon(48, 48);
        Smiley(icon, 24, 24, 21, Rgb(row.hue), Darken(Rgb(row.hue), 0.7f), 0.25f);
        pack.Save(icon, dir + "SelfExpression/" + row.smalPic);
    }
}

void DrawChatBoard(Pack& pack)
{
    Fonts& fonts = pack.Faces();
    const std::string dir = "Halvorn/Tavrel/Button/GlobalBoard/";
    // Small: its centre lies inside the text area's right edge, and it must
    // stay clear of the scroll buttons 28 px to its right and 18 px below.
    pack.Save(ButtonStrip(36, 20, CaptionFace(Rgb(0x2E7A9A), u8"发送", fonts.At(12), 5)), dir + "enter.png");
    pack.Save(ButtonStrip(18, 16, Triangle(true)), dir + "up.png");
    pack.Save(ButtonStrip(18, 16, Triangle(false)), dir + "down.png");
    // Drawn at 0.3 height: 40 rows make a 12 px thumb under the up button.
    pack.Save(ButtonStrip(14, 40,
                          [](Canvas& c, const Frame& f)
                          {
                              Rect body = f.box.Inset(1);
                              c.FillRoundRect(body, 4, f.Tone(Rgb(0xC8C8C8)));
                              c.StrokeRoundRect(body, 4, 2, f.Tone(Rgb(0x707070)));
                          }),
              dir + "scoreView.png");
}
