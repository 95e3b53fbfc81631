// The difference image's format dispatch, its per-format entries and the ramp.
#include "rastercompare/MarkDifferences.h"

#include <limits>

#include "platform/raster/Formats.h"
#include "rastercompare/ApplyOperation.h"

namespace Raster {

DynamicPixel::RGBA8 DifferenceRamp(std::int32_t d, std::int32_t bits, bool floatChannels)
{
    if (floatChannels || bits < 1 || bits > 62) return {{255, 0, 0, 255}};
    const std::int64_t most = (std::int64_t(1) << bits) - 1;
    // At 8 bits, most is 255: d = 64 gives red 128 and green 382, clamped to 255 (yellow-green); d
    // = 128 gives red 256, clamped to 255, and green 254; d = 255 gives red 255 and green 0.
    // Divisions truncate.
    const std::int64_t red = std::clamp<std::int64_t>(510 * std::int64_t(d) / most, 0, 255);
    const std::int64_t green = std::clamp<std::int64_t>(510 * (most - d) / most, 0, 255);
    return {{std::uint8_t(red), std::uint8_t(green), 0, 255}};
}

}  // namespace Raster

namespace {

template <class B>
void ApplyDifferences(B& destination, const B& source, DifferencesParams* params, const PolicyWords& policies)
{
    ApplyOperation<B, Raster::Differences>(destination, source, params, policies);
}

}  // namespace

void MarkDifferences(Raster::AnyBitmap& destination, Raster::AnyBitmap& source, DifferencesParams* params,
                     void* policy1, void* policy2, void* policy3, void* policy4, void* policy5)
{
    const PolicyWords policies{policy1, policy2, policy3, policy4, policy5};
    Raster::VisitFormat(destination.GetFormat(), [&]<class B>(std::type_identity<B>) {
        B* dest = destination.GetTyped<B>();
        const B* from = source.GetTyped<B>();
        // A null block, a source of another format (GetTyped gives null) or a source of another
        // width or height returns here, so the destination keeps every pixel.
        if (!params || !dest || !from || from->GetWidth() != dest->GetWidth() ||
            from->GetHeight() != dest->GetHeight())
            return;
        ApplyDifferences(*dest, *from, params, policies);
    });
}
