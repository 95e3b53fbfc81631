// The comparison's format dispatch and its per-format entries.
#include "rastercompare/CompareBitmaps.h"

#include "platform/raster/Formats.h"
#include "rastercompare/ApplyOperation.h"
#include "rastercompare/Compare.h"

void CompareBitmaps(Raster::AnyBitmap* destination, Raster::AnyBitmap* source, CompareParams* params,
                    void* policy1, void* policy2, void* policy3, void* policy4, void* policy5)
{
    if (!destination || !source || !params) return;
    const PolicyWords policies{policy1, policy2, policy3, policy4, policy5};
    Raster::VisitFormat(destination->GetFormat(), [&]<class B>(std::type_identity<B>) {
        B* dest = destination->GetTyped<B>();
        const B* from = source->GetTyped<B>();
        if (!dest || !from) return;  // a source of another format is never read as this one
        ApplyOperation<B, Raster::Compare>(*dest, *from, params, policies);
    });
}
