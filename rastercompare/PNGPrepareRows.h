// The setups of PNG write runs: rectangle, flags and host syncs, then the unconverted or converted rows.
#pragma once

#include <algorithm>

#include "platform/kernel/Rect.h"
#include "platform/raster/BitmapBase.h"
#include "platform/raster/Cancel.h"
#include "platform/raster/PNGBase.h"
#include "rastercompare/OperationParams.h"
#include "rastercompare/PNGRowsConverted.h"
#include "rastercompare/PNGRowsUnconverted.h"
#include "rastercompare/PNGWriteParams.h"

// The region (or the whole PNG without one) with each axis put in order and
// intersected with the PNG; (0, 0, 0, 0) when they do not meet.
inline Kernel::RectT<int> ClipRegionToPNG(const Kernel::RectT<int>* region, int width, int height)
{
    Kernel::RectT<int> rect{0, 0, width, height};
    if (region) {
        rect = {std::min(region->left, region->right), std::min(region->top, region->bottom),
                std::max(region->left, region->right), std::max(region->top, region->bottom)};
    }
    rect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width), std::min(rect.bottom, height)};
    if (rect.IsEmpty()) return {};
    return rect;
}

// Fills `state` from `params` (null: the whole PNG, nothing to cancel, no
// progress, no flag), sets the ran flag when there are pixels to write, syncs
// the source's host copy and runs the format's unconverted row writer. The
// cancel flag is tested before and after each step.
template <class B, class Transform>
void PrepareRowsUnconverted(PNGWriteState& state, Raster::PNGRGBA8& png, const B& source, OperationParams* params,
                            Transform mapping)
{
    state.rect = ClipRegionToPNG(params ? params->region : nullptr, png.GetWidth(), png.GetHeight());
    state.cancel = params ? params->cancel : nullptr;
    state.progress = params ? params->progress : nullptr;
    state.progressContext = params ? params->progressContext : nullptr;
    state.ran = params ? &params->ran : nullptr;
    if (state.rect.IsEmpty() || Raster::IsCancelled(state.cancel)) return;
    if (state.ran) *state.ran = 1;
    if (Raster::IsCancelled(state.cancel)) return;
    source.SyncHostCache(nullptr, false, state.cancel);
    if (Raster::IsCancelled(state.cancel)) return;
    WriteRowsUnconverted(source, png, state, state.rect.left, state.rect.top, state.rect.right, state.rect.bottom, 1,
                         mapping);
}

// The converted run whose state SelectRowWriter filled (rectangle not empty,
// a colour transform): sets the ran flag, syncs the source's host copy and
// the hardware transform's buffer, and runs the format's converted row
// writer. The cancel flag is tested after each step.
template <class B, class Transform>
void PrepareRowsConverted(const B& source, Raster::PNGRGBA8& png, PNGWriteState& state, Transform mapping)
{
    if (state.ran) *state.ran = 1;
    if (Raster::IsCancelled(state.cancel)) return;
    source.SyncHostCache(nullptr, false, state.cancel);
    if (Raster::IsCancelled(state.cancel)) return;
    if (state.hardwareTransform) {
        if (Raster::BitmapBase* buffer = state.hardwareTransform->GetBuffer())
            buffer->SyncHostCache(nullptr, false, state.cancel);
    }
    if (Raster::IsCancelled(state.cancel)) return;
    WriteRowsConverted(source, png, state, state.rect.left, state.rect.top, state.rect.right, state.rect.bottom, 1,
                       mapping);
}
