// The engine's run from a format's entry: loads, clipping, mipmap marking, reduced level, probe and counters.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/raster/Hardware.h"
#include "rastercompare/CompareBitmaps.h"
#include "rastercompare/MarkDifferences.h"
#include "TiledEngineTestSupport.h"

namespace {

using namespace TiledEngineTest;
using Raster::BitmapRGBA8;
using Rect = Kernel::RectT<int>;

// The two colours differ only in red, by 2, so every pixel of a `Differing` pair differs and the
// maximum difference is 2.
const BitmapRGBA8::Pixel kGrey = PixelOf<BitmapRGBA8>({50, 50, 50, 255});
const BitmapRGBA8::Pixel kLight = PixelOf<BitmapRGBA8>({52, 50, 50, 255});

// The typed bitmaps are kept for inspection, and their `AnyBitmap` holders are what the engine
// receives.
struct Pair {
    Kernel::Counted<BitmapRGBA8> dest, source;
    Kernel::Counted<Raster::AnyBitmap> d, s;
};

// Every pixel differs by 2 in red.
Pair Differing(int width, int height)
{
    // The destination is filled with the light colour and the source with the grey one.
    Pair pair{Filled<BitmapRGBA8>(width, height, kLight), Filled<BitmapRGBA8>(width, height, kGrey), {}, {}};
    pair.d = Holder(pair.dest);
    pair.s = Holder(pair.source);
    return pair;
}

TEST(EngineTest, RegionsAreOrderedClippedAndMarkedUnclippedInEachMipmapMode)
{
    struct Case {
        Rect region;
        int differing;  // pixels inside the bitmap
        bool ran;
    };
    // Worked cases on a 1000 x 1000 bitmap. The first three all cover a 10 x 10 area: {-50, -50,
    // 10, 10} is clipped to {0, 0, 10, 10}, and {20, 20, 10, 10} is put in order as {10, 10, 20,
    // 20}. The two other regions compare nothing, so `ran` stays 0.
    const Case cases[] = {
        {{10, 10, 20, 20}, 100, true},
        {{-50, -50, 10, 10}, 100, true},
        {{20, 20, 10, 10}, 100, true},         // left > right: put in order
        {{2000, 0, 2100, 10}, 0, false},       // wholly outside
        {{5, 5, 5, 40}, 0, false},             // empty
    };
    // Mode 0 leaves the levels alone, mode 1 marks the levels and rebuilds them at once, and modes
    // 2 and 4 only mark them.
    for (int mode : {0, 1, 2, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " region " << c.region.left << ","
                                            << c.region.top << "," << c.region.right << "," << c.region.bottom);
            Pair pair = Differing(1000, 1000);
            pair.dest->SetMipmapMode(mode);
            // Both levels start valid; level 2 already has {100, 100, 200, 200} dirty and level 1
            // has nothing dirty.
            for (int level : {1, 2}) {
                auto* record = pair.dest->AddMipmapLevel(level);
                record->valid = 1;
                record->dirty = level == 2 ? Rect{100, 100, 200, 200} : Rect{};
            }
            Rect region = c.region;
            CompareParams params;
            // The engine gets the region by pointer, so the checks further down use `region` as
            // the engine left it.
            params.region = &region;
            CompareBitmaps(pair.d.Get(), pair.s.Get(), &params);
            EXPECT_EQ(params.differingPixels, c.differing);
            EXPECT_EQ(params.ran, c.ran ? 1 : 0);
            const auto& levels = pair.dest->MipmapLevels();
            if (mode == 0) {
                EXPECT_EQ(levels.at(1).valid, 1) << "mode 0 leaves the levels alone";
                EXPECT_EQ(levels.at(2).dirty, (Rect{100, 100, 200, 200}));
                EXPECT_EQ(pair.dest->GetCounters().mipmapUpdates, 0u);
                continue;
            }
            if (mode == 1) {
                // Marked, then rebuilt from level 0: valid again with nothing dirty.
                EXPECT_EQ(pair.dest->GetCounters().mipmapUpdates, 1u);
                EXPECT_EQ(pair.dest->GetCounters().lastMipmapUpdateLevel, 0);
                EXPECT_EQ(levels.at(1).valid, 1);
                EXPECT_EQ(levels.at(2).dirty, Rect{});
                continue;
            }
            // For the marking modes, level 1's dirty rectangle is the region itself: it is neither
            // clipped nor put in order, even when the region lies wholly outside the bitmap. Level
            // 2's existing rectangle grows to include the ordered region; for example, {10, 10,
            // 20, 20} grows it to {10, 10, 200, 200}, and {2000, 0, 2100, 10} grows it to {100, 0,
            // 2100, 200}.
            const bool empty = region.left == region.right || region.top == region.bottom;
            const Rect ordered{std::min(region.left, region.right), std::min(region.top, region.bottom),
                               std::max(region.left, region.right), std::max(region.top, region.bottom)};
            const Rect grown{std::min(ordered.left, 100), std::min(ordered.top, 100), std::max(ordered.right, 200),
                             std::max(ordered.bottom, 200)};
            EXPECT_EQ(levels.at(1).dirty, (empty ? Rect{} : region)) << "an empty dirty rectangle takes R as given";
            EXPECT_EQ(levels.at(2).dirty, (empty ? Rect{100, 100, 200, 200} : grown));
            // Both levels lose their validity even when the region is empty and nothing is
            // compared.
            EXPECT_EQ(levels.at(1).valid, 0);
            EXPECT_EQ(levels.at(2).valid, 0);
            EXPECT_EQ(pair.dest->GetCounters().mipmapUpdates, 0u);
        }
    }
}

TEST(EngineTest, WithoutARegionTheWholeDestinationIsMarked)
{
    Pair pair = Differing(300, 200);
    // Mode 3 is expected to mark the levels without rebuilding them, like modes 2 and 4.
    pair.dest->SetMipmapMode(3);
    pair.dest->AddMipmapLevel(1)->valid = 1;
    CompareParams params;
    CompareBitmaps(pair.d.Get(), pair.s.Get(), &params);
    EXPECT_EQ(params.differingPixels, 300 * 200);
    EXPECT_EQ(pair.dest->MipmapLevels().at(1).dirty, (Rect{0, 0, 300, 200}));
    EXPECT_EQ(pair.dest->MipmapLevels().at(1).valid, 0);
    EXPECT_EQ(pair.dest->GetCounters().mipmapUpdates, 0u) << "modes other than 1 only mark";
}

// A software run is expected to add one to the failed-kernel count, to sync the host caches of
// both bitmaps once, and to invalidate the destination's hardware copy once.
TEST(EngineTest, SoftwareRunsCountAFailedKernelSyncHostCachesAndInvalidate)
{
    Pair pair = Differing(300, 300);
    // The failed-kernel count is process-wide, so the test compares it with its own value before
    // the run.
    const auto failed = Raster::Hardware<Raster::DefaultImplementation>::GetFailedKernels();
    CompareParams params;
    CompareBitmaps(pair.d.Get(), pair.s.Get(), &params);
    EXPECT_EQ(Raster::Hardware<Raster::DefaultImplementation>::GetFailedKernels(), failed + 1);
    EXPECT_EQ(pair.source->GetCounters().hostCacheSyncs, 1u);
    EXPECT_EQ(pair.dest->GetCounters().hostCacheSyncs, 1u);
    EXPECT_EQ(pair.dest->GetCounters().hardwareInvalidations, 1u);

    // On a 300 x 300 bitmap this region clips to nothing, so the second run must not probe, count
    // or sync.
    Rect outside{400, 400, 500, 500};
    params.region = &outside;
    CompareBitmaps(pair.d.Get(), pair.s.Get(), &params);
    EXPECT_EQ(Raster::Hardware<Raster::DefaultImplementation>::GetFailedKernels(), failed + 1)
        << "an empty rectangle costs no probe and no count";
    EXPECT_EQ(pair.dest->GetCounters().hostCacheSyncs, 1u);
}

// A cancel flag that is already set still lets the destination's delayed load run once. After that
// nothing is compared or marked, and the source is not touched.
TEST(EngineTest, CancelOnEntryOnlyLoadsAPendingDestination)
{
    Pair pair = Differing(64, 64);
    int destinationLoads = 0;
    // The comma expression counts the load and then reports success.
    pair.dest->SetDelayLoad([&](Raster::BitmapBase&, bool*) { return ++destinationLoads, true; });
    pair.dest->SetMipmapMode(1);
    pair.dest->AddMipmapLevel(1)->valid = 1;
    bool cancel = true;
    CompareParams params;
    params.cancel = &cancel;
    CompareBitmaps(pair.d.Get(), pair.s.Get(), &params);
    EXPECT_EQ(destinationLoads, 1);
    EXPECT_EQ(params.differingPixels, 0);
    EXPECT_EQ(params.ran, 0);
    EXPECT_EQ(pair.dest->MipmapLevels().at(1).valid, 1) << "levels not marked";
    EXPECT_EQ(pair.source->GetCounters().hostCacheSyncs, 0u);
}

TEST(EngineTest, PendingSourceIsLoadedUnlessTheBlockSaysNot)
{
    // With `noFullLoad` at 0, the source's loader runs once and replaces grey with the
    // destination's colour, so no pixel differs. With 1, the grey already held is compared, and
    // all 4096 pixels differ.
    for (std::uint8_t noFullLoad : {0, 1}) {
        Pair pair = Differing(64, 64);
        auto source = pair.source;
        // The delayed pixels equal the destination's.
        source->SetDelayLoad([](Raster::BitmapBase& b, bool*) {
            static_cast<BitmapRGBA8&>(b).FillRect({0, 0, 64, 64}, kLight);
            return true;
        });
        CompareParams params;
        params.noFullLoad = noFullLoad;
        CompareBitmaps(pair.d.Get(), pair.s.Get(), &params);
        EXPECT_EQ(source->GetCounters().forcedLoads, noFullLoad ? 0u : 1u);
        EXPECT_EQ(params.differingPixels, noFullLoad ? 64 * 64 : 0) << "noFullLoad reads what the source holds";
        EXPECT_EQ(params.ran, 1);
    }
}

TEST(EngineTest, CancelDuringTheSourceLoadStopsTheRun)
{
    Pair pair = Differing(64, 64);
    bool cancel = false;
    // The loader raises the cancel flag and reports failure, so the comparison must stop before it
    // compares anything.
    pair.source->SetDelayLoad([&](Raster::BitmapBase&, bool*) { return cancel = true, false; });
    CompareParams params;
    params.cancel = &cancel;
    CompareBitmaps(pair.d.Get(), pair.s.Get(), &params);
    EXPECT_EQ(params.ran, 0);
    EXPECT_EQ(params.differingPixels, 0);
}

// A 16 x 16 source whose level 2 (4 x 4) holds the colours that the
// destination shows stretched back by nearest sampling.
struct Reduced {
    // Level 2 of a 16 x 16 source is 4 x 4, so each of its samples stands for a 4 x 4 block of the
    // destination.
    Kernel::Counted<BitmapRGBA8> dest, source;
    Kernel::Counted<Raster::AnyBitmap> d, s;
};

Reduced WithReducedLevel(int mode)
{
    // The 16 blocks filled below cover the whole destination, so its initial content from `Create`
    // does not matter.
    Reduced r{BitmapRGBA8::Create(16, 16), Filled<BitmapRGBA8>(16, 16, kGrey), {}, {}};
    r.source->SetReducedLevelFlag(true);
    r.source->SetMipmapMode(mode);
    // Level 1 is invalid, so level 2 is the first valid reduced level; level 3 is valid as well.
    r.source->AddMipmapLevel(1)->valid = 0;
    for (int level : {2, 3}) r.source->AddMipmapLevel(level)->valid = 1;
    auto level2 = r.source->GetMipmap(2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Sample (x, y) is (10x, 10y, 0, 255); the destination block from (4x, 4y) to (4x + 4,
            // 4y + 4) is filled with the same colour.
            const auto p = PixelOf<BitmapRGBA8>({double(10 * x), double(10 * y), 0, 255});
            level2->SetPixel(x, y, p);
            r.dest->FillRect({4 * x, 4 * y, 4 * x + 4, 4 * y + 4}, p);
        }
    r.d = Holder(r.dest);
    r.s = Holder(r.source);
    return r;
}

TEST(EngineTest, AReducedLevelIsReadBeforeAnyFullLoad)
{
    for (int mode : {0, 2, 4}) {
        Reduced r = WithReducedLevel(mode);
        int loads = 0;
        r.source->SetDelayLoad([&](Raster::BitmapBase&, bool*) { return ++loads, true; });
        bool found = false;
        CompareParams params;
        params.reducedLevel = &found;
        CompareBitmaps(r.d.Get(), r.s.Get(), &params);
        EXPECT_TRUE(found);
        EXPECT_EQ(loads, 0) << "no forced load of the source";
        EXPECT_EQ(params.differingPixels, 0) << "each destination pixel met its level-2 sample";
        // Modes other than 0 are expected to rebuild from level 2 after the run; mode 0 is
        // expected to leave the levels as they are.
        EXPECT_EQ(r.source->GetCounters().mipmapUpdates, mode == 0 ? 0u : 1u);
        if (mode != 0) {
            EXPECT_EQ(r.source->GetCounters().lastMipmapUpdateLevel, 2);
            continue;  // the update rebuilt level 1, which later runs would use
        }

        // One level sample changed: the 16 destination pixels mapped to it differ.
        r.source->GetMipmap(2)->SetPixel(1, 2, PixelOf<BitmapRGBA8>({10, 20, 7, 255}));
        CompareParams again;
        CompareBitmaps(r.d.Get(), r.s.Get(), &again);
        EXPECT_EQ(again.differingPixels, 16);
        EXPECT_EQ(again.maxDifference, 7);
    }
}

TEST(EngineTest, WithoutAValidLevelTheFullResolutionRuns)
{
    Reduced r = WithReducedLevel(0);
    for (auto& [number, record] : r.source->MipmapLevels()) record.valid = 0;
    bool found = false;
    CompareParams params;
    params.reducedLevel = &found;
    CompareBitmaps(r.d.Get(), r.s.Get(), &params);
    EXPECT_TRUE(found) << "the flag is reported even when no level is used";
    // Blue is 0 everywhere in the destination and 50 in the grey source, so every pixel differs,
    // and the maximum difference is 50.
    EXPECT_EQ(params.differingPixels, 16 * 16) << "full resolution: the grey source differs everywhere";
    EXPECT_EQ(params.maxDifference, 50);
}

TEST(EngineTest, ReducedLevelDifferenceImage)
{
    Reduced r = WithReducedLevel(0);
    // Sample (3, 0) was (30, 0, 0, 255); only blue changes, by 100. It stands for x 12 to 15 and y
    // 0 to 3 of the destination.
    r.source->GetMipmap(2)->SetPixel(3, 0, PixelOf<BitmapRGBA8>({30, 0, 100, 255}));
    DifferencesParams params;
    params.bits = 8;
    MarkDifferences(*r.d, *r.s, &params);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool changed = x >= 12 && y < 4;
            EXPECT_EQ(r.dest->GetPixel(x, y),
                      changed ? PixelOf<BitmapRGBA8>({200, 255, 0, 255}) : PixelOf<BitmapRGBA8>({0, 0, 0, 255}))
                << x << "," << y;
        }
}

// An exception leaving a cell still merges what the cell found.
TEST(EngineTest, AnExceptionInACellMergesItsResultsAndPropagates)
{
    Pair pair = Differing(100, 50);
    CompareParams params;
    // The first progress report throws, so the only results are those gathered before that report.
    params.progress = [](void*, float) { throw std::runtime_error("stop"); };
    EXPECT_THROW(CompareBitmaps(pair.d.Get(), pair.s.Get(), &params), std::runtime_error);
    // 100 pixels is one row of the 100-pixel width, each differing by 2 in red.
    EXPECT_EQ(params.differingPixels, 100) << "row 0 was compared before the report threw";
    EXPECT_EQ(params.maxDifference, 2);
}

}  // namespace
