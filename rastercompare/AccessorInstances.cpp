// The accessors of the seven handled formats, each at full resolution and scaled.
#include "platform/raster/Formats.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/PixelAccessor.h"

#define VELMIRA_ACCESSOR_INSTANCES(B)                               \
    template class TileCache<B, TileAccess::Mutable>;               \
    template class TileCache<B, TileAccess::Const>;                 \
    template class PixelAccessor<B>;                                \
    template class ConstPixelAccessor<B, Raster::IdentityTransform>; \
    template class ConstPixelAccessor<B, Raster::ScaledTransform>;

VELMIRA_ACCESSOR_INSTANCES(Raster::BitmapRGBA8)
VELMIRA_ACCESSOR_INSTANCES(Raster::BitmapRGBA16)
VELMIRA_ACCESSOR_INSTANCES(Raster::BitmapRGBAF)
VELMIRA_ACCESSOR_INSTANCES(Raster::BitmapGrey8)
VELMIRA_ACCESSOR_INSTANCES(Raster::BitmapGrey16)
VELMIRA_ACCESSOR_INSTANCES(Raster::BitmapCMYK8)
VELMIRA_ACCESSOR_INSTANCES(Raster::BitmapLab16)
#undef VELMIRA_ACCESSOR_INSTANCES
