// Coordinate transforms that tell an accessor which source sample a pixel reads.
#pragma once

namespace Raster {

// Source pixel = destination pixel.
struct IdentityTransform {};

// Source samples per destination pixel in each direction.
struct ScaleTransform {
    double scaleX = 1.0;
    double scaleY = 1.0;
};

template <class First, class Second>
struct ChainedTransform {
    First first;
    Second second;
};

// The reduced-level read: nearest sample of a mipmap level.
using ScaledTransform = ChainedTransform<IdentityTransform, ScaleTransform>;

}  // namespace Raster
