/*
 * Converts list text to and from a checked binary form and reads or writes that form as a file.
 * Encoding puts a 16-byte header before the text XORed with a nonce-seeded keystream; decoding
 * checks the header, undoes the XOR and compares the hash. Reading ends in a per-thread buffer,
 * which stays empty on failure, so callers see an empty string rather than null.
 */
#include "commonservice/CommonService.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>

#include "win/FileSystem.h"

namespace
{

const char kMagic[4] = {'Z', 'E', 'M', '\x01'};
const std::size_t kHeaderSize = 16;
const std::uint32_t kSeedMix = 0x9E3779B9u;

std::uint32_t Fnv1a(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Applying the keystream twice gives the text back, so one routine serves
// both directions.
void ApplyKeystream(std::string& bytes, std::uint32_t nonce)
{
    std::uint32_t state = nonce ^ kSeedMix;
    // Xorshift never leaves zero, so a nonce equal to kSeedMix would otherwise leave the text
    // unchanged.
    if (state == 0)
        state = kSeedMix;
    for (char& c : bytes)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(static_cast<unsigned char>(c) ^ (state >> 24));
    }
}

void PutLe32(std::string& out, std::uint32_t value)
{
    // Shifting makes the byte order independent of the host: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t GetLe32(const std::string& in, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(in[offset + i])) << (8 * i);
    return value;
}

void TraceInvalid(const char* path, const char* why)
{
#ifndef NDEBUG
    std::fprintf(stderr, "common service: %s is not a valid list file (%s)\n", path, why);
#else
    (void)path;
    (void)why;
#endif
}

} // namespace

bool CCommonService::DecodeList(const std::string& zem, std::string& xml)
{
    xml.clear();
    if (zem.size() < kHeaderSize || zem.compare(0, 4, kMagic, 4) != 0)
        return false;
    std::uint32_t length = GetLe32(zem, 4);
    // The size check above keeps this subtraction from wrapping. The match is exact: length 5
    // needs a 21-byte input, so trailing bytes are refused too.
    if (length > kMaxListSize || zem.size() - kHeaderSize != length)
        return false;
    std::string text = zem.substr(kHeaderSize);
    ApplyKeystream(text, GetLe32(zem, 8));
    // The hash covers the plain text, so it can only be checked after the keystream is undone; xml
    // is still empty if it differs.
    if (Fnv1a(text) != GetLe32(zem, 12))
        return false;
    xml.swap(text);
    return true;
}

std::string CCommonService::EncodeList(const std::string& xml, unsigned int nonce)
{
    std::string out(kMagic, 4);
    PutLe32(out, static_cast<std::uint32_t>(xml.size()));
    PutLe32(out, nonce);
    PutLe32(out, Fnv1a(xml));
    std::string body = xml;
    ApplyKeystream(body, nonce);
    out += body;
    return out;
}

bool CCommonService::WriteListFile(const std::string& path, const std::string& xml)
{
    // Checked before the file is opened, because opening truncates what is already there.
    if (xml.size() > kMaxListSize)
        return false;
    std::random_device random;
    std::string zem = EncodeList(xml, random());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(zem.data(), static_cast<std::streamsize>(zem.size()));
    // Closing flushes buffered bytes, so a late write error shows in fail() below.
    file.close();
    return !file.fail();
}

char* CCommonService::GetListXml(const char* path)
{
    thread_local std::string text;
    text.clear();
    if (!path)
        return &text[0];

    std::string zem;
    switch (win::ReadRegularFile(path, kMaxListSize + kHeaderSize, zem))
    {
    case win::FileRead::Ok:
        break;
    case win::FileRead::NotAFile:
        return &text[0]; // no enciphered form: the caller falls back
    case win::FileRead::TooLarge:
        TraceInvalid(path, "too large");
        return &text[0];
    case win::FileRead::Failed:
        TraceInvalid(path, "unreadable");
        return &text[0];
    }
    if (!DecodeList(zem, text))
        TraceInvalid(path, "bad header, length or hash");
    return &text[0];
}
