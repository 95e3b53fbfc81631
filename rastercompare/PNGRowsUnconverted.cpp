// The row loop that every unconverted PNG row writer shares, instantiated for each format and mapping.
#include "rastercompare/PNGRowsUnconverted.h"

#include "platform/raster/Cancel.h"
#include "platform/raster/Formats.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/PNGPixelAccessor.h"
#include "rastercompare/PNGRowRules.h"

template <class B, class Transform>
void WriteRowsUnconverted(const B& source, Raster::PNGRGBA8& png, const PNGWriteState& state, std::int32_t x0,
                          std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t progress,
                          Transform mapping)
{
    using Rules = PNGUnconvertedRules<B>;
    PNGPixelAccessor out(png);
    ConstPixelAccessor<B, Transform> in(source, mapping);
    if (Raster::IsCancelled(state.cancel)) return;
    if (y1 <= y0) return;

    typename B::Span span;
    PNGOutputSpan converted;
    std::uint8_t pixel[4];
    for (std::int32_t y = y0; y < y1; ++y) {
        if (Raster::IsCancelled(state.cancel)) return;
        out.BeginRow(x0, y);
        in.MoveToPixel(x0, y);
        for (std::int32_t x = x0; x < x1;) {
            if ((x & 31) == 0 && x <= x1 - 32) {
                in.SpanRead(span);
                out.StoreSpan(x, Rules::Span(span, converted));
                x += 32;
            } else {
                Rules::Pixel(in, pixel);
                out.StorePixel(x, pixel);
                ++x;
            }
            if (x < x1) {
                out.column = x;
                in.AdvancePixel();
            }
        }
        if ((y & 255) == 0) in.Release();
        if (progress && state.progress && (y & 15) == 0)
            state.progress(state.progressContext, float(double(y - y0) / double(y1 - y0)));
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
