// Process-wide accounting of raster memory.
#include "platform/raster/MemoryManager.h"

#include "platform/kernel/Assert.h"

namespace Raster {

MemoryManager* MemoryManager::Instance()
{
    // A function-local static is built once, even under concurrent first calls.
    static MemoryManager instance;
    return &instance;
}

void MemoryManager::ResetPlanarPeakUsage()
{
    m_planarPeak.store(m_planar.load(std::memory_order_acquire), std::memory_order_release);
}

void MemoryManager::AddPlanar(std::uint64_t bytes)
{
    const std::uint64_t now = m_planar.fetch_add(bytes, std::memory_order_acq_rel) + bytes;
    std::uint64_t peak = m_planarPeak.load(std::memory_order_relaxed);
    // compare_exchange_weak reloads `peak` when it fails, so the loop ends once the peak is at
    // least `now`. With a peak of 100 and concurrent totals of 120 and 150, it ends at 150,
    // whichever thread stores first.
    while (now > peak && !m_planarPeak.compare_exchange_weak(peak, now, std::memory_order_acq_rel)) {
    }
}

void MemoryManager::RemovePlanar(std::uint64_t bytes)
{
    const std::uint64_t before = m_planar.fetch_sub(bytes, std::memory_order_acq_rel);
    // Catches removing more bytes than were added, which would wrap the unsigned counter.
    KERNEL_ASSERT(before >= bytes);
}

}  // namespace Raster
