// Stand-in for the common service module: it turns an enciphered ".zem" list
// file into the XML text it holds, and (for the resource tools) makes one.
//
// The original cipher is not known here, so the ".zem" form is our own:
//
//   offset  size  field
//   0       4     magic "ZEM" followed by the format version byte 0x01
//   4       4     length n of the XML text, little-endian
//   8       4     nonce, little-endian (any value; written at random)
//   12      4     FNV-1a 32-bit hash of the XML text, little-endian
//   16      n     XML text XOR a keystream
//
// The keystream is xorshift32 seeded with (nonce ^ 0x9E3779B9), or with
// 0x9E3779B9 when that is zero; each byte is the top byte of the state after
// one step. There is no key: the lists are public catalogues that every
// client shows, and the cipher only keeps them from being edited by hand
// (the hash refuses a tampered or cut file). It gives no secrecy.
#pragma once

#include <string>

#include "win/ExecCharset.h"

class CCommonService
{
public:
    // Largest XML text a ".zem" file may carry; longer headers are refused
    // before anything is allocated.
    static const unsigned int kMaxListSize = 16u * 1024u * 1024u;

    // The list decoder: the ".zem" file at path as XML text, or an empty text
    // when the path is null or the file is missing, unreadable or not a valid
    // ".zem" file. The text stays valid until the next call on this thread;
    // callers neither free nor keep it. A CStringA path converts to the
    // argument directly.
    static char* GetListXml(const char* path);

    // Decodes the bytes of a ".zem" file. False (and out left empty) when
    // they are not a valid one.
    static bool DecodeList(const std::string& zem, std::string& xml);

    // Enciphers XML text into the ".zem" form with the given nonce.
    static std::string EncodeList(const std::string& xml, unsigned int nonce);

    // Writes xml as a ".zem" file at path with a random nonce. False when the
    // text is too long or the file cannot be written completely.
    static bool WriteListFile(const std::string& path, const std::string& xml);
};
