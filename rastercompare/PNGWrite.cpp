// The PNG write dispatchers and their per-format entries with the reduced-level step.
#include "rastercompare/PNGWrite.h"

#include "platform/raster/Cancel.h"
#include "platform/raster/Formats.h"
#include "rastercompare/PNGPrepareRows.h"
#include "rastercompare/PNGRowSelection.h"
#include "rastercompare/ReducedLevel.h"

namespace {

// The rows of one run, without colour management.
struct UnconvertedRun {
    using Params = OperationParams;
    template <class B, class Transform>
    static void Rows(Raster::PNGRGBA8& png, const B& source, Params* params, Transform mapping)
    {
        PNGWriteState state;
        PrepareRowsUnconverted(state, png, source, params, mapping);
    }
};

// The rows of one run, converted when the profiles allow it.
struct ConvertedRun {
    using Params = PNGWriteParams;
    template <class B, class Transform>
    static void Rows(Raster::PNGRGBA8& png, const B& source, Params* params, Transform mapping)
    {
        PNGWriteState state;
        SelectRowWriter(state, png, source, *params, mapping);
    }
};

// The entry of one format and kind of write. One call writes at most one run:
// from a reduced level or at full resolution.
template <class B, class Run>
struct PNGWriteEntry {
    using Params = typename Run::Params;

    static bool ApplyAtReducedLevel(Raster::PNGRGBA8& png, const B& bitmap, Params* params)
    {
        auto level = ChooseReducedLevel(bitmap, params ? params->cancel : nullptr,
                                        params ? params->reducedLevel : nullptr);
        if (!level) return false;
        Run::Rows(png, *level.bitmap, params, level.Transform());
        return true;
    }

    static void ApplyWithSource(Raster::PNGRGBA8& png, const B& bitmap, Params* params)
    {
        if (ApplyAtReducedLevel(png, bitmap, params)) return;
        bool* cancel = params ? params->cancel : nullptr;
        const bool mayLoad = !params || !params->noFullLoad;
        if (mayLoad && bitmap.IsPendingDelayLoad()) {
            bitmap.ForceDelayLoad(cancel);
            if (Raster::IsCancelled(cancel)) return;
            if (bitmap.GetReducedLevelFlag() && ApplyAtReducedLevel(png, bitmap, params)) return;
        }
        Run::Rows(png, bitmap, params, Raster::IdentityTransform{});
    }
};

template <class Run>
void Dispatch(Raster::PNGRGBA8& png, const Raster::AnyBitmap& bitmap, typename Run::Params* params)
{
    Raster::VisitFormat(bitmap.GetFormat(), [&]<class B>(std::type_identity<B>) {
        if (const B* typed = bitmap.GetTyped<B>()) PNGWriteEntry<B, Run>::ApplyWithSource(png, *typed, params);
    });
}

}  // namespace

void WriteBitmapToPNG(Raster::PNGRGBA8& png, const Raster::AnyBitmap& bitmap, PNGWriteParams* params)
{
    if (!params) {
        Dispatch<UnconvertedRun>(png, bitmap, nullptr);
        return;
    }
    Dispatch<ConvertedRun>(png, bitmap, params);
}

void WriteBitmapToPNGUnconverted(Raster::PNGRGBA8& png, const Raster::AnyBitmap& bitmap, OperationParams* params)
{
    Dispatch<UnconvertedRun>(png, bitmap, params);
}
