// The process-wide cache of colour transforms from each source format to 8-bit RGBA.
#pragma once

#include <cstdint>

#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"
#include "platform/raster/ICCManager.h"

// One key ever asked for and what the colour engine made for it. Profiles are
// keys by identity; the entry holds a reference to each. The transform (null
// when the creation failed) is never freed: rows convert with it unlocked.
struct TransformCacheEntry {
    Kernel::Counted<Raster::ICCProfile> sourceProfile;
    Kernel::Counted<Raster::ICCProfile> destinationProfile;  // released first
    std::uint32_t sourceType = 0;
    std::uint32_t destinationType = 0;  // always _TYPE_RGBA_8
    void* transform = nullptr;
    Raster::Intent intent = Raster::kIntentPerceptual;  // as the caller gave it
    std::uint8_t blackPointCompensation = 0;
};

// The transform from the pixels of bitmap type B (one of the seven handled
// types) in `source` to 8-bit RGBA in `destination`, or null. Null at once,
// without the lock, when a profile is missing, and for RGBA 8-bit when both
// are one object. Otherwise each key (profiles, pixel types, intent,
// compensation) is created once per process under the cache's lock, held for
// the whole lookup-or-create; a failed creation is traced once and answers
// null from then on. The result stays valid for the life of the process.
template <class B>
void* GetCachedTransform(Raster::ICCManager& manager, const Kernel::Counted<Raster::ICCProfile>& source,
                         const Kernel::Counted<Raster::ICCProfile>& destination, Raster::Intent intent,
                         std::uint8_t blackPointCompensation);

// "Colour engine failed to create transform between <source> and <destination>"
// followed by a carriage return and a line feed.
Kernel::String FormatTransformFailure(const Kernel::String& sourceName, const Kernel::String& destinationName);
