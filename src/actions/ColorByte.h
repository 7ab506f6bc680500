// The byte rule the fades and tints share when they turn a float into a colour byte.
#pragma once

#include <cstdint>

#include "win/ExecCharset.h"

// The byte of a value: truncated toward zero to 32 bits, low eight bits kept.
// Fades and tints rely on the wrap (a red of 250 tinted by +10 shows 4).
inline std::uint8_t zemByteOf(float value)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
}
