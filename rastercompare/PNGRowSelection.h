// The choice between converted and unconverted rows for a colour-managed PNG write.
#pragma once

#include "platform/raster/PNGBase.h"
#include "rastercompare/PNGWriteParams.h"

// Fills `state` from `params` and writes the rows: colour-converted rows when
// a colour transform between the two profiles is available, else the rows that
// WriteBitmapToPNGUnconverted writes, through PrepareRowsUnconverted with a
// block holding only the caller's region, cancel flag and progress callback.
// The caller's ran flag is set whenever the rows were started. B is one of the
// seven handled bitmap types, Transform the identity or scaled mapping.
template <class B, class Transform>
void SelectRowWriter(PNGWriteState& state, Raster::PNGRGBA8& png, const B& source, PNGWriteParams& params,
                     Transform mapping);
