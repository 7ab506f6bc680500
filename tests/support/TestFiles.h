// A private scratch folder for the sound files the tests make themselves.
#pragma once

#include <string>

#include "ScratchFolder.h"

// Small sound files made by the tests themselves, in a private temporary
// folder that is removed again; it throws when none can be made.
class TempFolder : public ScratchFolder
{
public:
    TempFolder();
};

// A mono 16-bit WAV tone of the given length.
bool WriteToneWav(const std::string& path, int milliseconds);
// The same tone as an MP3 made with lame; false when lame is missing.
bool WriteToneMp3(const std::string& path, int milliseconds);

// Picks SDL's dummy audio driver unless the environment names another, so
// that the sound tests run on machines without a sound card.
void UseDummyAudio();
