// The comparison operator: largest channel difference and count of differing pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/kernel/CriticalSection.h"
#include "rastercompare/ChannelDifference.h"
#include "rastercompare/OperationState.h"

namespace Raster {

// Each cell keeps its own maximum and count and merges them into the block's
// `maxDifference` and `differingPixels` under the run's lock once, when it
// ends (also on cancel or an exception), and only if it found a differing
// pixel: the results are exact whatever the order of the cells, without a
// lock per pixel. The count saturates at the largest 32-bit value.
struct Compare {
    struct Shared {
        Kernel::CriticalSection lock;
    };

    template <class B>
    class Cell {
    public:
        using Sample = typename B::Sample;
        static constexpr bool kWritesDestination = false;  // the destination keeps its values

        explicit Cell(OperationState<Compare>& state) : m_state(state) {}
        ~Cell() { Merge(); }
        Cell(const Cell&) = delete;
        Cell& operator=(const Cell&) = delete;

        void Apply(const Sample* dest, const Sample* source, int stride)
        {
            const std::int32_t d = PixelDifference<B::kChannels>(dest, source, stride);
            if (d != 0) {
                m_max = std::max(m_max, d);
                ++m_count;
            }
        }
        // `count` pixels, a multiple of 32, laid out as for ApplyBlock.
        void ApplyRun(Sample* const* dest, const Sample* const* source, int count)
        {
            if (RunEqual<B::kChannels>(dest, source, count)) return;
            // Differences straight away: the run differs, and a block's differences
            // cost about what comparing its bytes first would.
            ForEachBlock<B::kChannels>(dest, source, count, [this](Sample* const* d, const Sample* const* s) {
                AddBlock(d, s);
            });
        }
        // 32 pixels; channel c of pixel i at dest[c][i] and source[c][i].
        void ApplyBlock(Sample* const* dest, const Sample* const* source)
        {
            if (BlockEqual<B::kChannels>(dest, source)) return;
            AddBlock(dest, source);
        }

    private:
        void AddBlock(const Sample* const* dest, const Sample* const* source)
        {
            std::int32_t d[32];
            BlockDifferences<B::kChannels>(dest, source, d);
            std::int32_t most = 0, count = 0;
            for (int i = 0; i < 32; ++i) {
                most = std::max(most, d[i]);
                count += d[i] != 0;
            }
            m_max = std::max(m_max, most);
            m_count += count;
        }

        void Merge()
        {
            auto* params = static_cast<CompareParams*>(m_state.parameters);
            if (m_count == 0 || !params) return;
            Kernel::ScopedLock hold(m_state.op.lock);
            params->maxDifference = std::max(params->maxDifference, m_max);
            const std::int64_t sum = std::int64_t(params->differingPixels) + m_count;
            params->differingPixels = std::int32_t(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
        }

        OperationState<Compare>& m_state;
        std::int32_t m_max = 0;
        std::int64_t m_count = 0;
    };
};

}  // namespace Raster
