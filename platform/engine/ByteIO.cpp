// Checksums of the engine's binary files.
#include "platform/engine/ByteIO.h"

#include <algorithm>
#include <zlib.h>

namespace Engine {

// zlib's crc32 takes a uInt length, so the bytes go in pieces of at most 2^30, each chained onto
// the running value. An empty span gives zlib's starting value.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t part = std::min<std::size_t>(bytes.size() - at, std::size_t(1) << 30);
        crc = crc32(crc, bytes.data() + at, uInt(part));
        at += part;
    }
    return std::uint32_t(crc);
}

}  // namespace Engine
