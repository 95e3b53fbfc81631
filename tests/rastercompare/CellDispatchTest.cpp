// The cell grid, inline and pool runs, the row walk, progress and cancel of the tiled engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/testing/DispatchTesting.h"
#include "platform/raster/MemoryManager.h"
#include "rastercompare/ApplyOperation.h"
#include "rastercompare/CompareBitmaps.h"
#include "TiledEngineTestSupport.h"

namespace {

using namespace TiledEngineTest;
using Raster::BitmapGrey16;
using Raster::BitmapRGBA16;
using Raster::BitmapRGBA8;
using Raster::BitmapRGBAF;
using Rect = Kernel::RectT<int>;

// Holds what one run exposed: cells taken from the records handed to the pool, the logged pool
// calls, and RecordingOp's per-cell logs.
struct GridRun {
    std::vector<Rect> cells;  // the records' cells, in record order; empty for an inline run
    std::vector<PoolCalls::Call> calls;
    std::vector<RecordingOp::CellLog> logs;
};

// Runs the recording operator over `region` (null: all) of a w x h bitmap of type B.
template <class B>
GridRun RunGrid(int width, int height, Rect* region)
{
    auto dest = B::Create(width, height), source = B::Create(width, height);
    // Log and Inspect are read while this scope is alive.
    PoolCalls::Scope observe;
    GridRun run;
    // The inspector sees the records array handed to the pool. It copies each record's cell and
    // checks that every record carries the total count and the same completed value as the first
    // record.
    PoolCalls::Inspect() = [&](void* data, std::size_t count) {
        auto* records = static_cast<WorkUnitRecord<B, RecordingOp>*>(data);
        for (std::size_t i = 0; i < count; ++i) {
            run.cells.push_back(records[i].cell);
            EXPECT_EQ(records[i].count, count);
            EXPECT_EQ(records[i].completed, records[0].completed);
        }
    };
    OperationParams params;
    // A null region means the whole bitmap.
    params.region = region;
    OperationState<RecordingOp> state;
    RunOperation<B, RecordingOp, Raster::IdentityTransform>(state, *dest, *source, &params, PolicyWords{});
    run.calls = PoolCalls::Log();
    run.logs = state.op.cells;
    return run;
}

// Cells follow the storage tiles of each format: 256 x 256 for RGBA8, 64 x 256 for float and 128 x
// 256 for 16-bit, clipped to the bitmap or region. RGBA8 at 300 x 300 splits at 256 into four
// cells. The region 250..260 straddles column 256, giving two cells. The single-tile cases record
// no cells.
TEST(CellDispatchTest, CellsFollowTheStorageTilesOfEachFormat)
{
    struct Case {
        const char* name;
        GridRun run;
        std::vector<Rect> cells;
    };
    Rect outside{250, 0, 260, 10};
    Rect inside{10, 10, 20, 20};
    const Case cases[] = {
        {"RGBA8 300x300", RunGrid<BitmapRGBA8>(300, 300, nullptr),
         {{0, 0, 256, 256}, {256, 0, 300, 256}, {0, 256, 256, 300}, {256, 256, 300, 300}}},
        {"float 256x256", RunGrid<BitmapRGBAF>(256, 256, nullptr),
         {{0, 0, 64, 256}, {64, 0, 128, 256}, {128, 0, 192, 256}, {192, 0, 256, 256}}},
        {"RGBA16 256x256", RunGrid<BitmapRGBA16>(256, 256, nullptr), {{0, 0, 128, 256}, {128, 0, 256, 256}}},
        {"grey16 300x600", RunGrid<BitmapGrey16>(300, 600, nullptr),
         {{0, 0, 128, 256}, {128, 0, 256, 256}, {256, 0, 300, 256},
          {0, 256, 128, 512}, {128, 256, 256, 512}, {256, 256, 300, 512},
          {0, 512, 128, 600}, {128, 512, 256, 600}, {256, 512, 300, 600}}},
        {"RGBA8 (250,0,260,10)", RunGrid<BitmapRGBA8>(300, 300, &outside), {{250, 0, 256, 10}, {256, 0, 260, 10}}},
        {"RGBA8 256x256", RunGrid<BitmapRGBA8>(256, 256, nullptr), {}},
        {"RGBA8 (10,10,20,20)", RunGrid<BitmapRGBA8>(300, 300, &inside), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run.cells, c.cells);
        // An inline run hands no records to the pool yet still processes one cell, hence the max
        // with 1.
        const std::size_t cellCount = std::max<std::size_t>(c.cells.size(), 1);
        EXPECT_EQ(c.run.logs.size(), cellCount) << "every cell processed once";
        if (c.cells.empty()) {
            EXPECT_TRUE(c.run.calls.empty()) << "one cell runs inline, without the pool";
            EXPECT_EQ(c.run.logs[0].thread, std::this_thread::get_id());
        } else {
            ASSERT_EQ(c.run.calls.size(), 1u);
            EXPECT_EQ(c.run.calls[0].count, c.cells.size());
            // Every pool run is expected to use the same fixed priority, purpose and flags.
            EXPECT_EQ(c.run.calls[0].priority, 21);
            EXPECT_EQ(c.run.calls[0].purpose, 2);
            EXPECT_EQ(c.run.calls[0].flags, 0u);
        }
    }
}

// In the step strings, '1' is one single pixel and 'S' is one aligned 32-pixel span. Take 10..110:
// pixels 10..31 go singly (22), spans cover 32..95, and 96..109 go singly (14). The range 0..31 is
// only 31 wide, so it holds no whole span even though it starts aligned. The range 200..256 gives
// 24 singles, then a span from 224.
TEST(CellDispatchTest, RowsRunHeadPixelsThenAlignedSpansThenTailPixels)
{
    struct Case {
        Rect region;
        std::string row;
    };
    const Case cases[] = {
        {{10, 0, 110, 1}, std::string(22, '1') + "SS" + std::string(14, '1')},
        {{5, 3, 100, 4}, std::string(27, '1') + "SS" + std::string(4, '1')},
        {{0, 0, 31, 1}, std::string(31, '1')},
        {{32, 0, 64, 1}, "S"},
        {{200, 0, 256, 1}, std::string(24, '1') + "S"},
    };
    for (const Case& c : cases) {
        Rect region = c.region;
        // The bitmap has 8 rows, but each region is one row inside one 256-wide tile, so the run
        // is always a single inline cell.
        const GridRun run = RunGrid<BitmapRGBA8>(256, 8, &region);
        ASSERT_EQ(run.logs.size(), 1u);
        EXPECT_EQ(run.logs[0].steps, c.row) << c.region.left << ".." << c.region.right;
    }
}

TEST(CellDispatchTest, TheWalkNeverStepsPastTheLastPixelOfARow)
{
    // A row that ends on a tile edge must not touch the next tile: the
    // destination would create it for writing.
    auto dest = BitmapRGBA8::Create(512, 1), source = BitmapRGBA8::Create(512, 1);
    auto d = Holder(dest), s = Holder(source);
    Rect region{0, 0, 256, 1};
    CompareParams params;
    params.region = &region;
    // Expected growth is four tiles of 256 x 256 one-byte samples, one per channel. Touching
    // column 256 would create a second tile in each channel.
    const auto before = Raster::MemoryManager::Instance()->GetPlanarUsage();
    CompareBitmaps(d.Get(), s.Get(), &params);
    EXPECT_EQ(Raster::MemoryManager::Instance()->GetPlanarUsage() - before, 4u * 65536u)
        << "only the first tile of each channel is made";
}

// Collects fractions under a lock, because pool cells may report from several threads. A null
// context is redirected to the shared Null log, so reports made without a context are still
// visible.
struct ProgressLog {
    std::mutex lock;
    std::vector<float> fractions;
    static void Report(void* context, float fraction)
    {
        auto* self = static_cast<ProgressLog*>(context ? context : &Null());
        std::lock_guard<std::mutex> hold(self->lock);
        self->fractions.push_back(fraction);
    }
    // Static and shared across tests, so callers clear it before use.
    static ProgressLog& Null()
    {
        static ProgressLog log;
        return log;
    }
};

// Both bitmaps are filled alike, so only progress and cancel matter. A null cancel pointer means
// the run is never cancelled.
void CompareWithProgress(int width, int height, void* context, bool* cancel = nullptr)
{
    auto d = Holder(Filled<BitmapRGBA8>(width, height)), s = Holder(Filled<BitmapRGBA8>(width, height));
    CompareParams params;
    params.progress = &ProgressLog::Report;
    params.progressContext = context;
    params.cancel = cancel;
    CompareBitmaps(d.Get(), s.Get(), &params);
}

// A 256 x 256 RGBA8 bitmap is one cell run inline. It reports at rows 0, 16, … 240, giving sixteen
// fractions from 0 to 0.9375 and never 1.0.
TEST(CellDispatchTest, InlineCellReportsEverySixteenthRowAndNeverOne)
{
    ProgressLog::Null().fractions.clear();
    CompareWithProgress(256, 256, nullptr);
    std::vector<float> expected;
    for (int row = 0; row < 256; row += 16) expected.push_back(float(row) / 256.0f);
    EXPECT_EQ(ProgressLog::Null().fractions, expected) << "reported even with a null context";

    ProgressLog log;
    CompareWithProgress(256, 256, &log);
    EXPECT_EQ(log.fractions, expected);
}

// A 300 x 300 bitmap is four pool cells, and each finished cell reports completed / 4. Cells
// finish in any order, so the fractions are sorted before comparing. Unlike the inline run, no
// context means no reports.
TEST(CellDispatchTest, PoolReportsCompletedCellsUpToOneOnlyWithAContext)
{
    ProgressLog log;
    CompareWithProgress(300, 300, &log);
    std::sort(log.fractions.begin(), log.fractions.end());
    EXPECT_EQ(log.fractions, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

    ProgressLog::Null().fractions.clear();
    CompareWithProgress(300, 300, nullptr);
    EXPECT_TRUE(ProgressLog::Null().fractions.empty());
}

// The first report raises the cancel flag: later cells are skipped but still
// counted, so the last report is still 1.0.
struct CancelOnFirstReport {
    bool cancel = false;
    std::vector<float> fractions;
    static void Report(void* context, float fraction)
    {
        auto* self = static_cast<CancelOnFirstReport*>(context);
        self->fractions.push_back(fraction);
        // Written through atomic_ref because Report may run on a pool thread while the engine
        // reads the flag.
        std::atomic_ref<bool>(self->cancel).store(true, std::memory_order_relaxed);
    }
    // Compares a w x h destination of `pixel` with a zero source.
    CompareParams Compare(int width, int height, const BitmapRGBA8::Pixel& pixel)
    {
        // The destination is filled with pixel and the source keeps the default fill, so every
        // pixel differs by the pixel's values.
        auto d = Holder(Filled<BitmapRGBA8>(width, height, pixel)), s = Holder(Filled<BitmapRGBA8>(width, height));
        CompareParams params;
        params.progress = &Report;
        params.progressContext = this;
        params.cancel = &cancel;
        CompareBitmaps(d.Get(), s.Get(), &params);
        // The returned params carry the comparison results, differingPixels and maxDifference.
        return params;
    }
};

TEST(CellDispatchTest, CancelledCellsAreSkippedButCounted)
{
    // With no workers, the first cell finishes before the flag rises. ResetPool restores the pool
    // afterwards.
    Kernel::Dispatch::testing::SetWorkerCount(0);  // cells run in order on this thread
    CancelOnFirstReport context;
    const CompareParams params = context.Compare(300, 300, PixelOf<BitmapRGBA8>({1, 1, 1, 1}));
    Kernel::Dispatch::testing::ResetPool();
    EXPECT_EQ(context.fractions, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    // Only the first 256 x 256 cell was compared, with every pixel off by 1. The three skipped
    // cells still report, so the fractions still reach 1.0.
    EXPECT_EQ(params.differingPixels, 256 * 256) << "only the first cell was compared";
    EXPECT_EQ(params.maxDifference, 1);
}

TEST(CellDispatchTest, AnInlineCellStopsAfterTheRowDuringWhichCancelWasSet)
{
    CancelOnFirstReport context;
    // A 200 x 100 bitmap runs inline. The first report, at row 0 with fraction 0, raises cancel;
    // row 0 still completes, giving 200 pixels that differ by 9 in alpha.
    const CompareParams params = context.Compare(200, 100, PixelOf<BitmapRGBA8>({0, 0, 0, 9}));
    EXPECT_EQ(context.fractions, std::vector<float>{0.0f});
    EXPECT_EQ(params.differingPixels, 200) << "row 0 only";
    EXPECT_EQ(params.maxDifference, 9);
}

}  // namespace
