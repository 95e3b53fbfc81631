// The 8-bit channel rules of PNG output: integer forms against the single-precision formulas, for every input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rastercompare/PNGChannelRules.h"

namespace {

// These factors are rounded to float, so the rules below follow the formula's single-precision
// arithmetic rather than exact division.
constexpr float k8 = 0.003921569f;     // the float nearest 1/255
constexpr float k16 = 1.5259022e-5f;   // the float nearest 1/65535

// The formulas as stated, each step rounded to single precision.
int FloatRule(float v, float k)
{
    const float scaled = v * k;
    const float wide = scaled * 255.0f;
    const float rounded = wide + 0.5f;
    return int(std::trunc(rounded));
}
// Computes (1 - min(c(1 - k) + k, 1)) * 255 rounded, with c and k taken to 0..1; every step is
// rounded to float.
int FloatComplement(int x, int k)
{
    const float cx = float(x) * k8, kk = float(k) * k8;
    const float product = cx * (1.0f - kk);
    const float sum = product + kk;
    const float t = std::min(sum, 1.0f);
    const float out = (1.0f - t) * 255.0f + 0.5f;
    return int(std::trunc(out));
}

TEST(PNGChannelRulesTest, TheEightBitRuleReturnsItsInput)
{
    // For each v from 0 to 255, v * k8 * 255 must round back to v.
    for (int v = 0; v < 256; ++v) EXPECT_EQ(FloatRule(float(v), k8), v);
}

TEST(PNGChannelRulesTest, SixteenBitIntegerFormEqualsTheFloatFormulaForEveryInput)
{
    int mismatches = 0;
    // Each of the 65536 inputs must match both the integer form and exact double rounding of v *
    // 255 / 65535. For example, 128 gives 0.498, which rounds to 0, and 129 gives 0.502, which
    // rounds to 1.
    for (int v = 0; v <= 65535; ++v) {
        const int expected = FloatRule(float(v), k16);
        mismatches += Scale16To8(std::uint16_t(v)) != expected;
        mismatches += expected != int(std::floor(v * 255.0 / 65535.0 + 0.5));
    }
    EXPECT_EQ(mismatches, 0);
    const std::pair<int, int> examples[] = {{0, 0}, {128, 0}, {129, 1}, {385, 1}, {386, 2}, {32768, 128}, {65535, 255}};
    for (auto [in, out] : examples) EXPECT_EQ(Scale16To8(std::uint16_t(in)), out) << in;
}

TEST(PNGChannelRulesTest, ComplementIntegerFormEqualsTheFloatFormulaForEveryInput)
{
    int mismatches = 0;
    // All 65536 (x, k) pairs are checked against the float rule and against exact rounding of (255
    // - x)(255 - k) / 255.
    for (int x = 0; x < 256; ++x)
        for (int k = 0; k < 256; ++k) {
            const int expected = FloatComplement(x, k);
            mismatches += ComplementTo8(std::uint8_t(x), std::uint8_t(k)) != expected;
            mismatches += expected != int(std::floor((255 - x) * (255 - k) / 255.0 + 0.5));
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(PNGChannelRulesTest, FloatRulesLimitColourAndAlphaAsStated)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        int colour, alpha;
    };
    // Colour and alpha both give 0 for NaN and for negative inputs and clamp 1.5 and 1e6 to 255.
    // They differ on infinity and on 1e10, where colour gives 255 and alpha gives 0. Near zero,
    // 0.002 * 255 = 0.51 rounds to 1 and 0.0019 * 255 = 0.4845 rounds to 0.
    const Case cases[] = {
        {0.5f, 128, 128}, {1.0f, 255, 255},   {1.5f, 255, 255},     {-0.25f, 0, 0}, {inf, 255, 0},
        {-inf, 0, 0},     {0.002f, 1, 1},     {0.0019f, 0, 0},      {nan, 0, 0},    {0.0f, 0, 0},
        {1e6f, 255, 255}, {1e10f, 255, 0},    {-1e10f, 0, 0},       {-1e6f, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourFloatTo8(c.in), c.colour) << c.in;
        EXPECT_EQ(AlphaFloatTo8(c.in), c.alpha) << c.in;
    }
}

}  // namespace
