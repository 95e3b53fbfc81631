// 32-pixel spans of every format: identity and scaled reads, writes, where the accessor ends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/raster/Formats.h"
#include "platform/raster/testing/BitmapFormats.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/PixelAccessor.h"

namespace {

// Values fall in 1..200, and neighbouring columns differ by 3 and neighbouring rows by 5 (mod
// 200), so a read that is off by one column or row gives a wrong value.
template <class B>
typename B::Sample SampleAt(int x, int y, int c)
{
    return typename B::Sample((x * 3 + y * 5 + c * 11) % 200 + 1);
}

// A bitmap three tile columns wide (the last one partial) with a distinct
// sample at every position.
template <class B>
Kernel::Counted<B> Patterned(int width, int height)
{
    // The pattern goes in through whole-row WriteRow calls, so building it does not depend on the
    // accessors under test.
    auto bitmap = B::Create(width, height);
    std::vector<typename B::Pixel> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < B::kChannels; ++c) row[x][c] = SampleAt<B>(x, y, c);
        bitmap->WriteRow(0, y, row.data(), width);
    }
    return bitmap;
}

template <class B>
class SpanTest : public ::testing::Test {};

// Each typed test runs once for every type in HandledBitmapTypes.
TYPED_TEST_SUITE(SpanTest, Raster::testing::HandledBitmapTypes);

// Starts that take the fast path (the column after the span is in the tile),
// the stepping path within one tile (the last span before the tile's edge) and
// the stepping path across a tile boundary, in the first and a later tile.
template <class B>
std::vector<int> SpanStarts()
{
    // With a 256-wide tile the starts are 0, 32, 192, 224, 240, 255, 256, 263, 480 and 515: 224
    // ends exactly on the tile's last column, and 240 and 255 cross into the next tile.
    const int w = B::kTileWidth;
    return {0, 32, w - 64, w - 32, w - 16, w - 1, w, w + 7, 2 * w - 32, 2 * w + 3};
}

TYPED_TEST(SpanTest, IdentityReadsAgreeWithThePixelsOnEveryPath)
{
    using B = TypeParam;
    // The width 2w + 40 gives a partial third tile column and keeps the furthest check in range:
    // start 2w + 3 reads up to 2w + 34, and the extra step reads 2w + 35.
    const int width = 2 * B::kTileWidth + 40;
    auto bitmap = Patterned<B>(width, 260);
    // For the formats measured in TileCacheTest, tiles are 256 rows high, so 255 and 256 sit on
    // either side of a tile-row edge and 259 lies in the partial last row.
    for (int y : {0, 255, 256, 259}) {
        for (int x : SpanStarts<B>()) {
            ConstPixelAccessor<B> reader(*bitmap);
            reader.MoveToPixel(x, y);
            typename B::Span span;
            reader.SpanRead(span);
            // After SpanRead the accessor stands on the last column it read, not one past it.
            EXPECT_EQ(reader.X(), x + 31);
            EXPECT_EQ(reader.Y(), y);
            for (int c = 0; c < B::kChannels; ++c)
                for (int i = 0; i < 32; ++i)
                    ASSERT_EQ(span.Channel(c)[i], SampleAt<B>(x + i, y, c)) << x << "," << y << " c" << c << " i" << i;
            // The accessor stands on x + 31: one more step reads x + 32.
            reader.AdvancePixel();
            // This checks the tile cache behind the position, not just the counter, after the
            // accessor has crossed to the next column.
            EXPECT_EQ(*reader.Pointer(0), SampleAt<B>(x + 32, y, 0));
        }
    }
}

TYPED_TEST(SpanTest, WritesLandWhereReadsFindThem)
{
    using B = TypeParam;
    const int width = 2 * B::kTileWidth + 40;
    auto bitmap = Patterned<B>(width, 40);
    int y = 0;  // a row of its own per start, since the spans overlap
    for (int x : SpanStarts<B>()) {
        ++y;
        PixelAccessor<B> writer(*bitmap);
        writer.MoveToPixel(x, y);
        typename B::Span before;
        // This read leaves the writer on x + 31, which is why it moves back to x before SpanWrite.
        writer.SpanRead(before);
        EXPECT_EQ(writer.X(), x + 31);
        for (int c = 0; c < B::kChannels; ++c)
            for (int i = 0; i < 32; ++i) ASSERT_EQ(before.Channel(c)[i], SampleAt<B>(x + i, y, c)) << x;

        typename B::Span span;
        for (int c = 0; c < B::kChannels; ++c)
            for (int i = 0; i < 32; ++i) span.Channel(c)[i] = typename B::Sample(x % 50 + i + c);
        writer.MoveToPixel(x, y);
        writer.SpanWrite(span);
        EXPECT_EQ(writer.X(), x + 31);
        // The values are read back through the bitmap only after the writer has let go of its
        // tiles.
        writer.Release();
        for (int i = 0; i < 32; ++i) {
            const auto pixel = bitmap->GetPixel(x + i, y);
            for (int c = 0; c < B::kChannels; ++c) ASSERT_EQ(pixel[c], typename B::Sample(x % 50 + i + c)) << x << " " << i;
        }
    }
}

TYPED_TEST(SpanTest, ScaledReadsTakeTheNearestSampleOfTheLevel)
{
    using B = TypeParam;
    const int sourceWidth = 2 * B::kTileWidth + 40;
    auto source = Patterned<B>(sourceWidth, 80);
    for (int level : {1, 2}) {
        // The scale is 1 / 2^level (0.5, then 0.25), and the destination is 2^level times as wide,
        // so every destination column maps back inside the source.
        const double scale = 1.0 / std::ldexp(1.0, level);
        const int destinationWidth = sourceWidth << level;
        for (int row : {0, 3, 150}) {
            for (int x = 0; x + 32 <= destinationWidth; x += 96) {
                // The transform's second member carries scaleX and scaleY, the same pair that
                // ReducedLevel's Transform() returns.
                ConstPixelAccessor<B, Raster::ScaledTransform> reader(*source, {{}, {scale, scale}});
                reader.MoveToPixel(x, row);
                typename B::Span span;
                reader.SpanRead(span);
                EXPECT_EQ(reader.X(), x + 31);
                // The expected source row follows the nearest-sample rule: row 150 at 0.25 gives
                // floor(150.5 * 0.25) = 37.
                const int sy = int(std::floor((row + 0.5) * scale));
                for (int c = 0; c < B::kChannels; ++c)
                    for (int i = 0; i < 32; ++i) {
                        const int sx = int(std::floor((x + i + 0.5) * scale));
                        ASSERT_EQ(span.Channel(c)[i], SampleAt<B>(sx, sy, c)) << level << " " << x << " " << i;
                    }
            }
        }
    }
}

// Destination columns 480..511 at half scale map to source columns 240..255, all in the first
// 256-wide RGBA8 tile that MoveToPixel already loaded, so SpanRead must add no load.
TEST(ScaledSpanTest, HalfScaleAtColumn480ReadsOneTileWithoutLoading)
{
    auto source = Patterned<Raster::BitmapRGBA8>(600, 20);
    ConstPixelAccessor<Raster::BitmapRGBA8, Raster::ScaledTransform> reader(*source, {{}, {0.5, 0.5}});
    reader.MoveToPixel(480, 9);
    const std::uint32_t loads = reader.cache.loads;
    Raster::BitmapRGBA8::Span span;
    reader.SpanRead(span);  // floor(512.5 / 2) = 256 is past the first tile: the per-sample path
    EXPECT_EQ(reader.cache.loads, loads);
    // Each source sample covers two destination columns, so column 480 + i reads source 240 + i /
    // 2 on row floor(9.5 / 2) = 4.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(span.Channel(0)[i], SampleAt<Raster::BitmapRGBA8>(240 + i / 2, 4, 0));
    EXPECT_EQ(reader.X(), 511);
    // The cache ends on source column 255, the one matching destination column 511.
    EXPECT_EQ(reader.cache.x, 255);
}

TEST(ScaledSpanTest, SpanCrossingASourceTileLoadsTheNextOnTheSameRow)
{
    auto source = Patterned<Raster::BitmapGrey16>(300, 300);
    ConstPixelAccessor<Raster::BitmapGrey16, Raster::ScaledTransform> reader(*source, {{}, {0.5, 0.5}});
    // In the 128-wide Grey16 tiles, source columns 120..127 and 128..135 lie in neighbouring
    // tiles, so exactly one extra load is expected, on row floor(513.5 / 2) = 256.
    reader.MoveToPixel(240, 513);  // source columns 120..127 then 128..135, source row 256
    const std::uint32_t loads = reader.cache.loads;
    Raster::BitmapGrey16::Span span;
    reader.SpanRead(span);
    EXPECT_EQ(reader.cache.loads, loads + 1);
    EXPECT_EQ(reader.cache.y, 256);
    EXPECT_EQ(reader.cache.x, 135);
    // Channel 1 is checked so that a channel other than the first is also verified across the tile
    // change.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(span.Channel(1)[i], SampleAt<Raster::BitmapGrey16>(120 + i / 2, 256, 1));
}

TEST(ScaledCoordinateTest, NearestSampleMapping)
{
    const int half[] = {0, 0, 1, 1, 2, 2};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(ScaledCoordinate(x, 0.5), half[x]);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(ScaledCoordinate(x, 0.25), x / 4);
    // At scale 1.0 the mapping is the identity, even far from the origin.
    for (int x : {0, 1, 255, 100000}) EXPECT_EQ(ScaledCoordinate(x, 1.0), x);
    // Results that are not finite or out of range are clamped: NaN gives 0, +infinity gives
    // INT_MAX, and 5 * -1e300 gives INT_MIN.
    EXPECT_EQ(ScaledCoordinate(5, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(ScaledCoordinate(5, std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
    EXPECT_EQ(ScaledCoordinate(5, -1e300), std::numeric_limits<int>::min());
}

}  // namespace
