// Render comparison of the test sequence: renders a document and compares it spread by spread with the baseline.
//
// This is the plain form that the sequence is built and tested against: it
// renders, compares every spread with CompareBitmaps and fails on the first
// differing spread. Not done here yet: comparison images, snapshot
// comparisons, render time lines, and the render-time and raster-memory
// thresholds against the unit's metadata (which set m_metadataChanged).
#include "regression/RenderComparison.h"

#include "platform/engine/DocumentController.h"
#include "platform/engine/RegressionBaseline.h"
#include "platform/engine/RegressionRender.h"
#include "platform/kernel/Timer.h"
#include "rastercompare/ChannelBits.h"
#include "rastercompare/CompareBitmaps.h"
#include "regression/Regression.h"
#include "regression/TestScope.h"
#include "regression/TextHelpers.h"

using Kernel::Counted;
using Kernel::String;

String DescribeRenderComparison(const RenderComparison& comparison)
{
    if (comparison.spreadCountMismatch) return "Spread count mismatch";
    String text = FormatText("Pixel diff count: %1, max channel diff: %2 (%3 bit)", int(comparison.pixelDiffCount),
                             int(comparison.maxChannelDiff), int(comparison.channelBits));
    if (comparison.failingSpread >= 0) text += FormatText(", spread: %1", int(comparison.failingSpread));
    return text;
}

bool Regression::RenderAndCompare(const Counted<RegressionRender>& baseline, RenderComparison& result,
                                  const String& suffix, Counted<DocumentController>& document)
{
    if (!document) document = m_document;
    const Kernel::Timer timer;
    const Counted<RegressionRender> current(new RegressionRender(document));
    const double milliseconds = timer.GetMilliseconds();
    result.renderTimeMs = milliseconds < 1.0 ? 1 : std::uint64_t(milliseconds);
    if (!baseline) return true;
    if (current->GetSpreadCount() != baseline->GetSpreadCount()) {
        result.spreadCountMismatch = 1;
        m_comparisonFailed = 1;
        return false;
    }
    for (std::size_t i = 0; i < current->GetSpreadCount(); ++i) {
        if (!CompareSpread(current->GetSpread(i), baseline->GetSpread(i), result, suffix, document)) {
            result.failingSpread = std::int32_t(i);
            return false;
        }
    }
    return true;
}

bool Regression::CompareSpread(const Counted<Raster::AnyBitmap>& current, const Counted<Raster::AnyBitmap>& baseline,
                               RenderComparison& result, const String&, const Counted<DocumentController>& document)
{
    if (!baseline) return true;
    bool passed = false;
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
    if (!passed) m_comparisonFailed = 1;
    return passed;
}

Counted<RegressionRender> Regression::GetBaselineRender(int index) const
{
    const Counted<RegressionBaseline>& baseline = m_baseline->GetBaseline();
    if (index < 0) return baseline->GetRender();
    return baseline->GetSnapshots()[std::size_t(index)];
}

Counted<RegressionRender> Regression::GetComparisonBaseline(const TestScope& test) const
{
    const Counted<RegressionBaseline>& baseline = m_baseline->GetBaseline();
    if (const Counted<RegressionRender>& postRedo = baseline->GetPostRedoRender()) {
        test.Info("Using post-redo baseline image");
        return postRedo;
    }
    return baseline->GetRender();
}

void Regression::SnapshotTests() {}

void Regression::RenderTest()
{
    TestScope test("Render comparison");
    RenderComparison result;
    Counted<DocumentController> document;
    if (!RenderAndCompare(GetBaselineRender(-1), result, {}, document)) {
        test.Fail(DescribeRenderComparison(result));
        m_renderFailed = 1;
    }
}

void Regression::RasterMemoryTest() {}
