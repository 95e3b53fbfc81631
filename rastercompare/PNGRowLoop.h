// The column walk and the end-of-row steps that every PNG row writer shares.
#pragma once

#include <cstdint>

#include "rastercompare/PNGPixelAccessor.h"
#include "rastercompare/PNGWriteParams.h"

// The source span and the 8-bit planes it is converted into.
template <class B>
struct PNGSpanBuffers {
    typename B::Span span;
    PNGOutputSpan converted;
};

// Converts PNG columns [from, to) of PNG row y into `row`, a buffer laid out
// as a PNG row that starts at column `origin`: single pixels up to a multiple
// of 32, whole aligned spans while they fit, single pixels for the rest.
// `rules` converts: Pixel(accessor, rgba[4]) the pixel under the accessor,
// Span(span, scratch) a span into 8-bit planes (answering `scratch` or the
// span itself when it already is 8-bit RGBA).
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
            PNGPixelAccessor::StoreSpan(row, alpha, x - origin, rules.Span(span, converted));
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
