// Render comparisons of the test sequence, the snapshot and main render tests, and the render-time and memory thresholds.
#include "regression/RenderComparison.h"

#include <cstdlib>

#include "platform/engine/DocumentController.h"
#include "platform/engine/DocumentSnapshot.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/RegressionBaseline.h"
#include "platform/engine/RegressionMetadata.h"
#include "platform/engine/RegressionRender.h"
#include "platform/kernel/ShownText.h"
#include "platform/kernel/Timer.h"
#include "platform/raster/ICCManager.h"
#include "platform/raster/MemoryManager.h"
#include "rastercompare/ChannelBits.h"
#include "rastercompare/CompareBitmaps.h"
#include "regression/ComparisonImages.h"
#include "regression/Regression.h"
#include "regression/TestScope.h"
#include "regression/TextHelpers.h"

using Kernel::Counted;
using Kernel::String;

namespace {

// Render time is slower only when it is both above 110% of the baseline and more than 50 ms over
// it. It is faster only when it is both below 90% and more than 10 ms under. With a 200 ms
// baseline, 230 ms passes (115%, but not over 250), 260 ms fails, and 170 ms (85%, 180 < 200)
// becomes the new baseline.
constexpr std::uint64_t kSlowerMarginMs = 50;
constexpr std::uint64_t kFasterMarginMs = 10;
constexpr double kSlowerPercent = 110.0;
constexpr double kFasterPercent = 90.0;
constexpr std::uint64_t kMemoryMarginBytes = 3932160;  // 3.75 MiB

// The first stored value as a number; text that is not one reads as 0.
std::uint64_t StoredValue(const std::vector<String>& values)
{
    // Callers check that `values` is not empty first; front() on an empty vector is undefined.
    const long value = std::atol(values.front().c_str());
    return std::uint64_t(value);
}

void Record(Kernel::MetadataInterface& metadata, const String& key, std::uint64_t value)
{
    // Removing first leaves exactly one stored value for the key, so the next StoredValue call
    // reads this number.
    metadata.RemoveMetadataValuesForKey(key);
    metadata.AddMetadataValueForKey(key, Kernel::ToString(value, 0, false));
}

}  // namespace

String DescribeRenderComparison(const RenderComparison& comparison)
{
    // A spread count mismatch is reported alone, since no pixel figures exist for it. Otherwise
    // the failing spread is appended only when one was recorded, for example "Pixel diff count:
    // 12, max channel diff: 3 (8 bit), spread: 0".
    if (comparison.spreadCountMismatch) return "Spread count mismatch";
    String text = FormatText("Pixel diff count: %1, max channel diff: %2 (%3 bit)", int(comparison.pixelDiffCount),
                             int(comparison.maxChannelDiff), int(comparison.channelBits));
    if (comparison.failingSpread >= 0) text += FormatText(", spread: %1", int(comparison.failingSpread));
    return text;
}

bool Regression::RenderAndCompare(const Counted<RegressionRender>& baseline, RenderComparison& result,
                                  const String& suffix, Counted<DocumentController>& document)
{
    // An empty `document` is replaced by the unit document through the reference, so the caller
    // sees which document was rendered.
    if (!document) document = m_document;
    const Kernel::Timer timer;
    const Counted<RegressionRender> current(new RegressionRender(document));
    const double milliseconds = timer.GetMilliseconds();
    // The time covers only building the render. It is truncated to whole milliseconds, with a
    // floor of 1: 0.4 ms gives 1, and 12.7 ms gives 12.
    result.renderTimeMs = milliseconds < 1.0 ? 1 : std::uint64_t(milliseconds);
    // With no baseline the render is only timed, and the comparison passes.
    if (!baseline) return true;
    if (current->GetSpreadCount() != baseline->GetSpreadCount()) {
        result.spreadCountMismatch = 1;
        m_comparisonFailed = 1;
        return false;
    }
    // Stops at the first differing spread, so later spreads are neither compared nor dumped.
    for (std::size_t i = 0; i < current->GetSpreadCount(); ++i) {
        if (!CompareSpread(current->GetSpread(i), baseline->GetSpread(i), result, suffix, document)) {
            result.failingSpread = std::int32_t(i);
            return false;
        }
    }
    return true;
}

bool Regression::CompareSpread(const Counted<Raster::AnyBitmap>& current, const Counted<Raster::AnyBitmap>& baseline,
                               RenderComparison& result, const String& suffix,
                               const Counted<DocumentController>& document)
{
    // A spread missing from the baseline passes. Size or format differences fail with the pixel
    // figures left at their defaults. Within matching bitmaps, a single differing pixel fails.
    if (!baseline) return true;
    bool passed = false;
    // A missing current spread fails like a changed size.
    if (current && current->GetFormat() == baseline->GetFormat() && current->GetWidth() == baseline->GetWidth() &&
        current->GetHeight() == baseline->GetHeight()) {
        CompareParams params;
        CompareBitmaps(current.Get(), baseline.Get(), &params);
        passed = params.differingPixels == 0;
        if (!passed) {
            result.maxChannelDiff = params.maxDifference;
            result.pixelDiffCount = params.differingPixels;
            result.channelBits = ChannelBits(document->GetFormat());
        }
    }
    if (passed) return true;
    // Comparison images are written only when not updating, not told to skip dumps, and a current
    // spread exists to draw.
    if (!m_update && !m_nodump && current) {
        ComparisonImageSettings settings;
        // Converted from the unit document's profile, also for a snapshot's document.
        settings.sourceProfile = m_document->GetProfile();
        settings.destinationProfile = Raster::ICCManager::GetInstance()->GetDefaultProfileForFormat(0);
        settings.intent = Raster::Intent(PersonaController::GetInstance()->GetScreenIntent());
        settings.blackPointCompensation = PersonaController::GetInstance()->GetScreenBlackPointCompensation() ? 1 : 0;
        settings.bits = ChannelBits(document->GetFormat());
        WriteComparisonImages(m_unitPath, suffix, *current, *baseline, settings);
    }
    m_comparisonFailed = 1;
    return false;
}

Counted<RegressionRender> Regression::GetBaselineRender(int index) const
{
    const Counted<RegressionBaseline>& baseline = m_baseline->GetBaseline();
    // A negative index selects the main render. Any other index must lie below the stored snapshot
    // count, which SnapshotTests ensures by checking that the counts match before it asks.
    if (index < 0) return baseline->GetRender();
    return baseline->GetSnapshots()[std::size_t(index)];
}

Counted<RegressionRender> Regression::GetComparisonBaseline(const TestScope& test) const
{
    const Counted<RegressionBaseline>& baseline = m_baseline->GetBaseline();
    // When the baseline holds a post-redo render, it is preferred over the main one and the choice
    // is logged.
    if (const Counted<RegressionRender>& postRedo = baseline->GetPostRedoRender()) {
        test.Info("Using post-redo baseline image");
        return postRedo;
    }
    return baseline->GetRender();
}

void Regression::SnapshotTests()
{
    std::vector<Counted<DocumentSnapshot>> wanted;
    const std::size_t count = m_document->GetSnapshotCount();
    for (std::size_t i = 0; i < count; ++i) {
        Counted<DocumentSnapshot> snapshot = m_document->GetSnapshotAtIndex(i);
        if (RegressionBaseline::WantSnapshotForRegression(snapshot)) wanted.push_back(std::move(snapshot));
    }
    const std::size_t stored = m_baseline->GetBaseline()->GetSnapshots().size();
    // A count mismatch ends the whole snapshot test with an info line, not a failure. Index k of
    // the wanted snapshots is then compared with stored snapshot k.
    if (stored != wanted.size()) {
        TestScope test("Snapshot render comparison");
        test.Info(FormatText("Skipped: baseline has %1 snapshots, unit has %2", std::uint64_t(stored),
                             std::uint64_t(wanted.size())));
        return;
    }
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        // The description is the unit's own words: shown escaped like every such text.
        TestScope test(FormatText("Snapshot render comparison %1/%2 (%3)", std::uint64_t(k + 1),
                                  std::uint64_t(wanted.size()), Kernel::ShowEscaped(wanted[k]->GetDescription().view())));
        Counted<DocumentController> document(new DocumentController());
        // A snapshot that cannot be opened as a document closes its test with no failure line.
        if (!document->NewDocument(wanted[k], DocumentController::NewDocParams())) continue;
        document->PrepareForRemoval();
        // An untimed render is made and discarded first, so the timed render inside
        // RenderAndCompare is the second, as in RenderTest.
        Counted<RegressionRender>(new RegressionRender(document)).Reset();
        RenderComparison result;
        // Dump files are told apart by a 1-based suffix such as "snapshot-1".
        if (!RenderAndCompare(GetBaselineRender(int(k)), result, FormatText("snapshot-%1", int(k + 1)), document))
            test.Fail(DescribeRenderComparison(result));
    }
}

void Regression::RenderTest()
{
    RenderComparison result;
    {
        TestScope test("Render comparison");
        Counted<RegressionRender>(new RegressionRender(m_document)).Reset();  // the timed render is the second
        Counted<DocumentController> document;
        if (!RenderAndCompare(GetBaselineRender(-1), result, {}, document)) {
            test.Fail(DescribeRenderComparison(result));
            m_renderFailed = 1;
        }
        if (m_rendertimes) test.Info(FormatText("Render time: %1 ms", result.renderTimeMs));
    }
    // A failed render comparison skips the performance test. Through m_renderFailed it also skips
    // RasterMemoryTest.
    if (m_renderFailed) return;
    TestScope test("Render performance");
    CheckRenderTime(test, HardwareKey("render performance"), result.renderTimeMs);
}

String Regression::HardwareKey(const String& key) const
{
    // Hardware runs keep their own baselines under keys such as "render performance (hardware)".
    return m_hardware ? key + " (hardware)" : key;
}

bool Regression::CheckRenderTime(const TestScope& test, const String& key, std::uint64_t renderTimeMs)
{
    const Counted<RegressionMetadata> metadata = m_metadata ? m_metadata->GetMetadata() : nullptr;
    // Without metadata the check reports nothing and returns false.
    if (!metadata) return false;
    const std::vector<String> values = metadata->GetMetadataValuesForKey(key);
    const std::uint64_t t = renderTimeMs;
    // The first run for a key only records its time as the baseline and marks the metadata
    // changed.
    if (values.empty()) {
        metadata->AddMetadataValueForKey(key, Kernel::ToString(t, 0, false));
        m_metadataChanged = 1;
        test.Info(FormatText("Baselined: %1 ms", t));
        return true;
    }
    std::uint64_t b = StoredValue(values);
    // A stored 0, or text that is not a number, counts as 1 ms, so the ratio never divides by
    // zero.
    if (b == 0) b = 1;
    const double ratio = double(t) / double(b) * 100.0;
    if (ratio > kSlowerPercent && t > b + kSlowerMarginMs) {
        test.Fail(FormatText("Slower: baseline: %1 ms, current: %2 ms", b, t));
        return false;
    }
    // Only a clear speed-up replaces the baseline. A time between the two limits leaves it
    // unchanged.
    if (ratio < kFasterPercent && t + kFasterMarginMs < b) {
        m_metadataChanged = 1;
        Record(*metadata, key, t);
        test.Info(FormatText("Faster: baseline: %1 ms, current: %2 ms", b, t));
    }
    return true;
}

void Regression::RasterMemoryTest()
{
    const Counted<RegressionMetadata> metadata = m_metadata ? m_metadata->GetMetadata() : nullptr;
    // The memory test is skipped when there is no metadata or when the render comparison failed.
    if (!metadata || m_renderFailed) return;
    const String key = HardwareKey("raster planar peak usage");
    const std::vector<String> values = metadata->GetMetadataValuesForKey(key);
    const std::uint64_t p = Raster::MemoryManager::Instance()->GetPlanarPeakUsage();
    TestScope test("Raster memory usage");
    if (values.empty()) {
        metadata->AddMetadataValueForKey(key, Kernel::ToString(p, 0, false));
        m_metadataChanged = 1;
        test.Info(FormatText("Baselined: %1 bytes", p));
        return;
    }
    const std::uint64_t b = StoredValue(values);
    // The test fails only when the peak exceeds the baseline by more than the margin. A 10,000,000
    // byte baseline allows up to 13,932,160 bytes.
    if (b + kMemoryMarginBytes < p) {
        test.Fail(FormatText("Increased: baseline: %1 bytes, current: %2 bytes", b, p));
    } else if (b > p) {
        m_metadataChanged = 1;
        Record(*metadata, key, p);
        test.Info(FormatText("Improved: baseline: %1 bytes, current: %2 bytes", b, p));
    }
}
