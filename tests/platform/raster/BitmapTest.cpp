// Bitmaps of every format: pixel access, mipmap levels, delay-load, holders, hardware.
#include "platform/raster/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/raster/AnyBitmap.h"
#include "platform/raster/Formats.h"
#include "platform/raster/testing/BitmapFormats.h"
#include "platform/raster/Hardware.h"
#include "platform/raster/MemoryManager.h"

namespace {

// Gives a fixed pixel whose channels differ: channel c gets (seed*7 + c*13) mod 251, so seed 3
// gives 21, 34, 47, and so on. Values stay below 251, so they fit every sample type.
template <class B>
typename B::Pixel PixelOf(int seed)
{
    typename B::Pixel pixel;
    for (int c = 0; c < B::kChannels; ++c) pixel[c] = typename B::Sample((seed * 7 + c * 13) % 251);
    return pixel;
}

template <class B>
class BitmapFormatTest : public ::testing::Test {};

// Each typed test below runs once for every bitmap type in HandledBitmapTypes.
TYPED_TEST_SUITE(BitmapFormatTest, Raster::testing::HandledBitmapTypes);

TYPED_TEST(BitmapFormatTest, PixelsRoundTripAcrossTilesAndOutsideReadsGiveTheBackground)
{
    using B = TypeParam;
    const auto background = PixelOf<B>(3);
    // Two full tiles plus 17 columns, so rows cross tile boundaries and end inside a partial tile.
    const int width = 2 * B::kTileWidth + 17, height = 300;
    auto bitmap = B::Create(width, height, background);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetFormat(), B::kFormat);
    EXPECT_EQ(bitmap->GetPixel(5, 5), background);

    std::vector<typename B::Pixel> row(std::size_t(width) + 20);
    for (int x = 0; x < int(row.size()); ++x) row[x] = PixelOf<B>(x);
    // Element i goes to x = i - 10. With width + 20 elements, ten fall off each side and are
    // dropped.
    bitmap->WriteRow(-10, 299, row.data(), int(row.size()));  // clipped on both sides
    std::vector<typename B::Pixel> back(row.size());
    bitmap->ReadRow(-10, 299, back.data(), int(back.size()));
    for (int i = 0; i < int(row.size()); ++i) {
        const int x = i - 10;
        ASSERT_EQ(back[i], (x >= 0 && x < width) ? row[i] : background) << x;
    }

    bitmap->SetPixel(width, 0, PixelOf<B>(1));  // dropped
    bitmap->SetPixel(0, -1, PixelOf<B>(1));     // dropped
    EXPECT_EQ(bitmap->GetPixel(width, 0), background);
    EXPECT_EQ(bitmap->GetPixel(-1, 0), background);

    // The rectangle is left, top, right, bottom, with right and bottom exclusive. It starts two
    // columns before the first tile boundary, covers rows 250 to 259 and is clipped at the right
    // edge.
    bitmap->FillRect({B::kTileWidth - 2, 250, width + 50, 260}, PixelOf<B>(9));
    EXPECT_EQ(bitmap->GetPixel(B::kTileWidth - 3, 255), background);
    EXPECT_EQ(bitmap->GetPixel(B::kTileWidth - 2, 255), PixelOf<B>(9));
    EXPECT_EQ(bitmap->GetPixel(width - 1, 259), PixelOf<B>(9));
    EXPECT_EQ(bitmap->GetPixel(width - 1, 260), background);
}

TYPED_TEST(BitmapFormatTest, MipmapLevelsAreRoundedUpAndBuiltByDecimation)
{
    using B = TypeParam;
    // Odd sizes, so level sizes must round up.
    auto bitmap = B::Create(301, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 301; ++x) bitmap->SetPixel(x, y, PixelOf<B>(x % 4 < 2 ? 2 : 6));
    bitmap->AddMipmapLevel(1);
    bitmap->AddMipmapLevel(3);
    // Level 2 was never added, which GetMipmap(2) returning null checks below.
    auto level1 = bitmap->GetMipmap(1), level3 = bitmap->GetMipmap(3);
    ASSERT_TRUE(level1 && level3);
    // Each level halves with rounding up. Level 1 turns 301 into 151 and 5 into 3. Level 3 divides
    // by 8, so 37.6 becomes 38 and 0.6 becomes 1.
    EXPECT_EQ(level1->GetWidth(), 151);
    EXPECT_EQ(level1->GetHeight(), 3);
    EXPECT_EQ(level3->GetWidth(), 38);
    EXPECT_EQ(level3->GetHeight(), 1);
    EXPECT_FALSE(bitmap->GetMipmap(2));
    // Levels 0 and 31 are refused with null.
    EXPECT_EQ(bitmap->AddMipmapLevel(0), nullptr);
    EXPECT_EQ(bitmap->AddMipmapLevel(31), nullptr);

    // The second argument is a cancel flag; null means the update cannot be cancelled.
    bitmap->UpdateMipmaps(1, nullptr);
    EXPECT_EQ(bitmap->MipmapLevels().at(1).valid, 1);
    EXPECT_EQ(bitmap->MipmapLevels().at(3).valid, 0);  // beyond the asked level
    // Columns 0,1 hold seed 2 and columns 2,3 seed 6: a 2x2 block has one seed.
    EXPECT_EQ(level1->GetPixel(0, 0), PixelOf<B>(2));
    EXPECT_EQ(level1->GetPixel(1, 2), PixelOf<B>(6));
    // Level 1 column 150 covers source columns 300 and 301. Column 301 is past the edge and clamps
    // to 300, and 300 mod 4 = 0 gives seed 2.
    EXPECT_EQ(level1->GetPixel(150, 2), PixelOf<B>(2));  // last column from the clamped edge
    EXPECT_EQ(bitmap->GetCounters().lastMipmapUpdateLevel, 1);
}

// Every byte of every tile buffer of one channel, the parts outside the bitmap included.
template <class B, int C>
std::vector<std::uint8_t> TileBytes(const B& bitmap)
{
    std::vector<std::uint8_t> bytes;
    // tileBounds right and bottom are used as tile counts, so the loops visit every tile of this
    // channel's plane.
    const auto& plane = bitmap.template Plane<C>();
    for (int ty = 0; ty < plane.tileBounds.bottom; ++ty)
        for (int tx = 0; tx < plane.tileBounds.right; ++tx) {
            // A tile is taken even where none was written, so both bitmaps yield the same number
            // of bytes, and padding past the bitmap edge must match as well.
            const auto* tile = static_cast<const std::uint8_t*>(plane.FindTileOrDefault(tx, ty)->GetConstBuffer());
            bytes.insert(bytes.end(), tile, tile + Raster::Tile::kBytes);
        }
    return bytes;
}

// Bands of rows (and fills covering whole tiles) end up byte for byte as if
// written row by row, the default kept outside the bitmap (comparisons may read
// whole tile buffers).
TYPED_TEST(BitmapFormatTest, WholeTileWritesMatchRowWritesByteForByte)
{
    using B = TypeParam;
    const auto background = PixelOf<B>(5);
    // Sizes cover one pixel, exactly one tile of 256 rows, one column and one row over a tile, and
    // one row just short of two tiles wide.
    const int sizes[][2] = {{1, 1}, {B::kTileWidth, 256}, {B::kTileWidth + 3, 257}, {2 * B::kTileWidth - 1, 1}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        std::vector<typename B::Pixel> pixels(std::size_t(width) * std::size_t(height));
        // Seeds cycle every 1000 pixels, so neighbouring rows hold different values.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = PixelOf<B>(int(i % 1000));
        auto byRows = B::Create(width, height, background);
        auto byBands = B::Create(width, height, background);
        for (int y = 0; y < height; ++y) byRows->WriteRow(0, y, pixels.data() + std::size_t(y) * std::size_t(width), width);
        // Bands start at multiples of 256, and the last may be shorter: 257 rows give bands of 256
        // and 1.
        for (int top = 0; top < height; top += 256)
            byBands->WriteBand(top, std::min(256, height - top), pixels.data() + std::size_t(top) * std::size_t(width));
        EXPECT_EQ((TileBytes<B, 0>(*byBands)), (TileBytes<B, 0>(*byRows)));
        // The first and last channel planes are compared.
        EXPECT_EQ((TileBytes<B, B::kChannels - 1>(*byBands)), (TileBytes<B, B::kChannels - 1>(*byRows)));

        // A fill of the whole bitmap over fresh tiles, then a second one over made tiles.
        auto filled = B::Create(width, height, background);
        auto rowFilled = B::Create(width, height, background);
        // Seed 7 fills tiles that do not exist yet, and seed 8 overwrites tiles already made, so
        // both paths of the fill are compared.
        for (const int seed : {7, 8}) {
            // The rectangle overhangs every edge by 5 and is clipped to the bitmap.
            filled->FillRect({-5, -5, width + 5, height + 5}, PixelOf<B>(seed));
            std::vector<typename B::Pixel> row(std::size_t(width), PixelOf<B>(seed));
            for (int y = 0; y < height; ++y) rowFilled->WriteRow(0, y, row.data(), width);
            EXPECT_EQ((TileBytes<B, 0>(*filled)), (TileBytes<B, 0>(*rowFilled)));
        }
    }
}

TYPED_TEST(BitmapFormatTest, BandsOutsideTheTileGridOrNotWholeAreIgnored)
{
    using B = TypeParam;
    const auto background = PixelOf<B>(2);
    // 10 x 300 gives two 256-row bands, the second only 44 rows high.
    auto bitmap = B::Create(10, 300, background);
    const std::vector<typename B::Pixel> pixels(10 * 256, PixelOf<B>(9));
    // Unchanged usage after the refused writes shows that none of them allocated a tile.
    const std::uint64_t before = Raster::MemoryManager::Instance()->GetPlanarUsage();
    bitmap->WriteBand(1, 1, pixels.data());      // not at a band's top
    bitmap->WriteBand(0, 10, pixels.data());     // a short band that is not the last
    bitmap->WriteBand(256, 200, pixels.data());  // past the bottom
    // A band above the top is refused as well.
    bitmap->WriteBand(-256, 256, pixels.data());
    EXPECT_EQ(Raster::MemoryManager::Instance()->GetPlanarUsage(), before);
    // The last band, rows 256 to 299, is exactly 44 rows and is accepted; row 255 belongs to the
    // first band and stays background.
    bitmap->WriteBand(256, 44, pixels.data());
    EXPECT_EQ(bitmap->GetPixel(9, 299), PixelOf<B>(9));
    EXPECT_EQ(bitmap->GetPixel(9, 255), background);
}

TEST(BitmapTest, FormatTraits)
{
    // Tile width falls as samples grow: 256 for 8-bit RGBA, 128 for 16-bit and 64 for float.
    EXPECT_EQ(Raster::BitmapRGBA8::kTileWidth, 256);
    EXPECT_EQ(Raster::BitmapRGBA16::kTileWidth, 128);
    EXPECT_EQ(Raster::BitmapRGBAF::kTileWidth, 64);
    EXPECT_EQ(Raster::BitmapGrey16::kChannels, 2);
    EXPECT_EQ(Raster::BitmapCMYK8::kChannels, 5);
    EXPECT_EQ(Raster::BitmapLab16::kFormat, 5u);
    EXPECT_EQ(Raster::BitmapRGBAF::kFormat, 9u);
    EXPECT_EQ(sizeof(Raster::BitmapRGBAF::Span), 512u);
    EXPECT_EQ(sizeof(Raster::BitmapGrey8::Span), 64u);
    // A negative size yields no bitmap.
    EXPECT_FALSE(Raster::BitmapRGBA8::Create(-1, 4));
}

TEST(BitmapTest, MarkingGrowsDirtyRectanglesAndUpdatesRebuildOnlyThem)
{
    auto bitmap = Raster::BitmapGrey8::Create(1000, 1000);
    bitmap->AddMipmapLevel(1);
    bitmap->AddMipmapLevel(2);
    bitmap->UpdateMipmaps(0, nullptr);
    auto& levels = bitmap->MipmapLevels();
    ASSERT_EQ(levels.at(2).valid, 1);

    // Marking clears every level's valid flag and sets its dirty rectangle, here unioned with an
    // empty one.
    bitmap->MarkMipmapsDirty({10, 10, 20, 20});
    for (auto& [number, level] : levels) {
        EXPECT_EQ(level.valid, 0);
        EXPECT_EQ(level.dirty, (Kernel::RectT<int>{10, 10, 20, 20}));
    }
    bitmap->MarkMipmapsDirty({-50, 30, -60, 5});  // put in order before the union
    // The inverted rectangle becomes {-60, 5, -50, 30}; unioned with {10, 10, 20, 20} it gives
    // {-60, 5, 20, 30}.
    EXPECT_EQ(levels.at(1).dirty, (Kernel::RectT<int>{-60, 5, 20, 30}));
    levels.at(1).valid = 1;
    bitmap->MarkMipmapsDirty({5, 5, 5, 9});  // empty: only the flags
    EXPECT_EQ(levels.at(1).valid, 0);
    EXPECT_EQ(levels.at(1).dirty, (Kernel::RectT<int>{-60, 5, 20, 30}));

    // The two samples are grey, then alpha.
    bitmap->FillRect({0, 0, 1000, 1000}, {{200, 100}});
    bool cancel = true;
    // A set cancel flag stops the update before level 1 becomes valid.
    bitmap->UpdateMipmaps(0, &cancel);
    EXPECT_EQ(levels.at(1).valid, 0);
    bitmap->UpdateMipmaps(0, nullptr);
    EXPECT_EQ(levels.at(1).valid, 1);
    // A completed update empties the dirty rectangle.
    EXPECT_EQ(levels.at(2).dirty, (Kernel::RectT<int>{}));
    auto level2 = bitmap->GetMipmap(2);
    // Level 2 pixel (3, 5) covers source columns 12 to 15 and rows 20 to 23, inside the dirty
    // rectangle {-60, 5, 20, 30}. Row 100 covers source rows 400 to 403, outside it, so it keeps
    // the earlier zeros.
    EXPECT_EQ(level2->GetPixel(3, 5), (Raster::BitmapGrey8::Pixel{{200, 100}}));  // inside the dirty rows
    EXPECT_EQ(level2->GetPixel(3, 100), (Raster::BitmapGrey8::Pixel{{0, 0}}));    // outside: left alone
    // All three calls are counted, the cancelled one included.
    EXPECT_EQ(bitmap->GetCounters().mipmapUpdates, 3u);
}

TEST(BitmapTest, DelayLoadRunsTheLoaderOnceAndCancelLeavesItPending)
{
    auto bitmap = Raster::BitmapRGBA8::Create(64, 64);
    int calls = 0;
    // The loader receives the bitmap and the cancel flag; returning false leaves the load pending.
    bitmap->SetDelayLoad([&](Raster::BitmapBase& target, bool* cancel) {
        ++calls;
        if (cancel && *cancel) return false;
        static_cast<Raster::BitmapRGBA8&>(target).FillRect({0, 0, 64, 64}, {{1, 2, 3, 4}});
        return true;
    });
    EXPECT_TRUE(bitmap->IsPendingDelayLoad());
    bool cancel = true;
    // With the flag set, the loader returns false without drawing, so the load stays pending.
    bitmap->ForceDelayLoad(&cancel);
    EXPECT_TRUE(bitmap->IsPendingDelayLoad());
    bitmap->ForceDelayLoad(nullptr);
    EXPECT_FALSE(bitmap->IsPendingDelayLoad());
    // Once loaded, a further force does not call the loader again yet is still counted: three
    // forced loads, two loader calls.
    bitmap->ForceDelayLoad(nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(bitmap->GetCounters().forcedLoads, 3u);
    EXPECT_EQ(bitmap->GetPixel(63, 63), (Raster::BitmapRGBA8::Pixel{{1, 2, 3, 4}}));
}

TEST(BitmapTest, ServicesCountTheirCallsAndHardwareDeclines)
{
    auto bitmap = Raster::BitmapRGBA16::Create(8, 8);
    Kernel::RectT<int> rect{0, 0, 4, 4};
    // A sync is counted whether it is given a rectangle or null.
    bitmap->SyncHostCache(&rect, false, nullptr);
    bitmap->SyncHostCache(nullptr, false, nullptr);
    bitmap->InvalidateHardwareCache(rect);
    EXPECT_EQ(bitmap->GetCounters().hostCacheSyncs, 2u);
    EXPECT_EQ(bitmap->GetCounters().hardwareInvalidations, 1u);
    EXPECT_EQ(bitmap->GetHardwareDevice(), nullptr);

    using Hardware = Raster::Hardware<Raster::DefaultImplementation>;
    // The default implementation has no device, so kernels are not run, yet the failed-kernel
    // counter still increments.
    EXPECT_EQ(Hardware::GetDevice(), nullptr);
    EXPECT_FALSE(Hardware::GetHardwarePossible());
    EXPECT_FALSE(Raster::ShouldExecuteKernel(rect));
    const std::uint64_t failed = Hardware::GetFailedKernels();
    Hardware::IncrementFailedKernels(bitmap->GetHardwareDevice());
    EXPECT_EQ(Hardware::GetFailedKernels(), failed + 1);
}

TEST(BitmapTest, PlanarMemoryCountsWrittenTilesOnlyAndReturnsOnRelease)
{
    auto& memory = *Raster::MemoryManager::Instance();
    const std::uint64_t base = memory.GetPlanarUsage();
    memory.ResetPlanarPeakUsage();
    {
        auto bitmap = Raster::BitmapRGBA8::Create(16, 16);
        EXPECT_EQ(bitmap->GetPixel(3, 3), (Raster::BitmapRGBA8::Pixel{}));
        EXPECT_EQ(memory.GetPlanarUsage(), base);  // reading allocates nothing
        bitmap->FillRect({0, 0, 16, 16}, {{9, 9, 9, 255}});
        // The fill of 16 x 16 RGBA8 adds four buffers of 65536 bytes, one per channel plane.
        EXPECT_EQ(memory.GetPlanarUsage(), base + 4 * 65536);
    }
    EXPECT_EQ(memory.GetPlanarUsage(), base);
    // The peak, reset before the block, keeps the high point after the memory has been returned.
    EXPECT_EQ(memory.GetPlanarPeakUsage(), base + 4 * 65536);
}

TEST(AnyBitmapTest, HoldersForEveryCode)
{
    // Codes 0 to 10 all get a holder; 11 gives none.
    for (std::uint32_t code = 0; code <= 11; ++code) {
        auto holder = Raster::AnyBitmap::CreateBlank(code, 30, 20);
        if (code == 11) {
            EXPECT_FALSE(holder);
            continue;
        }
        ASSERT_TRUE(holder) << code;
        EXPECT_EQ(holder->GetFormat(), code);
        EXPECT_EQ(holder->GetWidth(), 30);
        EXPECT_EQ(holder->GetHeight(), 20);
        const bool handled = Raster::VisitFormat(code, [&]<class B>(std::type_identity<B>) {
            EXPECT_NE(holder->GetTyped<B>(), nullptr) << code;
        });
        // Only codes 0 to 5 and 9 map to a typed bitmap class; the other holders exist without
        // one.
        EXPECT_EQ(handled, code <= 5 || code == 9) << code;
    }
    auto rgba = Raster::AnyBitmap::CreateBlank(0, 4, 4);
    // Asking for the wrong type returns null.
    EXPECT_EQ(rgba->GetTyped<Raster::BitmapRGBA16>(), nullptr);
    EXPECT_FALSE(Raster::AnyBitmap::CreateBlank(0, -4, 4));
    EXPECT_FALSE(Raster::AnyBitmap::Create(nullptr));
}

TEST(PixelFormatListTest, DocumentFormatsAndTheirTypes)
{
    struct Case {
        std::uint32_t code;
        bool document;
        int channels;
    };
    // Codes 6 to 8 and from 10 up are not document formats and map to no type, so channels stays
    // 0.
    const Case cases[] = {{0, true, 4},   {1, true, 4},   {2, true, 2},  {3, true, 2},  {4, true, 5},
                          {5, true, 4},   {6, false, 0},  {7, false, 0}, {8, false, 0}, {9, true, 4},
                          {10, false, 0}, {11, false, 0}, {0xFFFFFFFFu, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Raster::IsDocumentFormat(c.code), c.document) << c.code;
        int channels = 0;
        Raster::VisitFormat(c.code, [&]<class B>(std::type_identity<B>) {
            channels = B::kChannels;
            EXPECT_EQ(B::kFormat, c.code);
        });
        EXPECT_EQ(channels, c.channels) << c.code;
    }
}

}  // namespace
