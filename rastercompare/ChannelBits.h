// Channel bit depth of each pixel-format code.
#pragma once

#include <cstdint>

// Indexed by format code 0 to 10: 8, 16, 8, 16, 8, 16, 8, 16, 0, 32, 32.
extern const std::int32_t kChannelBits[11];

// The table's entry, 0 for a code above 10.
std::int32_t ChannelBits(std::uint32_t format);
