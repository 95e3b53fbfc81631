// The fixed rule that turns a drawing colour (8-bit RGBA) into a pixel of each format.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/engine/DocumentContent.h"
#include "platform/raster/Formats.h"

namespace Engine {

// Lab of an sRGB colour (D50 white of the ICC connection space, CIE 1976), as ICC v4 16-bit words:
// L = 100 w / 65535, a and b = w / 257 - 128. Components are rounded and clamped.
struct LabWords {
    std::uint16_t l = 0, a = 0, b = 0;
};
LabWords SRGBToLabWords(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Grey: (77 r + 150 g + 29 b + 128) / 256, the Rec. 601 weights in eighths of 256.
inline std::uint8_t GreyOf(const Rgba8& c)
{
    return std::uint8_t((77u * c.r + 150u * c.g + 29u * c.b + 128u) >> 8);
}

// CMYK by the plain complement: K = 255 - max(R, G, B); C, M, Y scaled by the rest.
struct Cmyk8 {
    std::uint8_t c = 0, m = 0, y = 0, k = 0;
};
inline Cmyk8 CmykOf(const Rgba8& colour)
{
    const unsigned maxRgb = colour.r > colour.g ? (colour.r > colour.b ? colour.r : colour.b)
                                                 : (colour.g > colour.b ? colour.g : colour.b);
    const unsigned k = 255u - maxRgb;
    if (maxRgb == 0) return {0, 0, 0, 255};
    auto part = [&](unsigned v) { return std::uint8_t(((maxRgb - v) * 255u + maxRgb / 2) / maxRgb); };
    return {part(colour.r), part(colour.g), part(colour.b), std::uint8_t(k)};
}

// The pixel of format B for a drawing colour. 16-bit channels are v * 257,
// float channels v / 255.
template <class B>
typename B::Pixel MapColour(const Rgba8& c)
{
    typename B::Pixel p;
    constexpr std::uint32_t format = B::kFormat;
    if constexpr (format == Raster::kFormatRGBA8) {
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    } else if constexpr (format == Raster::kFormatRGBA16) {
        p[0] = std::uint16_t(c.r * 257u), p[1] = std::uint16_t(c.g * 257u), p[2] = std::uint16_t(c.b * 257u);
        p[3] = std::uint16_t(c.a * 257u);
    } else if constexpr (format == Raster::kFormatRGBAF) {
        p[0] = float(c.r) / 255.0f, p[1] = float(c.g) / 255.0f, p[2] = float(c.b) / 255.0f, p[3] = float(c.a) / 255.0f;
    } else if constexpr (format == Raster::kFormatGrey8) {
        p[0] = GreyOf(c), p[1] = c.a;
    } else if constexpr (format == Raster::kFormatGrey16) {
        p[0] = std::uint16_t(GreyOf(c) * 257u), p[1] = std::uint16_t(c.a * 257u);
    } else if constexpr (format == Raster::kFormatCMYK8) {
        const Cmyk8 k = CmykOf(c);
        p[0] = k.c, p[1] = k.m, p[2] = k.y, p[3] = k.k, p[4] = c.a;
    } else if constexpr (format == Raster::kFormatLab16) {
        const LabWords lab = SRGBToLabWords(c.r, c.g, c.b);
        p[0] = lab.l, p[1] = lab.a, p[2] = lab.b, p[3] = std::uint16_t(c.a * 257u);
    } else {
        static_assert(format == Raster::kFormatRGBA8, "no colour rule for this format");
    }
    return p;
}

}  // namespace Engine
