// The comparison rule in every format, its results, its dispatch and what it leaves in the destination.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/raster/MemoryManager.h"
#include "platform/raster/testing/BitmapFormats.h"
#include "rastercompare/Compare.h"
#include "rastercompare/CompareBitmaps.h"
#include "TiledEngineTestSupport.h"

namespace {

using namespace TiledEngineTest;
using Rect = Kernel::RectT<int>;

// Typed over every format in HandledBitmapTypes, so each test below runs once per format.
template <class B>
class CompareTest : public ::testing::Test {};
TYPED_TEST_SUITE(CompareTest, Raster::testing::HandledBitmapTypes);

// Channel c holds 20 + 10c, so the channels differ from each other, and raising channel 1 by 200
// (30 + 200 = 230) still fits an 8-bit sample.
template <class B>
typename B::Pixel CompareFill()
{
    typename B::Pixel pixel;
    for (int c = 0; c < B::kChannels; ++c) pixel[c] = typename B::Sample(20 + 10 * c);
    return pixel;
}

// Two tile columns and a part, so that single pixels, spans and several cells all run.
template <class B>
int Width()
{
    // The partial third column of 40 pixels leaves the right edge off a tile boundary, which is
    // where tail pixels occur.
    return 2 * B::kTileWidth + 40;
}

// Takes params by value and returns the updated copy, so a test can pass in a block that already
// holds results and read back what the comparison made of them.
template <class B>
CompareParams Compare(B& dest, B& source, CompareParams params = {})
{
    auto d = Holder(Kernel::Counted<B>(&dest)), s = Holder(Kernel::Counted<B>(&source));
    CompareBitmaps(d.Get(), s.Get(), &params);
    return params;
}

TYPED_TEST(CompareTest, IdenticalBitmapsHaveNoDifferencesAndKeepTheirPixels)
{
    using B = TypeParam;
    auto dest = Filled<B>(Width<B>(), 300, CompareFill<B>()), source = Filled<B>(Width<B>(), 300, CompareFill<B>());
    // One pixel is set alike in both bitmaps, so a value other than the fill must compare equal
    // and stay in the destination.
    dest->SetPixel(77, 201, PixelOf<B>({1, 2, 3, 4, 5}));
    source->SetPixel(77, 201, PixelOf<B>({1, 2, 3, 4, 5}));
    const CompareParams result = Compare(*dest, *source);
    EXPECT_EQ(result.maxDifference, 0);
    EXPECT_EQ(result.differingPixels, 0);
    EXPECT_EQ(dest->GetPixel(77, 201), PixelOf<B>({1, 2, 3, 4, 5}));
    EXPECT_EQ(dest->GetPixel(0, 0), CompareFill<B>());
}

TYPED_TEST(CompareTest, TheDestinationsTilesInTheRectangleAreMade)
{
    using B = TypeParam;
    auto dest = B::Create(B::kTileWidth * 2, 256), source = B::Create(B::kTileWidth * 2, 256);
    const auto before = Raster::MemoryManager::Instance()->GetPlanarUsage();
    const CompareParams result = Compare(*dest, *source);
    EXPECT_EQ(result.differingPixels, 0);
    // Two tiles times kChannels times 65536: the test expects exactly the destination's two tiles
    // in the rectangle to be made, even though no pixel differs.
    EXPECT_EQ(Raster::MemoryManager::Instance()->GetPlanarUsage() - before, 2u * B::kChannels * 65536u);
}

TYPED_TEST(CompareTest, EachPixelCountsOnceWithItsLargestChannelDifference)
{
    using B = TypeParam;
    auto dest = Filled<B>(Width<B>(), 300, CompareFill<B>()), source = Filled<B>(Width<B>(), 300, CompareFill<B>());
    // Sets one destination pixel to the fill with a single channel raised by the given amount,
    // while the source keeps the plain fill.
    auto at = [&](int x, int y, int channel, double by) {
        auto pixel = CompareFill<B>();
        pixel[channel] = typename B::Sample(pixel[channel] + by);
        dest->SetPixel(x, y, pixel);
    };
    const int alpha = B::kChannels - 1;
    at(5, 0, alpha, 1);                    // a head pixel, alpha only
    // Only alpha differs, and only by 1, so both results are 1.
    CompareParams result = Compare(*dest, *source);
    EXPECT_EQ(result.maxDifference, 1);
    EXPECT_EQ(result.differingPixels, 1);

    // Channel 0 by 3 and channel 1 by 200 on one pixel inside a span of a later cell.
    auto both = CompareFill<B>();
    both[0] = typename B::Sample(both[0] + 3);
    both[1] = typename B::Sample(both[1] + 200);
    dest->SetPixel(B::kTileWidth + 40, 260, both);
    at(Width<B>() - 1, 299, 0, 7);  // the last pixel: a tail pixel of the last cell
    result = Compare(*dest, *source);
    // The pixel at (kTileWidth + 40, 260) differs by 3 and by 200 but counts once, with 200.
    // Together with the alpha pixel and the last pixel (by 7), that makes 3 differing pixels and a
    // maximum of 200.
    EXPECT_EQ(result.maxDifference, 200);
    EXPECT_EQ(result.differingPixels, 3);

    // A block that arrives with results is only raised and added to.
    CompareParams entering;
    entering.maxDifference = 400;
    entering.differingPixels = 5;
    // The entering maximum of 400 exceeds the 200 found, so it stays; the entering count of 5
    // gains the 3 found, giving 8.
    result = Compare(*dest, *source, entering);
    EXPECT_EQ(result.maxDifference, 400);
    EXPECT_EQ(result.differingPixels, 8);

    // Differences outside the region are not seen.
    Rect region{10, 10, Width<B>(), 250};
    CompareParams limited;
    limited.region = &region;
    result = Compare(*dest, *source, limited);
    EXPECT_EQ(result.differingPixels, 0);
}

TYPED_TEST(CompareTest, ReducedLevelSpansCompareTwoDestinationPixelsWithOneSample)
{
    using B = TypeParam;
    // Each level pixel (x, y) is written both to the level and to the 2×2 destination block at
    // (2x, 2y), so the bitmaps match only if each destination pixel is compared with the level
    // sample at half its coordinates.
    const int width = 2 * B::kTileWidth + 64;
    auto dest = B::Create(width, 4), source = B::Create(width, 4);
    source->SetReducedLevelFlag(true);
    source->AddMipmapLevel(1)->valid = 1;
    auto level = source->GetMipmap(1);
    for (int x = 0; x < level->GetWidth(); ++x)
        for (int y = 0; y < 2; ++y) {
            // x % 50 keeps channel 0 within the 8-bit range.
            const auto p = PixelOf<B>({double(x % 50), double(y), 3, 4, 5});
            level->SetPixel(x, y, p);
            dest->FillRect({2 * x, 2 * y, 2 * x + 2, 2 * y + 2}, p);
        }
    EXPECT_EQ(Compare(*dest, *source).differingPixels, 0);
    // Changing the level sample at x = kTileWidth / 2 + 3, row 1, breaks destination columns
    // kTileWidth + 6 and kTileWidth + 7 in rows 2 and 3.
    level->SetPixel(B::kTileWidth / 2 + 3, 1, PixelOf<B>({99, 1, 3, 4, 5}));
    EXPECT_EQ(Compare(*dest, *source).differingPixels, 4) << "destination pixels 2k and 2k + 1 of two rows";
}

TEST(CompareRuleTest, ChannelRangesOfTheSixIntegerFormats)
{
    using namespace Raster;
    // Builds a 3×3 destination and a 3×3 source of the tagged format, each filled with one pixel.
    auto pair = [](auto tag, std::initializer_list<double> a, std::initializer_list<double> b) {
        using B = typename decltype(tag)::type;
        return std::make_pair(Filled<B>(3, 3, PixelOf<B>(a)), Filled<B>(3, 3, PixelOf<B>(b)));
    };
    // Channel 0 spans the whole 16-bit range, so the difference is 65535 with no overflow.
    auto [rgba16d, rgba16s] = pair(std::type_identity<BitmapRGBA16>{}, {0, 5, 5, 5}, {65535, 5, 5, 5});
    EXPECT_EQ(Compare(*rgba16d, *rgba16s).maxDifference, 65535);
    // All nine pixels differ by 600 - 100 = 500, so the count is 9.
    auto [grey16d, grey16s] = pair(std::type_identity<BitmapGrey16>{}, {100, 65535}, {600, 65535});
    const CompareParams grey = Compare(*grey16d, *grey16s);
    EXPECT_EQ(grey.maxDifference, 500);
    EXPECT_EQ(grey.differingPixels, 9);
    // The fifth channel differs by the full 255.
    auto [cmykd, cmyks] = pair(std::type_identity<BitmapCMYK8>{}, {1, 2, 3, 4, 255}, {1, 2, 3, 4, 0});
    EXPECT_EQ(Compare(*cmykd, *cmyks).maxDifference, 255);
    // Lab's second channel spans 0 to 65535 like the other channels.
    auto [labd, labs] = pair(std::type_identity<BitmapLab16>{}, {9, 0, 9, 9}, {9, 65535, 9, 9});
    EXPECT_EQ(Compare(*labd, *labs).maxDifference, 65535);
}

TEST(CompareRuleTest, FloatDifferencesAreTruncatedAndNotANumberIsNone)
{
    using Raster::BitmapRGBAF;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float a, b;
        std::int32_t max, count;
    };
    // Magnitudes are truncated. 0.75 gives 0 and is not counted, 1.5 gives 1, and both 2.99 and
    // 3.49 - 0.5 give 2. NaN on either side, and -0 against 0, count as no difference. Infinity
    // and 3e9 clamp to INT32_MAX, while 1e9 is exact in a float and is kept.
    const Case cases[] = {
        {0.25f, 1.0f, 0, 0}, {0.0f, 1.5f, 1, 1},   {0.5f, 3.49f, 2, 1},   {2.99f, 0.0f, 2, 1},
        {nan, 7.0f, 0, 0},   {nan, nan, 0, 0},     {-0.0f, 0.0f, 0, 0},   {inf, 0.0f, INT32_MAX, 1},
        {-3e9f, 0.0f, INT32_MAX, 1}, {1e9f, 0.0f, 1000000000, 1},
    };
    for (const Case& c : cases) {
        auto dest = Filled<BitmapRGBAF>(40, 2), source = Filled<BitmapRGBAF>(40, 2);
        // One single pixel and one pixel inside a span take the rule.
        for (int x : {3, 33}) {
            auto p = PixelOf<BitmapRGBAF>({0, 0, 0, 0});
            p[2] = c.a;
            dest->SetPixel(x, 1, p);
            p[2] = c.b;
            source->SetPixel(x, 1, p);
        }
        const CompareParams result = Compare(*dest, *source);
        EXPECT_EQ(result.maxDifference, c.max) << c.a << " against " << c.b;
        // Each case is placed at two columns, so a counted case counts twice.
        EXPECT_EQ(result.differingPixels, 2 * c.count) << c.a << " against " << c.b;
    }
}

TEST(CompareRuleTest, UnhandledCodesNullsAndOtherFormatsLeaveTheBlockAlone)
{
    auto rgba = Holder(Filled<Raster::BitmapRGBA8>(8, 8, PixelOf<Raster::BitmapRGBA8>({1, 1, 1, 1})));
    auto other = Holder(Filled<Raster::BitmapRGBA16>(8, 8));
    CompareParams params;
    params.maxDifference = 3;
    params.differingPixels = 4;
    // Bitmaps made from these size codes are compared with themselves and must leave the block
    // untouched.
    for (std::uint32_t code : {6u, 7u, 8u, 10u, 11u}) {
        auto odd = Raster::AnyBitmap::Create(Raster::SizeBitmap::Create(code, 8, 8));
        CompareBitmaps(odd.Get(), odd.Get(), &params);
    }
    // Next come a format mismatch and a null on either side; none of these calls may change the
    // maximum, the count or ran.
    CompareBitmaps(rgba.Get(), other.Get(), &params);
    CompareBitmaps(nullptr, rgba.Get(), &params);
    CompareBitmaps(rgba.Get(), nullptr, &params);
    EXPECT_EQ(params.maxDifference, 3);
    EXPECT_EQ(params.differingPixels, 4);
    EXPECT_EQ(params.ran, 0);
    CompareBitmaps(rgba.Get(), rgba.Get(), nullptr);  // no block: nothing to report into, no crash
}

TEST(CompareRuleTest, TheCountSaturates)
{
    using B = Raster::BitmapRGBA8;
    CompareParams params;
    // Two below the int32 maximum, so five differing pixels would overflow without saturation.
    params.differingPixels = std::numeric_limits<std::int32_t>::max() - 2;
    OperationState<Raster::Compare> state;
    state.parameters = &params;
    {
        // The cell is driven directly with one-pixel buffers; channel 1 differs by 9 in each of
        // the five calls.
        Raster::Compare::Cell<B> cell(state);
        const std::uint8_t a[4] = {0, 0, 0, 0}, b[4] = {0, 9, 0, 0};
        for (int i = 0; i < 5; ++i) cell.Apply(a, b, 1);
    }
    // The checks run after the cell's scope has closed; the count stops at the int32 maximum
    // instead of wrapping.
    EXPECT_EQ(params.differingPixels, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(params.maxDifference, 9);
}

}  // namespace
