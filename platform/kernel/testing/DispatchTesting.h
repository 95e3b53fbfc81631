// Test hook: forces the thread pool's worker count.
#pragma once

#include <cstddef>

namespace Kernel::Dispatch::testing {

// Replaces the pool with one of `workers` threads besides the caller (0 runs
// everything on the caller). Call only while no parallel loop runs.
void SetWorkerCount(std::size_t workers);

}  // namespace Kernel::Dispatch::testing
