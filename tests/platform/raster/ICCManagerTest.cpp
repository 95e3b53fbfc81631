// Tests of the colour manager's fixed Lab to sRGB conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "platform/raster/ICCManager.h"

namespace Raster {
namespace {

// ICC v4 Lab words of (L, a, b).
std::uint16_t LWord(double l) { return std::uint16_t(std::lround(l * 65535.0 / 100.0)); }
// ABWord maps -128..127 onto 0..65535 by (v + 128) * 257: a = 0 gives 32896 and 127 gives 65535.
// LWord maps L = 100 to 65535, and L = 50 to lround(32767.5) = 32768.
std::uint16_t ABWord(double v) { return std::uint16_t(std::lround((v + 128.0) * 257.0)); }

TEST(ICCManagerTest, LabToSRGBGivesKnownColoursAndLeavesAlphaAlone)
{
    struct Case {
        double l, a, b;
        float r, g, bl;
    };
    // sRGB red, green and blue and two greys, as D50 Lab.
    const Case cases[] = {
        {100.0, 0.0, 0.0, 1.0f, 1.0f, 1.0f},          {0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f},
        {50.0, 0.0, 0.0, 0.4663f, 0.4663f, 0.4663f},  {54.29, 80.80, 69.89, 1.0f, 0.0f, 0.0f},
        {87.82, -79.29, 80.99, 0.0f, 1.0f, 0.0f},     {29.57, 68.30, -112.03, 0.0f, 0.0f, 1.0f},
    };
    ICCManager* manager = ICCManager::GetInstance();
    // Repeated calls must return the same singleton pointer.
    ASSERT_EQ(manager, ICCManager::GetInstance());
    for (const Case& c : cases) {
        // The fourth word is a Lab alpha of 1234. The float alpha below must not be derived from
        // it.
        const std::uint16_t lab[4] = {LWord(c.l), ABWord(c.a), ABWord(c.b), 1234};
        // The colour channels start at -7 so that any unwritten channel fails the 0.01 check, and
        // alpha starts at 0.25 to show it is left alone.
        float rgba[4] = {-7.0f, -7.0f, -7.0f, 0.25f};
        manager->DoLABA16ToRGBAFTransform(lab, rgba, 1);
        EXPECT_NEAR(rgba[0], c.r, 0.01) << c.l << " " << c.a << " " << c.b;
        EXPECT_NEAR(rgba[1], c.g, 0.01) << c.l << " " << c.a << " " << c.b;
        EXPECT_NEAR(rgba[2], c.bl, 0.01) << c.l << " " << c.a << " " << c.b;
        // This is exact equality, not near, because the alpha channel must not be written at all.
        EXPECT_EQ(rgba[3], 0.25f);
    }
}

TEST(ICCManagerTest, ManyPixelsAndManyThreadsGiveTheSameResultAsOne)
{
    std::vector<std::uint16_t> lab;
    // For each i the words are L, a, b and alpha. At i = 63 they are 63000, 8835, 64323 and 63, so
    // none wraps past 65535.
    for (int i = 0; i < 64; ++i)
        for (std::uint16_t v : {std::uint16_t(i * 1000), std::uint16_t(65535 - i * 900), std::uint16_t(i * 1021),
                                std::uint16_t(i)})
            lab.push_back(v);
    std::vector<float> one(64 * 4, 0.5f);
    // The reference result converts one pixel per call.
    for (int i = 0; i < 64; ++i) ICCManager::GetInstance()->DoLABA16ToRGBAFTransform(&lab[4 * i], &one[4 * i], 1);
    std::vector<std::vector<float>> results(4, std::vector<float>(64 * 4, 0.5f));
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back(
            [&] { for (int r = 0; r < 50; ++r) ICCManager::GetInstance()->DoLABA16ToRGBAFTransform(lab.data(), result.data(), 64); });
    for (auto& thread : threads) thread.join();
    // Vector equality compares the floats exactly, so batch and threaded calls must give
    // bit-identical values.
    for (const auto& result : results) EXPECT_EQ(result, one);
}

}  // namespace
}  // namespace Raster
