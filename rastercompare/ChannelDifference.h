// The absolute difference of two channel samples in raw units, the rule both operators share.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Integer samples: exact, |a - b| widened first. Float samples: |b - a| in
// single precision truncated toward zero; NaN counts as no difference, and
// 2^31 or more (infinities included) counts as the largest 32-bit value.
inline std::int32_t ChannelDifference(std::uint8_t a, std::uint8_t b) { return std::abs(std::int32_t(a) - b); }
inline std::int32_t ChannelDifference(std::uint16_t a, std::uint16_t b) { return std::abs(std::int32_t(a) - b); }
inline std::int32_t ChannelDifference(float a, float b)
{
    const float difference = std::fabs(b - a);
    if (!(difference >= 1.0f)) return 0;  // below 1 or NaN
    if (difference >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(difference);
}

// The largest channel difference of one pixel; channel c at [c * stride].
template <int kChannels, class Sample>
inline std::int32_t PixelDifference(const Sample* a, const Sample* b, int stride)
{
    std::int32_t d = ChannelDifference(a[0], b[0]);
    for (int c = 1; c < kChannels; ++c) {
        const std::int32_t channel = ChannelDifference(a[c * stride], b[c * stride]);
        if (channel != 0 && channel > d) d = channel;
    }
    return d;
}
