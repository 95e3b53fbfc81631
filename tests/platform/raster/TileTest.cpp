// Tile buffers: default contents, first mutable use, memory accounting, concurrent first use.
#include "platform/raster/Tile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/raster/MemoryManager.h"

namespace {

// Every test shares the one memory manager, so usage is always compared against a value read
// earlier, never against zero.
Raster::MemoryManager& Memory() { return *Raster::MemoryManager::Instance(); }

TEST(TileTest, BufferIsMadeOnFirstMutableUseFromTheDefault)
{
    // A shared tile whose 16-bit samples are all 0xBEEF.
    const Raster::Tile* fill = Raster::Tile::SharedDefault(2, 0xBEEF);
    const std::uint64_t before = Memory().GetPlanarUsage();
    {
        Raster::Tile tile;
        tile.SetDefaultContents(fill);
        // Until it is used mutably, the tile reads through the default's buffer, owns nothing, and
        // costs no planar memory.
        EXPECT_FALSE(tile.HasOwnBuffer());
        EXPECT_EQ(tile.GetConstBuffer(), fill->GetConstBuffer());
        EXPECT_EQ(Memory().GetPlanarUsage(), before);

        // The first mutable use makes the tile's own buffer, copies the default into it, and
        // charges one tile of memory.
        auto* samples = static_cast<std::uint16_t*>(tile.GetMutableBuffer());
        EXPECT_TRUE(tile.HasOwnBuffer());
        EXPECT_EQ(samples[0], 0xBEEF);
        EXPECT_EQ(samples[32767], 0xBEEF);
        EXPECT_EQ(Memory().GetPlanarUsage(), before + Raster::Tile::kBytes);
        samples[5] = 1;
        EXPECT_EQ(tile.GetMutableBuffer(), samples);  // the address never changes
        EXPECT_EQ(static_cast<const std::uint16_t*>(tile.GetConstBuffer())[5], 1);
        // The write changed the tile's own copy only; the shared default still holds 0xBEEF.
        EXPECT_EQ(static_cast<const std::uint16_t*>(fill->GetConstBuffer())[5], 0xBEEF);
    }
    // Destroying the tile returns its charge.
    EXPECT_EQ(Memory().GetPlanarUsage(), before);
}

TEST(TileTest, TileWithoutDefaultStartsAsZeros)
{
    Raster::Tile tile;
    // With no default set, the tile reads the shared zero buffer, and its own buffer starts as
    // zeros.
    EXPECT_EQ(tile.GetConstBuffer(), Raster::Tile::ZeroBuffer());
    const auto* bytes = static_cast<const unsigned char*>(tile.GetMutableBuffer());
    std::vector<unsigned char> zeros(Raster::Tile::kBytes, 0);
    EXPECT_EQ(std::memcmp(bytes, zeros.data(), zeros.size()), 0);
}

TEST(TileTest, SharedDefaultsRepeatTheirSampleAndAreShared)
{
    // The first argument is the sample size in bytes: 4 here, read back as floats. The same size
    // and value return the same tile, and a different size returns another.
    const Raster::Tile* a = Raster::Tile::SharedDefault(4, 0x3f800000u);  // 1.0f
    EXPECT_EQ(a, Raster::Tile::SharedDefault(4, 0x3f800000u));
    EXPECT_NE(a, Raster::Tile::SharedDefault(2, 0x3f800000u));
    EXPECT_EQ(static_cast<const float*>(a->GetConstBuffer())[16383], 1.0f);
    // With 1-byte samples only the low byte of 0x1FF, which is 0xFF, is repeated.
    EXPECT_EQ(static_cast<const unsigned char*>(Raster::Tile::SharedDefault(1, 0x1FF)->GetConstBuffer())[9], 0xFF);
}

// The mutable and const counts move separately. The last decrement leaves both at zero before the
// tile is destroyed.
TEST(TileTest, ReferenceCountsAreIndependent)
{
    Raster::Tile tile;
    tile.IncrementRefCountMutable();
    tile.IncrementRefCountConst();
    tile.IncrementRefCountConst();
    EXPECT_EQ(tile.GetMutableRefCount(), 1);
    EXPECT_EQ(tile.GetConstRefCount(), 2);
    tile.DecrementRefCountConst();
    tile.DecrementRefCountMutable();
    EXPECT_EQ(tile.GetMutableRefCount(), 0);
    EXPECT_EQ(tile.GetConstRefCount(), 1);
    tile.DecrementRefCountConst();
}

// Eight threads race to make the first buffer. All of them must get the same address, and only one
// tile of memory may be charged.
TEST(TileTest, ConcurrentFirstUseMakesOneBuffer)
{
    const std::uint64_t before = Memory().GetPlanarUsage();
    Raster::Tile tile;
    std::vector<void*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            seen[i] = tile.GetMutableBuffer();
            // Each thread writes its own byte, so every write must be visible through the one
            // buffer after the joins.
            static_cast<unsigned char*>(seen[i])[i] = static_cast<unsigned char>(i + 1);
        });
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_EQ(static_cast<const unsigned char*>(tile.GetConstBuffer())[i], i + 1);
    }
    EXPECT_EQ(Memory().GetPlanarUsage(), before + Raster::Tile::kBytes);
}

// A buffer released at destruction is reused by the next tile, and refilled from that tile's
// default rather than keeping the old 0xC3 bytes.
TEST(TileTest, ReleasedBuffersAreReusedAndStartFromTheNewDefault)
{
    const Raster::Tile* fill = Raster::Tile::SharedDefault(1, 0x5A);
    void* first = nullptr;
    {
        Raster::Tile tile;
        first = tile.GetMutableBuffer();
        std::memset(first, 0xC3, Raster::Tile::kBytes);
    }
    Raster::Tile again;
    again.SetDefaultContents(fill);
    const auto* bytes = static_cast<const unsigned char*>(again.GetMutableBuffer());
    EXPECT_EQ(bytes, first);  // the most recently released buffer comes back first
    const std::vector<unsigned char> expected(Raster::Tile::kBytes, 0x5A);
    EXPECT_EQ(std::memcmp(bytes, expected.data(), expected.size()), 0);
}

// Three buffers raise usage by 3 * kBytes. The peak keeps that high mark after the tiles are
// freed, until a reset lowers it to the current usage.
TEST(MemoryManagerTest, PeakFollowsUsageAndResetsToIt)
{
    Raster::MemoryManager& memory = Memory();
    memory.ResetPlanarPeakUsage();
    const std::uint64_t base = memory.GetPlanarUsage();
    EXPECT_EQ(memory.GetPlanarPeakUsage(), base);
    {
        auto tiles = std::make_unique<Raster::Tile[]>(3);
        for (int i = 0; i < 3; ++i) tiles[i].GetMutableBuffer();
        EXPECT_EQ(memory.GetPlanarUsage(), base + 3 * Raster::Tile::kBytes);
    }
    EXPECT_EQ(memory.GetPlanarUsage(), base);
    EXPECT_EQ(memory.GetPlanarPeakUsage(), base + 3 * Raster::Tile::kBytes);
    memory.ResetPlanarPeakUsage();
    EXPECT_EQ(memory.GetPlanarPeakUsage(), base);
    // Only planar memory is used by these tiles, so the compressed and backstore counts stay 0.
    EXPECT_EQ(memory.GetCompressedUsage(), 0u);
    EXPECT_EQ(memory.GetBackstoreUsage(), 0u);
}

}  // namespace
