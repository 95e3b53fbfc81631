// The tiled engine from a format's entry to the dispatch: loads, reduced level, clipping, host caches, mipmaps.
#pragma once

#include <algorithm>

#include "platform/raster/Hardware.h"
#include "platform/raster/Transforms.h"
#include "rastercompare/DispatchTiles.h"
#include "rastercompare/OperationState.h"
#include "rastercompare/ReducedLevel.h"

namespace EngineDetail {

inline bool* CancelOf(const OperationParams* params) { return params ? params->cancel : nullptr; }

// The block's region, or the whole destination.
inline Kernel::RectT<int> RegionOf(const OperationParams* params, int width, int height)
{
    if (params && params->region) return *params->region;
    return {0, 0, width, height};
}

// `rect` put in order and intersected with (0, 0, width, height); all zero
// when they do not meet.
inline Kernel::RectT<int> Clipped(const Kernel::RectT<int>& rect, int width, int height)
{
    const Kernel::RectT<int> ordered{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                                     std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    const Kernel::RectT<int> clipped{std::max(ordered.left, 0), std::max(ordered.top, 0),
                                     std::min(ordered.right, width), std::min(ordered.bottom, height)};
    return clipped.IsEmpty() ? Kernel::RectT<int>{} : clipped;
}

}  // namespace EngineDetail

// The probe of the GPU back end: there is none, so it always declines.
template <class B>
bool TryHardwareKernel(const B&, const B&, const Kernel::RectT<int>& rect)
{
    if (!Raster::ShouldExecuteKernel(rect)) return false;
    return false;
}

template <class B, class Op, class Transform>
void RunInSoftware(const B& source, B& destination, OperationState<Op>& state, Kernel::RectT<int> rect,
                   const PolicyWords& policies)
{
    if (state.ran) *state.ran = 1;
    if (state.Cancelled()) return;
    source.SyncHostCache(nullptr, false, state.cancel);
    if (state.Cancelled()) return;
    destination.SyncHostCache(&rect, false, state.cancel);
    if (state.Cancelled()) return;
    DispatchTiles<B, Op, Transform>(source, destination, state, rect, policies);
    if (state.Cancelled()) return;
    destination.InvalidateHardwareCache(rect);
}

template <class B, class Op, class Transform>
void RunOperation(OperationState<Op>& state, B& destination, const B& source, OperationParams* params,
                  const PolicyWords& policies)
{
    const int width = destination.GetWidth(), height = destination.GetHeight();
    const Kernel::RectT<int> rect = EngineDetail::Clipped(EngineDetail::RegionOf(params, width, height), width, height);
    state.rectangle = rect;
    state.cancel = EngineDetail::CancelOf(params);
    state.progress = params ? params->progress : nullptr;
    state.progressContext = params ? params->progressContext : nullptr;
    state.ran = params ? &params->ran : nullptr;
    state.parameters = params;
    if (rect.IsEmpty()) return;
    if (TryHardwareKernel(source, destination, rect)) return;
    if (state.Cancelled()) return;
    Raster::Hardware<Raster::DefaultImplementation>::IncrementFailedKernels(destination.GetHardwareDevice());
    RunInSoftware<B, Op, Transform>(source, destination, state, rect, policies);
}

// True when the run went to a reduced level of the source (also a run that
// then found nothing to do); false when full resolution must run.
template <class B, class Op>
bool ApplyAtReducedLevel(B& destination, const B& source, OperationParams* params, const PolicyWords& policies)
{
    const auto level =
        ChooseReducedLevel(source, EngineDetail::CancelOf(params), params ? params->reducedLevel : nullptr);
    if (!level) return false;
    const Raster::ScaledTransform transform = level.Transform();
    PolicyWords scaled = policies;
    scaled[1] = const_cast<Raster::ScaledTransform*>(&transform);
    OperationState<Op> state;
    RunOperation<B, Op, Raster::ScaledTransform>(state, destination, *level.bitmap, params, scaled);
    return true;
}

// A reduced level first; else the source loaded in full (unless the block
// says not to) and the reduced level tried once more; else full resolution.
template <class B, class Op>
void ApplyWithSource(B& destination, const B& source, OperationParams* params, const PolicyWords& policies)
{
    if (ApplyAtReducedLevel<B, Op>(destination, source, params, policies)) return;
    if (!(params && params->noFullLoad == 1) && source.IsPendingDelayLoad()) {
        source.ForceDelayLoad(EngineDetail::CancelOf(params));
        if (Raster::IsCancelled(EngineDetail::CancelOf(params))) return;
        if (source.GetReducedLevelFlag() && ApplyAtReducedLevel<B, Op>(destination, source, params, policies)) return;
    }
    OperationState<Op> state;
    RunOperation<B, Op, Raster::IdentityTransform>(state, destination, source, params, policies);
}

// A format's entry: the destination loaded, the run, then the destination's
// mipmap levels marked with the unclipped region (also after a cancelled run).
template <class B, class Op>
void ApplyOperation(B& destination, const B& source, OperationParams* params, const PolicyWords& policies)
{
    bool* cancel = EngineDetail::CancelOf(params);
    if (destination.IsPendingDelayLoad()) destination.ForceDelayLoad(cancel);
    if (Raster::IsCancelled(cancel)) return;
    ApplyWithSource<B, Op>(destination, source, params, policies);
    const int mode = destination.GetMipmapMode();
    if (mode == 0) return;
    destination.MarkMipmapsDirty(EngineDetail::RegionOf(params, destination.GetWidth(), destination.GetHeight()));
    if (mode == 1) destination.UpdateMipmaps(0, cancel);
}
