// Test hook: the size of the bands a large PNG file's image data is deflated in.
#pragma once

#include <cstddef>

namespace Raster::testing {

// Bytes of filtered rows per band (at least one row a band); 0 writes every
// file in one stream through libpng.
void SetPNGBandBytes(std::size_t bytes);
std::size_t GetPNGBandBytes();

}  // namespace Raster::testing
