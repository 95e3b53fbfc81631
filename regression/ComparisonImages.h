// The baseline, failure and difference images written beside a unit for a failing spread.
#pragma once

#include <cstdint>

#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"
#include "platform/raster/AnyBitmap.h"
#include "platform/raster/ICCManager.h"

// How the two colour-converted images are converted, and the depth that
// scales the difference ramp.
struct ComparisonImageSettings {
    Kernel::Counted<Raster::ICCProfile> sourceProfile;       // the unit document's profile; may be null
    Kernel::Counted<Raster::ICCProfile> destinationProfile;  // the RGBA 8-bit default profile
    Raster::Intent intent = Raster::kIntentPerceptual;
    std::uint8_t blackPointCompensation = 0;
    std::int32_t bits = 0;  // channel depth of the rendered document's format
};

// The unit path, then ".suffix" when the suffix is not empty.
Kernel::String ComparisonImageBase(const Kernel::String& unitPath, const Kernel::String& suffix);

// Writes <base>.baseline.png and <base>.failure.png (colours converted) and,
// side by side with them, <base>.difference.png: the difference picture that
// MarkDifferences(current, baseline) makes, written unconverted. The
// difference image is made only when the two bitmaps share format and size;
// otherwise its file is not created at all. `current` keeps its pixels, unless
// a bitmap has its reduced-level flag set: then the picture is marked into it
// after the failure image. Nothing is checked or reported.
void WriteComparisonImages(const Kernel::String& unitPath, const Kernel::String& suffix, Raster::AnyBitmap& current,
                           Raster::AnyBitmap& baseline, const ComparisonImageSettings& settings);
