// The row accessor through which every row writer fills a PNG's 8-bit RGB(A) rows.
#pragma once

#include <cstdint>

#include "platform/raster/Formats.h"
#include "platform/raster/PNGBase.h"

// The 8-bit RGBA planes a row writer converts a 32-pixel span into.
using PNGOutputSpan = Raster::BitmapRGBA8::Span;

// Pixel x of the row sits at byte 4x (red, green, blue, alpha) when the PNG
// has alpha, else at 3x (red, green, blue); x is the PNG column. The base's
// `row` is the PNG row being filled.
class PNGPixelAccessor : public Raster::PNGBase::BasePixelAccessor {
public:
    explicit PNGPixelAccessor(Raster::PNGRGBA8& png)
        : BasePixelAccessor(png,
                            png.GetOptions().GetAlpha()
                                ? Raster::FormatToPNGColourType<Raster::Red8, Raster::Green8, Raster::Blue8,
                                                                Raster::Alpha8, Raster::X5>()
                                : Raster::FormatToNonAlphaPNGColourType<Raster::Red8, Raster::Green8,
                                                                        Raster::Blue8, Raster::Alpha8, Raster::X5>(),
                            png.GetOptions().GetAlpha() ? 4 : 3, 8, false),
          hasAlpha(png.GetOptions().GetAlpha() ? 1 : 0)
    {
    }

    std::int32_t column = 0;  // PNG column of the next pixel to store
    const std::uint8_t hasAlpha;

    // Starts PNG row y at column x0: the row filled before goes to the file
    // first (never before row 0).
    void BeginRow(std::int32_t x0, std::int32_t y)
    {
        column = x0;
        row = y;
        if (y > 0) WriteRow();
    }

    void StorePixel(std::int32_t x, const std::uint8_t rgba[4]) { StorePixel(RowBytes(), hasAlpha, x, rgba); }
    void StoreSpan(std::int32_t x, const PNGOutputSpan& span) { StoreSpan(RowBytes(), hasAlpha, x, span); }

    // The same stores into any buffer laid out as a PNG row.
    static void StorePixel(std::uint8_t* row, bool alpha, std::int32_t x, const std::uint8_t rgba[4])
    {
        if (alpha) {
            std::uint8_t* at = row + 4 * x;
            at[0] = rgba[0], at[1] = rgba[1], at[2] = rgba[2], at[3] = rgba[3];
        } else {
            std::uint8_t* at = row + 3 * x;
            at[0] = rgba[0], at[1] = rgba[1], at[2] = rgba[2];
        }
    }
    // Stores the 32 pixels of `span` at columns x to x + 31.
    static void StoreSpan(std::uint8_t* row, bool alpha, std::int32_t x, const PNGOutputSpan& span)
    {
        const std::uint8_t *r = span.Channel(0), *g = span.Channel(1), *b = span.Channel(2), *a = span.Channel(3);
        if (alpha) {
            std::uint8_t* at = row + 4 * x;
            for (int i = 0; i < 32; ++i, at += 4) at[0] = r[i], at[1] = g[i], at[2] = b[i], at[3] = a[i];
        } else {
            std::uint8_t* at = row + 3 * x;
            for (int i = 0; i < 32; ++i, at += 3) at[0] = r[i], at[1] = g[i], at[2] = b[i];
        }
    }
};
