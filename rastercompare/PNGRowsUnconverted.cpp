// The row loop that every unconverted PNG row writer shares, instantiated for each format and mapping.
#include "rastercompare/PNGRowsUnconverted.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/raster/Cancel.h"
#include "platform/raster/Formats.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/PNGPixelAccessor.h"
#include "rastercompare/PNGRowLoop.h"
#include "rastercompare/PNGRowRules.h"

namespace {

// Rows converted ahead at full resolution: a multiple of 32 that divides 256.
constexpr int kBandRows = 16;

}  // namespace

// Full resolution reads a band of rows one storage tile column at a time, so
// that each tile buffer is read in one sequential run rather than 256 bytes
// per row across every tile of the row; the rows then go out one by one.
// A reduced level is read row by row: its rows repeat and its tiles are few.
template <class B, class Transform>
void WriteRowsUnconverted(const B& source, Raster::PNGRGBA8& png, const PNGWriteState& state, std::int32_t x0,
                          std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t progress,
                          Transform mapping)
{
    PNGPixelAccessor out(png);
    ConstPixelAccessor<B, Transform> in(source, mapping);
    if (Raster::IsCancelled(state.cancel)) return;
    if (y1 <= y0) return;
    const bool alpha = out.hasAlpha;
    PNGUnconvertedRules<B> rules;
    PNGSpanBuffers<B> buffers;

    if constexpr (ConstPixelAccessor<B, Transform>::kScaled) {
        for (std::int32_t y = y0; y < y1; ++y) {
            if (Raster::IsCancelled(state.cancel)) return;
            out.BeginRow(x0, y);
            ConvertPNGColumns(in, rules, buffers, x0, x1, y, alpha, out.RowBytes(), 0);
            out.column = x1;
            FinishPNGRow(in, state, y, y0, y1, progress);
        }
    } else {
        const std::size_t pixelBytes = alpha ? 4 : 3, rowBytes = std::size_t(x1 - x0) * pixelBytes;
        // Band row r holds PNG columns x0 to x1 - 1 of row top + r, from its start.
        std::vector<std::uint8_t> band(std::size_t(kBandRows) * rowBytes);
        for (std::int32_t top = y0; top < y1;) {
            const std::int32_t bottom = std::min(y1, (top / kBandRows + 1) * kBandRows);
            for (std::int32_t left = x0; left < x1;) {
                const std::int32_t right = std::min(x1, (left / B::kTileWidth + 1) * B::kTileWidth);
                for (std::int32_t y = top; y < bottom; ++y) {
                    ConvertPNGColumns(in, rules, buffers, left, right, y, alpha,
                                      band.data() + std::size_t(y - top) * rowBytes, x0);
                }
                left = right;
            }
            for (std::int32_t y = top; y < bottom; ++y) {
                if (Raster::IsCancelled(state.cancel)) return;
                out.BeginRow(x0, y);
                std::memcpy(out.RowBytes() + std::size_t(x0) * pixelBytes,
                            band.data() + std::size_t(y - top) * rowBytes, rowBytes);
                out.column = x1;
                FinishPNGRow(in, state, y, y0, y1, progress);
            }
            top = bottom;
        }
    }
    in.Release();
}

#define VELMIRA_UNCONVERTED_ROWS(B)                                                                          \
    template void WriteRowsUnconverted<B, Raster::IdentityTransform>(                                        \
        const B&, Raster::PNGRGBA8&, const PNGWriteState&, std::int32_t, std::int32_t, std::int32_t,         \
        std::int32_t, std::int32_t, Raster::IdentityTransform);                                              \
    template void WriteRowsUnconverted<B, Raster::ScaledTransform>(                                          \
        const B&, Raster::PNGRGBA8&, const PNGWriteState&, std::int32_t, std::int32_t, std::int32_t,         \
        std::int32_t, std::int32_t, Raster::ScaledTransform);

VELMIRA_UNCONVERTED_ROWS(Raster::BitmapRGBA8)
VELMIRA_UNCONVERTED_ROWS(Raster::BitmapRGBA16)
VELMIRA_UNCONVERTED_ROWS(Raster::BitmapRGBAF)
VELMIRA_UNCONVERTED_ROWS(Raster::BitmapGrey8)
VELMIRA_UNCONVERTED_ROWS(Raster::BitmapGrey16)
VELMIRA_UNCONVERTED_ROWS(Raster::BitmapCMYK8)
VELMIRA_UNCONVERTED_ROWS(Raster::BitmapLab16)
#undef VELMIRA_UNCONVERTED_ROWS
