// The number of live objects of a class, kept by a member of that class.
#pragma once

#include <atomic>
#include <cstddef>

namespace Engine {

// Counts itself in every object it is a member of, copies included, so that
// tests can see objects that no handle of theirs reaches being released.
template <class Owner>
class LiveTally {
public:
    LiveTally() noexcept { s_live.fetch_add(1, std::memory_order_relaxed); }
    LiveTally(const LiveTally&) noexcept : LiveTally() {}
    LiveTally& operator=(const LiveTally&) noexcept { return *this; }
    ~LiveTally() { s_live.fetch_sub(1, std::memory_order_acq_rel); }

    static std::size_t Live() { return s_live.load(std::memory_order_acquire); }

private:
    static inline std::atomic<std::size_t> s_live{0};
};

}  // namespace Engine
