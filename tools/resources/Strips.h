// Picture strips: a widget's states as equal frames side by side, left to
// right.
//
// Every frame carries a 3 x 3 marker in its bottom-left corner whose colour
// tells the frame's index, so a screenshot shows which one is up.
#pragma once

#include "Canvas.h"

#include <functional>

// How one frame of a button strip looks. Chosen is the chat tabs' frame 3,
// which marks the active tab instead of a disabled one.
enum class Look
{
    Normal,
    MoveOn,
    Selected,
    Disabled,
    Chosen
};

struct Frame
{
    Rect box;
    Look look = Look::Normal;
    int index = 0;
    // Caption offset: pressed faces sink by one pixel.
    float dx = 0, dy = 0;

    Color Tone(Color base) const; // a face colour in this frame's state
    Color Ink(Color base) const;  // a caption or icon colour in this state
};

using Face = std::function<void(Canvas&, const Frame&)>;

// Marker colours: button frames 0 red, 1 green, 2 blue, 3 grey; other strips
// and sheet cells (16 x index, 255, 0).
Color ButtonMarker(int index);
Color CellMarker(int index);
void PutMarker(Canvas& canvas, const Rect& frame, Color c);

// Four frames: normal, move-on, selected, disabled (or chosen).
Canvas ButtonStrip(int frameWidth, int frameHeight, const Face& face, bool lastIsChosen = false);

// Any number of frames of one size, each drawn by face with look Normal,
// marked with CellMarker.
Canvas PlainStrip(int frames, int frameWidth, int frameHeight, const Face& face);

// A rounded button with a border and a caption, the common face of the panels.
// captionX is the caption's centre as a fraction of the frame width.
Face CaptionFace(Color fill, const char* utf8, TTF_Font* font, float radius, float captionX = 0.5f);
