// Test hooks of the document engine and the geometry library: live objects and missing defaults.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::testing {

// Colour cubes (Raster::ColourCubeRGB) and gradients (Gradient) alive now.
std::int64_t LiveColourCubes();
std::int64_t LiveGradients();

// Nodes of every kind, and document commands of every kind, not yet destroyed.
std::size_t LiveNodeCount();
std::size_t LiveCommandCount();

}  // namespace engine::testing

namespace Geometry::testing {

// While set, Spline::GetDefaultProfile answers an empty handle for every kind.
void SetDefaultProfilesMissing(bool missing);

}  // namespace Geometry::testing
