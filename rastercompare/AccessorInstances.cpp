// The accessors of the seven handled formats, each at full resolution and scaled.
#include "platform/raster/Formats.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/PixelAccessor.h"

// The tile caches come in through the accessors: instantiating a cache on its
// own trips older clang releases, which also instantiate the members whose
// access constraint is not satisfied.
#define VELMIRA_ACCESSOR_INSTANCES(B)                               \
    template class PixelAccessor<B>;                                \
    template class ConstPixelAccessor<B, Raster::IdentityTransform>; \
    template class ConstPixelAccessor<B, Raster::ScaledTransform>;

VELMIRA_FOR_EACH_BITMAP(VELMIRA_ACCESSOR_INSTANCES)
#undef VELMIRA_ACCESSOR_INSTANCES
