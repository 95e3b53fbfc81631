// Row-writer selection of colour-managed PNG writes: converted rows through a cached transform, or unconverted ones.
#include "rastercompare/PNGRowSelection.h"

#include "platform/raster/Formats.h"
#include "rastercompare/PNGPrepareRows.h"
#include "rastercompare/TransformCache.h"

// Defined only here; other files reach it through the explicit instantiations at the end of this
// file.
template <class B, class Transform>
void SelectRowWriter(PNGWriteState& state, Raster::PNGRGBA8& png, const B& source, PNGWriteParams& params,
                     Transform mapping)
{
    state.rect = ClipRegionToPNG(params.region, png.GetWidth(), png.GetHeight());
    state.cancel = params.cancel;
    state.progress = params.progress;
    state.progressContext = params.progressContext;
    state.ran = &params.ran;
    // The transform is looked up before the profiles are checked, so `state.transform` is filled
    // on both paths.
    state.transform = GetCachedTransform<B>(*Raster::ICCManager::GetInstance(), params.sourceProfile,
                                            params.destinationProfile, params.intent, params.blackPointCompensation);
    // Profiles are compared by pointer, not by content; the same pointer on both sides takes the
    // unconverted path.
    if (state.transform && params.sourceProfile && params.destinationProfile &&
        params.sourceProfile != params.destinationProfile) {
        state.hardwareTransform = Raster::Convert::GetCachedHardwareTransform(state.transform);
        // The hardware transform is fetched first; an empty rectangle or a cancel then returns
        // before the ran flag is set.
        if (state.rect.IsEmpty() || Raster::IsCancelled(state.cancel)) return;
        PrepareRowsConverted(source, png, state, mapping);
        return;
    }
    // One profile on both sides, a missing one, or no transform: the pixels
    // keep their values.
    OperationParams plain;
    plain.region = params.region;
    plain.cancel = params.cancel;
    plain.progress = params.progress;
    plain.progressContext = params.progressContext;
    // A separate state, so the caller's `state` keeps the transform fields filled above.
    PNGWriteState rows;
    PrepareRowsUnconverted(rows, png, source, &plain, mapping);
    // PrepareRowsUnconverted sets plain.ran through rows.ran once there are pixels to write; only
    // a set flag is copied, so the caller's flag is never cleared here.
    if (plain.ran) params.ran = 1;
}

// Explicit instantiations for every type VELMIRA_FOR_EACH_BITMAP lists, each with the identity and
// the scaled mapping.
#define VELMIRA_ROW_SELECTION(B)                                                                             \
    template void SelectRowWriter<B, Raster::IdentityTransform>(PNGWriteState&, Raster::PNGRGBA8&, const B&, \
                                                                PNGWriteParams&, Raster::IdentityTransform); \
    template void SelectRowWriter<B, Raster::ScaledTransform>(PNGWriteState&, Raster::PNGRGBA8&, const B&,   \
                                                              PNGWriteParams&, Raster::ScaledTransform);

VELMIRA_FOR_EACH_BITMAP(VELMIRA_ROW_SELECTION)
#undef VELMIRA_ROW_SELECTION
