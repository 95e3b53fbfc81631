// The colour-managed PNG row writers: the conversion rules of every format, instantiated for each mapping.
#include "rastercompare/PNGRowsConverted.h"

#include <type_traits>

#include "platform/raster/Formats.h"
#include "platform/raster/ICCManager.h"
#include "rastercompare/PNGRowLoop.h"

namespace {

// Pixels of B through a colour transform to 8-bit RGBA: the source pixel
// carries every channel unchanged (alpha at its own depth), the destination's
// alpha byte is preset to the 8-bit source alpha.
template <class B>
class PNGConvertedRules {
public:
    using Sample = typename B::Sample;
    static constexpr int kChannels = B::kChannels;

    explicit PNGConvertedRules(void* transform) : m_transform(transform) {}

    template <class Accessor>
    void Pixel(const Accessor& in, std::uint8_t out[4])
    {
        Sample source[kChannels];
        for (int c = 0; c < kChannels; ++c) source[c] = *in.Pointer(c);
        out[3] = AlphaTo8(source[kChannels - 1]);
        Raster::ICCManager::GetInstance()->DoTransform(m_transform, source, out, 1);
    }

    // Interleaved into planes: the span as 32 engine pixels, out's alpha plane
    // first, the colour planes from the engine.
    const PNGOutputSpan& Span(const typename B::Span& in, PNGOutputSpan& out)
    {
        ConvertAlpha(in, out);
        Interleave(in);
        for (int i = 0; i < 32; ++i)
            for (int c = 0; c < 4; ++c) m_destination[i * 4 + c] = out.Channel(c)[i];
        Raster::ICCManager::GetInstance()->DoTransform(m_transform, m_source, m_destination, 32);
        for (int i = 0; i < 32; ++i)
            for (int c = 0; c < 4; ++c) out.Channel(c)[i] = m_destination[i * 4 + c];
        return out;
    }

    // The same 32 pixels written straight into a row of 8-bit RGBA pixels:
    // the bytes the planes would hold, without the round trip through them.
    void SpanIntoRGBA(const typename B::Span& in, PNGOutputSpan& scratch, std::uint8_t* rgba)
    {
        ConvertAlpha(in, scratch);
        for (int i = 0; i < 32; ++i) rgba[i * 4 + 3] = scratch.Channel(3)[i];
        Interleave(in);
        Raster::ICCManager::GetInstance()->DoTransform(m_transform, m_source, rgba, 32);
    }

private:
    static void ConvertAlpha(const typename B::Span& in, PNGOutputSpan& out)
    {
        if constexpr (std::is_floating_point_v<Sample>) {
            for (int i = 0; i < 32; ++i) out.Channel(3)[i] = AlphaFloatTo8(in.Channel(kChannels - 1)[i]);
        } else if constexpr (sizeof(Sample) == 2) {
            ConvertAlphaSpan16To8(in, out);
        } else {
            ConvertAlphaSpan8To8(in, out);
        }
    }

    void Interleave(const typename B::Span& in)
    {
        for (int i = 0; i < 32; ++i)
            for (int c = 0; c < kChannels; ++c) m_source[i * kChannels + c] = in.Channel(c)[i];
    }

    static std::uint8_t AlphaTo8(Sample a)
    {
        if constexpr (std::is_floating_point_v<Sample>)
            return AlphaFloatTo8(a);
        else if constexpr (sizeof(Sample) == 2)
            return Scale16To8(a);
        else
            return a;
    }

    void* const m_transform;
    Sample m_source[32 * kChannels] = {};
    std::uint8_t m_destination[32 * 4] = {};
};

}  // namespace

template <class B, class Transform>
void WriteRowsConverted(const B& source, Raster::PNGRGBA8& png, const PNGWriteState& state, std::int32_t x0,
                        std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t progress, Transform mapping)
{
    PNGConvertedRules<B> rules(state.transform);
    WritePNGRows(source, png, state, x0, y0, x1, y1, progress, mapping, rules);
}

#define VELMIRA_CONVERTED_ROWS(B)                                                                            \
    template void WriteRowsConverted<B, Raster::IdentityTransform>(                                          \
        const B&, Raster::PNGRGBA8&, const PNGWriteState&, std::int32_t, std::int32_t, std::int32_t,         \
        std::int32_t, std::int32_t, Raster::IdentityTransform);                                              \
    template void WriteRowsConverted<B, Raster::ScaledTransform>(                                            \
        const B&, Raster::PNGRGBA8&, const PNGWriteState&, std::int32_t, std::int32_t, std::int32_t,         \
        std::int32_t, std::int32_t, Raster::ScaledTransform);

VELMIRA_FOR_EACH_BITMAP(VELMIRA_CONVERTED_ROWS)
#undef VELMIRA_CONVERTED_ROWS
