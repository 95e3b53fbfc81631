// The parameter block of colour-managed PNG writing, and the record of one write run.
#pragma once

#include <cstdint>

#include "platform/kernel/Counted.h"
#include "platform/kernel/Rect.h"
#include "platform/raster/ICCManager.h"
#include "rastercompare/OperationParams.h"

// WriteBitmapToPNG converts from the source profile to the destination
// profile when both are present and are different objects; the unconverted
// writer reads only the OperationParams head.
struct PNGWriteParams : OperationParams {
    Kernel::Counted<Raster::ICCProfile> sourceProfile;       // the bitmap's colours; may be null
    Kernel::Counted<Raster::ICCProfile> destinationProfile;  // the PNG's colours; may be null
    Raster::Intent intent = Raster::kIntentPerceptual;       // rendering intent
    std::uint8_t blackPointCompensation = 0;                 // 0 or 1
};

// What a run's setup hands to its row writer.
struct PNGWriteState {
    Kernel::RectT<int> rect;  // PNG pixels to write, clipped to the PNG
    bool* cancel = nullptr;
    void (*progress)(void* context, float fraction) = nullptr;
    void* progressContext = nullptr;
    std::uint8_t* ran = nullptr;  // the caller's ran flag, or null
    // Fetched for the colour transform of a converted run; null otherwise.
    Kernel::Counted<Raster::Convert::HardwareTransform> hardwareTransform;
    void* transform = nullptr;  // the cached colour transform, possibly null; owned by the cache
};
