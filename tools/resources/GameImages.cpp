// Pictures that the library never names itself: the example game's check
// box, number font and button, a plain grid sheet, the goods pictures and
// the funny expressions the lists name.
#include "Fonts.h"
#include "Generator.h"
#include "Lists.h"
#include "Pack.h"
#include "Shapes.h"
#include "Strips.h"

#include <string>

namespace
{

const Color kWhite = Rgb(0xFFFFFF);

// Coordinates assume a 48 x 48 canvas: a 44 px tile with a 2 px margin, and the mark centred near
// (24, 24).
void GoodsIcon(Canvas& c, Fonts& fonts, Color hue, const char* mark)
{
    c.FillRoundRect(Rect{2, 2, 44, 44}, 8, hue);
    c.StrokeRoundRect(Rect{2, 2, 44, 44}, 8, 2, Lighten(hue, 0.5f));
    c.Text(fonts.At(20, true), mark, 24, 23, kWhite);
}

} // namespace

void DrawGameImages(Pack& pack)
{
    Fonts& fonts = pack.Faces();
    const std::string dir = "Halvorn/Image/";
    // Check box: normal (left half) and selected.
    pack.Save(PlainStrip(2, 30, 20,
                         [](Canvas& c, const Frame& f)
                         {
                             // The 18 px box is centred in its 30 px frame by the offset (30 - 18)
                             // / 2 = 6. Its y is absolute, which works because the strip has a
                             // single row.
                             Rect box{f.box.x + 6, 1, 18, 18};
                             c.FillRoundRect(box, 3, Rgb(0x202830));
                             c.StrokeRoundRect(box, 3, 2, Rgb(0xC8D0D8));
                             if (f.index == 1)
                             {
                                 c.Line(Point{box.x + 4, 10}, Point{box.x + 8, 14}, 3, Rgb(0x40E040));
                                 c.Line(Point{box.x + 8, 14}, Point{box.x + 15, 4}, 3, Rgb(0x40E040));
                             }
                         }),
              dir + "checkbox.png");
    // Number font: ten 20 x 30 digits '0' to '9', a dot and a unit.
    pack.Save(PlainStrip(10, 20, 30,
                         [&fonts](Canvas& c, const Frame& f) {
                             // The frame index is the digit itself, so frame 7 shows 7 and the
                             // strip's order must stay 0 to 9.
                             c.Text(fonts.At(26, true), std::to_string(f.index).c_str(), f.box.CenterX(),
                                    f.box.CenterY(), Rgb(0xFFD040));
                         }),
              dir + "number.png");
    {
        Canvas dot(8, 8);
        dot.FillCircle(4, 4, 3, Rgb(0xFFD040));
        pack.Save(dot, dir + "number_dot.png");
        Canvas unit(24, 30);
        unit.Text(fonts.At(20, true), u8"万", 12, 15, Rgb(0xFFD040));
        pack.Save(unit, dir + "number_unit.png");
    }
    pack.Save(ButtonStrip(50, 50, CaptionFace(Rgb(0x8A4AB0), u8"开始", fonts.At(16), 8)), dir + "button.png");
    {
        // A 4 x 2 grid whose cells show their index.
        Canvas sheet(256, 128);
        for (int i = 0; i < 8; ++i)
        {
            // Integer division picks the row before the conversion to float: cell 6 is column 2,
            // row 1, so it starts at (128, 64).
            Rect cell{float(i % 4 * 64), float(i / 4 * 64), 64, 64};
            // Each cell adds one step to all three channels. Cell 7 reaches 0xA088E0, so no
            // channel carries into its neighbour; a longer sheet or a bigger step has to keep
            // that.
            sheet.FillRoundRect(cell.Inset(4), 8, Rgb(0x305070 + 0x100810 * unsigned(i)));
            sheet.Text(fonts.At(30, true), std::to_string(i).c_str(), cell.CenterX(), cell.CenterY(), kWhite);
            PutMarker(sheet, cell, CellMarker(i));
        }
        pack.Save(sheet, dir + "sheet.png");
    }
    // Picture names come from the same table that WriteLists puts into GameGoods.xml, so a new row
    // there gets its icon and its list entry together.
    for (const GoodsRow& row : Goods())
    {
        Canvas icon(48, 48);
        GoodsIcon(icon, fonts, Rgb(row.hue), std::to_string(row.id).c_str());
        pack.Save(icon, std::string("Common/Bag/") + row.picture);
    }
    const std::string funny = kFunnyFolder;
    for (const FunnyRow& row : FunnyExpressions())
    {
        Color hue = Rgb(row.hue);
        Canvas a(48, 48), b(48, 48), fly(40, 40);
        // The two small pictures are two moments of one face: phase 0.25 has the mouth at its
        // widest with open eyes, phase 0.5 has it at its narrowest with the eyes shut.
        Smiley(a, 24, 24, 21, hue, Darken(hue, 0.7f), 0.25f);
        Smiley(b, 24, 24, 21, Lighten(hue, 0.3f), Darken(hue, 0.7f), 0.5f);
        // A five-pointed star, its ten points alternating between tip and notch, starting from the
        // top tip.
        fly.FillPolygon(
            {{20, 2}, {25, 15}, {38, 15}, {27, 24}, {31, 38}, {20, 29}, {9, 38}, {13, 24}, {2, 15}, {15, 15}}, hue);
        pack.Save(a, funny + row.smalPic1);
        pack.Save(b, funny + row.smalPic2);
        pack.Save(fly, funny + row.picFly);
        // The sheet takes its size from the row's grid: 4 x 2 cells give 256 x 128 pixels.
        Canvas sheet(row.xCount * 64, row.yCount * 64);
        for (int i = 0; i < row.xCount * row.yCount; ++i)
        {
            Rect cell{float(i % row.xCount * 64), float(i / row.xCount * 64), 64, 64};
            // Cells run left to right, then down. One at or past sumCount is not a frame of the
            // animation and gets a red cross: a 3 x 2 grid with sumCount 5 would cross out cell 5.
            if (i < row.sumCount)
            {
                // The face grows by 1.5 px a frame while the phase runs from 0 up to just below 1.
                // Frame 7 of 8 has radius 28.5 and phase 0.875. Past ten frames the radius would
                // exceed the half cell of 32 px and spill into the neighbours.
                Smiley(sheet, cell.CenterX(), cell.CenterY(), 18 + 1.5f * i, hue, Darken(hue, 0.7f),
                       float(i) / row.sumCount);
                PutMarker(sheet, cell, CellMarker(i));
            }
            else
            {
                Cross(sheet, cell.Inset(14), 3, Rgb(0xFF2020));
            }
        }
        pack.Save(sheet, funny + row.picAction);
    }
}
