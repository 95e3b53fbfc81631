// Fixed conversions of an 8-bit RGBA colour into the pixel values of every handled format.
#include "rastercompare/DynamicPixel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Raster {

namespace {

// sRGB byte to linear light.
const std::array<double, 256>& LinearTable()
{
    // Built once on first use, so each Lab conversion reads 256 precomputed values instead of
    // calling pow for every channel.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[std::size_t(i)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double LabF(double t)
{
    constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
    // At t = 1 this gives 1, so white's lightness comes out as 116 - 16 = 100.
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

// Clamping before narrowing makes out-of-range values saturate instead of wrapping: -3.2 gives 0
// and 70000.0 gives 65535.
std::uint16_t Word(double v) { return std::uint16_t(std::clamp(std::lround(v), 0L, 65535L)); }

std::uint32_t Luma1000(const DynamicPixel::RGBA8& in) { return 299u * in[0] + 587u * in[1] + 114u * in[2]; }

}  // namespace

void DynamicPixel::Convert(const RGBA8& in, BitmapRGBA16::Pixel& out)
{
    // Multiplying by 257 maps 255 exactly to 65535 and 128 to 32896.
    for (int c = 0; c < 4; ++c) out[c] = std::uint16_t(in[c] * 257);
}

void DynamicPixel::Convert(const RGBA8& in, BitmapRGBAF::Pixel& out)
{
    for (int c = 0; c < 4; ++c) out[c] = float(in[c]) / 255.0f;
}

void DynamicPixel::Convert(const RGBA8& in, BitmapGrey8::Pixel& out)
{
    out[0] = std::uint8_t((Luma1000(in) + 500) / 1000);
    out[1] = in[3];
}

void DynamicPixel::Convert(const RGBA8& in, BitmapGrey16::Pixel& out)
{
    // Scaling by 257 before the rounded division lets white reach 65535 exactly: 255000 * 257 +
    // 500, divided by 1000.
    out[0] = std::uint16_t((Luma1000(in) * 257u + 500) / 1000);
    out[1] = std::uint16_t(in[3] * 257);
}

void DynamicPixel::Convert(const RGBA8& in, BitmapCMYK8::Pixel& out)
{
    const int most = std::max({in[0], in[1], in[2]});
    out[3] = std::uint8_t(255 - most);
    // Inks are rescaled against the brightest channel: pure red (255, 0, 0) gives C 0, M 255, Y
    // 255 with K 0, and black skips the division, giving all three inks 0 and K 255.
    for (int c = 0; c < 3; ++c) out[c] = most == 0 ? 0 : std::uint8_t(255 - (255 * in[c] + most / 2) / most);
    out[4] = in[3];
}

void DynamicPixel::Convert(const RGBA8& in, BitmapLab16::Pixel& out)
{
    const auto& linear = LinearTable();
    const double r = linear[in[0]], g = linear[in[1]], b = linear[in[2]];
    // sRGB primaries adapted to the D50 white (Bradford), relative to that white.
    const double x = (0.4360747 * r + 0.3850649 * g + 0.1430804 * b) / 0.9642;
    const double y = 0.2225045 * r + 0.7168786 * g + 0.0606169 * b;
    const double z = (0.0139322 * r + 0.0971045 * g + 0.7141733 * b) / 0.8249;
    const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
    const double lightness = 116.0 * fy - 16.0, a = 500.0 * (fx - fy), bOpponent = 200.0 * (fy - fz);
    out[0] = Word(lightness * 65535.0 / 100.0);
    // a and b are offset by 128 before scaling by 257, so a neutral grey with a = b = 0 stores
    // 32896 in both.
    out[1] = Word((a + 128.0) * 257.0);
    out[2] = Word((bOpponent + 128.0) * 257.0);
    out[3] = std::uint16_t(in[3] * 257);
}

}  // namespace Raster
