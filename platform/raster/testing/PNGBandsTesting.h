// Test hook: compressors for the PNG bands that cannot be made.
#pragma once

#include <cstddef>

namespace Raster::testing {

// The next `count` compressors a thread makes for its bands fail as when there
// is no memory for them; 0 ends the failures still to come.
void FailCompressors(std::size_t count);

}  // namespace Raster::testing
