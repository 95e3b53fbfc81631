// Concurrent mutable loads on one large plane: node creation under the plane lock, shared tiles.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/kernel/Dispatch.h"
#include "platform/raster/Formats.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/PixelAccessor.h"

namespace {

// Eight writers each write 96 pixels into one 16384 x 16384 grey bitmap (64 tiles of 256 per
// side). The tile nodes are created while the writers run.
TEST(AccessorConcurrencyTest, ParallelWritersBuildOneTreeAndLoseNoPixel)
{
    // 64 x 64 tiles: three levels of nodes, all created while the writers race.
    constexpr int kTiles = 64, kWorkers = 8, kRounds = 96;
    auto bitmap = Raster::BitmapGrey8::Create(kTiles * 256, kTiles * 256);
    // Worker 2, round 5 gives tx = (185 + 22) % 64 = 15 and ty = 65 % 64 = 1, so the pixel is
    // (3842, 261). The x offset inside a tile is the worker number, and the y offset is the round
    // (below 256). No two (worker, round) pairs hit the same pixel, so every read-back checks
    // exactly one write.
    auto position = [](int worker, int round) {
        // Every worker visits tiles the others visit too, at its own pixel in them.
        const int tx = (round * 37 + worker * 11) % kTiles, ty = (round * 13) % kTiles;
        return std::pair{tx * 256 + worker, ty * 256 + round % 256};
    };
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kWorkers; ++worker)
        workers.emplace_back([&, worker] {
            PixelAccessor<Raster::BitmapGrey8> writer(*bitmap);
            for (int round = 0; round < kRounds; ++round) {
                auto [x, y] = position(worker, round);
                writer.MoveToPixel(x, y);
                *writer.Pointer(0) = std::uint8_t(worker + 1);
                *writer.Pointer(1) = std::uint8_t(round + 1);
                // Rounds 15, 31, … 95 release the accessor, so later moves must take the tile
                // again. Round 95 also releases, so each writer ends the loop holding nothing.
                if (round % 16 == 15) writer.Release();
            }
        });
    for (auto& thread : workers) thread.join();

    ConstPixelAccessor<Raster::BitmapGrey8> reader(*bitmap);
    for (int worker = 0; worker < kWorkers; ++worker)
        for (int round = 0; round < kRounds; ++round) {
            auto [x, y] = position(worker, round);
            reader.MoveToPixel(x, y);
            // The values stored are worker + 1 and round + 1, so they are never zero and a tile
            // that was never written cannot pass.
            ASSERT_EQ(*reader.Pointer(0), worker + 1) << worker << " " << round;
            ASSERT_EQ(*reader.Pointer(1), round + 1) << worker << " " << round;
        }
    reader.Release();
    // Every reference taken by the writers was dropped.
    auto& plane = bitmap->Plane<0>();
    for (int round = 0; round < kRounds; ++round) {
        auto [x, y] = position(0, round);
        // x / 256 and y / 256 recover the tile coordinates tx and ty that position used.
        EXPECT_EQ(plane.FindTileOrDefault(x / 256, y / 256)->GetMutableRefCount(), 0);
    }
}

TEST(AccessorConcurrencyTest, PoolCellsReadOneSourceWhileWritingTheirOwnTiles)
{
    // The source is 2560 x 4608. Rows 0 to 2303 are refilled with (10, 20, 30, 40); the bottom
    // half keeps (1, 2, 3, 4).
    auto source = Raster::BitmapRGBA16::Create(128 * 20, 256 * 18, {{1, 2, 3, 4}});
    source->FillRect({0, 0, 128 * 20, 256 * 9}, {{10, 20, 30, 40}});
    auto destination = Raster::BitmapRGBA16::Create(128 * 20, 256 * 18);
    // Makes 20 x 18 = 360 cells of 128 x 256 pixels, each with its own accessors. For example,
    // cell 21 has left 128 and top 256. Cells never write the same pixels, but all of them read
    // the one source at once.
    Kernel::Dispatch::DispatchParallelFor(std::size_t(20 * 18), [&](std::size_t cell) {
        const int left = int(cell % 20) * 128, top = int(cell / 20) * 256;
        PixelAccessor<Raster::BitmapRGBA16> writer(*destination);
        ConstPixelAccessor<Raster::BitmapRGBA16> reader(*source);
        Raster::BitmapRGBA16::Span span;
        for (int y = top; y < top + 256; ++y)
            for (int x = left; x < left + 128; x += 32) {
                reader.MoveToPixel(x, y);
                reader.SpanRead(span);
                writer.MoveToPixel(x, y);
                writer.SpanWrite(span);
            }
    });
    // (5, 5) lies in the refilled top half. The last pixel, (2559, 4607), lies in the bottom half
    // that keeps the creation value.
    EXPECT_EQ(destination->GetPixel(5, 5), (Raster::BitmapRGBA16::Pixel{{10, 20, 30, 40}}));
    EXPECT_EQ(destination->GetPixel(128 * 20 - 1, 256 * 18 - 1), (Raster::BitmapRGBA16::Pixel{{1, 2, 3, 4}}));
}

}  // namespace
