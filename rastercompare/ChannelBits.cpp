// Channel bit depth of each pixel-format code.
#include "rastercompare/ChannelBits.h"

#include "platform/raster/FormatCode.h"

std::int32_t ChannelBits(std::uint32_t format)
{
    const Raster::PixelFormatInfo* info = Raster::FindPixelFormat(format);
    return info ? info->bits : 0;
}
