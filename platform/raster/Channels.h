// Channel types of the pixel formats: sample type and tile width of each.
#pragma once

#include <cstdint>

namespace Raster {

// A channel type names one channel of a pixel format. Every channel tile holds
// 256 rows of 256 bytes, so its width in samples is 256 / sizeof(Sample).
template <class SampleType, bool Used = true>
struct ChannelType {
    using Sample = SampleType;
    static constexpr bool kUsed = Used;
    static constexpr int kSampleBytes = sizeof(SampleType);
    static constexpr int kTileWidth = 256 / int(sizeof(SampleType));
    static constexpr int kTileHeight = 256;
};

struct Red8 : ChannelType<std::uint8_t> {};
struct Green8 : ChannelType<std::uint8_t> {};
struct Blue8 : ChannelType<std::uint8_t> {};
struct Alpha8 : ChannelType<std::uint8_t> {};
struct Intensity8 : ChannelType<std::uint8_t> {};
struct Cyan8 : ChannelType<std::uint8_t> {};
struct Magenta8 : ChannelType<std::uint8_t> {};
struct Yellow8 : ChannelType<std::uint8_t> {};
struct Black8 : ChannelType<std::uint8_t> {};

struct Red16 : ChannelType<std::uint16_t> {};
struct Green16 : ChannelType<std::uint16_t> {};
struct Blue16 : ChannelType<std::uint16_t> {};
struct Alpha16 : ChannelType<std::uint16_t> {};
struct Intensity16 : ChannelType<std::uint16_t> {};
// Lab words use the ICC v4 encoding: L = 100 w / 65535, a and b = w / 257 - 128.
struct Lightness16 : ChannelType<std::uint16_t> {};
struct AOpponent16 : ChannelType<std::uint16_t> {};
struct BOpponent16 : ChannelType<std::uint16_t> {};

struct RedUF : ChannelType<float> {};
struct GreenUF : ChannelType<float> {};
struct BlueUF : ChannelType<float> {};
struct AlphaF : ChannelType<float> {};

// Placeholders for the slots a format does not use: no plane, never loaded.
struct X1 : ChannelType<std::uint8_t, false> {};
struct X2 : ChannelType<std::uint8_t, false> {};
struct X3 : ChannelType<std::uint8_t, false> {};
struct X4 : ChannelType<std::uint8_t, false> {};
struct X5 : ChannelType<std::uint8_t, false> {};

// Policy tags of the pixel accessors.
struct AllChannels {};
struct Safe {};

}  // namespace Raster
