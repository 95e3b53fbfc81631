// Test hooks of the document engine: how many of its objects are alive.
#pragma once

#include <cstddef>

namespace engine::testing {

// Nodes of every kind, and document commands of every kind, not yet destroyed.
std::size_t LiveNodeCount();
std::size_t LiveCommandCount();

}  // namespace engine::testing
