// The baseline, failure and difference images written beside a unit for a failing spread.
#include "regression/ComparisonImages.h"

#include <algorithm>
#include <memory>

#include "platform/kernel/Dispatch.h"
#include "rastercompare/MarkDifferences.h"
#include "rastercompare/PNGWrite.h"
#include "rastercompare/PNGWriteParams.h"
#include "regression/TextHelpers.h"

using Kernel::String;

String ComparisonImageBase(const String& unitPath, const String& suffix)
{
    String base = unitPath;
    if (!suffix.empty()) base += FormatText(".%1", suffix);
    return base;
}

void WriteComparisonImages(const String& unitPath, const String& suffix, Raster::AnyBitmap& current,
                           Raster::AnyBitmap& baseline, const ComparisonImageSettings& settings)
{
    const String base = ComparisonImageBase(unitPath, suffix);
    const String baselinePath = base + ".baseline.png";
    const String failurePath = base + ".failure.png";
    const String differencePath = base + ".difference.png";

    PNGWriteParams colour;
    colour.sourceProfile = settings.sourceProfile;
    colour.destinationProfile = settings.destinationProfile;
    colour.intent = settings.intent;
    colour.blackPointCompensation = settings.blackPointCompensation;

    const bool comparable = current.GetFormat() == baseline.GetFormat() && current.GetWidth() == baseline.GetWidth() &&
                            current.GetHeight() == baseline.GetHeight();
    const Raster::ExportOptions options;
    auto baselinePNG = std::make_unique<Raster::PNGRGBA8>(baselinePath.view(), baseline.GetWidth(),
                                                          baseline.GetHeight(), options);
    auto failurePNG = std::make_unique<Raster::PNGRGBA8>(failurePath.view(), current.GetWidth(), current.GetHeight(),
                                                         options);
    std::unique_ptr<Raster::PNGRGBA8> differencePNG;
    if (comparable)
        differencePNG = std::make_unique<Raster::PNGRGBA8>(differencePath.view(), current.GetWidth(),
                                                           current.GetHeight(), options);

    // Each image has its own job: the difference image is made from the two
    // bitmaps as it is encoded, so it waits for nothing. Images of one band
    // keep to two jobs, as they start no thread for their bands either.
    DifferencesParams difference;
    difference.bits = settings.bits;
    const std::size_t jobs = differencePNG && !differencePNG->IsOneBand() ? 3 : 2;
    bool differenceMarkedAsEncoded = false;
    PNGWriteParams baselineColour = colour;  // each writer reports into its own params
    Kernel::Dispatch::DispatchParallelFor(jobs, [&](std::size_t job) {
        if (job == 0) {
            WriteBitmapToPNG(*baselinePNG, baseline, &baselineColour);
            return;
        }
        if (job == 1) WriteBitmapToPNG(*failurePNG, current, &colour);
        if (differencePNG && (job == 2 || jobs == 2))
            differenceMarkedAsEncoded = WriteDifferencesToPNG(*differencePNG, current, baseline, difference);
    });
    // A reduced level: marked into the current bitmap once nothing else reads it.
    if (differencePNG && !differenceMarkedAsEncoded) {
        MarkDifferences(current, baseline, &difference);
        WriteBitmapToPNGUnconverted(*differencePNG, current, nullptr);
    }
    // Closed in the order difference, failure, baseline.
    differencePNG.reset();
    failurePNG.reset();
    baselinePNG.reset();
}
