// The plaza stand-in's session scripts, read whole before the session starts.
//
// One command a line, '#' starts a comment, arguments are words or key=value pairs,
// and values with blanks are written in double quotes. Texts are UTF-8 in the
// script and GBK on the wire. README.md ("The plaza stand-in") lists every command.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PlazaLink.h"

namespace plaza
{

struct Command
{
    int line = 0;
    std::string verb;
    std::vector<std::string> words;            // positional arguments
    std::map<std::string, std::string> values; // key=value arguments
};

// What a command asks the session runner to do.
struct Step
{
    enum class Kind
    {
        kSend,
        kRaw,
        kPause,
        kExpect,
        kHangUp,
        kDie
    };
    Kind kind = Kind::kSend;
    int line = 0;
    std::string text;               // what it is, for the plaza's own log line
    std::vector<Message> messages;  // kSend
    std::vector<unsigned char> raw; // kRaw: one datagram exactly as written
    int milliseconds = 0;           // kPause, or kExpect's time limit
    std::string pattern;            // kExpect: a text the decoded client line contains
};

// Splits and checks a whole script. On a fault returns false with
// "line N: what is wrong" in error.
bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error);

// A whole number as scripts and options write it: decimal (a leading zero
// keeps it decimal) or 0x hex. False for anything else or a value past 64 bits.
bool ReadNumber(const std::string& text, unsigned long long* value);

} // namespace plaza
