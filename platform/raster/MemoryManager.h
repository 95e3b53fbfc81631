// Process-wide accounting of raster memory: live tile buffers and their peak.
#pragma once

#include <atomic>
#include <cstdint>

namespace Raster {

class MemoryManager {
public:
    static MemoryManager* Instance();

    // Bytes of live planar tile buffers (shared default tiles are not counted).
    std::uint64_t GetPlanarUsage() const { return m_planar.load(std::memory_order_acquire); }
    // The largest planar usage since start-up or the last ResetPlanarPeakUsage.
    std::uint64_t GetPlanarPeakUsage() const { return m_planarPeak.load(std::memory_order_acquire); }
    // Nothing is compressed or swapped to a backing store here: always 0.
    std::uint64_t GetCompressedUsage() const { return 0; }
    std::uint64_t GetBackstoreUsage() const { return 0; }
    // Starts a new peak measurement from the current usage.
    void ResetPlanarPeakUsage();

    void AddPlanar(std::uint64_t bytes);
    void RemovePlanar(std::uint64_t bytes);

private:
    MemoryManager() = default;
    std::atomic<std::uint64_t> m_planar{0};
    std::atomic<std::uint64_t> m_planarPeak{0};
};

}  // namespace Raster
