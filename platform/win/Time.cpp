/*
 * Formats local time through strftime and supplies a millisecond tick from the steady clock.
 */
#include "win/Time.h"

#include <chrono>

namespace win
{

std::string FormatLocalTime(std::time_t when, const char* format)
{
    if (format == nullptr || *format == '\0')
        return std::string();
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
        return std::string();
    // strftime gives 0 both for "no room" and for an empty result; grow a few times.
    std::string out(64, '\0');
    // Sizes run from 64 up to 1048576 bytes; a format whose result is truly empty fails all eight
    // tries and returns an empty string.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const std::size_t n = std::strftime(&out[0], out.size(), format, &local);
        if (n > 0)
        {
            out.resize(n);
            return out;
        }
        out.resize(out.size() * 4);
    }
    return std::string();
}

std::string FormatLocalTime(const char* format)
{
    return FormatLocalTime(std::time(nullptr), format);
}

unsigned GetTickCount()
{
    using namespace std::chrono;
    // The count wraps after 2^32 ms, about 49.7 days, so compare ticks by unsigned subtraction.
    return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace win
