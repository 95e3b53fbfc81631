// Tile buffers: made on first mutable use, counted by the memory manager.
#include "platform/raster/Tile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/kernel/Assert.h"
#include "platform/raster/MemoryManager.h"
#include "platform/raster/TilePool.h"

namespace Raster {

namespace {

// Every tile buffer is kBytes long and comes from the shared TilePool.
std::byte* AllocateBuffer() { return TilePool::Instance().Allocate(); }
void FreeBuffer(std::byte* buffer) { TilePool::Instance().Release(buffer); }

}  // namespace

Tile::~Tile()
{
    // Only owned buffers are freed and uncounted. Shared defaults are not owned, and a tile never
    // written has no buffer.
    if (std::byte* buffer = m_buffer.load(std::memory_order_acquire); buffer && m_ownsBuffer) {
        FreeBuffer(buffer);
        MemoryManager::Instance()->RemovePlanar(kBytes);
    }
}

void Tile::SetDefaultContents(const Tile* defaultTile)
{
    // The default tile's buffer is stored, not the tile; null means a new buffer starts as zeros.
    m_defaultContents = defaultTile ? static_cast<const std::byte*>(defaultTile->GetConstBuffer()) : nullptr;
}

void Tile::DecrementRefCountMutable() const noexcept
{
    // fetch_sub returns the prior value, so the assertion catches a count going below zero.
    const int before = m_mutableRefs.fetch_sub(1, std::memory_order_acq_rel);
    KERNEL_ASSERT(before > 0);
}

void Tile::DecrementRefCountConst() const noexcept
{
    const int before = m_constRefs.fetch_sub(1, std::memory_order_acq_rel);
    KERNEL_ASSERT(before > 0);
}

void* Tile::GetMutableBuffer()
{
    if (std::byte* buffer = m_buffer.load(std::memory_order_acquire)) return buffer;
    std::byte* fresh = AllocateBuffer();
    // Filled before it is published: another thread may write to it at once.
    if (m_defaultContents)
        std::memcpy(fresh, m_defaultContents, kBytes);
    else
        std::memset(fresh, 0, kBytes);
    std::byte* expected = nullptr;
    // When two threads race, the loser frees its copy and returns the winner's buffer. Only the
    // winner adds to the memory count, matching the one RemovePlanar in the destructor.
    if (!m_buffer.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
        FreeBuffer(fresh);  // another thread made it first
        return expected;
    }
    MemoryManager::Instance()->AddPlanar(kBytes);
    return fresh;
}

const void* Tile::GetConstBuffer() const
{
    if (const std::byte* buffer = m_buffer.load(std::memory_order_acquire)) return buffer;
    return m_defaultContents ? m_defaultContents : ZeroBuffer();
}

const Tile* Tile::SharedDefault(int sampleBytes, std::uint32_t bits)
{
    static std::mutex lock;
    // The map is allocated and never deleted, so it is not destroyed at exit.
    static auto* tiles = new std::map<std::pair<int, std::uint32_t>, std::unique_ptr<Tile>>();
    std::lock_guard<std::mutex> hold(lock);
    // Each (sampleBytes, bits) pair gets one tile; later calls with the same pair return that
    // tile.
    auto& slot = (*tiles)[{sampleBytes, bits}];
    if (!slot) {
        auto tile = std::make_unique<Tile>();
        std::byte* buffer = AllocateBuffer();
        // Typed fills (not a byte loop): every unit child makes several of these.
        if (sampleBytes == 1)
            std::memset(buffer, int(bits & 0xff), kBytes);
        else if (sampleBytes == 2)
            std::fill_n(reinterpret_cast<std::uint16_t*>(buffer), kBytes / 2, std::uint16_t(bits));
        else
            std::fill_n(reinterpret_cast<std::uint32_t*>(buffer), kBytes / 4, bits);
        // Marked as not owned so ~Tile neither frees nor uncounts this buffer.
        tile->m_ownsBuffer = false;  // lives as long as the process
        tile->m_buffer.store(buffer, std::memory_order_release);
        slot = std::move(tile);
    }
    return slot.get();
}

const void* Tile::ZeroBuffer()
{
    // This static zero block is shared by all reads of tiles without contents.
    alignas(64) static const std::byte zeros[kBytes] = {};
    return zeros;
}

}  // namespace Raster
