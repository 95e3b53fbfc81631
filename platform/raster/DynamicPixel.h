// An 8-bit RGBA colour that can be read as a pixel value of every handled format.
#pragma once

#include <cstdint>

#include "platform/raster/Formats.h"

namespace Raster {

// Conversions are fixed arithmetic, no colour profile:
// - RGBA 16-bit: v * 257; RGBA float: v / 255;
// - grey: Rec. 601 luma (0.299 R + 0.587 G + 0.114 B), rounded, 16-bit at full precision;
// - CMYK: K = 255 - max(R, G, B) and C = 255 - round(255 R / max(R, G, B)) (likewise M, Y),
//   the inverse of the complement rule R = (255 - C)(255 - K) / 255;
// - Lab: sRGB (Rec. 709 primaries, D65 white adapted to the ICC D50 white by Bradford)
//   to CIE Lab relative to D50, words in the ICC v4 encoding (L = 100 w / 65535,
//   a and b = w / 257 - 128), rounded and clamped; white is exactly L 100, a 0, b 0;
// alpha follows the channel depth like a colour channel.
class DynamicPixel {
public:
    using RGBA8 = Pixel<Red8, Green8, Blue8, Alpha8, X5>;

    DynamicPixel() = default;  // transparent black
    DynamicPixel& operator=(const RGBA8& colour)
    {
        m_colour = colour;
        return *this;
    }

    const RGBA8& GetRGBA8() const { return m_colour; }

    // The colour as a pixel of bitmap type B (one of the seven handled formats).
    template <class B>
    typename B::Pixel Get() const
    {
        typename B::Pixel out;
        Convert(m_colour, out);
        return out;
    }

    static void Convert(const RGBA8& in, RGBA8& out) { out = in; }
    static void Convert(const RGBA8& in, BitmapRGBA16::Pixel& out);
    static void Convert(const RGBA8& in, BitmapRGBAF::Pixel& out);
    static void Convert(const RGBA8& in, BitmapGrey8::Pixel& out);
    static void Convert(const RGBA8& in, BitmapGrey16::Pixel& out);
    static void Convert(const RGBA8& in, BitmapCMYK8::Pixel& out);
    static void Convert(const RGBA8& in, BitmapLab16::Pixel& out);

private:
    RGBA8 m_colour;
};

}  // namespace Raster
