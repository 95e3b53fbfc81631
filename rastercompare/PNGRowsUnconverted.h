// The unconverted row writers: every format's pixels to 8-bit RGB(A) rows by fixed rules.
#pragma once

#include <cstdint>

#include "platform/raster/PNGBase.h"
#include "platform/raster/Transforms.h"
#include "rastercompare/PNGWriteParams.h"

// Fills PNG rows y0 to y1 - 1, columns x0 to x1 - 1 (already clipped to the
// PNG), top to bottom. B is one of the seven handled bitmap types and
// Transform Raster::IdentityTransform (PNG pixel = bitmap pixel) or
// Raster::ScaledTransform (PNG pixel (x, y) reads the reduced level's pixel
// (floor((x + 0.5) * scaleX), floor((y + 0.5) * scaleY))). Aligned 32-pixel
// spans carry the bulk of each row; single pixels the unaligned start and the
// end. The cancel flag is tested before every row; tile references are
// dropped after rows that are multiples of 256 and at the end; progress (when
// `progress` is non-zero and a callback is given) after rows that are
// multiples of 16, as (y - y0) / (y1 - y0).
template <class B, class Transform>
void WriteRowsUnconverted(const B& source, Raster::PNGRGBA8& png, const PNGWriteState& state, std::int32_t x0,
                          std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t progress,
                          Transform mapping);
