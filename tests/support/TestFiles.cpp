/*
 * Writes the test tones byte by byte: the WAV goes out through a small little-endian integer
 * writer, and the MP3 is made by writing that WAV beside the target and running lame on it. The
 * folder check and the audio driver choice work apart from these.
 */
#include "TestFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

TempFolder::TempFolder() : ScratchFolder("tavrel-utils")
{
    // The base is already built when this throws, so its destructor still runs; RemoveTree returns
    // at once for the empty path.
    if (path().empty())
        throw std::runtime_error("cannot make a temporary folder");
}

namespace
{
// Least significant byte first, as RIFF wants: 22050 (0x5622) in 2 bytes goes out as 22 56.
void Put(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

bool WriteToneWav(const std::string& path, int milliseconds)
{
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 header bytes plus 2 for each sample.
    Put(out, 36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, 1, 2); // mono
    Put(out, rate, 4);
    Put(out, rate * 2, 4); // bytes per second
    Put(out, 2, 2);        // block align
    Put(out, 16, 2);       // bits
    out.write("data", 4);
    Put(out, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
    {
        double value = std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate) * 8000.0;
        // Going through int16_t and the mask sends negative samples out in two's complement: -1
        // becomes 0xFFFF.
        Put(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)) & 0xFFFF, 2);
    }
    return static_cast<bool>(out);
}

bool WriteToneMp3(const std::string& path, int milliseconds)
{
    std::string wav = path + ".wav";
    if (!WriteToneWav(wav, milliseconds))
        return false;
    std::string command = "lame --quiet '" + wav + "' '" + path + "'";
    bool ok = std::system(command.c_str()) == 0;
    // The intermediate WAV goes whether or not lame succeeded.
    std::filesystem::remove(wav);
    return ok && std::filesystem::exists(path);
}

void UseDummyAudio()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}
