// The difference-image operator: black where pixels agree, a green-to-red ramp where they differ.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "rastercompare/ChannelDifference.h"
#include "rastercompare/DynamicPixel.h"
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
            const Pixel& colour = d == 0 ? m_equal : Ramp(d);
            for (int c = 0; c < kChannels; ++c) dest[c * stride] = colour[c];
        }
        void ApplySpan(typename B::Span& dest, const typename B::Span& source)
        {
            if (std::memcmp(dest.samples, source.samples, sizeof dest.samples) == 0) {
                for (int c = 0; c < kChannels; ++c) std::fill_n(dest.samples[c], 32, m_equal[c]);
                return;
            }
            for (int i = 0; i < 32; ++i) Apply(&dest.samples[0][i], &source.samples[0][i], 32);
        }

    private:
        // The last ramp colour is kept: neighbouring pixels mostly share d.
        const Pixel& Ramp(std::int32_t d)
        {
            const std::int32_t bits = m_params ? m_params->bits : 0;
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
