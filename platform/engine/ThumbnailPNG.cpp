// A thumbnail's PNG bytes, encoded in memory.
#include "platform/engine/ThumbnailPNG.h"

#include <string>

#include "platform/kernel/Trace.h"
#include "platform/raster/PNGWriter.h"

namespace Engine {

std::vector<std::uint8_t> EncodeThumbnailPNG(const Thumbnail& thumbnail)
{
    // Each row is read straight from the pixel vector as width * 4 bytes.
    static_assert(sizeof(Rgba8) == 4, "thumbnail rows are packed RGBA bytes");
    std::vector<std::uint8_t> out;
    // A bad size or pixel count returns empty without a trace. For example, a 3 x 2 thumbnail
    // needs exactly 6 pixels.
    if (thumbnail.width <= 0 || thumbnail.height <= 0 ||
        thumbnail.pixels.size() != std::size_t(thumbnail.width) * std::size_t(thumbnail.height))
        return out;
    // The sink appends each chunk to `out`. An allocation failure becomes an error message and a
    // false return, so the writer stops instead of throwing.
    Raster::PNGWriter writer(
        [&out](const std::uint8_t* bytes, std::size_t size, std::string& error) {
            try {
                out.insert(out.end(), bytes, bytes + size);
                return true;
            } catch (...) {
                error = "out of memory";
                return false;
            }
        },
        std::string());
    const Raster::PNGWriter::Settings settings;  // RGBA, zlib level 6, libpng's own row filters
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(thumbnail.pixels.data());
    const std::size_t rowBytes = std::size_t(thumbnail.width) * 4;
    bool written = writer.Start(std::uint32_t(thumbnail.width), std::uint32_t(thumbnail.height), settings);
    // Writing stops at the first failed row. Any partial bytes are dropped, and only the writer's
    // message is traced.
    for (std::size_t y = 0; written && y < std::size_t(thumbnail.height); ++y)
        written = writer.WriteRow(bytes + y * rowBytes);
    if (written && writer.Finish()) return out;
    Kernel::Trace("Thumbnail PNG error: " + writer.Message() + "\n");
    return {};
}

}  // namespace Engine
