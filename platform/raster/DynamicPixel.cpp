// Fixed conversions of an 8-bit RGBA colour into the pixel values of every handled format.
#include "platform/raster/DynamicPixel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Raster {

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;
using Vector3 = std::array<double, 3>;

constexpr Matrix3 MatrixProduct(const Matrix3& a, const Matrix3& b)
{
    Matrix3 p{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) p[i][j] += a[i][k] * b[k][j];
    return p;
}

constexpr Vector3 MatrixApply(const Matrix3& m, const Vector3& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

constexpr Matrix3 MatrixInverse(const Matrix3& m)
{
    // The adjugate over the determinant.
    Matrix3 inverse{};
    double det = 0.0;
    for (int i = 0; i < 3; ++i) {
        // The cyclic indices give each cofactor its sign without a (-1)^(i+j) factor; storing it
        // at [j][i] transposes it into the adjugate.
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            inverse[j][i] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
        }
    }
    // The determinant is row 0 expanded against its cofactors, which the adjugate holds in column
    // 0.
    for (int j = 0; j < 3; ++j) det += m[0][j] * inverse[j][0];
    for (auto& row : inverse)
        for (double& v : row) v /= det;
    return inverse;
}

// xyY with Y = 1 to XYZ: the D65 chromaticity (0.3127, 0.3290) gives about (0.9505, 1, 1.0891).
constexpr Vector3 WhiteOfChromaticity(double x, double y) { return {x / y, 1.0, (1.0 - x - y) / y}; }

// Linear sRGB to XYZ relative to the D50 white of the ICC connection space, built
// the way a matrix-shaper profile is: the Rec. 709 primaries scaled to the D65
// white, then adapted to D50 by the Bradford cone transform.
constexpr Matrix3 SRGBToD50()
{
    // The columns are the x, y, z chromaticities of red, green and blue.
    const Matrix3 primaries = {{{0.64, 0.30, 0.15}, {0.33, 0.60, 0.06}, {0.03, 0.10, 0.79}}};
    const Vector3 d65 = WhiteOfChromaticity(0.3127, 0.3290);
    // Solving primaries × scale = white means that, once each column is scaled, RGB (1, 1, 1)
    // lands on the D65 white.
    const Vector3 scale = MatrixApply(MatrixInverse(primaries), d65);
    Matrix3 toXYZ = primaries;
    for (auto& row : toXYZ)
        for (int j = 0; j < 3; ++j) row[j] *= scale[j];

    const Matrix3 bradford = {{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
    const Vector3 from = MatrixApply(bradford, d65), to = MatrixApply(bradford, {0.9642, 1.0, 0.8249});
    // Each Bradford cone response of D65 is scaled to that of D50. Read right to left, the product
    // goes RGB to XYZ, to cones, scales, then goes back to XYZ.
    const Matrix3 gain = {{{to[0] / from[0], 0, 0}, {0, to[1] / from[1], 0}, {0, 0, to[2] / from[2]}}};
    return MatrixProduct(MatrixProduct(MatrixInverse(bradford), MatrixProduct(gain, bradford)), toXYZ);
}

// Each row divided by its sum, the white the matrix gives: D50 up to the last
// bits, so that sRGB white is exactly L 100, a 0, b 0.
constexpr Matrix3 SRGBToRelativeD50()
{
    // The row sums are the XYZ of RGB (1, 1, 1), so dividing by them folds Lab's division by the
    // white into the matrix, and Convert passes its result straight to LabCompand.
    Matrix3 m = SRGBToD50();
    for (auto& row : m) {
        const double white = row[0] + row[1] + row[2];
        for (double& v : row) v /= white;
    }
    return m;
}

constexpr Matrix3 kSRGBToRelativeD50 = SRGBToRelativeD50();

// sRGB byte to linear light.
const std::array<double, 256>& SRGBLinearTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            // The sRGB decoding curve, linear up to 0.04045 and a 2.4 power above it, so byte 0
            // maps to 0 and 255 maps to 1.
            t[std::size_t(i)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double LabCompand(double t)
{
    constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
    // Lab's f is a cube root above (6/29)^3 and, below it, a line that meets the root there,
    // avoiding the root's infinite slope at zero.
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

// Rounds half up, then clamps, so anything below -0.5 gives 0 and anything above 65535 gives
// 65535.
std::uint16_t LabWord(double v) { return std::uint16_t(std::clamp(std::floor(v + 0.5), 0.0, 65535.0)); }

// The Rec. 601 weights scaled by 1000 keep the sum in integers; white gives 255000.
std::uint32_t Luma1000(const DynamicPixel::RGBA8& in) { return 299u * in[0] + 587u * in[1] + 114u * in[2]; }

}  // namespace

void DynamicPixel::Convert(const RGBA8& in, BitmapRGBA16::Pixel& out)
{
    // Multiplying by 257 repeats the byte in both halves of the word, so 0 and 255 map to 0 and
    // 65535.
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
    // Scaled from the unrounded luma, not from the 8-bit grey; white gives (255000 × 257 + 500) /
    // 1000 = 65535, well inside 32 bits.
    out[0] = std::uint16_t((Luma1000(in) * 257u + 500) / 1000);
    out[1] = std::uint16_t(in[3] * 257);
}

void DynamicPixel::Convert(const RGBA8& in, BitmapCMYK8::Pixel& out)
{
    const int most = std::max({in[0], in[1], in[2]});
    out[3] = std::uint8_t(255 - most);
    // out[0] to out[2] are C, M and Y, out[3] is K and out[4] is alpha. Black gives K 255 and no
    // colour. Adding most / 2 rounds, so (255, 128, 0) gives K 0, C 0, M 255 - 32767 / 255 = 127
    // and Y 255.
    for (int c = 0; c < 3; ++c) out[c] = most == 0 ? 0 : std::uint8_t(255 - (255 * in[c] + most / 2) / most);
    out[4] = in[3];
}

void DynamicPixel::Convert(const RGBA8& in, BitmapLab16::Pixel& out)
{
    const auto& linear = SRGBLinearTable();
    const Vector3 xyz = MatrixApply(kSRGBToRelativeD50, {linear[in[0]], linear[in[1]], linear[in[2]]});
    const double fx = LabCompand(xyz[0]), fy = LabCompand(xyz[1]), fz = LabCompand(xyz[2]);
    // White reaches fx = fy = fz = 1 through the relative matrix, so L 100, a 0, b 0 become the
    // words 65535, 32896 and 32896.
    const double lightness = 116.0 * fy - 16.0, a = 500.0 * (fx - fy), bOpponent = 200.0 * (fy - fz);
    out[0] = LabWord(lightness * 65535.0 / 100.0);
    out[1] = LabWord((a + 128.0) * 257.0);
    out[2] = LabWord((bOpponent + 128.0) * 257.0);
    out[3] = std::uint16_t(in[3] * 257);
}

}  // namespace Raster
