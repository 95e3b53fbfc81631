// The tile pool: released buffers come back most recent first; fresh ones are carved from blocks taken as needed.
#include "platform/raster/TilePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/raster/Tile.h"

namespace {

using Raster::Tile;
using Raster::TilePool;

TEST(TilePoolTest, ReleasedBuffersAreHandedOutAgainMostRecentFirst)
{
    TilePool& pool = TilePool::Instance();
    std::byte* a = pool.Allocate();
    std::byte* b = pool.Allocate();
    std::byte* c = pool.Allocate();
    const std::size_t waiting = pool.GetFreeCount();
    const std::size_t reserved = pool.GetReservedBytes();
    pool.Release(a);
    pool.Release(c);
    EXPECT_EQ(pool.GetFreeCount(), waiting + 2);
    EXPECT_EQ(pool.Allocate(), c);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_EQ(pool.GetFreeCount(), waiting);
    EXPECT_EQ(pool.GetReservedBytes(), reserved) << "reuse takes no memory from the system";
    for (std::byte* buffer : {a, b, c}) pool.Release(buffer);
    EXPECT_EQ(pool.GetFreeCount(), waiting + 3);
}

TEST(TilePoolTest, FreshBuffersAreWholeAlignedApartAndFillTheBlocksTheyComeFrom)
{
    TilePool& pool = TilePool::Instance();
    std::vector<std::byte*> held;
    while (pool.GetFreeCount() > 0) held.push_back(pool.Allocate());

    // Carves up to the next block, then the whole of that block, then the first of the one after.
    std::size_t reserved = pool.GetReservedBytes();
    std::vector<std::size_t> growths;
    std::size_t fromSecondBlock = 0;
    while (growths.size() < 2) {
        ASSERT_LT(held.size(), 10000u) << "no block taken";
        held.push_back(pool.Allocate());
        if (pool.GetReservedBytes() != reserved) {
            growths.push_back(pool.GetReservedBytes() - reserved);
            reserved = pool.GetReservedBytes();
        } else if (growths.size() == 1) {
            ++fromSecondBlock;
        }
    }
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    // The block taken at the first growth held the buffer that took it and the
    // ones counted; at most one buffer's room is left unused at its end.
    EXPECT_GE((fromSecondBlock + 2) * (Tile::kBytes + 1024), growths[0]);

    for (std::size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(held[i]) % 64, 0u) << i;
        std::memset(held[i], int(i % 251), Tile::kBytes);
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        const auto expected = std::byte(i % 251);
        ASSERT_EQ(held[i][0], expected) << i;
        ASSERT_EQ(held[i][Tile::kBytes - 1], expected) << i;
    }
    std::vector<std::byte*> sorted = held;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        ASSERT_GE(std::size_t(sorted[i] - sorted[i - 1]), Tile::kBytes) << "buffers overlap";

    for (std::byte* buffer : held) pool.Release(buffer);
    EXPECT_EQ(pool.GetFreeCount(), held.size());
}

}  // namespace
