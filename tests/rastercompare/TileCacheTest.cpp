// Tile caches: geometry per format, references, releases, defaults and the grid's edges.
#include "rastercompare/TileCache.h"

#include <gtest/gtest.h>

#include "platform/raster/Formats.h"
#include "rastercompare/ChannelBits.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/PixelAccessor.h"

namespace {

template <class B>
using MutableCache = TileCache<B, TileAccess::Mutable>;
template <class B>
using ConstCache = TileCache<B, TileAccess::Const>;

// Holds the tile column, tile row and the position's sample offset from the tile's base.
struct Geometry {
    int tx, ty, offset;
};

// GeometryOf loads one position through both a const and a mutable cache, finds the tile by
// matching the writer's tile pointer against every tile of plane 0, and requires both caches to
// agree on the offset; tx and ty stay -1 if no tile matches.
template <class B>
Geometry GeometryOf(int x, int y)
{
    auto bitmap = B::Create(1024, 1024);
    ConstCache<B> reader(*bitmap);
    reader.LoadTileConst(x, y);
    MutableCache<B> writer(*bitmap);
    writer.LoadTileMutable(x, y);
    Geometry found{-1, -1, int(writer.pixel[0] - writer.base[0])};
    auto& plane = bitmap->template Plane<0>();
    for (int ty = 0; ty < plane.tileBounds.bottom; ++ty)
        for (int tx = 0; tx < plane.tileBounds.right; ++tx)
            if (plane.FindTileOrDefault(tx, ty) == writer.tile[0]) found.tx = tx, found.ty = ty;
    EXPECT_EQ(int(reader.pixel[0] - reader.base[0]), found.offset);
    return found;
}

TEST(TileCacheTest, TileAndOffsetOfPixel200x300)
{
    // At y = 300 the row within the tile is 300 - 256 = 44 for each format; the tiles are 256, 128
    // and 64 wide, so x = 200 falls in column 0 at 200, column 1 at 72 and column 3 at 8.
    const Geometry rgba8 = GeometryOf<Raster::BitmapRGBA8>(200, 300);
    EXPECT_EQ(rgba8.tx, 0);
    EXPECT_EQ(rgba8.ty, 1);
    EXPECT_EQ(rgba8.offset, 44 * 256 + 200);
    const Geometry rgba16 = GeometryOf<Raster::BitmapRGBA16>(200, 300);
    EXPECT_EQ(rgba16.tx, 1);
    EXPECT_EQ(rgba16.ty, 1);
    EXPECT_EQ(rgba16.offset, 44 * 128 + 72);
    const Geometry rgbaf = GeometryOf<Raster::BitmapRGBAF>(200, 300);
    EXPECT_EQ(rgbaf.tx, 3);
    EXPECT_EQ(rgbaf.ty, 1);
    EXPECT_EQ(rgbaf.offset, 44 * 64 + 8);
}

TEST(TileCacheTest, LastTileColumnEndsAtThePlaneWidth)
{
    // Grey16 tiles are 128 wide, so the last tile column covers 256..383 while the plane ends at
    // 300.
    auto bitmap = Raster::BitmapGrey16::Create(300, 40);
    // A sample beyond the width but inside the last tile column lives in that tile's buffer.
    {
        PixelAccessor<Raster::BitmapGrey16> writer(*bitmap);
        writer.MoveToPixel(310, 3);
        *writer.Pointer(0) = 4242;
    }
    ConstPixelAccessor<Raster::BitmapGrey16> reader(*bitmap);
    reader.MoveToPixel(290, 3);
    // The valid rectangle is cut at the plane width, 300, not at the tile's edge.
    EXPECT_EQ(reader.cache.valid, (Kernel::RectT<int>{256, 0, 300, 40}));
    reader.MoveToPixel(310, 3);
    EXPECT_EQ(*reader.Pointer(0), 4242);
    const std::uint32_t loads = reader.cache.loads;
    // 310 lies outside the valid rectangle, so every step from there loads again, and so does the
    // step from 299 to 300.
    reader.AdvancePixel();  // outside the valid rectangle: every step loads again
    EXPECT_EQ(reader.cache.loads, loads + 1);
    reader.MoveToPixel(299, 3);
    reader.AdvancePixel();
    EXPECT_EQ(reader.cache.loads, loads + 2);
}

TEST(TileCacheTest, OneReferencePerTileReleasedExactlyOnce)
{
    auto bitmap = Raster::BitmapRGBA8::Create(600, 300);
    PixelAccessor<Raster::BitmapRGBA8> writer(*bitmap);
    // (10,10) and (20,20) share the first RGBA8 tile and 300 lies in the next, so coming back and
    // loading again must not add a second mutable reference.
    writer.MoveToPixel(10, 10);
    Raster::Tile* first = writer.cache.tile[0];
    writer.MoveToPixel(300, 10);  // leave the tile
    writer.MoveToPixel(20, 20);   // and come back
    writer.cache.LoadTileMutable(20, 20);
    EXPECT_EQ(first->GetMutableRefCount(), 1);
    // Eight references means two tiles times four channels.
    EXPECT_EQ(writer.cache.ReferencedCount(), 8u);  // two tiles of four channels

    ConstPixelAccessor<Raster::BitmapRGBA8> reader(*bitmap);
    reader.MoveToPixel(11, 11);
    // Both positions lie in the first tile (row 250 < 256), so the reader holds one const
    // reference to it, alongside the writer's mutable one.
    reader.MoveToPixel(12, 250);
    EXPECT_EQ(first->GetMutableRefCount(), 1);
    EXPECT_EQ(first->GetConstRefCount(), 1);

    // Release drops every reference, empties the valid rectangle and clears the tile pointers, so
    // even the position just used must load again.
    writer.Release();
    EXPECT_EQ(first->GetMutableRefCount(), 0);
    EXPECT_EQ(writer.cache.ReferencedCount(), 0u);
    EXPECT_EQ(writer.cache.valid, (Kernel::RectT<int>{}));
    EXPECT_EQ(writer.cache.tile[0], nullptr);

    const std::uint32_t loads = writer.cache.loads;
    writer.MoveToPixel(20, 20);  // the position just used loads again
    EXPECT_EQ(writer.cache.loads, loads + 1);
    EXPECT_EQ(first->GetMutableRefCount(), 1);

    reader.Release();
    EXPECT_EQ(first->GetConstRefCount(), 0);
}

TEST(TileCacheTest, UnwrittenAreasReadTheDefaultOnceWithoutCreatingOrLocking)
{
    // Five channels with backgrounds 1..5; nothing has been written, so every sampled tile of this
    // 40x20-tile grid resolves to the default.
    Raster::BitmapCMYK8::Pixel background{{1, 2, 3, 4, 5}};
    auto bitmap = Raster::BitmapCMYK8::Create(256 * 40, 256 * 20, background);
    const auto& plane = bitmap->Plane<0>();
    ConstCache<Raster::BitmapCMYK8> reader(*bitmap);
    const int defaultRefs = plane.root->GetDefault()->GetConstRefCount();
    for (int ty = 0; ty < 20; ty += 3)
        for (int tx = 0; tx < 40; tx += 7) reader.LoadTileConst(tx * 256 + 5, ty * 256 + 9);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(*reader.pixel[c], c + 1);
    EXPECT_EQ(reader.ReferencedCount(), 5u);  // one default tile per channel
    // The buffer is looked up once per channel, because the default tile stays current across all
    // the loads.
    EXPECT_EQ(reader.bufferLookups, 5u);      // asked once per channel while it stays current
    EXPECT_EQ(plane.root->GetDefault()->GetConstRefCount(), defaultRefs + 1);
    // No child of the root is created and the plane lock is never taken by these reads.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plane.root->Child(i), nullptr);
    EXPECT_EQ(plane.lock.GetAcquisitionCount(), 0u);
}

TEST(TileCacheTest, PositionsOutsideTheGridReadDefaultsAndDropWrites)
{
    auto bitmap = Raster::BitmapGrey8::Create(100, 100, {{7, 9}});
    ConstCache<Raster::BitmapGrey8> reader(*bitmap);
    // Each position outside the grid yields the background (7, 9) and an empty valid rectangle, so
    // the next load looks again.
    for (auto [x, y] : {std::pair{-5, 3}, {3, -1}, {256, 0}, {0, 256}, {1 << 30, 1 << 30}}) {
        reader.LoadTileConst(x, y);
        EXPECT_EQ(*reader.pixel[0], 7) << x << "," << y;
        EXPECT_EQ(*reader.pixel[1], 9) << x << "," << y;
        EXPECT_EQ(reader.valid, (Kernel::RectT<int>{})) << x << "," << y;
    }
    PixelAccessor<Raster::BitmapGrey8> writer(*bitmap);
    writer.MoveToPixel(-40, 5);
    Raster::BitmapGrey8::Span span;
    // The span write steps through 32 columns, every one of them outside the grid, and ends on -40
    // + 31 = -9.
    writer.SpanWrite(span);  // steps from -40 to -9, every one outside the grid
    EXPECT_EQ(writer.X(), -9);
    *writer.Pointer(0) = 200;
    // The span write and the pointer write leave no tile held: pixel (0,5) keeps the background
    // and the first tile never gets a buffer of its own.
    EXPECT_EQ(writer.cache.tile[0], nullptr);
    EXPECT_EQ(writer.cache.ReferencedCount(), 0u);
    EXPECT_EQ(bitmap->GetPixel(0, 5), (Raster::BitmapGrey8::Pixel{{7, 9}}));
    EXPECT_FALSE(bitmap->Plane<0>().root->Tiles()[0].HasOwnBuffer());
}

TEST(TileCacheTest, SpanReadsLoadOnlyWhereTheyCrossATile)
{
    auto bitmap = Raster::BitmapGrey16::Create(300, 10);
    ConstPixelAccessor<Raster::BitmapGrey16> reader(*bitmap);
    Raster::BitmapGrey16::Span span;
    // 64: the fast path; 96: the last span of the tile steps but fetches nothing;
    // 100: crosses into the next tile and fetches once.
    for (auto [x, fetches] : {std::pair{64, 0u}, {96, 0u}, {100, 1u}}) {
        reader.MoveToPixel(x, 4);
        const std::uint32_t loads = reader.cache.loads;
        reader.SpanRead(span);
        EXPECT_EQ(reader.cache.loads, loads + fetches) << x;
        // Whatever the path, the reader ends on the span's last column.
        EXPECT_EQ(reader.X(), x + 31) << x;
    }
}

TEST(ChannelBitsTest, TableByFormatCode)
{
    const std::int32_t expected[] = {8, 16, 8, 16, 8, 16, 8, 16, 0, 32, 32};
    // Codes 0..10 map to the listed widths, code 8 to 0; 11 and every larger code, up to
    // 0xFFFFFFFF, give 0 instead of reading past the table.
    for (std::uint32_t code = 0; code < 11; ++code) EXPECT_EQ(ChannelBits(code), expected[code]) << code;
    EXPECT_EQ(ChannelBits(11), 0);
    EXPECT_EQ(ChannelBits(0xFFFFFFFFu), 0);
}

}  // namespace
