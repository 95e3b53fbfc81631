// Channel bit depth of each pixel-format code.
#include "rastercompare/ChannelBits.h"

const std::int32_t kChannelBits[11] = {8, 16, 8, 16, 8, 16, 8, 16, 0, 32, 32};

std::int32_t ChannelBits(std::uint32_t format)
{
    return format < sizeof(kChannelBits) / sizeof(kChannelBits[0]) ? kChannelBits[format] : 0;
}
