/*
 * Turns the NUL-separated arguments that Linux supplies into one C string, built on the first call
 * and valid until the process ends.
 */
#include "frame/ProcessCommandLine.h"

#include <fstream>
#include <iterator>
#include <string>

namespace frame
{

const char* GetProcessCommandLine()
{
    static const std::string line = []
    {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Trailing NULs go first, or the terminator of the last argument would become a blank.
        while (!raw.empty() && raw.back() == '\0')
            raw.pop_back();
        for (char& c : raw)
            if (c == '\0')
                c = ' ';
        return raw;
    }();
    return line.c_str();
}

} // namespace frame
