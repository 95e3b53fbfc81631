// Draws a document's spreads: into tiled bitmaps of its format, and into a small RGBA thumbnail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/DocumentContent.h"
#include "platform/kernel/Counted.h"
#include "platform/raster/AnyBitmap.h"

namespace Engine {

// Spread `index` of the current state in the document's format: the background
// over the whole spread, then each operation in order. Null for a spread that
// does not exist or storage that cannot be made.
Kernel::Counted<Raster::AnyBitmap> RenderSpread(const DocumentContent& content, std::size_t index);

// Spread 0 scaled to fit `maxSide` x `maxSide` (aspect kept, at least 1 x 1) by
// nearest sampling of pixel centres, in 8-bit RGBA, rows top to bottom. A
// document without spreads gives one transparent pixel.
struct Thumbnail {
    std::int32_t width = 1, height = 1;
    std::vector<Rgba8> pixels;
};
Thumbnail RenderThumbnail(const DocumentContent& content, std::int32_t maxSide = 256);

}  // namespace Engine
