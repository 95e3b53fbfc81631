// The difference-image operator: black where pixels agree, a green-to-red ramp where they differ.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "platform/raster/DynamicPixel.h"
#include "rastercompare/ChannelDifference.h"
#include "rastercompare/OperationState.h"

// The block of MarkDifferences: `bits` is the channel depth that scales the
// ramp (8 for formats 0, 2 and 4; 16 for 1, 3 and 5; 32 for 9).
struct DifferencesParams : OperationParams {
    std::int32_t bits = 0;
};

namespace Raster {

// The ramp colour of a largest channel difference d > 0 at channel depth
// `bits`: R = 510 d / (2^bits - 1), G = 510 (2^bits - 1 - d) / (2^bits - 1),
// in 64-bit arithmetic, each clamped to 0..255; B 0, A 255. Float channels,
// and depths outside 1..62, give full red for any difference.
DynamicPixel::RGBA8 DifferenceRamp(std::int32_t d, std::int32_t bits, bool floatChannels);

struct Differences {
    struct Shared {
        DynamicPixel equalColour;
        Shared() { equalColour = DynamicPixel::RGBA8{{0, 0, 0, 255}}; }
    };

    // Writes only its own pixels and takes no lock.
    template <class B>
    class Cell {
    public:
        using Sample = typename B::Sample;
        using Pixel = typename B::Pixel;
        static constexpr bool kWritesDestination = true;
        static constexpr int kChannels = B::kChannels;

        explicit Cell(OperationState<Differences>& state)
            : m_params(static_cast<const DifferencesParams*>(state.parameters)),
              m_equal(state.op.equalColour.template Get<B>())
        {
        }

        void Apply(Sample* dest, const Sample* source, int stride)
        {
            const std::int32_t d = PixelDifference<kChannels>(dest, source, stride);
            const Pixel& colour = d == 0 ? m_equal : Ramp(d, Bits());
            for (int c = 0; c < kChannels; ++c) dest[c * stride] = colour[c];
        }
        // `count` pixels, a multiple of 32, laid out as for ApplyBlock.
        void ApplyRun(Sample* const* dest, const Sample* const* source, int count)
        {
            if (RunEqual<kChannels>(dest, source, count)) {
                for (int c = 0; c < kChannels; ++c) std::fill_n(dest[c], count, m_equal[c]);
                return;
            }
            // Differences straight away: the run differs, and an equal block
            // comes out of the block rule as the equal colour anyway.
            ForEachBlock<kChannels>(dest, source, count, [this](Sample* const* d, const Sample* const* s) {
                MarkBlock(d, s);
            });
        }
        // 32 pixels; channel c of pixel i at dest[c][i] and source[c][i].
        void ApplyBlock(Sample* const* dest, const Sample* const* source)
        {
            if (BlockEqual<kChannels>(dest, source)) {
                for (int c = 0; c < kChannels; ++c) std::fill_n(dest[c], 32, m_equal[c]);
                return;
            }
            MarkBlock(dest, source);
        }

    private:
        void MarkBlock(Sample* const* dest, const Sample* const* source)
        {
            std::int32_t d[32];
            BlockDifferences<kChannels>(dest, source, d);
            // Mostly one difference repeats across a block: then each channel is
            // a choice between two values; otherwise pixel by pixel.
            std::int32_t only = 0;
            for (int i = 0; i < 32; ++i) only = std::max(only, d[i]);
            int others = 0;
            for (int i = 0; i < 32; ++i) others += d[i] != 0 && d[i] != only;
            const bool single = others == 0;
            const std::int32_t bits = Bits();
            if (single) {
                const Pixel ramp = only == 0 ? m_equal : Ramp(only, bits);
                for (int c = 0; c < kChannels; ++c) {
                    Sample* __restrict out = dest[c];
                    const Sample equal = m_equal[c], differing = ramp[c];
                    for (int i = 0; i < 32; ++i) out[i] = d[i] == 0 ? equal : differing;
                }
                return;
            }
            for (int i = 0; i < 32; ++i) {
                const Pixel& colour = d[i] == 0 ? m_equal : Ramp(d[i], bits);
                for (int c = 0; c < kChannels; ++c) dest[c][i] = colour[c];
            }
        }

        // The last ramp colour is kept: neighbouring pixels mostly share d.
        std::int32_t Bits() const { return m_params ? m_params->bits : 0; }
        const Pixel& Ramp(std::int32_t d, std::int32_t bits)
        {
            if (d != m_lastD || bits != m_lastBits) {
                m_scratch = DifferenceRamp(d, bits, std::is_floating_point_v<Sample>);
                m_lastColour = m_scratch.template Get<B>();
                m_lastD = d;
                m_lastBits = bits;
            }
            return m_lastColour;
        }

        const DifferencesParams* m_params;
        const Pixel m_equal;
        DynamicPixel m_scratch;
        Pixel m_lastColour;
        std::int32_t m_lastD = 0, m_lastBits = 0;
    };
};

}  // namespace Raster
