// Reading a caller's cancel flag, which another thread may set at any time.
#pragma once

#include <atomic>

namespace Raster {

// True when the flag exists and is set. Read as a relaxed atomic: a late read
// only delays the stop.
inline bool IsCancelled(const bool* cancel)
{
    return cancel && std::atomic_ref<bool>(*const_cast<bool*>(cancel)).load(std::memory_order_relaxed);
}

}  // namespace Raster
