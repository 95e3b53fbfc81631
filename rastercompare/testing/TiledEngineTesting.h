// Test hook: observes the engine's calls into the thread pool.
#pragma once

#include <cstddef>

namespace TiledEngineTesting {

// Receives every pool call of a dispatch instead of the pool (function, count,
// data, priority, purpose, flags); it must run the calls itself, for example
// by passing them on to Kernel::Dispatch::DispatchParallelFor. Null restores
// the pool. Answers the previous hook. Set only while no operation runs.
using PoolCall = void (*)(void (*function)(void*, std::size_t), std::size_t count, void* data, int priority,
                          int purpose, unsigned flags);
PoolCall SetPoolCall(PoolCall call);

}  // namespace TiledEngineTesting
