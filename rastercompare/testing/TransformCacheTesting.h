// Test hook: the transform cache's size and how often its lock was taken.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TransformCacheTesting {

// Takes the cache's lock itself (one acquisition).
std::size_t EntryCount();
std::uint64_t LockAcquisitions();

}  // namespace TransformCacheTesting
