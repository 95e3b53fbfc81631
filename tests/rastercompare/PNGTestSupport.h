// Test helper of the PNG writing tests: export options, bitmaps of random pixels and decoded pixels checked.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "platform/kernel/Counted.h"
#include "platform/kernel/Rect.h"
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

// Counts the pixels of `png` inside `rect` that differ from `expected(x, y)`
// (its alpha left out when `alpha` is false) and the pixels outside it that
// are not zero; the first five fail the test by their values.
template <class Expected>
int WrongPixels(const TestPng::DecodedPNG& png, Kernel::RectT<int> rect, bool alpha, Expected&& expected)
{
    int wrong = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            RGBA want{0, 0, 0, alpha ? 0 : -1};
            if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
                want = expected(x, y);
                if (!alpha) want[3] = -1;
            }
            const RGBA got = DecodedPixel(png, x, y);
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << got[0] << " " << got[1] << " " << got[2] << " "
                              << got[3] << " instead of " << want[0] << " " << want[1] << " " << want[2] << " " << want[3];
        }
    return wrong;
}

}  // namespace PNGTestSupport
