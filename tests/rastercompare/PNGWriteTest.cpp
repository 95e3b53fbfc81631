// Writing bitmaps of every format to PNG files: rows, rules, regions, levels, cancel and progress.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>

#include "platform/kernel/testing/TraceCapture.h"
#include "platform/raster/AnyBitmap.h"
#include "platform/raster/Formats.h"
#include "platform/raster/ICCManager.h"
#include "platform/raster/testing/BitmapFormats.h"
#include "rastercompare/PNGChannelRules.h"
#include "rastercompare/PNGRowsUnconverted.h"
#include "rastercompare/PNGWrite.h"
#include "tests/rastercompare/PNGTestSupport.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace Raster;
using TestPng::DecodedPNG;
using TestPng::DecodePNG;
using TestSupport::TemporaryFolder;
using PNGTestSupport::Any;
using PNGTestSupport::DecodedPixel;
using PNGTestSupport::RGBA;
using PNGTestSupport::WithAlpha;

// The single-pixel rules of each format, from the channel rules.
template <class B>
RGBA Reference(const typename B::Pixel& p)
{
    // 8-bit RGBA samples are copied as they are; the other formats go through the channel rules.
    if constexpr (std::is_same_v<B, BitmapRGBA8>) return {p[0], p[1], p[2], p[3]};
    if constexpr (std::is_same_v<B, BitmapRGBA16>)
        return {Scale16To8(p[0]), Scale16To8(p[1]), Scale16To8(p[2]), Scale16To8(p[3])};
    if constexpr (std::is_same_v<B, BitmapRGBAF>)
        return {ColourFloatTo8(p[0]), ColourFloatTo8(p[1]), ColourFloatTo8(p[2]), AlphaFloatTo8(p[3])};
    // Grey is repeated in all three colour channels, and the second channel is the alpha.
    if constexpr (std::is_same_v<B, BitmapGrey8>) return {p[0], p[0], p[0], p[1]};
    if constexpr (std::is_same_v<B, BitmapGrey16>)
        return {Scale16To8(p[0]), Scale16To8(p[0]), Scale16To8(p[0]), Scale16To8(p[1])};
    // Each colour channel is complemented together with K (channel 3), and channel 4 is the alpha,
    // copied unchanged.
    if constexpr (std::is_same_v<B, BitmapCMYK8>)
        return {ComplementTo8(p[0], p[3]), ComplementTo8(p[1], p[3]), ComplementTo8(p[2], p[3]), p[4]};
    // Lab colours go through the shared ICC transform to floats, which are then limited by the
    // colour rule; alpha follows the 16-bit rule.
    if constexpr (std::is_same_v<B, BitmapLab16>) {
        const std::uint16_t lab[4] = {p[0], p[1], p[2], p[3]};
        float rgba[4] = {0, 0, 0, 0};
        ICCManager::GetInstance()->DoLABA16ToRGBAFTransform(lab, rgba, 1);
        return {ColourFloatTo8(rgba[0]), ColourFloatTo8(rgba[1]), ColourFloatTo8(rgba[2]), Scale16To8(p[3])};
    }
}

template <class B>
typename B::Pixel RandomPixel(std::mt19937& random)
{
    typename B::Pixel p;
    for (int c = 0; c < B::kChannels; ++c) {
        if constexpr (std::is_floating_point_v<typename B::Sample>) {
            const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(), -0.25f, 1.5f, 0.002f, 0.0019f};
            // For float formats, about one sample in four is a special value. The others are
            // uniform from -0.5 to 1.5 in steps of 0.0001, so both the in-range and out-of-range
            // branches of the rules are exercised.
            p[c] = random() % 4 == 0 ? specials[random() % 7] : float(random() % 20001) / 10000.0f - 0.5f;
        } else {
            // Integer samples keep only the low bits of the 32-bit draw that fit the sample type.
            p[c] = typename B::Sample(random());
        }
    }
    return p;
}

template <class B>
Kernel::Counted<B> RandomBitmap(int width, int height, unsigned seed)
{
    // Equal seeds give equal bitmaps, so a failing case can be reproduced.
    return PNGTestSupport::FilledBitmap<B>(width, height, seed, RandomPixel<B>);
}

// Writes `bitmap` with WriteBitmapToPNGUnconverted and decodes the file.
DecodedPNG WriteUnconverted(const TemporaryFolder& folder, const Kernel::Counted<BitmapBase>& bitmap,
                            OperationParams* params, bool alpha = true)
{
    const std::string path = folder.File("out.png");
    {
        // The PNG object lives in its own scope, so its destruction finishes the file before
        // `DecodePNG` reads it.
        PNGRGBA8 png(path, bitmap->GetWidth(), bitmap->GetHeight(), WithAlpha(alpha));
        WriteBitmapToPNGUnconverted(png, *Any(bitmap), params);
        EXPECT_TRUE(png.IsGood());
    }
    return DecodePNG(path);
}

// Every pixel inside `rect` is the reference of the bitmap's pixel, every
// pixel outside it zero.
template <class B>
void ExpectRows(const DecodedPNG& png, const B& bitmap, Kernel::RectT<int> rect, bool alpha)
{
    // These ASSERTs leave only this helper, not the calling test.
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(png.channels, alpha ? 4 : 3);
    EXPECT_EQ(PNGTestSupport::WrongPixels(png, rect, alpha, [&](int x, int y) { return Reference<B>(bitmap.GetPixel(x, y)); }), 0);
}

template <class B>
class PNGWriteFormatTest : public ::testing::Test {};
TYPED_TEST_SUITE(PNGWriteFormatTest, Raster::testing::HandledBitmapTypes);

// Spans (aligned 32-pixel runs) and single pixels (the unaligned start, the
// end, narrow rows) give the same bytes, with and without alpha.
TYPED_TEST(PNGWriteFormatTest, SpansAndSinglePixelsGiveTheSameRows)
{
    using B = TypeParam;
    TemporaryFolder folder;
    auto bitmap = RandomBitmap<B>(100, 4, 11);
    // The regions cover the full bitmap, an unaligned start at 5, a width of 20 (shorter than one
    // span), rows 1 to 2 only, and columns 33 to 63, which start past the first span.
    const Kernel::RectT<int> regions[] = {{0, 0, 100, 4}, {5, 0, 100, 4}, {0, 0, 20, 4}, {5, 1, 100, 3},
                                          {33, 2, 64, 4}};
    for (bool alpha : {true, false}) {
        for (Kernel::RectT<int> region : regions) {
            OperationParams params;
            params.region = &region;
            SCOPED_TRACE(::testing::Message() << "alpha " << alpha << " region " << region.left << ", "
                                              << region.top << ", " << region.right << ", " << region.bottom);
            ExpectRows(WriteUnconverted(folder, bitmap, &params, alpha), *bitmap, region, alpha);
            EXPECT_EQ(params.ran, 1);
        }
    }
}

// Rows cross storage tile columns (64, 128 or 256 pixels wide) and are read
// in bands of rows; a region that starts and ends inside tiles and bands.
TYPED_TEST(PNGWriteFormatTest, RowsAcrossTileColumnsAndBands)
{
    using B = TypeParam;
    TemporaryFolder folder;
    // A width of 300 crosses column borders at 64, 128 and 256, whichever of these the format
    // uses. The region {5, 3, 290, 37} begins and ends inside a tile.
    auto bitmap = RandomBitmap<B>(300, 40, 17);
    for (Kernel::RectT<int> region : {Kernel::RectT<int>{5, 3, 290, 37}, Kernel::RectT<int>{0, 0, 300, 40}}) {
        OperationParams params;
        params.region = &region;
        ExpectRows(WriteUnconverted(folder, bitmap, &params), *bitmap, region, true);
    }
}

TYPED_TEST(PNGWriteFormatTest, NullParamsWriteTheWholeBitmapAndScaleOneEqualsIdentity)
{
    using B = TypeParam;
    TemporaryFolder folder;
    auto bitmap = RandomBitmap<B>(70, 3, 5);
    ExpectRows(WriteUnconverted(folder, bitmap, nullptr), *bitmap, {0, 0, 70, 3}, true);

    const std::string path = folder.File("scaled.png");
    {
        PNGRGBA8 png(path, 70, 3, ExportOptions());
        // With a scale of 1.0 in both directions, the transformed path must write the same bytes
        // as the direct one.
        WriteRowsUnconverted(*bitmap, png, PNGWriteState{}, 0, 0, 70, 3, 1, ScaledTransform{{}, {1.0, 1.0}});
    }
    ExpectRows(DecodePNG(path), *bitmap, {0, 0, 70, 3}, true);
}

// The examples of each rule, at span columns (0 to 31) and at single-pixel columns (32 on).
template <class B>
void ExpectExamples(const std::vector<std::pair<typename B::Pixel, RGBA>>& examples)
{
    TemporaryFolder folder;
    // Examples go from column 0, inside the first span, and are copied from column 32, where
    // single pixels are written. The 40-pixel width therefore allows at most 8 examples.
    auto bitmap = B::Create(40, 1);
    for (std::size_t i = 0; i < examples.size(); ++i) {
        bitmap->SetPixel(int(i), 0, examples[i].first);
        bitmap->SetPixel(32 + int(i), 0, examples[i].first);
    }
    for (bool alpha : {true, false}) {
        const DecodedPNG png = WriteUnconverted(folder, bitmap, nullptr, alpha);
        ASSERT_TRUE(png.ok);
        for (std::size_t i = 0; i < examples.size(); ++i) {
            RGBA expected = examples[i].second;
            // Without alpha the file has three channels, so `DecodedPixel` reports -1 for alpha.
            if (!alpha) expected[3] = -1;
            EXPECT_EQ(DecodedPixel(png, int(i), 0), expected) << "span, example " << i;
            EXPECT_EQ(DecodedPixel(png, 32 + int(i), 0), expected) << "single pixel, example " << i;
        }
    }
}

TEST(PNGWriteTest, RGBARulesGiveTheStatedBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ExpectExamples<BitmapRGBA8>({{{12, 34, 56, 78}, {12, 34, 56, 78}}});
    // By the 16-bit rule, 65535 gives 255, 32768 gives 128, 386 gives 2, and 128 gives 0.
    ExpectExamples<BitmapRGBA16>({{{65535, 32768, 386, 128}, {255, 128, 2, 0}}, {{129, 385, 0, 65535}, {1, 1, 0, 255}}});
    ExpectExamples<BitmapRGBAF>({{{0.5f, 1.5f, -0.25f, 1.0f}, {128, 255, 0, 255}},
                                 {{nan, 0.0019f, 0.002f, 0.5f}, {0, 0, 1, 128}},
                                 {{0.0f, 0.0f, 0.0f, 1.5f}, {0, 0, 0, 255}},
                                 {{0.0f, 0.0f, 0.0f, -0.25f}, {0, 0, 0, 0}},
                                 {{0.0f, 0.0f, 0.0f, nan}, {0, 0, 0, 0}}});
}

TEST(PNGWriteTest, GreyAndCMYKRulesGiveTheStatedBytes)
{
    ExpectExamples<BitmapGrey8>({{{200, 17}, {200, 200, 200, 17}}});
    ExpectExamples<BitmapGrey16>({{{128, 65535}, {0, 0, 0, 255}},
                                  {{129, 32768}, {1, 1, 1, 128}},
                                  {{385, 386}, {1, 1, 1, 2}},
                                  {{386, 0}, {2, 2, 2, 0}},
                                  {{32768, 129}, {128, 128, 128, 1}},
                                  {{65535, 128}, {255, 255, 255, 0}}});
    // Worked example: with K = 128, C = 128 gives 127 * 127 / 255 = 63.25, which is 63. M = 64
    // gives 191 * 127 / 255 = 95.1, which is 95, and Y = 0 gives 127. Alpha is copied.
    ExpectExamples<BitmapCMYK8>({{{0, 0, 0, 0, 9}, {255, 255, 255, 9}},
                                 {{10, 20, 30, 255, 200}, {0, 0, 0, 200}},
                                 {{255, 0, 0, 0, 255}, {0, 255, 255, 255}},
                                 {{128, 64, 0, 128, 1}, {63, 95, 127, 1}},
                                 {{1, 1, 1, 1, 0}, {253, 253, 253, 0}}});
}

TEST(PNGWriteTest, LabGoesThroughTheFixedConversionAndIsLimited)
{
    // White, black, mid grey and sRGB red as D50 Lab; alpha by the 16-bit rule.
    ExpectExamples<BitmapLab16>({{{65535, 32896, 32896, 65535}, {255, 255, 255, 255}},
                                 {{0, 32896, 32896, 0}, {0, 0, 0, 0}},
                                 {{32768, 32896, 32896, 32768}, {119, 119, 119, 128}},
                                 {{35580, 53660, 50856, 129}, {255, 0, 0, 1}}});

    // Colours far outside sRGB convert to floats outside 0..1, which give 0
    // or 255 rather than wrapping around.
    const std::uint16_t outside[][4] = {{65535, 65535, 65535, 65535}, {13107, 0, 65535, 65535}};
    std::vector<std::pair<BitmapLab16::Pixel, RGBA>> examples;
    for (const auto& lab : outside) {
        float rgba[4] = {0, 0, 0, 0};
        ICCManager::GetInstance()->DoLABA16ToRGBAFTransform(lab, rgba, 1);
        RGBA expected{0, 0, 0, 255};
        bool beyond = false;
        for (int c = 0; c < 3; ++c) {
            beyond |= rgba[c] < 0.0f || rgba[c] > 1.0f;
            // Values at or beyond the ends of 0..1 are clamped to 0 or 255; values in between are
            // scaled and rounded.
            expected[std::size_t(c)] = rgba[c] <= 0.0f ? 0 : rgba[c] >= 1.0f ? 255 : int(rgba[c] * 255.0f + 0.5f);
        }
        // A colour that stays inside sRGB would not exercise the limiting, so the test refuses it.
        ASSERT_TRUE(beyond) << "the case must leave sRGB";
        examples.push_back({{{lab[0], lab[1], lab[2], lab[3]}}, expected});
    }
    ExpectExamples<BitmapLab16>(examples);
}

TEST(PNGWriteTest, RowsAreHandedOverOnceEachAndTheLastOnDestruction)
{
    TemporaryFolder folder;
    // `WriteRow` should be called once for every row but the last, and the last row is handed over
    // when the PNG object is destroyed. A height of 1 therefore expects no call.
    for (int height : {2, 1, 300}) {
        auto bitmap = RandomBitmap<BitmapRGBA8>(3, height, 3);
        const std::string path = folder.File("rows.png");
        {
            PNGRGBA8 png(path, 3, height, ExportOptions());
            WriteBitmapToPNGUnconverted(png, *Any(bitmap), nullptr);
            EXPECT_EQ(png.GetWriteRowCalls(), std::uint64_t(height - 1));
            EXPECT_EQ(png.GetRowsHandedOver(), std::uint64_t(height)) << "the accessor's end hands the last row";
        }
        ExpectRows(DecodePNG(path), *bitmap, {0, 0, 3, height}, true);
    }
}

TEST(PNGWriteTest, RegionsAreOrderedAndClippedToThePNG)
{
    TemporaryFolder folder;
    auto bitmap = RandomBitmap<BitmapRGBA8>(100, 100, 9);
    struct Case {
        Kernel::RectT<int> region, written;
    };
    // Worked cases: {-10, -10, 5, 5} is clipped to {0, 0, 5, 5}, and {5, 5, 2, 2} is put in order
    // as {2, 2, 5, 5}. A region wholly outside the PNG and a region of zero width write nothing
    // and leave `ran` at 0.
    const Case cases[] = {{{-10, -10, 5, 5}, {0, 0, 5, 5}}, {{5, 5, 2, 2}, {2, 2, 5, 5}},
                          {{200, 200, 300, 300}, {}}, {{3, 7, 3, 9}, {}}};
    for (const Case& c : cases) {
        Kernel::RectT<int> region = c.region;
        OperationParams params;
        params.region = &region;
        ExpectRows(WriteUnconverted(folder, bitmap, &params), *bitmap, c.written, true);
        EXPECT_EQ(params.ran, c.written.IsEmpty() ? 0 : 1);
    }
}

TEST(PNGWriteTest, FormatsWithoutRowWritersLeaveThePNGUntouched)
{
    TemporaryFolder folder;
    for (std::uint32_t code : {6u, 7u, 8u, 10u}) {
        // Blank bitmaps of these format codes are given to both writers; neither may write a row
        // or set `ran`.
        auto bitmap = AnyBitmap::CreateBlank(code, 4, 4);
        ASSERT_TRUE(bitmap);
        PNGRGBA8 png(folder.File("none.png"), 4, 4, ExportOptions());
        OperationParams params;
        WriteBitmapToPNGUnconverted(png, *bitmap, &params);
        PNGWriteParams colour;
        WriteBitmapToPNG(png, *bitmap, &colour);
        EXPECT_EQ(png.GetWriteRowCalls(), 0u);
        EXPECT_EQ(params.ran, 0);
        EXPECT_EQ(colour.ran, 0);
    }
}

TEST(PNGWriteTest, ColourManagedWriteFallsBackToTheUnconvertedRows)
{
    TemporaryFolder folder;
    auto bitmap = RandomBitmap<BitmapCMYK8>(50, 3, 21);
    auto source = Kernel::MakeCounted<ICCProfile>(nullptr, Kernel::String("source"));
    auto destination = Kernel::MakeCounted<ICCProfile>(nullptr, Kernel::String("destination"));
    Kernel::RectT<int> region{1, 1, 45, 3};
    for (int variant = 0; variant < 3; ++variant) {
        PNGWriteParams params;
        params.region = variant == 2 ? nullptr : &region;
        // Variant 0 has a region and no profiles, variant 1 equal profiles, and variant 2 two
        // different profiles and no region. All three expect the unconverted bytes; only variant 2
        // covers the whole bitmap.
        if (variant == 1) params.sourceProfile = params.destinationProfile = source;
        if (variant == 2) params.sourceProfile = source, params.destinationProfile = destination;
        const std::string path = folder.File("managed.png");
        {
            PNGRGBA8 png(path, 50, 3, ExportOptions());
            WriteBitmapToPNG(png, *Any(bitmap), &params);
        }
        ExpectRows(DecodePNG(path), *bitmap, variant == 2 ? Kernel::RectT<int>{0, 0, 50, 3} : region, true);
        EXPECT_EQ(params.ran, 1) << "the caller learns that the rows were written";
    }
    const std::string path = folder.File("null.png");
    {
        PNGRGBA8 png(path, 50, 3, ExportOptions());
        // Null params must also fall back and write the whole bitmap.
        WriteBitmapToPNG(png, *Any(bitmap), nullptr);
    }
    ExpectRows(DecodePNG(path), *bitmap, {0, 0, 50, 3}, true);
}

// A bitmap whose full-resolution pixels wait for a loader, with mipmap levels
// 1 (not valid) and 2 (valid, pixel (x, y) = (10x, 10y, 77, 255)).
struct LevelledBitmap {
    // Level 2 must hold 16 x 10 samples, since the checks below sample up to column 15 and row 9.
    // Values up to 10 * 15 = 150 fit in 8 bits.
    Kernel::Counted<BitmapRGBA8> bitmap = BitmapRGBA8::Create(64, 40);
    int loads = 0;

    LevelledBitmap()
    {
        bitmap->SetDelayLoad([this](BitmapBase& b, bool*) {
            ++loads;
            // A full load fills the bitmap with (1, 2, 3, 4), so any written pixel of that colour
            // shows that a load took place.
            static_cast<BitmapRGBA8&>(b).FillRect({0, 0, 64, 40}, {{1, 2, 3, 4}});
            return true;
        });
        bitmap->AddMipmapLevel(1)->valid = 0;
        MipmapLevel* two = bitmap->AddMipmapLevel(2);
        two->valid = 1;
        auto level = bitmap->GetMipmap(2);
        for (int y = 0; y < level->GetHeight(); ++y)
            for (int x = 0; x < level->GetWidth(); ++x)
                level->SetPixel(x, y, {{std::uint8_t(10 * x), std::uint8_t(10 * y), 77, 255}});
        bitmap->SetReducedLevelFlag(true);
    }
};

TEST(PNGWriteTest, ReducedLevelWritesSampleTheFirstValidLevel)
{
    TemporaryFolder folder;
    for (int mode : {0, 2}) {
        LevelledBitmap levelled;
        levelled.bitmap->SetMipmapMode(mode);
        bool reduced = false;
        OperationParams params;
        params.reducedLevel = &reduced;
        const DecodedPNG png = WriteUnconverted(folder, levelled.bitmap, &params);
        ASSERT_TRUE(png.ok);
        ASSERT_EQ(png.width, 64);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) {
                // Nearest sampling at a quarter of the size: for (5, 9), 5.5 * 0.25 = 1.375 gives
                // 1 and 9.5 * 0.25 = 2.375 gives 2, hence (10, 20, 77, 255).
                const int lx = int(std::floor((x + 0.5) * 0.25)), ly = int(std::floor((y + 0.5) * 0.25));
                ASSERT_EQ(DecodedPixel(png, x, y), (RGBA{10 * lx, 10 * ly, 77, 255})) << x << ", " << y;
            }
        EXPECT_EQ(DecodedPixel(png, 5, 9), (RGBA{10, 20, 77, 255}));
        EXPECT_EQ(levelled.loads, 0) << "the level is written before any forced load";
        EXPECT_TRUE(reduced);
        EXPECT_EQ(params.ran, 1);
        // Mode 2 is expected to rebuild the levels from level 2 after the write; mode 0 leaves
        // them as they are.
        EXPECT_EQ(levelled.bitmap->GetCounters().mipmapUpdates, mode == 2 ? 1u : 0u);
        if (mode == 2) {
            EXPECT_EQ(levelled.bitmap->GetCounters().lastMipmapUpdateLevel, 2);
        }
    }
}

TEST(PNGWriteTest, WithoutAUsableLevelTheFullResolutionIsLoadedAndWritten)
{
    TemporaryFolder folder;
    // Turning off the reduced-level flag, making level 2 invalid, or removing all levels each
    // leaves no usable level, so exactly one full load is expected.
    for (int variant = 0; variant < 3; ++variant) {
        LevelledBitmap levelled;
        if (variant == 0) levelled.bitmap->SetReducedLevelFlag(false);
        if (variant == 1) levelled.bitmap->MipmapLevels()[2].valid = 0;
        if (variant == 2) levelled.bitmap->MipmapLevels().clear();
        const DecodedPNG png = WriteUnconverted(folder, levelled.bitmap, nullptr);
        EXPECT_EQ(levelled.loads, 1) << variant;
        EXPECT_EQ(DecodedPixel(png, 63, 39), (RGBA{1, 2, 3, 4})) << variant;
    }
    LevelledBitmap unloaded;
    unloaded.bitmap->SetReducedLevelFlag(false);
    OperationParams params;
    // Without a usable level and with `noFullLoad` set, the pixels are written as created, and (0,
    // 0, 0, 0) is expected.
    params.noFullLoad = 1;
    const DecodedPNG png = WriteUnconverted(folder, unloaded.bitmap, &params);
    EXPECT_EQ(unloaded.loads, 0);
    EXPECT_EQ(DecodedPixel(png, 0, 0), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(params.ran, 1);
}

TEST(PNGWriteTest, CancelBeforeOrDuringAWriteLeavesAValidFile)
{
    TemporaryFolder folder;
    auto bitmap = RandomBitmap<BitmapRGBA16>(40, 64, 4);

    bool cancel = true;
    OperationParams before;
    before.cancel = &cancel;
    // An empty expected rectangle means every decoded pixel must be zero: the file exists and
    // decodes, but no row was filled.
    ExpectRows(WriteUnconverted(folder, bitmap, &before), *bitmap, {}, true);
    EXPECT_EQ(before.ran, 0);

    // The callback after row 16 raises the flag: row 16 is finished, row 17 never starts.
    cancel = false;
    OperationParams during;
    during.cancel = &cancel;
    during.progressContext = &cancel;
    during.progress = [](void* context, float fraction) {
        // Progress reports every 16 rows, so the report after row 16 carries 16 / 64 = 0.25, the
        // first value above 0.2. Rows 0 to 16 are written: 16 `WriteRow` calls, with the last row
        // handed over on destruction.
        if (fraction > 0.2f) *static_cast<bool*>(context) = true;
    };
    const std::string path = folder.File("during.png");
    {
        PNGRGBA8 png(path, 40, 64, ExportOptions());
        WriteBitmapToPNGUnconverted(png, *Any(bitmap), &during);
        EXPECT_EQ(png.GetWriteRowCalls(), 16u);
    }
    ExpectRows(DecodePNG(path), *bitmap, {0, 0, 40, 17}, true);
    EXPECT_EQ(during.ran, 1);

    // A load that sees the flag raised gives up: nothing is written.
    auto pending = RandomBitmap<BitmapRGBA16>(40, 8, 4);
    // The loader raises the flag it is given and reports failure, so nothing is written and the
    // bitmap still waits for its load.
    pending->SetDelayLoad([](BitmapBase&, bool* flag) {
        *flag = true;
        return false;
    });
    cancel = false;
    OperationParams load;
    load.cancel = &cancel;
    ExpectRows(WriteUnconverted(folder, pending, &load), *pending, {}, true);
    EXPECT_EQ(load.ran, 0);
    EXPECT_TRUE(pending->IsPendingDelayLoad());
}

TEST(PNGWriteTest, ProgressIsReportedEverySixteenRowsOfTheRectangle)
{
    TemporaryFolder folder;
    auto bitmap = RandomBitmap<BitmapGrey8>(8, 64, 2);
    struct Case {
        Kernel::RectT<int> region;
        std::vector<float> reports;
    };
    // The reports match bitmap rows that are multiples of 16, expressed as a fraction of the
    // region's height. For rows 0 to 40 this gives 0, 16 / 40 and 32 / 40; for rows 8 to 48 it
    // gives (16 - 8) / 40 and (32 - 8) / 40, with no report at row 8.
    const Case cases[] = {{{0, 0, 8, 40}, {0.0f, 0.4f, 0.8f}}, {{0, 8, 8, 48}, {0.2f, 0.6f}}};
    for (const Case& c : cases) {
        Kernel::RectT<int> region = c.region;
        std::vector<float> reports;
        OperationParams params;
        params.region = &region;
        params.progressContext = &reports;
        params.progress = [](void* context, float fraction) {
            static_cast<std::vector<float>*>(context)->push_back(fraction);
        };
        WriteUnconverted(folder, bitmap, &params);
        EXPECT_EQ(reports, c.reports);
    }
}

TEST(PNGWriteTest, AnUnwritablePathIsTracedAndTheWriteStillRuns)
{
    TemporaryFolder folder;
    auto bitmap = RandomBitmap<BitmapRGBAF>(40, 3, 8);
    // The folder does not exist, so the file cannot be created; the failure must appear in the
    // trace while the write still reports that it ran.
    const std::string path = folder.File("no/such/folder.png");
    Kernel::testing::TraceCapture trace;
    OperationParams params;
    {
        PNGRGBA8 png(path, 40, 3, ExportOptions());
        WriteBitmapToPNGUnconverted(png, *Any(bitmap), &params);
    }
    EXPECT_EQ(params.ran, 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(trace.Text().find("PNG file " + path + ": cannot be created"), std::string::npos);
}

}  // namespace
