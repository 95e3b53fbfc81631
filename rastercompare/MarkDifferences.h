// The difference image: overwrites a bitmap with where and how much it differs from another.
#pragma once

#include "platform/raster/AnyBitmap.h"
#include "rastercompare/Differences.h"

// Every pixel of the destination's rectangle (the block's region, or all of
// it) becomes opaque black where it equals the source's pixel in every
// channel, else the ramp colour of its largest channel difference
// (Raster::DifferenceRamp with the block's `bits`), in the destination's
// format. Dispatches on the destination's format code: 0, 1, 2, 3, 4, 5 and
// 9; any other code returns at once with nothing loaded, written or marked.
// A source of another format or size, or a null block, leaves the
// destination unchanged.
void MarkDifferences(Raster::AnyBitmap& destination, Raster::AnyBitmap& source, DifferencesParams* params,
                     void* policy1 = nullptr, void* policy2 = nullptr, void* policy3 = nullptr,
                     void* policy4 = nullptr, void* policy5 = nullptr);

