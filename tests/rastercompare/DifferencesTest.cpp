// The difference image: the ramp, black for equal pixels in every format, and what is left alone.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "platform/raster/DynamicPixel.h"
#include "platform/raster/testing/BitmapFormats.h"
#include "rastercompare/MarkDifferences.h"
#include "rastercompare/PNGWrite.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TemporaryFolder.h"
#include "TiledEngineTestSupport.h"

namespace {

using namespace TiledEngineTest;
using Raster::BitmapRGBA8;
using Raster::DynamicPixel;
using Rect = Kernel::RectT<int>;
using RGBA8 = DynamicPixel::RGBA8;

// Each case gives the bit depth, the largest channel difference d and the opaque colour expected.
TEST(DifferenceRampTest, EightAndSixteenBits)
{
    struct Case {
        std::int32_t bits, d;
        RGBA8 colour;
    };
    // In 8 bits, red rises by 2 per unit of d, up to 254 at 127, with green full. From 128, red is
    // full and green falls by 2 per unit, from 254 down to 0 at 255. In 16 bits the same ramp is
    // stretched over 65535, so d up to 128 still gives red 0 and 129 gives red 1.
    const Case cases[] = {
        {8, 1, {{2, 255, 0, 255}}},        {8, 64, {{128, 255, 0, 255}}},   {8, 127, {{254, 255, 0, 255}}},
        {8, 128, {{255, 254, 0, 255}}},    {8, 200, {{255, 110, 0, 255}}},  {8, 255, {{255, 0, 0, 255}}},
        {16, 1, {{0, 255, 0, 255}}},       {16, 128, {{0, 255, 0, 255}}},   {16, 129, {{1, 255, 0, 255}}},
        {16, 32767, {{254, 255, 0, 255}}}, {16, 32768, {{255, 254, 0, 255}}}, {16, 65535, {{255, 0, 0, 255}}},
        // Beyond the depth's range: clamped, never wrapped.
        {8, 65535, {{255, 0, 0, 255}}},    {16, INT32_MAX, {{255, 0, 0, 255}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raster::DifferenceRamp(c.d, c.bits, false), c.colour) << c.bits << " bits, d " << c.d;
    // Depths other than 8 and 16, including 32 with the float flag, give full red for any
    // difference.
    for (std::int32_t bits : {32, 0, -3, 63, 100})
        EXPECT_EQ(Raster::DifferenceRamp(5, bits, bits == 32), (RGBA8{{255, 0, 0, 255}})) << bits;
    // The float flag wins over an 8-bit depth, where d = 1 would otherwise give (2, 255, 0).
    EXPECT_EQ(Raster::DifferenceRamp(1, 8, true), (RGBA8{{255, 0, 0, 255}})) << "float channels: full red";
}

template <class B>
class DifferencesTest : public ::testing::Test {};
TYPED_TEST_SUITE(DifferencesTest, Raster::testing::HandledBitmapTypes);

template <class B>
std::int32_t BitsOf()
{
    // 32 for float samples, otherwise 8 bits per byte of sample; this is the depth MarkDifferences
    // is given through params.bits.
    return std::is_floating_point_v<typename B::Sample> ? 32 : 8 * std::int32_t(sizeof(typename B::Sample));
}

// Black, opaque, as each format writes it.
template <class B>
typename B::Pixel Black();
template <> BitmapRGBA8::Pixel Black<BitmapRGBA8>() { return PixelOf<BitmapRGBA8>({0, 0, 0, 255}); }
template <> Raster::BitmapRGBA16::Pixel Black<Raster::BitmapRGBA16>() { return PixelOf<Raster::BitmapRGBA16>({0, 0, 0, 65535}); }
template <> Raster::BitmapRGBAF::Pixel Black<Raster::BitmapRGBAF>() { return PixelOf<Raster::BitmapRGBAF>({0, 0, 0, 1}); }
template <> Raster::BitmapGrey8::Pixel Black<Raster::BitmapGrey8>() { return PixelOf<Raster::BitmapGrey8>({0, 255}); }
template <> Raster::BitmapGrey16::Pixel Black<Raster::BitmapGrey16>() { return PixelOf<Raster::BitmapGrey16>({0, 65535}); }
// CMYK black is full K with full alpha.
template <> Raster::BitmapCMYK8::Pixel Black<Raster::BitmapCMYK8>() { return PixelOf<Raster::BitmapCMYK8>({0, 0, 0, 255, 255}); }
// Lab black is L 0, with a and b at 32896 (128 × 257), the neutral word.
template <> Raster::BitmapLab16::Pixel Black<Raster::BitmapLab16>() { return PixelOf<Raster::BitmapLab16>({0, 32896, 32896, 65535}); }

template <class B>
typename B::Pixel DifferencesFill()
{
    typename B::Pixel pixel;
    // Channel c holds 10 + 20c; raising the last channel by 3 still fits an 8-bit sample.
    for (int c = 0; c < B::kChannels; ++c) pixel[c] = typename B::Sample(10 + 20 * c);
    return pixel;
}

TYPED_TEST(DifferencesTest, EqualPixelsTurnBlackAndDifferingOnesTakeTheRamp)
{
    using B = TypeParam;
    const int width = 2 * B::kTileWidth + 40, height = 260;
    auto dest = Filled<B>(width, height, DifferencesFill<B>()), source = Filled<B>(width, height, DifferencesFill<B>());
    auto differing = DifferencesFill<B>();
    differing[B::kChannels - 1] = typename B::Sample(differing[B::kChannels - 1] + 3);
    // A head pixel, one further along row 7, one on the last row inside the second tile column,
    // and one in the last column, where the partial tile ends.
    const int spots[][2] = {{3, 0}, {40, 7}, {B::kTileWidth + 64, 259}, {width - 1, 100}};
    for (auto [x, y] : spots) dest->SetPixel(x, y, differing);
    DifferencesParams params;
    params.bits = BitsOf<B>();
    auto d = Holder(dest), s = Holder(source);
    // Marks in place: the destination becomes the difference image.
    MarkDifferences(*d, *s, &params);
    EXPECT_EQ(params.ran, 1);

    DynamicPixel ramp;
    // Alpha differs by 3 at each spot, so every marked pixel must equal DifferenceRamp(3)
    // converted into the format's own pixel; for 16 bits that is pure green.
    ramp = Raster::DifferenceRamp(3, params.bits,
                                  std::is_floating_point_v<typename B::Sample>);
    const auto expected = ramp.Get<B>();
    int rampPixels = 0;
    for (int y = 0; y < height; ++y) {
        std::vector<typename B::Pixel> row(static_cast<std::size_t>(width));
        dest->ReadRow(0, y, row.data(), width);
        for (int x = 0; x < width; ++x) {
            // Equal pixels are marked black; every other pixel must be the ramp colour.
            if (row[x] == Black<B>()) continue;
            ++rampPixels;
            EXPECT_EQ(row[x], expected) << x << "," << y;
        }
    }
    // Only the four changed spots may be non-black.
    EXPECT_EQ(rampPixels, 4);
}

// Random samples of the format's range, the same for the same seed.
template <class B>
Kernel::Counted<B> Noisy(int width, int height, unsigned seed)
{
    auto bitmap = Filled<B>(width, height);
    // Fixed seeds make two calls with equal arguments yield identical bitmaps. Integer samples
    // take the random word converted to the sample type; float samples take one of 0, 0.001, … 1.
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            typename B::Pixel pixel;
            for (int c = 0; c < B::kChannels; ++c) {
                if constexpr (std::is_floating_point_v<typename B::Sample>)
                    pixel[c] = typename B::Sample(double(random() % 1001) / 1000);
                else
                    pixel[c] = typename B::Sample(random());
            }
            bitmap->SetPixel(x, y, pixel);
        }
    return bitmap;
}

// The difference image written from both bitmaps decodes as the marked
// current bitmap written unconverted does, and the current bitmap keeps its
// pixels. Unaligned columns and tile edges take the single-pixel rule, aligned
// spans the block rule; runs of equal pixels, single differences and blocks of
// mixed differences all occur.
TYPED_TEST(DifferencesTest, TheDifferenceImageFromBothBitmapsIsTheMarkedBitmapWritten)
{
    using B = TypeParam;
    const int width = B::kTileWidth + 77, height = 300;
    auto baseline = Noisy<B>(width, height, 5);
    // Every call rebuilds the same bitmap from seeds 5 and 9, so current, marked and original
    // start identical. Original shows that current is left unchanged, and marked is the one
    // altered in place.
    auto makeCurrent = [&] {
        auto bitmap = Noisy<B>(width, height, 5);
        std::mt19937 random(9);
        for (int i = 0; i < 3000; ++i) {
            // Scattered changes land in the top half. The replacement comes from seed i % 7 and
            // can equal the baseline pixel, so runs of equal pixels remain.
            const int x = int(random() % unsigned(width)), y = int(random() % unsigned(height / 2));
            const auto pixel = Noisy<B>(1, 1, unsigned(i % 7))->GetPixel(0, 0);
            bitmap->SetPixel(x, y, pixel);
            // Every tenth change also fills the 32-aligned run holding x in the mirrored
            // bottom-half row height - 1 - y, stopping at the right edge.
            if (i % 10 == 0)  // a whole aligned run differs alike
                for (int dx = 0; dx < 32 && (x / 32) * 32 + dx < width; ++dx)
                    bitmap->SetPixel((x / 32) * 32 + dx, height - 1 - y, pixel);
        }
        return bitmap;
    };
    auto current = makeCurrent(), marked = makeCurrent(), original = makeCurrent();
    DifferencesParams params;
    params.bits = BitsOf<B>();
    TestSupport::TemporaryFolder folder;
    const std::string direct = folder.File("direct.png"), inTurn = folder.File("in-turn.png");
    auto b = Holder(baseline), c = Holder(current), m = Holder(marked);
    {
        Raster::PNGRGBA8 png(direct, width, height, Raster::ExportOptions());
        EXPECT_TRUE(WriteDifferencesToPNG(png, *c, *b, params));
    }
    {
        Raster::PNGRGBA8 png(inTurn, width, height, Raster::ExportOptions());
        MarkDifferences(*m, *b, &params);
        WriteBitmapToPNGUnconverted(png, *m, nullptr);
    }
    const TestPng::DecodedPNG written = TestPng::DecodePNG(direct), expected = TestPng::DecodePNG(inTurn);
    ASSERT_TRUE(written.ok && expected.ok) << written.error << expected.error;
    // The two decoded images must match sample for sample.
    EXPECT_TRUE(written.samples == expected.samples);
    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) changed += !(current->GetPixel(x, y) == original->GetPixel(x, y));
    EXPECT_EQ(changed, 0) << "pixels of the current bitmap changed";

    // A reduced level can only be had by marking first: nothing written.
    baseline->SetReducedLevelFlag(true);
    Raster::PNGRGBA8 png(folder.File("reduced.png"), width, height, Raster::ExportOptions());
    EXPECT_FALSE(WriteDifferencesToPNG(png, *c, *b, params));
    // Zero rows handed over shows the refusal comes before any row is produced.
    EXPECT_EQ(png.GetRowsHandedOver(), 0u);
}

TYPED_TEST(DifferencesTest, OtherFormatsSizesAndMissingBlocksLeaveTheDestinationUnchanged)
{
    using B = TypeParam;
    auto dest = Filled<B>(40, 40, DifferencesFill<B>());
    auto d = Holder(dest);
    auto smaller = Holder(Filled<B>(40, 39));
    auto wider = Holder(Filled<B>(41, 40));
    // Grey8 when the tested format is RGBA8 and RGBA8 otherwise, so the format always differs from
    // the destination's.
    auto otherFormat = std::is_same_v<B, BitmapRGBA8> ? Holder(Filled<Raster::BitmapGrey8>(40, 40))
                                                       : Holder(Filled<BitmapRGBA8>(40, 40));
    DifferencesParams params;
    params.bits = BitsOf<B>();
    // One row short, one column too wide, another format, and finally a null parameter block: each
    // call must return without marking.
    MarkDifferences(*d, *smaller, &params);
    MarkDifferences(*d, *wider, &params);
    MarkDifferences(*d, *otherFormat, &params);
    MarkDifferences(*d, *d, nullptr);
    EXPECT_EQ(params.ran, 0);
    // Both corners keep the fill, so no pixel was turned black or given the ramp colour.
    EXPECT_EQ(dest->GetPixel(0, 0), DifferencesFill<B>());
    EXPECT_EQ(dest->GetPixel(39, 39), DifferencesFill<B>());
}

TEST(DifferencesRuleTest, ExamplesOfEachDepth)
{
    // Marks a 2×2 destination against a source at the given depth and returns its top-left pixel.
    auto run = [](auto dest, auto source, std::int32_t bits) {
        auto d = Holder(dest), s = Holder(source);
        DifferencesParams params;
        params.bits = bits;
        MarkDifferences(*d, *s, &params);
        return dest->GetPixel(0, 0);
    };
    // Alpha 254 against 255 is d = 1, giving red 2 and green 255.
    EXPECT_EQ(run(Filled<BitmapRGBA8>(2, 2, PixelOf<BitmapRGBA8>({9, 9, 9, 254})),
                  Filled<BitmapRGBA8>(2, 2, PixelOf<BitmapRGBA8>({9, 9, 9, 255})), 8),
              PixelOf<BitmapRGBA8>({2, 255, 0, 255}));
    using Raster::BitmapRGBA16;
    // d = 100 is at most 128, where the 16-bit ramp's red is still 0; the colour is then written
    // in 16-bit words.
    EXPECT_EQ(run(Filled<BitmapRGBA16>(2, 2, PixelOf<BitmapRGBA16>({100, 0, 0, 9})), Filled<BitmapRGBA16>(2, 2, PixelOf<BitmapRGBA16>({0, 0, 0, 9})), 16),
              PixelOf<BitmapRGBA16>({0, 65535, 0, 65535}))
        << "a small 16-bit difference is pure green, not black";
    using Raster::BitmapGrey8;
    BitmapGrey8::Pixel grey;
    // Channel 0 differs by 10 but alpha differs by 55, so d = 55 gives red 110 and green 255 on
    // the 8-bit ramp, which is then converted to grey.
    DynamicPixel::Convert(RGBA8{{110, 255, 0, 255}}, grey);
    EXPECT_EQ(run(Filled<BitmapGrey8>(2, 2, PixelOf<BitmapGrey8>({100, 255})),
                  Filled<BitmapGrey8>(2, 2, PixelOf<BitmapGrey8>({90, 200})), 8),
              grey)
        << "d = 55 from alpha";
    using Raster::BitmapRGBAF;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // 0.7 truncates to 0, so the pixels count as equal and turn black.
    EXPECT_EQ(run(Filled<BitmapRGBAF>(2, 2, PixelOf<BitmapRGBAF>({0.2, 0, 0, 1})),
                  Filled<BitmapRGBAF>(2, 2, PixelOf<BitmapRGBAF>({0.9, 0, 0, 1})), 32),
              PixelOf<BitmapRGBAF>({0, 0, 0, 1}));
    // Any float difference that truncates to nonzero, infinite ones included, gives full red.
    for (float far : {5.0f, inf, -inf})
        EXPECT_EQ(run(Filled<BitmapRGBAF>(2, 2, PixelOf<BitmapRGBAF>({0, 0, 0, 1})),
                      Filled<BitmapRGBAF>(2, 2, PixelOf<BitmapRGBAF>({far, 0, 0, 1})), 32),
                  PixelOf<BitmapRGBAF>({1, 0, 0, 1}))
            << far;
    // NaN counts as no difference, so the pixel turns black.
    EXPECT_EQ(run(Filled<BitmapRGBAF>(2, 2, PixelOf<BitmapRGBAF>({nan, 0, 0, 1})),
                  Filled<BitmapRGBAF>(2, 2, PixelOf<BitmapRGBAF>({3, 0, 0, 1})), 32),
              PixelOf<BitmapRGBAF>({0, 0, 0, 1}));
}

TEST(DifferencesRuleTest, RegionsMarkingAndCancel)
{
    struct Case {
        Rect region;
        int changed;
    };
    // Source and destination are equal, so every pixel inside the region turns black: 4 × 3 = 12
    // for the first region, and none for a region wholly outside the 10×10 bitmap or one of zero
    // width.
    const Case cases[] = {{{2, 2, 6, 5}, 12}, {{50, 50, 60, 60}, 0}, {{3, 3, 3, 8}, 0}};
    for (const Case& c : cases) {
        auto dest = Filled<BitmapRGBA8>(10, 10, PixelOf<BitmapRGBA8>({5, 5, 5, 5}));
        dest->SetMipmapMode(2);
        dest->AddMipmapLevel(1)->valid = 1;
        // Level 1 starts valid, with a dirty rectangle of one pixel.
        dest->MipmapLevels().at(1).dirty = {0, 0, 1, 1};
        auto d = Holder(dest), s = Holder(Filled<BitmapRGBA8>(10, 10, PixelOf<BitmapRGBA8>({5, 5, 5, 5})));
        Rect region = c.region;
        DifferencesParams params;
        params.bits = 8;
        params.region = &region;
        MarkDifferences(*d, *s, &params);
        int changed = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) changed += dest->GetPixel(x, y) == PixelOf<BitmapRGBA8>({0, 0, 0, 255});
        EXPECT_EQ(changed, c.changed);
        const bool empty = region.Width() == 0 || region.Height() == 0;
        // In every case marking invalidates the level. For a non-empty region it also grows the
        // dirty rectangle to the region's right and bottom edges, even past the bitmap as for {50,
        // 50, 60, 60}; an empty region leaves the rectangle as it was.
        EXPECT_EQ(dest->MipmapLevels().at(1).valid, 0);
        EXPECT_EQ(dest->MipmapLevels().at(1).dirty,
                  (empty ? Rect{0, 0, 1, 1} : Rect{0, 0, std::max(1, region.right), std::max(1, region.bottom)}));
    }

    // Cancel already set: the destination's pending load is started, nothing else.
    auto dest = Filled<BitmapRGBA8>(10, 10, PixelOf<BitmapRGBA8>({5, 5, 5, 5}));
    bool cancel = true;
    bool* seen = nullptr;
    // Records the cancel pointer handed to the delay load and reports success.
    dest->SetDelayLoad([&](Raster::BitmapBase&, bool* c) { return seen = c, true; });
    dest->SetMipmapMode(3);
    dest->AddMipmapLevel(1)->valid = 1;
    auto d = Holder(dest), s = Holder(Filled<BitmapRGBA8>(10, 10));
    DifferencesParams params;
    params.bits = 8;
    params.cancel = &cancel;
    MarkDifferences(*d, *s, &params);
    // The load receives the same cancel flag, but because cancel is already set no pixel is marked
    // and the level stays valid.
    EXPECT_EQ(seen, &cancel);
    EXPECT_EQ(dest->GetPixel(4, 4), PixelOf<BitmapRGBA8>({5, 5, 5, 5}));
    EXPECT_EQ(dest->MipmapLevels().at(1).valid, 1);
}

TEST(DifferencesRuleTest, UnhandledCodesLoadNothing)
{
    // For these size codes MarkDifferences must not force the pending load, which stays pending,
    // and must not report a run.
    for (std::uint32_t code : {6u, 7u, 8u, 10u}) {
        auto odd = Raster::SizeBitmap::Create(code, 4, 4);
        odd->SetDelayLoad([](Raster::BitmapBase&, bool*) { return true; });
        auto holder = Raster::AnyBitmap::Create(odd);
        DifferencesParams params;
        params.bits = 8;
        MarkDifferences(*holder, *holder, &params);
        EXPECT_EQ(odd->GetCounters().forcedLoads, 0u) << code;
        EXPECT_TRUE(odd->IsPendingDelayLoad());
        EXPECT_EQ(params.ran, 0);
    }
}

TEST(DynamicPixelTest, ColoursInEveryFormat)
{
    DynamicPixel colour;
    EXPECT_EQ(colour.Get<BitmapRGBA8>(), PixelOf<BitmapRGBA8>({0, 0, 0, 0})) << "default: transparent black";
    colour = RGBA8{{255, 128, 0, 255}};
    EXPECT_EQ(colour.Get<BitmapRGBA8>(), PixelOf<BitmapRGBA8>({255, 128, 0, 255}));
    // 128 widens to 128 × 257 = 32896 in 16 bits and to 128 / 255 as a float.
    EXPECT_EQ(colour.Get<Raster::BitmapRGBA16>(), PixelOf<Raster::BitmapRGBA16>({65535, 32896, 0, 65535}));
    EXPECT_EQ(colour.Get<Raster::BitmapRGBAF>(), PixelOf<Raster::BitmapRGBAF>({1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(colour.Get<Raster::BitmapGrey8>(), PixelOf<Raster::BitmapGrey8>({151, 255}));  // 0.299 R + 0.587 G
    // 0.299 × 255 + 0.587 × 128 = 151.38, and 151.38 × 257 rounds to 38905. The 16-bit grey
    // therefore comes from the unrounded value, not from 151 × 257 = 38807.
    EXPECT_EQ(colour.Get<Raster::BitmapGrey16>(), PixelOf<Raster::BitmapGrey16>({38905, 65535}));
    // K is 0 here, and the complement rule then gives C = 255 - 255, M = 255 - 128 = 127 and Y =
    // 255 - 0, with alpha as the fifth channel.
    EXPECT_EQ(colour.Get<Raster::BitmapCMYK8>(), PixelOf<Raster::BitmapCMYK8>({0, 127, 255, 0, 255}));

    // CMYK inverts the complement rule R = (255 - C)(255 - K) / 255, to within rounding.
    for (RGBA8 rgb : {RGBA8{{10, 200, 90, 1}}, RGBA8{{255, 255, 255, 0}}, RGBA8{{0, 0, 0, 9}}, RGBA8{{3, 1, 2, 4}}}) {
        Raster::BitmapCMYK8::Pixel cmyk;
        DynamicPixel::Convert(rgb, cmyk);
        for (int c = 0; c < 3; ++c) {
            // Adding 127 before dividing by 255 rounds the product to the nearest value.
            const int back = ((255 - cmyk[c]) * (255 - cmyk[3]) + 127) / 255;
            EXPECT_NEAR(back, rgb[c], 1);
        }
        // Alpha passes through unchanged.
        EXPECT_EQ(cmyk[4], rgb[3]);
    }

    // Lab in the ICC v4 words: white is L 100 with neutral a and b, pure red has a large positive a.
    Raster::BitmapLab16::Pixel lab;
    DynamicPixel::Convert(RGBA8{{255, 255, 255, 255}}, lab);
    EXPECT_EQ(lab[0], 65535);
    EXPECT_EQ(lab[1], 32896);
    EXPECT_EQ(lab[2], 32896);
    DynamicPixel::Convert(RGBA8{{255, 0, 0, 128}}, lab);
    // L is its word scaled onto 0 to 100; a and b are their word divided by 257, less 128, so
    // 32896 decodes to 0.
    EXPECT_NEAR(lab[0] * 100.0 / 65535.0, 54.3, 0.5);
    EXPECT_NEAR(lab[1] / 257.0 - 128.0, 80.8, 1.0);
    EXPECT_NEAR(lab[2] / 257.0 - 128.0, 69.9, 1.0);
    // Alpha 128 widens to 128 × 257.
    EXPECT_EQ(lab[3], 128 * 257);
}

}  // namespace
