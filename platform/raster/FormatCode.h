// The pixel-format code of each channel list that the raster operations handle.
#pragma once

#include <cstdint>

#include "platform/raster/Channels.h"

namespace Raster {

// Format numbers as documents store them. Codes 6, 7, 8 and 10 exist but no
// raster operation handles them; their bitmaps only carry a size.
enum FormatCodes : std::uint32_t {
    kFormatRGBA8 = 0,
    kFormatRGBA16 = 1,
    kFormatGrey8 = 2,
    kFormatGrey16 = 3,
    kFormatCMYK8 = 4,
    kFormatLab16 = 5,
    kFormatRGBAF = 9,
    kFormatLastCode = 10,
};

template <class C1, class C2, class C3, class C4, class C5>
struct FormatCode;

template <> struct FormatCode<Red8, Green8, Blue8, Alpha8, X5> { static constexpr std::uint32_t value = kFormatRGBA8; };
template <> struct FormatCode<Red16, Green16, Blue16, Alpha16, X5> { static constexpr std::uint32_t value = kFormatRGBA16; };
template <> struct FormatCode<Intensity8, Alpha8, X3, X4, X5> { static constexpr std::uint32_t value = kFormatGrey8; };
template <> struct FormatCode<Intensity16, Alpha16, X3, X4, X5> { static constexpr std::uint32_t value = kFormatGrey16; };
template <> struct FormatCode<Cyan8, Magenta8, Yellow8, Black8, Alpha8> { static constexpr std::uint32_t value = kFormatCMYK8; };
template <> struct FormatCode<Lightness16, AOpponent16, BOpponent16, Alpha16, X5> { static constexpr std::uint32_t value = kFormatLab16; };
template <> struct FormatCode<RedUF, GreenUF, BlueUF, AlphaF, X5> { static constexpr std::uint32_t value = kFormatRGBAF; };

}  // namespace Raster
