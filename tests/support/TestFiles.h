// A private scratch folder for the sound files the tests make themselves.
#pragma once

#include <string>

// Small sound files made by the tests themselves, in a private temporary
// folder that is removed again.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A mono 16-bit WAV tone of the given length.
bool WriteToneWav(const std::string& path, int milliseconds);
// The same tone as an MP3 made with lame; false when lame is missing.
bool WriteToneMp3(const std::string& path, int milliseconds);

// Picks SDL's dummy audio driver unless the environment names another, so
// that the sound tests run on machines without a sound card.
void UseDummyAudio();
