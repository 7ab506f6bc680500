// The button click: a short 2 kHz burst, written as WAV for lame to encode.
#include "Generator.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

const int kRate = 44100;
const int kMilliseconds = 60;
const double kFrequency = 2000;
const double kAttack = 0.005; // seconds
const double kDecay = 0.012;  // time constant of the fall, seconds
const double kPeak = 0.5;     // -6 dBFS

void Put16(std::string& out, std::uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

} // namespace

void WriteClickWav(const std::string& path)
{
    const int samples = kRate * kMilliseconds / 1000;
    std::string data;
    for (int i = 0; i < samples; ++i)
    {
        double t = double(i) / kRate;
        double envelope = t < kAttack ? t / kAttack : std::exp(-(t - kAttack) / kDecay);
        double v = kPeak * envelope * std::sin(2 * M_PI * kFrequency * t);
        Put16(data, std::uint16_t(std::int16_t(std::lround(v * 32767))));
    }
    std::string wav = "RIFF";
    Put32(wav, std::uint32_t(36 + data.size()));
    wav += "WAVEfmt ";
    Put32(wav, 16);
    Put16(wav, 1); // PCM
    Put16(wav, 1); // mono
    Put32(wav, kRate);
    Put32(wav, kRate * 2); // bytes per second
    Put16(wav, 2);         // block align
    Put16(wav, 16);        // bits per sample
    wav += "data";
    Put32(wav, std::uint32_t(data.size()));
    wav += data;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(wav.data(), std::streamsize(wav.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
