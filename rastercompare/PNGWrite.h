// Writing a bitmap of any handled format into a PNG object as 8-bit RGB(A) rows.
#pragma once

#include "platform/raster/AnyBitmap.h"
#include "platform/raster/PNGBase.h"
#include "rastercompare/OperationParams.h"
#include "rastercompare/PNGWriteParams.h"

struct DifferencesParams;

// Both run on the calling thread, fill the PNG's rows from the top and
// return nothing. Codes other than 0, 1, 2, 3, 4, 5 and 9 leave the PNG
// untouched. A bitmap whose reduced-level flag is set and that has a valid
// mipmap level above 0 is written from the first such level, stretched back
// to full size by nearest sampling; otherwise a pending delayed load is forced
// first (unless params->noFullLoad is set). params->region limits the rows
// and columns written; rows outside it stay zero in the file, as do rows
// never reached after a cancel.

// Converts colour from params->sourceProfile to params->destinationProfile
// when both are present and are different objects and a transform exists;
// otherwise writes what WriteBitmapToPNGUnconverted writes. Null params:
// exactly WriteBitmapToPNGUnconverted with null params.
void WriteBitmapToPNG(Raster::PNGRGBA8& png, const Raster::AnyBitmap& bitmap, PNGWriteParams* params);

// Never converts colour: the channels are brought to 8 bits by fixed rules.
// Null params: the whole bitmap, nothing can cancel it, no progress, no flag.
void WriteBitmapToPNGUnconverted(Raster::PNGRGBA8& png, const Raster::AnyBitmap& bitmap, OperationParams* params);

// Writes what WriteBitmapToPNGUnconverted writes of `current` after
// MarkDifferences(current, baseline, &params), without changing either
// bitmap: each row is marked as it is encoded. Nothing is written, and the
// answer is false, when the two differ in format or size, the format is not
// handled, or either bitmap has its reduced-level flag set (then only marking
// and writing in turn give those rows). Otherwise the answer is true, also when
// the writer failed: that failure is the writer's to report.
bool WriteDifferencesToPNG(Raster::PNGRGBA8& png, const Raster::AnyBitmap& current, const Raster::AnyBitmap& baseline,
                           DifferencesParams& params);
