// The engine on a pool of four workers: exact merged results, concurrent progress, cancel from another thread,
// workers started only for a comparison of several cells.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/kernel/testing/DispatchTesting.h"
#include "rastercompare/CompareBitmaps.h"
#include "rastercompare/MarkDifferences.h"
#include "TiledEngineTestSupport.h"

namespace {

using namespace TiledEngineTest;
using Raster::BitmapRGBA8;

// Every test in this fixture starts with a pool of four workers and resets the pool afterwards, so
// the worker counts seen in one test never carry into the next.
class EngineConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override { Kernel::Dispatch::testing::SetWorkerCount(4); }
    void TearDown() override { Kernel::Dispatch::testing::ResetPool(); }
};

// Pixel (x, y) differs by (x + y) % 97 in green.
struct Scattered {
    // `dest` gets the scattered green offsets and `source` stays as `Filled` made it, so every
    // difference comes from `dest`.
    Kernel::Counted<BitmapRGBA8> dest, source;
    // `count` is the number of pixels whose offset is not zero, and `max` is the largest offset;
    // at 1000 x 700 the sum x + y reaches 96, so `max` is 96.
    std::int32_t count = 0, max = 0;
    Scattered(int width, int height)
        : dest(Filled<BitmapRGBA8>(width, height)), source(Filled<BitmapRGBA8>(width, height))
    {
        // One row buffer is refilled for each y and copied into `dest` by `WriteRow` starting at
        // column 0.
        std::vector<BitmapRGBA8::Pixel> row(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int d = (x + y) % 97;
                row[x] = PixelOf<BitmapRGBA8>({0, double(d), 0, 0});
                count += d != 0;
                max = std::max(max, d);
            }
            dest->WriteRow(0, y, row.data(), width);
        }
    }
};

TEST_F(EngineConcurrencyTest, CellsMergeExactResultsAndReportProgressFromAnyThread)
{
    Scattered scene(1000, 700);
    auto d = Holder(scene.dest), s = Holder(scene.source);
    // Both counters are atomic because the engine may call the progress callback from several
    // workers at once.
    struct Progress {
        std::atomic<int> calls{0};
        std::atomic<float> last{0};
    } progress;
    for (int run = 0; run < 3; ++run) {
        CompareParams params;
        params.progressContext = &progress;
        params.progress = [](void* context, float fraction) {
            auto* p = static_cast<Progress*>(context);
            p->calls.fetch_add(1);
            float seen = p->last.load();
            // This keeps the largest fraction reported so far. On failure `compare_exchange_weak`
            // reloads `seen`, so the loop ends once this fraction is stored or another thread has
            // already stored a larger one.
            while (fraction > seen && !p->last.compare_exchange_weak(seen, fraction)) {
            }
        };
        CompareBitmaps(d.Get(), s.Get(), &params);
        EXPECT_EQ(params.differingPixels, scene.count);
        EXPECT_EQ(params.maxDifference, scene.max);
    }
    EXPECT_EQ(progress.calls.load(), 3 * 4 * 3) << "four cell columns, three cell rows, three runs";
    // A last value of exactly 1.0 shows that the final report covers the whole image, whichever
    // thread sends it.
    EXPECT_EQ(progress.last.load(), 1.0f);

    DifferencesParams params;
    params.bits = 8;
    // `MarkDifferences` overwrites `dest` with the difference image, which is why `scene.dest` is
    // read back afterwards.
    MarkDifferences(*d, *s, &params);
    EXPECT_EQ(scene.dest->GetPixel(0, 0), PixelOf<BitmapRGBA8>({0, 0, 0, 255}));
    // With d = 49 the expected red 98 is twice the difference and green 255 flags the pixel; at
    // (0, 0) d is 0, which gives opaque black.
    EXPECT_EQ(scene.dest->GetPixel(999, 699), PixelOf<BitmapRGBA8>({98, 255, 0, 255})) << "d = (999 + 699) % 97 = 49";
}

// A comparison inside one work tile runs on the calling thread and starts no
// worker; one of twelve cells spreads over the pool's four.
TEST_F(EngineConcurrencyTest, OnlyAComparisonOfSeveralCellsStartsWorkers)
{
    struct Case {
        int width, height;
        std::size_t workers;
    };
    // A 32 x 32 comparison should start no worker, and a 1000 x 700 one should start all four.
    for (const Case& c : {Case{32, 32, 0}, Case{1000, 700, 4}}) {
        Scattered scene(c.width, c.height);
        auto d = Holder(scene.dest), s = Holder(scene.source);
        Kernel::Dispatch::testing::SetWorkerCount(4);
        CompareParams params;
        CompareBitmaps(d.Get(), s.Get(), &params);
        EXPECT_EQ(params.differingPixels, scene.count);
        EXPECT_EQ(params.maxDifference, scene.max);
        EXPECT_EQ(Kernel::Dispatch::testing::StartedWorkers(), c.workers) << c.width << " x " << c.height;
    }
}

TEST_F(EngineConcurrencyTest, CancelFromAnotherThreadStopsQuietly)
{
    Scattered scene(2048, 1024);
    auto d = Holder(scene.dest), s = Holder(scene.source);
    // The canceller sleeps 0, 200, 400, 600 and 800 microseconds, so the flag is raised before,
    // early in or late in the run.
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool cancel = false;
        CompareParams params;
        params.cancel = &cancel;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(200 * attempt));
            // `CompareBitmaps` reads the plain bool while this thread writes it, so the write goes
            // through `std::atomic_ref`.
            std::atomic_ref<bool>(cancel).store(true, std::memory_order_relaxed);
        });
        CompareBitmaps(d.Get(), s.Get(), &params);
        canceller.join();
        // A cancelled run keeps only partial results, so only upper bounds are checked.
        EXPECT_LE(params.differingPixels, scene.count);
        EXPECT_LE(params.maxDifference, scene.max);
    }
}

}  // namespace
