// Test hooks: the thread pool's worker limit, its started threads, refused starts.
#pragma once

#include <cstddef>

namespace Kernel::Dispatch::testing {

// Replaces the pool with one that may start up to `workers` threads besides the
// caller (0 runs everything on the caller). Call only while no parallel loop runs.
void SetWorkerCount(std::size_t workers);
// Replaces the pool with the one a process starts with; same condition.
void ResetPool();

// Threads the current pool has started.
std::size_t StartedWorkers();

// The next `count` thread starts of the pool fail as when the system has no
// more threads to give.
void FailWorkerStarts(std::size_t count);

}  // namespace Kernel::Dispatch::testing
