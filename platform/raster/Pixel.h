// A pixel of a format as one value, and the 32-pixel planar span.
#pragma once

#include <cstdint>
#include <tuple>
#include <type_traits>

#include "platform/raster/Channels.h"

namespace Raster {

// What a format's five channel slots have in common. The used slots come first
// and share one sample type.
template <class C1, class C2, class C3, class C4, class C5>
struct ChannelList {
    using Channels = std::tuple<C1, C2, C3, C4, C5>;
    template <int I>
    using ChannelAt = std::tuple_element_t<I, Channels>;
    using Sample = typename C1::Sample;
    static constexpr int kChannels = int(C1::kUsed) + int(C2::kUsed) + int(C3::kUsed) + int(C4::kUsed) + int(C5::kUsed);
    static constexpr int kTileWidth = C1::kTileWidth;

    static_assert(C1::kUsed, "the first channel slot is always used");
    static_assert((C2::kUsed <= C1::kUsed) && (C3::kUsed <= C2::kUsed) && (C4::kUsed <= C3::kUsed) &&
                      (C5::kUsed <= C4::kUsed),
                  "used channel slots come first");
    static_assert((!C2::kUsed || std::is_same_v<typename C2::Sample, Sample>) &&
                      (!C3::kUsed || std::is_same_v<typename C3::Sample, Sample>) &&
                      (!C4::kUsed || std::is_same_v<typename C4::Sample, Sample>) &&
                      (!C5::kUsed || std::is_same_v<typename C5::Sample, Sample>),
                  "the channels of one format share a sample type");
};

// One pixel: the samples of the used channels in slot order.
template <class C1, class C2, class C3, class C4, class C5>
struct Pixel {
    using List = ChannelList<C1, C2, C3, C4, C5>;
    using Sample = typename List::Sample;
    static constexpr int kChannels = List::kChannels;

    Sample channel[kChannels] = {};

    Sample& operator[](int i) { return channel[i]; }
    const Sample& operator[](int i) const { return channel[i]; }
    friend bool operator==(const Pixel& a, const Pixel& b)
    {
        for (int i = 0; i < kChannels; ++i)
            if (!(a.channel[i] == b.channel[i])) return false;
        return true;
    }
};

// 32 consecutive pixels of one row, channel after channel: the 32 samples of
// the first used channel, then the 32 of the second, and so on.
template <class C1, class C2, class C3, class C4, class C5>
struct PlanarPixelSpan {
    using List = ChannelList<C1, C2, C3, C4, C5>;
    using Sample = typename List::Sample;
    static constexpr int kChannels = List::kChannels;
    static constexpr int kLength = 32;

    Sample samples[kChannels][kLength] = {};

    Sample* Channel(int c) { return samples[c]; }
    const Sample* Channel(int c) const { return samples[c]; }
};

}  // namespace Raster
