// Test helper of the PNG writing tests: export options, bitmaps of random pixels and decoded pixels.
#pragma once

#include <array>
#include <random>

#include "platform/kernel/Counted.h"
#include "platform/raster/AnyBitmap.h"
#include "platform/raster/PNGBase.h"
#include "tests/support/PngDecode.h"

namespace PNGTestSupport {

using RGBA = std::array<int, 4>;

inline Raster::ExportOptions WithAlpha(bool alpha)
{
    Raster::ExportOptions options;
    options.SetAlpha(alpha);
    return options;
}

inline Kernel::Counted<Raster::AnyBitmap> Any(const Kernel::Counted<Raster::BitmapBase>& bitmap)
{
    return Raster::AnyBitmap::Create(bitmap);
}

// A bitmap whose pixels `pixel(random)` draws, row by row, from a generator
// seeded with `seed`.
template <class B, class PixelMaker>
Kernel::Counted<B> FilledBitmap(int width, int height, unsigned seed, PixelMaker&& pixel)
{
    auto bitmap = B::Create(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, pixel(random));
    return bitmap;
}

// The decoded samples of pixel (x, y); alpha -1 in a file without alpha.
inline RGBA DecodedPixel(const TestPng::DecodedPNG& png, int x, int y)
{
    RGBA out{0, 0, 0, -1};
    for (int c = 0; c < png.channels; ++c) out[std::size_t(c)] = png.At(x, y)[c];
    return out;
}

}  // namespace PNGTestSupport
