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
    // sRGB primaries to XYZ adapted to D50 (Bradford), as ICC sRGB profiles
    // hold them, divided by the white they give (D50 to four places), so that
    // sRGB white is exactly L 100, a 0, b 0.
    constexpr double xw = 0.4360747 + 0.3850649 + 0.1430804, yw = 0.2225045 + 0.7168786 + 0.0606169;
    constexpr double zw = 0.0139322 + 0.0971045 + 0.7141733;
    const double x = (0.4360747 * r + 0.3850649 * g + 0.1430804 * b) / xw;
    const double y = (0.2225045 * r + 0.7168786 * g + 0.0606169 * b) / yw;
    const double z = (0.0139322 * r + 0.0971045 * g + 0.7141733 * b) / zw;
    const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
    const double l = 116.0 * fy - 16.0, a = 500.0 * (fx - fy), bb = 200.0 * (fy - fz);
    return {Word(l * 65535.0 / 100.0), Word((a + 128.0) * 257.0), Word((bb + 128.0) * 257.0)};
}

}  // namespace Engine
