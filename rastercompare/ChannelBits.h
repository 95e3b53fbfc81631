// Channel bit depth of each pixel-format code.
#pragma once

#include <cstdint>

// The depth that the pixel-format list gives the code (8, 16, 8, 16, 8, 16, 8, 16,
// 0, 32, 32 for codes 0 to 10), 0 for a code above 10.
std::int32_t ChannelBits(std::uint32_t format);
