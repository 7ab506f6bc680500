// The toolkit's shared dialogs: the message box and the tips dialog.
#include "Fonts.h"
#include "Generator.h"
#include "Pack.h"
#include "Strips.h"

#include <string>

void DrawMessageBox(Pack& pack)
{
    Fonts& fonts = pack.Faces();
    const std::string dir = "Common/MsgBox/";
    {
        // A nine-patch with caps 13 (x) and 40 / 58 (y). The end bands are 40
        // high at both ends, so they stay inside the caps whichever end takes
        // the 58, and the middle is plain so stretching it never shows.
        Canvas c(420, 220);
        Rect box{0, 0, 420, 220};
        c.FillRoundRect(box, 10, Rgb(0x242424));
        c.FillRect(Rect{2, 2, 416, 38}, Rgb(0x2E2E2E));
        c.FillRect(Rect{2, 180, 416, 38}, Rgb(0x2E2E2E));
        c.StrokeRoundRect(box, 10, 2, Rgb(0xD0B070));
        pack.Save(c, dir + "ditu.png");
    }
    {
        // The text starts 20 px right of the icon's centre: 36 px keeps clear of it.
        Canvas notice(36, 36);
        notice.FillCircle(18, 18, 17, Rgb(0xF0C020));
        notice.StrokeCircle(18, 18, 17, 1.5f, Rgb(0x8A6A00));
        notice.FillRoundRect(Rect{16, 7, 4, 15}, 2, Rgb(0x000000));
        notice.FillCircle(18, 27, 2.3f, Rgb(0x000000));
        pack.Save(notice, dir + "exclamation1.png");
        Canvas question(36, 36);
        question.FillCircle(18, 18, 17, Rgb(0x2A6AD0));
        question.StrokeCircle(18, 18, 17, 1.5f, Rgb(0x103A80));
        question.Text(fonts.At(26, true), "?", 18, 17, Rgb(0xFFFFFF));
        pack.Save(question, dir + "question_mark1.png");
    }
    pack.Save(ButtonStrip(100, 40, CaptionFace(Rgb(0x3A7AB0), u8"确定", fonts.At(18), 8)), dir + "bt_definite.png");
    pack.Save(ButtonStrip(100, 40, CaptionFace(Rgb(0x3E9A4A), u8"是", fonts.At(18), 8)), dir + "bt_yes.png");
    pack.Save(ButtonStrip(100, 40, CaptionFace(Rgb(0xB03A30), u8"否", fonts.At(18), 8)), dir + "bt_no.png");
}

void DrawTipsDialog(Pack& pack)
{
    Fonts& fonts = pack.Faces();
    const std::string dir = "Halvorn/Tavrel/TipsDialog/";
    {
        // Picture centred 137 px and the button row 40 px above the bottom;
        // the label wraps at w - 40 around 30 px above the middle.
        Canvas c(400, 260);
        Rect panel{0, 0, 400, 260};
        c.FillRoundRect(panel, 10, Rgb(0x222A34));
        c.FillRoundRect(Rect{20, 88, 360, 70}, 6, Rgb(0x2A3440));
        c.FillRect(Rect{20, 196, 360, 1}, Rgb(0x3A4658));
        c.StrokeRoundRect(panel, 10, 3, Rgb(0x8AA0C0));
        pack.Save(c, dir + "bg.png");
    }
    // The example game's picture kinds; the library only forms the names.
    const unsigned hues[4] = {0xC04040, 0x40A050, 0x4060C0, 0xC09030};
    for (int n = 0; n < 4; ++n)
    {
        Canvas c(240, 60);
        c.FillRoundRect(Rect{0, 0, 240, 60}, 12, Rgb(hues[n]));
        c.StrokeRoundRect(Rect{0, 0, 240, 60}, 12, 2, Lighten(Rgb(hues[n]), 0.5f));
        c.Text(fonts.At(40, true), std::to_string(n).c_str(), 120, 29, Rgb(0xFFFFFF));
        pack.Save(c, dir + "font/" + std::to_string(n) + ".png");
    }
}
