// The absolute difference of two channel samples in raw units, the rule both operators share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>

// Integer samples: exact, |a - b| widened first. Float samples: |b - a| in
// single precision truncated toward zero; NaN counts as no difference, and
// 2^31 or more (infinities included) counts as the largest 32-bit value.
inline std::int32_t ChannelDifference(std::uint8_t a, std::uint8_t b) { return std::abs(std::int32_t(a) - b); }
inline std::int32_t ChannelDifference(std::uint16_t a, std::uint16_t b) { return std::abs(std::int32_t(a) - b); }
inline std::int32_t ChannelDifference(float a, float b)
{
    // Branch-free so that blocks of pixels vectorise; every conversion is in range.
    const float difference = std::fabs(b - a);
    const float kept = difference >= 1.0f ? difference : 0.0f;              // below 1 or NaN: 0
    const float capped = kept < 2147483520.0f ? kept : 2147483520.0f;  // the largest float below 2^31
    const std::int32_t truncated = std::int32_t(capped);
    return difference >= 2147483648.0f ? std::numeric_limits<std::int32_t>::max() : truncated;
}

// Equal bytes are equal samples: 32 pixels whose channels compare equal byte
// for byte have no difference.
template <int kChannels, class Sample>
inline bool BlockEqual(const Sample* const* a, const Sample* const* b)
{
    for (int c = 0; c < kChannels; ++c)
        if (std::memcmp(a[c], b[c], 32 * sizeof(Sample)) != 0) return false;
    return true;
}

// The same over `count` pixels.
template <int kChannels, class Sample>
inline bool RunEqual(const Sample* const* a, const Sample* const* b, int count)
{
    for (int c = 0; c < kChannels; ++c)
        if (std::memcmp(a[c], b[c], std::size_t(count) * sizeof(Sample)) != 0) return false;
    return true;
}

// The largest channel difference of each of 32 pixels; channel c of pixel i
// at [c][i]. Equal to the pixel rule, since no difference is below 0.
template <int kChannels, class Sample>
inline void BlockDifferences(const Sample* const* a, const Sample* const* b, std::int32_t (&d)[32])
{
    // Channel pointers in locals, so that each loop vectorises.
    {
        const Sample* __restrict x = a[0];
        const Sample* __restrict y = b[0];
        for (int i = 0; i < 32; ++i) d[i] = ChannelDifference(x[i], y[i]);
    }
    for (int c = 1; c < kChannels; ++c) {
        const Sample* __restrict x = a[c];
        const Sample* __restrict y = b[c];
        for (int i = 0; i < 32; ++i) d[i] = std::max(d[i], ChannelDifference(x[i], y[i]));
    }
}

// Calls `block(dest, source)` for each 32 pixels of a run, in order.
template <int kChannels, class Sample, class Block>
inline void ForEachBlock(Sample* const* dest, const Sample* const* source, int count, Block&& block)
{
    Sample* d[kChannels];
    const Sample* s[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        d[c] = dest[c];
        s[c] = source[c];
    }
    for (int at = 0; at < count; at += 32) {
        block(d, s);
        for (int c = 0; c < kChannels; ++c) {
            d[c] += 32;
            s[c] += 32;
        }
    }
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
