// The unconverted PNG row writers, instantiated for each format and mapping.
#include "rastercompare/PNGRowsUnconverted.h"

#include "platform/raster/Formats.h"
#include "rastercompare/PNGRowLoop.h"
#include "rastercompare/PNGRowRules.h"

// Defined only in this file, so callers that include the header link against the instantiations
// below.
template <class B, class Transform>
void WriteRowsUnconverted(const B& source, Raster::PNGRGBA8& png, const PNGWriteState& state, std::int32_t x0,
                          std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t progress,
                          Transform mapping)
{
    // The rules hold no state and each format's Pixel and Span are static, so a
    // default-constructed value serves.
    PNGUnconvertedRules<B> rules;
    // WritePNGRows wraps `source` in a ConstPixelAccessor with `mapping`; a scaled accessor is
    // read row by row, full resolution in 16-row bands one tile column at a time.
    WritePNGRows(source, png, state, x0, y0, x1, y1, progress, mapping, rules);
}

// A B with no PNGUnconvertedRules specialization fails to compile here.
#define VELMIRA_UNCONVERTED_ROWS(B)                                                                          \
    template void WriteRowsUnconverted<B, Raster::IdentityTransform>(                                        \
        const B&, Raster::PNGRGBA8&, const PNGWriteState&, std::int32_t, std::int32_t, std::int32_t,         \
        std::int32_t, std::int32_t, Raster::IdentityTransform);                                              \
    template void WriteRowsUnconverted<B, Raster::ScaledTransform>(                                          \
        const B&, Raster::PNGRGBA8&, const PNGWriteState&, std::int32_t, std::int32_t, std::int32_t,         \
        std::int32_t, std::int32_t, Raster::ScaledTransform);

VELMIRA_FOR_EACH_BITMAP(VELMIRA_UNCONVERTED_ROWS)
#undef VELMIRA_UNCONVERTED_ROWS
