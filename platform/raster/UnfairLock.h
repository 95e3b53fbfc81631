// The lock that serialises quadtree node creation in one channel plane.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Raster {

// A plain exclusive lock that also counts its acquisitions, so that tests can
// tell whether a lookup took it.
class UnfairLock {
public:
    void lock()
    {
        m_mutex.lock();
        m_acquisitions.fetch_add(1, std::memory_order_relaxed);
    }
    void unlock() { m_mutex.unlock(); }
    std::uint64_t GetAcquisitionCount() const { return m_acquisitions.load(std::memory_order_relaxed); }

private:
    std::mutex m_mutex;
    std::atomic<std::uint64_t> m_acquisitions{0};
};

}  // namespace Raster
