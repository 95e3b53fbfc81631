// sRGB to Lab for the Lab 16-bit documents.
#include "platform/engine/ColourMapping.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

double Linear(std::uint8_t v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LabF(double t)
{
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

std::uint16_t Word(double value)
{
    return std::uint16_t(std::clamp(std::floor(value + 0.5), 0.0, 65535.0));
}

}  // namespace

LabWords SRGBToLabWords(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8)
{
    const double r = Linear(r8), g = Linear(g8), b = Linear(b8);
    // sRGB primaries to XYZ, divided by the D65 white point.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
    const double l = 116.0 * fy - 16.0, a = 500.0 * (fx - fy), bb = 200.0 * (fy - fz);
    return {Word(l * 65535.0 / 100.0), Word((a + 128.0) * 257.0), Word((bb + 128.0) * 257.0)};
}

}  // namespace Engine
