// The adjustment layers' starting records, field by field, and what their handles and blocks hold.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "commands/RasterAdjustmentDefaults.h"
#include "platform/engine/testing/DocumentEngineTesting.h"
#include "platform/raster/FormatCode.h"
#include "platform/raster/testing/ICCManagerTesting.h"

namespace {

namespace defaults = adjustmentdefaults;

// The header of ten records: four zeros, the unset flag at its default (false), false, zero.
void ExpectZeroHeader(const Raster::AdjustmentHeader& header, const char* record)
{
    // The helper is shared by many records, so the trace names the record in any failure.
    SCOPED_TRACE(record);
    EXPECT_EQ(header.m_bounds, (std::array<std::int64_t, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(header.m_hasBounds);
    EXPECT_FALSE(header.m_linear);
    EXPECT_EQ(header.m_reserved, 0);
}

// Each record's fields are packed into a float vector in field order, so one failure shows every
// field; the integer versions are cast to float to fit.
TEST(AdjustmentDefaults, PlainRecordsHoldTheirFixedValuesInFieldOrder)
{
    const auto exposure = defaults::Exposure();
    EXPECT_EQ((std::vector<float>{exposure.m_exposure, exposure.m_gamma}), (std::vector<float>{0.0f, 2.2f}));
    EXPECT_EQ(defaults::Posterise().m_levels, 4);
    const auto threshold = defaults::Threshold();
    EXPECT_EQ((std::vector<float>{threshold.m_threshold, threshold.m_low, threshold.m_high}), (std::vector<float>{0.5f, 0.0f, 1.0f}));
    const auto brightness = defaults::BrightnessContrast();
    EXPECT_EQ((std::vector<float>{brightness.m_brightness, brightness.m_contrast}), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(brightness.m_mode, 0);
    const auto recolour = defaults::Recolour();
    EXPECT_EQ((std::vector<float>{recolour.m_hue, recolour.m_saturation, recolour.m_lightness}), (std::vector<float>{0.0f, 1.0f, 0.0f}));
    const auto vibrance = defaults::Vibrance();
    // Vibrance and white balance both start at version 2 with both amounts at zero.
    EXPECT_EQ((std::vector<float>{float(vibrance.m_version), vibrance.m_vibrance, vibrance.m_saturation}), (std::vector<float>{2, 0, 0}));
    const auto white = defaults::WhiteBalance();
    EXPECT_EQ((std::vector<float>{float(white.m_version), white.m_whiteBalance, white.m_tint}), (std::vector<float>{2, 0, 0}));
    const auto shadows = defaults::ShadowsHighlights();
    EXPECT_EQ((std::vector<float>{shadows.m_shadows, shadows.m_highlights}), (std::vector<float>{0, 0}));
}

TEST(AdjustmentDefaults, HeaderRecordsStartWithTheZeroHeaderAndHoldTheirValues)
{
    const auto balance = defaults::ColourBalance();
    ExpectZeroHeader(balance.m_header, "ColourBalance");
    // The empty braces value-initialise the array, so all nine values are expected to be zero.
    EXPECT_EQ(balance.m_values, (std::array<std::uint32_t, 9>{}));
    EXPECT_FALSE(balance.m_preserveLuminosity);

    const auto mono = defaults::BlackAndWhite();
    ExpectZeroHeader(mono.m_header, "BlackAndWhite");
    EXPECT_EQ(mono.m_weights, (std::array<float, 6>{1, 1, 1, 1, 1, 1}));

    const auto selective = defaults::SelectiveColour();
    ExpectZeroHeader(selective.m_header, "SelectiveColour");
    EXPECT_EQ(selective.m_mode, 2);
    // SelectiveColour keeps its 36 values in a vector, all zero, with mode 2 and relative on.
    EXPECT_EQ(selective.m_values, std::vector<std::uint32_t>(36, 0));
    EXPECT_TRUE(selective.m_relative);

    const auto photo = defaults::PhotoFilter();
    ExpectZeroHeader(photo.m_header, "PhotoFilter");
    EXPECT_EQ(photo.m_colour, (Raster::LensFilter::RGBA8{{236, 138, 0, 255}}));
    EXPECT_EQ(photo.m_density, 0.5f);
    EXPECT_TRUE(photo.m_preserveLuminosity);

    const auto toning = defaults::SplitToning();
    ExpectZeroHeader(toning.m_header, "SplitToning");
    EXPECT_EQ(toning.m_values, (std::array<std::uint32_t, 4>{}));
    EXPECT_EQ(toning.m_balance, 0.5f);

    const auto normals = defaults::Normals();
    ExpectZeroHeader(normals.m_header, "Normals");
    EXPECT_EQ((std::vector<float>{normals.m_rotation, normals.m_scale, float(normals.m_mode)}), (std::vector<float>{0, 1, 0}));

    const auto ocio = defaults::OCIO();
    ExpectZeroHeader(ocio.m_header, "OCIO");
    // Destination is compared with source, so both must be the same role string.
    EXPECT_EQ(ocio.m_source, Kernel::StringT<Kernel::TEncUtf8>("role_scene_linear"));
    EXPECT_EQ(ocio.m_destination, ocio.m_source);

    // Each record gets a cube of its own, made by the cube's default constructor.
    const std::int64_t cubes = engine::testing::LiveColourCubes();
    {
        // Each LUT3D record gets a distinct cube that it alone references, with size zero and no
        // values; the live count rises by two and falls back once both records leave the block.
        const auto first = defaults::LUT3D(), second = defaults::LUT3D();
        ExpectZeroHeader(first.m_header, "LUT3D");
        ASSERT_TRUE(first.m_cube);
        EXPECT_NE(first.m_cube, second.m_cube);
        EXPECT_EQ(first.m_cube->GetRefCount(), 1);
        EXPECT_EQ(first.m_cube->m_size, 0u);
        EXPECT_TRUE(first.m_cube->m_values.empty());
        EXPECT_EQ(engine::testing::LiveColourCubes(), cubes + 2);
    }
    EXPECT_EQ(engine::testing::LiveColourCubes(), cubes);
}

TEST(AdjustmentDefaults, HeaderFillersTakeTheFourValuesAndLeaveTheUnsetFlagAlone)
{
    Raster::OCIOConvert::Params ocio;
    ocio.m_header.m_hasBounds = true;
    ocio.m_header.m_linear = true;
    ocio.m_header.m_reserved = 9;
    // 1LL << 40 does not fit in 32 bits, so an exact match shows the bounds are not narrowed on
    // the way in.
    InitOCIOConvertParams(ocio, 1, -2, 3, 1LL << 40);
    EXPECT_EQ(ocio.m_header.m_bounds, (std::array<std::int64_t, 4>{1, -2, 3, 1LL << 40}));
    EXPECT_TRUE(ocio.m_header.m_hasBounds);
    EXPECT_FALSE(ocio.m_header.m_linear);
    // The filler resets m_linear and m_reserved but keeps m_hasBounds as set before: true here,
    // false in the soft proof case below.
    EXPECT_EQ(ocio.m_header.m_reserved, 0);

    Raster::SoftProof::Params proof;
    proof.m_header.m_linear = true;
    InitSoftProofParams(proof, 5, 6, 7, 8);
    EXPECT_EQ(proof.m_header.m_bounds, (std::array<std::int64_t, 4>{5, 6, 7, 8}));
    EXPECT_FALSE(proof.m_header.m_hasBounds);
    EXPECT_FALSE(proof.m_header.m_linear);
}

TEST(AdjustmentDefaults, LevelsRunZeroOneOneZeroOneThenFiveOfEach)
{
    const auto levels = defaults::Levels();
    // The thirty values run 0, 1, 1, 0, 1, then five zeros, ten ones, five zeros and five ones.
    const std::array<float, 30> expected{0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    EXPECT_EQ(levels.m_values, expected);
    EXPECT_EQ(levels.m_channel, 0u);
    EXPECT_FALSE(levels.m_auto);
}

TEST(AdjustmentDefaults, HSLShiftHasSixNinetyDegreeRangesAroundTheSixHues)
{
    const auto hsl = defaults::HSLShift();
    EXPECT_EQ(hsl.m_mode, 2);
    EXPECT_EQ(hsl.m_values, (std::array<std::uint32_t, 21>{}));
    // Four angles per hue: for the first, 315 to 45 wraps through 0 and spans 90 degrees, and each
    // later group moves 60 further, such as 15, 45, 75, 105.
    const std::array<float, 24> ranges{315, 345, 15,  45,  15,  45,  75,  105, 75,  105, 135, 165,
                                       135, 165, 195, 225, 195, 225, 255, 285, 255, 285, 315, 345};
    EXPECT_EQ(hsl.m_ranges, ranges);
    EXPECT_FALSE(hsl.m_colourise);
}

TEST(AdjustmentDefaults, ChannelMixerOwnsABlockWithFiveOnesThatACopyDoesNotShare)
{
    const auto mixer = defaults::ChannelMixer();
    ExpectZeroHeader(mixer.m_header, "ChannelMixer");
    std::vector<float> expected(30, 0.0f);
    // The ones sit seven apart in the thirty-float block: 1, 8, 15, 22, 29.
    for (int position : {1, 8, 15, 22, 29}) expected[position] = 1.0f;
    EXPECT_EQ(mixer.m_matrix, expected);

    // The copy must own a separate block: the data pointers differ, and writing to the copy leaves
    // the original at zero.
    auto copy = mixer;
    EXPECT_NE(copy.m_matrix.data(), mixer.m_matrix.data());
    copy.m_matrix[0] = 5.0f;
    EXPECT_EQ(mixer.m_matrix[0], 0.0f);
    auto selective = defaults::SelectiveColour(), selectiveCopy = selective;
    EXPECT_NE(selectiveCopy.m_values.data(), selective.m_values.data());
}

TEST(AdjustmentDefaults, CurvesHoldSixReferencesToTheOneDefaultProfileOrSixEmptyHandles)
{
    const Kernel::Counted<Geometry::SplineProfile> profile = Geometry::Spline::GetDefaultProfile(0);
    ASSERT_TRUE(profile);
    const int start = profile->GetRefCount();
    {
        const auto curves = defaults::Curves();
        for (const auto& each : curves.m_profiles) EXPECT_EQ(each, profile);
        // Each of the six slots adds one reference to the single default profile, and all six are
        // dropped when the record leaves the block.
        EXPECT_EQ(profile->GetRefCount(), start + 6);
        EXPECT_EQ(curves.m_channel, 0u);
        EXPECT_EQ(curves.m_amount, 1.0f);
    }
    EXPECT_EQ(profile->GetRefCount(), start);

    // Filling again drops what the record held first.
    Raster::Curves::Params refilled;
    const auto earlier = Kernel::MakeCounted<Geometry::SplineProfile>();
    refilled.m_profiles[3] = earlier;
    // Filling overwrites all six slots, releasing the earlier profile down to its own reference
    // while the record now holds six defaults.
    InitCurvesParams(refilled);
    EXPECT_EQ(earlier->GetRefCount(), 1);
    EXPECT_EQ(profile->GetRefCount(), start + 6);

    // The switch is reset right after one call so later tests see the default profiles; with them
    // missing every handle is empty but the amount still starts at one.
    Geometry::testing::SetDefaultProfilesMissing(true);
    const auto missing = defaults::Curves();
    Geometry::testing::SetDefaultProfilesMissing(false);
    for (const auto& each : missing.m_profiles) EXPECT_FALSE(each);
    EXPECT_EQ(missing.m_amount, 1.0f);
}

TEST(AdjustmentDefaults, SoftProofTakesTheCMYKAndRGBDefaultsOrAnEmptyProofProfile)
{
    Raster::ICCManager& colours = *Raster::ICCManager::GetInstance();
    const Kernel::Counted<Raster::ICCProfile> rgb = colours.GetDefaultProfileForFormat(Raster::kFormatRGBA8);
    ASSERT_TRUE(rgb);
    const auto expectRest = [&](const Raster::SoftProof::Params& proof) {
        ExpectZeroHeader(proof.m_header, "SoftProof");
        EXPECT_EQ(proof.m_proofIntent, 0u);
        EXPECT_EQ(proof.m_displayProfile, rgb);
        EXPECT_EQ(proof.m_displayIntent, 1u);
        EXPECT_EQ(proof.m_options, 3u);
        EXPECT_TRUE(proof.m_blackPointCompensation);
        EXPECT_FALSE(proof.m_gamutWarning);
    };

    // With no default CMYK profile the proof profile stays empty while the other fields are filled
    // as usual.
    Raster::testing::SetDefaultCMYKProfile(nullptr);
    const auto without = defaults::SoftProof();
    EXPECT_FALSE(without.m_proofProfile);
    expectRest(without);

    const auto cmyk = Kernel::MakeCounted<Raster::ICCProfile>(nullptr, Kernel::String("Proofing CMYK"));
    Raster::testing::SetDefaultCMYKProfile(cmyk);
    const int cmykStart = cmyk->GetRefCount(), rgbStart = rgb->GetRefCount();
    {
        const auto with = defaults::SoftProof();
        EXPECT_EQ(with.m_proofProfile, cmyk);
        expectRest(with);
        // A record holds one reference each to the CMYK and RGB profiles, both released at the end
        // of the block.
        EXPECT_EQ(cmyk->GetRefCount(), cmykStart + 1);
        EXPECT_EQ(rgb->GetRefCount(), rgbStart + 1);
    }
    EXPECT_EQ(cmyk->GetRefCount(), cmykStart);
    EXPECT_EQ(rgb->GetRefCount(), rgbStart);
    // Clears the test's CMYK profile so later tests start without it.
    Raster::testing::ForgetDefaultCMYKProfile();
}

TEST(AdjustmentDefaults, GradientMapIsTheEnginesDefaultWithAGradientOfItsOwn)
{
    const std::int64_t gradients = engine::testing::LiveGradients();
    {
        const auto map = defaults::GradientMap();
        const GradientMapAdjustmentRasterNode::Params engineDefault;
        ASSERT_TRUE(map.m_gradient);
        EXPECT_NE(map.m_gradient, engineDefault.m_gradient);
        ASSERT_EQ(map.m_gradient->m_stops.size(), engineDefault.m_gradient->m_stops.size());
        for (std::size_t i = 0; i < map.m_gradient->m_stops.size(); ++i) {
            EXPECT_EQ(map.m_gradient->m_stops[i].position, engineDefault.m_gradient->m_stops[i].position);
            EXPECT_EQ(map.m_gradient->m_stops[i].colour, engineDefault.m_gradient->m_stops[i].colour);
        }
        EXPECT_EQ(map.m_gradient->GetRefCount(), 1);
        // The record and the engine default each hold one gradient, so the live count is two
        // higher; equal stops but distinct pointers and a count of one show the record owns its
        // own gradient.
        EXPECT_EQ(engine::testing::LiveGradients(), gradients + 2);
    }
    EXPECT_EQ(engine::testing::LiveGradients(), gradients);
}

}  // namespace
