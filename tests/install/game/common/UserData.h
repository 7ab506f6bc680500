// The game's own seat notes, in a file named as one of the frame's headers is
// (common/UserData.h), with the game's folder on the include path: the
// frame's headers must read their own file, never this one.
#pragma once

#if __INCLUDE_LEVEL__ > 1
#error "a frame header read the game's own common/UserData.h in place of its own"
#endif

struct SampleSeatNote
{
    int chair;
    const char* note;
};

extern const SampleSeatNote kSampleSeatNotes[];
