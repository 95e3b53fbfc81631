// The colour-managed row writers: every format's pixels through a colour transform to 8-bit RGB(A) rows.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/raster/PNGBase.h"
#include "platform/raster/Transforms.h"
#include "rastercompare/PNGChannelRules.h"
#include "rastercompare/PNGPixelAccessor.h"
#include "rastercompare/PNGWriteParams.h"

// Fills PNG rows y0 to y1 - 1, columns x0 to x1 - 1 (already clipped to the
// PNG), top to bottom, through state.transform: a transform from B's pixels
// (all channels interleaved in channel order, alpha last, at their own depth)
// to 8-bit RGBA. The alpha byte of each destination pixel is set to the
// source alpha in 8 bits before the transform runs, and the PNG takes the
// four bytes as the transform leaves them. Aligned 32-pixel spans go to the
// engine in one call each, other pixels one per call. Cancel, tile release,
// progress and the mapping as WriteRowsUnconverted.
template <class B, class Transform>
void WriteRowsConverted(const B& source, Raster::PNGRGBA8& png, const PNGWriteState& state, std::int32_t x0,
                        std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t progress, Transform mapping);

// The alpha plane (the last channel) of an 8-bit span copied into out's alpha
// plane; out's other planes are left alone.
template <class Span>
void ConvertAlphaSpan8To8(const Span& in, PNGOutputSpan& out)
{
    static_assert(sizeof(typename Span::Sample) == 1);
    std::memcpy(out.Channel(3), in.Channel(Span::kChannels - 1), 32);
}

// The alpha plane (the last channel) of a 16-bit span scaled to 8 bits into
// out's alpha plane: 65535 gives 255, 32768 gives 128.
template <class Span>
void ConvertAlphaSpan16To8(const Span& in, PNGOutputSpan& out)
{
    static_assert(sizeof(typename Span::Sample) == 2);
    const std::uint16_t* alpha = in.Channel(Span::kChannels - 1);
    for (int i = 0; i < 32; ++i) out.Channel(3)[i] = Scale16To8(alpha[i]);
}
