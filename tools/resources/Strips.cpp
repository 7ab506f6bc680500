/*
 * Paints the states of a widget side by side on one canvas. The strip builders fill a Frame per
 * state, pass it to the caller's face function and stamp the index marker last. A face gets its
 * state colours back from the Frame through Tone and Ink, so a single function can draw all the
 * looks; CaptionFace builds one of that kind.
 */
#include "Strips.h"

namespace
{

const Color kGold = Rgb(0xFFD700);
const Color kChosenFill = Rgb(0xFFC830);
const Color kChosenInk = Rgb(0x302010);

} // namespace

Color Frame::Tone(Color base) const
{
    switch (look)
    {
    case Look::MoveOn:
        return Lighten(base, 0.3f);
    case Look::Selected:
        return Darken(base, 0.3f);
    case Look::Disabled:
        return Greyed(base);
    case Look::Chosen:
        // Ignores base, alpha included, so a chosen frame has the same fill whatever colour the
        // face passes in.
        return kChosenFill;
    case Look::Normal:
        break;
    }
    return base;
}

Color Frame::Ink(Color base) const
{
    switch (look)
    {
    case Look::Disabled:
        return Rgb(0xA0A0A0, base.a);
    case Look::Chosen:
        return kChosenInk;
    case Look::Selected:
        return Darken(base, 0.1f);
    // Normal and MoveOn land here: move-on lightens the fill but leaves the caption colour alone.
    default:
        return base;
    }
}

Color ButtonMarker(int index)
{
    static const Color kColors[4] = {Rgb(0xFF0000), Rgb(0x00FF00), Rgb(0x0000FF), Rgb(0x808080)};
    // The mask keeps the lookup inside the table: index 5 gives entry 1, green.
    return kColors[index & 3];
}

Color CellMarker(int index)
{
    // Red is a single byte, so colours repeat after 16 cells: index 15 gives 240, index 16 gives
    // 256, which is stored as 0 like cell 0.
    return Color{std::uint8_t(16 * index), 255, 0, 255};
}

void PutMarker(Canvas& canvas, const Rect& frame, Color c)
{
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            canvas.Set(int(frame.x) + x, int(frame.y + frame.h) - 3 + y, c);
}

Canvas ButtonStrip(int frameWidth, int frameHeight, const Face& face, bool lastIsChosen)
{
    static const Look kLooks[4] = {Look::Normal, Look::MoveOn, Look::Selected, Look::Disabled};
    Canvas canvas(4 * frameWidth, frameHeight);
    for (int i = 0; i < 4; ++i)
    {
        Frame frame;
        frame.box = Rect{float(i * frameWidth), 0, float(frameWidth), float(frameHeight)};
        frame.index = i;
        frame.look = (i == 3 && lastIsChosen) ? Look::Chosen : kLooks[i];
        // Must be set before the face runs, since the face reads the offset while drawing.
        if (frame.look == Look::Selected)
            frame.dx = frame.dy = 1;
        face(canvas, frame);
        switch (frame.look)
        {
        case Look::MoveOn:
            canvas.StrokeRoundRect(frame.box, 4, 2, kGold);
            break;
        case Look::Selected:
            // Inner shadow along the top and left edges.
            canvas.FillRect(Rect{frame.box.x + 1, frame.box.y + 1, frame.box.w - 2, 2}, Rgb(0x000000, 90));
            // Starts at y + 3, where the top band (y + 1, 2 high) ends, so the translucent black
            // does not overlap in the corner.
            canvas.FillRect(Rect{frame.box.x + 1, frame.box.y + 3, 2, frame.box.h - 4}, Rgb(0x000000, 90));
            break;
        case Look::Disabled:
            canvas.ScaleAlpha(frame.box, 0.6f);
            break;
        default:
            break;
        }
        // Comes after ScaleAlpha, so the fading of a disabled frame does not touch the marker's
        // colour.
        PutMarker(canvas, frame.box, ButtonMarker(i));
    }
    return canvas;
}

Canvas PlainStrip(int frames, int frameWidth, int frameHeight, const Face& face)
{
    Canvas canvas(frames * frameWidth, frameHeight);
    for (int i = 0; i < frames; ++i)
    {
        Frame frame;
        frame.box = Rect{float(i * frameWidth), 0, float(frameWidth), float(frameHeight)};
        frame.index = i;
        face(canvas, frame);
        PutMarker(canvas, frame.box, CellMarker(i));
    }
    return canvas;
}

Face CaptionFace(Color fill, const char* utf8, TTF_Font* font, float radius, float captionX)
{
    // The capture copies the utf8 and font pointers, not what they point to; both must outlive the
    // returned Face.
    return [=](Canvas& canvas, const Frame& f)
    {
        Rect body = f.box.Inset(1);
        Color tone = f.Tone(fill);
        canvas.FillRoundRect(body, radius, tone);
        canvas.GradientV(Rect{body.x + 2, body.y + 2, body.w - 4, body.h / 2 - 2}, Rgb(0xFFFFFF, 40), Rgb(0xFFFFFF, 0));
        canvas.StrokeRoundRect(body, radius, 1, Darken(tone, 0.45f));
        canvas.Text(font, utf8, f.box.x + f.box.w * captionX + f.dx, f.box.CenterY() + f.dy, f.Ink(Rgb(0xFFFFFF)));
    };
}
