// The column walk and the end-of-row steps that every PNG row writer shares.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/raster/Cancel.h"
#include "platform/raster/PNGBase.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/PNGPixelAccessor.h"
#include "rastercompare/PNGWriteParams.h"

// Rows converted ahead at full resolution: a multiple of 32 that divides 256.
constexpr int kPNGBandRows = 16;

// The source span and the 8-bit planes it is converted into.
template <class B>
struct PNGSpanBuffers {
    typename B::Span span;
    PNGOutputSpan converted;
};

// Converts one span and stores it at column x of `row`. Rules that can write
// 8-bit RGBA pixels in place (SpanIntoRGBA) do so when the row has alpha.
template <class Rules, class Span>
void StorePNGSpan(Rules& rules, const Span& span, PNGOutputSpan& scratch, std::uint8_t* row, bool alpha,
                  std::int32_t x)
{
    if constexpr (requires { rules.SpanIntoRGBA(span, scratch, row); }) {
        if (alpha) {
            rules.SpanIntoRGBA(span, scratch, row + 4 * std::size_t(x));
            return;
        }
    }
    PNGPixelAccessor::StoreSpan(row, alpha, x, rules.Span(span, scratch));
}

// Converts PNG columns [from, to) of PNG row y into `row`, a buffer laid out
// as a PNG row that starts at column `origin`: single pixels up to a multiple
// of 32, whole aligned spans while they fit, single pixels for the rest.
// `rules` converts: Pixel(accessor, rgba[4]) the pixel under the accessor,
// Span(span, scratch) a span into 8-bit planes (answering `scratch` or the
// span itself when it already is 8-bit RGBA); see also StorePNGSpan.
template <class B, class Accessor, class Rules>
void ConvertPNGColumns(Accessor& in, Rules& rules, PNGSpanBuffers<B>& buffers, std::int32_t from, std::int32_t to,
                       std::int32_t y, bool alpha, std::uint8_t* row, std::int32_t origin)
{
    auto& [span, converted] = buffers;
    std::uint8_t pixel[4] = {0, 0, 0, 0};
    in.MoveToPixel(from, y);
    for (std::int32_t x = from; x < to;) {
        if ((x & 31) == 0 && x <= to - 32) {
            in.SpanRead(span);
            StorePNGSpan(rules, span, converted, row, alpha, x - origin);
            x += 32;
        } else {
            rules.Pixel(in, pixel);
            PNGPixelAccessor::StorePixel(row, alpha, x - origin, pixel);
            ++x;
        }
        if (x < to) in.AdvancePixel();
    }
}

// What happens after PNG row y is filled: the tile references go after rows
// that are multiples of 256, progress is reported after multiples of 16.
template <class Accessor>
void FinishPNGRow(Accessor& in, const PNGWriteState& state, std::int32_t y, std::int32_t y0, std::int32_t y1,
                  std::int32_t progress)
{
    if ((y & 255) == 0) in.Release();
    if (progress && state.progress && (y & 15) == 0)
        state.progress(state.progressContext, float(double(y - y0) / double(y1 - y0)));
}

// The row loop of every row writer: fills PNG rows y0 to y1 - 1, columns x0
// to x1 - 1, top to bottom, converting with `rules`. The cancel flag is tested
// before every row; a row is opened with WriteRow() (never before row 0) and
// the last one goes when the PNG accessor is destroyed; tile references are
// dropped after rows that are multiples of 256 and at the end; progress as
// FinishPNGRow says.
//
// Full resolution reads a band of rows one storage tile column at a time, so
// that each tile buffer is read in one sequential run rather than 256 bytes
// per row across every tile of the row; the rows then go out one by one. The
// columns of each band row are walked as ConvertPNGColumns walks a whole
// row (tile widths are multiples of 32), so the spans are the same.
// A reduced level is read row by row: its rows repeat and its tiles are few.
//
// WritePNGRowsFrom reads through any accessor of B's pixels that walks as
// ConstPixelAccessor does (kScaled, MoveToPixel, AdvancePixel, SpanRead,
// Pointer, Release).
template <class B, class Accessor, class Rules>
void WritePNGRowsFrom(Accessor& in, Raster::PNGRGBA8& png, const PNGWriteState& state, std::int32_t x0,
                      std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t progress, Rules& rules)
{
    PNGPixelAccessor out(png);
    if (Raster::IsCancelled(state.cancel)) return;
    if (y1 <= y0) return;
    const bool alpha = out.hasAlpha;
    PNGSpanBuffers<B> buffers;

    if constexpr (Accessor::kScaled) {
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
        std::vector<std::uint8_t> band(std::size_t(kPNGBandRows) * rowBytes);
        for (std::int32_t top = y0; top < y1;) {
            const std::int32_t bottom = std::min(y1, (top / kPNGBandRows + 1) * kPNGBandRows);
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

template <class B, class Transform, class Rules>
void WritePNGRows(const B& source, Raster::PNGRGBA8& png, const PNGWriteState& state, std::int32_t x0, std::int32_t y0,
                  std::int32_t x1, std::int32_t y1, std::int32_t progress, Transform mapping, Rules& rules)
{
    ConstPixelAccessor<B, Transform> in(source, mapping);
    WritePNGRowsFrom<B>(in, png, state, x0, y0, x1, y1, progress, rules);
}
