// Comparison of two bitmaps of one format: largest channel difference and differing-pixel count.
#pragma once

#include "platform/raster/AnyBitmap.h"
#include "rastercompare/OperationParams.h"

// Runs the comparison operator over the destination's rectangle (the block's
// region, or all of it) against the source at the same coordinates, or a
// reduced level of it. Results only raise `maxDifference` and add to
// `differingPixels` (saturating); the caller zeroes them first. Dispatches on
// the destination's format code: 0, 1, 2, 3, 4, 5 and 9; any other code, a
// null argument or a source of another format returns at once with the block
// untouched. The destination keeps its pixels but is treated as written: its
// tiles in the rectangle are made, its mipmap levels marked out of date.
void CompareBitmaps(Raster::AnyBitmap* destination, Raster::AnyBitmap* source, CompareParams* params,
                    void* policy1 = nullptr, void* policy2 = nullptr, void* policy3 = nullptr,
                    void* policy4 = nullptr, void* policy5 = nullptr);
