// Failure texts of render comparisons, the render-time and memory threshold tables, and the comparison images.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/raster/AnyBitmap.h"
#include "platform/raster/Formats.h"
#include "platform/raster/MemoryManager.h"
#include "regression/ComparisonImages.h"
#include "regression/Regression.h"
#include "regression/TestScope.h"
#include "regression/testing/RegressionTesting.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;
using Kernel::Counted;
using Kernel::String;

namespace {

// A spread count mismatch outweighs the pixel figures: this case also sets pixelDiffCount to 5,
// yet the text names only the spread count.
TEST(DescribeRenderComparison, Texts)
{
    RenderComparison mismatch;
    mismatch.spreadCountMismatch = 1;
    mismatch.pixelDiffCount = 5;
    EXPECT_EQ(DescribeRenderComparison(mismatch), "Spread count mismatch");

    RenderComparison pixels;
    pixels.pixelDiffCount = 12;
    pixels.maxChannelDiff = 3;
    pixels.channelBits = 8;
    pixels.failingSpread = 0;
    EXPECT_EQ(DescribeRenderComparison(pixels), "Pixel diff count: 12, max channel diff: 3 (8 bit), spread: 0");
    // A failingSpread of -1 drops the ", spread: N" suffix, while 0 or above keeps it.
    pixels.failingSpread = -1;
    EXPECT_EQ(DescribeRenderComparison(pixels), "Pixel diff count: 12, max channel diff: 3 (8 bit)");

    RenderComparison resized;  // a size or format mismatch keeps the start values
    resized.failingSpread = 2;
    // With counts and channelBits at their defaults the text still prints, as zeros, so a size or
    // format failure can be told apart by its spread alone.
    EXPECT_EQ(DescribeRenderComparison(resized), "Pixel diff count: 0, max channel diff: 0 (0 bit), spread: 2");
}

// What a threshold check answered, printed and left stored.
struct ThresholdRun {
    // The check's own answer; the memory check always returns false here, so only render-time rows
    // compare it.
    bool result = false;
    // Whether the regression object marked its metadata as needing to be written back.
    bool changed = false;
    std::string out;
    std::vector<String> values;
};

// Runs `check(regression, key)` on a regression object whose metadata holds
// `stored` under the key of `name` (none when null), with its output captured.
template <class Check>
ThresholdRun RunThreshold(const char* name, const char* stored, bool hardware, Check&& check)
{
    // The hardware option decides the metadata key: "render performance" becomes "render
    // performance (hardware)".
    Regression regression("u.tsvelm", RegressionOptions{.hardware = hardware});
    // A baseline path that does not exist still leaves an empty metadata set to work with; without
    // this call CheckRenderTime answers false and prints nothing, as HardwareKeyAndMissingMetadata
    // shows.
    RegressionTestAccess::LoadMetadata(regression, "/nonexistent/u.tsvelm_baseline.metadata");
    const String key = RegressionTestAccess::HardwareKey(regression, name);
    // Only one value is added, so every table row can expect exactly one value under the key
    // afterwards.
    if (stored) RegressionTestAccess::Metadata(regression)->AddMetadataValueForKey(key, stored);
    ThresholdRun run;
    // Capturing starts before the check so its START, result and END lines all land in `out`; it
    // must be paired with GetCapturedStdout below.
    testing::internal::CaptureStdout();
    run.result = check(regression, key);
    run.out = testing::internal::GetCapturedStdout();
    // Both are read after the check, so they show what the check left behind, not what was stored
    // before.
    run.changed = RegressionTestAccess::MetadataChanged(regression);
    run.values = RegressionTestAccess::Metadata(regression)->GetMetadataValuesForKey(key);
    return run;
}

ThresholdRun RunRenderTime(const char* stored, std::uint64_t t, bool hardware = false)
{
    return RunThreshold("render performance", stored, hardware, [t](Regression& regression, const String& key) {
        // The scope lives inside the lambda, so its END line is printed before the capture is
        // read.
        TestScope test("Render performance");
        return RegressionTestAccess::CheckRenderTime(regression, test, key, t);
    });
}

TEST(RenderTimeThreshold, Table)
{
    struct Case {
        const char* stored;  // null: no value yet
        std::uint64_t t;
        // `changed` is true only where a new value was written: a first baseline or a faster time.
        bool result, changed;
        const char* line;     // between START and END, or empty
        const char* value;    // stored afterwards
    };
    // The rows mark the edges: at a baseline of 100, 150 ms passes and 151 fails, 90 keeps the
    // baseline and 89 replaces it; at 1000, 900 keeps it and 899 replaces it. A stored "0" or
    // "fast" is reported as a 1 ms baseline, where 51 passes and 60 fails, and the stored text is
    // left as it was. " 200" reads as 200.
    const Case cases[] = {
        {nullptr, 37, true, true, "[INFO]Baselined: 37 ms\n", "37"},
        {"100", 151, false, false, "[FAIL]Slower: baseline: 100 ms, current: 151 ms\n", "100"},
        {"100", 150, true, false, "", "100"},
        {"100", 89, true, true, "[INFO]Faster: baseline: 100 ms, current: 89 ms\n", "89"},
        {"100", 90, true, false, "", "100"},
        {"1000", 1100, false, false, "[FAIL]Slower: baseline: 1000 ms, current: 1100 ms\n", "1000"},
        {"1000", 900, true, false, "", "1000"},
        {"1000", 899, true, true, "[INFO]Faster: baseline: 1000 ms, current: 899 ms\n", "899"},
        {"10", 40, true, false, "", "10"},
        {"5", 2, true, false, "", "5"},
        {"0", 60, false, false, "[FAIL]Slower: baseline: 1 ms, current: 60 ms\n", "0"},
        {"0", 51, true, false, "", "0"},
        {"fast", 52, false, false, "[FAIL]Slower: baseline: 1 ms, current: 52 ms\n", "fast"},
        {" 200", 100, true, true, "[INFO]Faster: baseline: 200 ms, current: 100 ms\n", "100"},
    };
    for (const Case& c : cases) {
        const ThresholdRun run = RunRenderTime(c.stored, c.t);
        // Each failure message names the stored value and the time, so a failing row can be found
        // in the table.
        const std::string trace = std::string(c.stored ? c.stored : "none") + " -> " + std::to_string(c.t);
        EXPECT_EQ(run.result, c.result) << trace;
        EXPECT_EQ(run.changed, c.changed) << trace;
        EXPECT_EQ(run.out, std::string("[START]Render performance\n") + c.line + "[END]\n") << trace;
        // ASSERT guards the values[0] read below; on failure it ends the whole test, skipping the
        // remaining rows.
        ASSERT_EQ(run.values.size(), 1u) << trace;
        EXPECT_EQ(run.values[0], c.value) << trace;
    }
}

TEST(RenderTimeThreshold, HardwareKeyAndMissingMetadata)
{
    const ThresholdRun run = RunRenderTime(nullptr, 37, true);
    EXPECT_EQ(run.values, std::vector<String>{"37"});
    Regression hardware("u.tsvelm", RegressionOptions{.hardware = true});
    // Here the metadata is never loaded; only the key's spelling is checked.
    EXPECT_EQ(RegressionTestAccess::HardwareKey(hardware, "render performance"), "render performance (hardware)");

    // No metadata loaded: false, no line, nothing changed.
    Regression plain("u.tsvelm", RegressionOptions{});
    EXPECT_EQ(RegressionTestAccess::HardwareKey(plain, "render performance"), "render performance");
    testing::internal::CaptureStdout();
    {
        TestScope test("Render performance");
        // The check fails without metadata even though no baseline exists to compare against.
        EXPECT_FALSE(RegressionTestAccess::CheckRenderTime(plain, test, "render performance", 37));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[START]Render performance\n[END]\n");
    EXPECT_FALSE(RegressionTestAccess::MetadataChanged(plain));
}

// Runs the memory test with a planar peak of `peak` bytes.
ThresholdRun RunMemory(const char* stored, std::uint64_t peak, bool renderFailed = false, bool hardware = false)
{
    // The memory manager is one shared instance, so planar usage left by an earlier test would
    // distort the peak.
    Raster::MemoryManager& memory = *Raster::MemoryManager::Instance();
    // Usage must be back at zero, or adding `peak` would give a higher peak than asked for.
    EXPECT_EQ(memory.GetPlanarUsage(), 0u);
    memory.ResetPlanarPeakUsage();
    // Adding and removing the same amount leaves usage at 0 but the peak at `peak`: 262144 in,
    // 262144 out, peak 262144.
    memory.AddPlanar(peak);
    memory.RemovePlanar(peak);
    // The key passed in is not used; the memory test finds its own key, and RunThreshold reads the
    // values stored under it.
    return RunThreshold("raster planar peak usage", stored, hardware, [renderFailed](Regression& regression, const String&) {
        if (renderFailed) RegressionTestAccess::SetRenderFailed(regression);
        RegressionTestAccess::RasterMemoryTest(regression);
        return false;  // the memory test answers by its output and metadata alone
    });
}

TEST(RasterMemoryThreshold, Table)
{
    struct Case {
        const char* stored;
        std::uint64_t peak;
        bool changed;
        const char* lines;
        const char* value;
    };
    // A stored 1000000 allows up to 4932160 and fails at 4932161, and a stored 0 allows up to
    // 3932160: the allowance is 3932160 bytes above the baseline. Any drop, even of one byte,
    // replaces the baseline; an equal peak changes nothing.
    const Case cases[] = {
        {nullptr, 262144, true, "[START]Raster memory usage\n[INFO]Baselined: 262144 bytes\n[END]\n", "262144"},
        {"1000000", 4932160, false, "[START]Raster memory usage\n[END]\n", "1000000"},
        {"1000000", 4932161, false,
         "[START]Raster memory usage\n[FAIL]Increased: baseline: 1000000 bytes, current: 4932161 bytes\n[END]\n",
         "1000000"},
        {"1000000", 999999, true,
         "[START]Raster memory usage\n[INFO]Improved: baseline: 1000000 bytes, current: 999999 bytes\n[END]\n",
         "999999"},
        {"1000000", 1000000, false, "[START]Raster memory usage\n[END]\n", "1000000"},
        {"0", 3932161, false,
         "[START]Raster memory usage\n[FAIL]Increased: baseline: 0 bytes, current: 3932161 bytes\n[END]\n", "0"},
        {"0", 3932160, false, "[START]Raster memory usage\n[END]\n", "0"},
    };
    for (const Case& c : cases) {
        const ThresholdRun run = RunMemory(c.stored, c.peak);
        const std::string trace = std::string(c.stored ? c.stored : "none") + " -> " + std::to_string(c.peak);
        EXPECT_EQ(run.changed, c.changed) << trace;
        EXPECT_EQ(run.out, c.lines) << trace;
        ASSERT_EQ(run.values.size(), 1u) << trace;
        EXPECT_EQ(run.values[0], c.value) << trace;
    }
    // After a failed render comparison the test is not written at all.
    const ThresholdRun skipped = RunMemory("0", 9000000, true);
    // No output at all, not even the START and END lines.
    EXPECT_EQ(skipped.out, "");
    EXPECT_FALSE(skipped.changed);
    // The hardware key keeps its own value.
    EXPECT_EQ(RunMemory(nullptr, 65536, false, true).values, std::vector<String>{"65536"});
}

// The file's pixels as 8-bit RGBA; no samples when it cannot be read.
TestPng::DecodedPNG ReadPNG(const fs::path& path) { return TestPng::DecodePNGToRGBA(path.string()); }

// m_folder is declared after m_temporary, so it is initialized from an already-made folder;
// swapping the two members would read the path before the folder exists.
class ImageFolder : public ::testing::Test {
protected:
    const TestSupport::TemporaryFolder m_temporary{"velmira-images"};
    const fs::path m_folder = m_temporary.Path();
};

// Each pixel is set to `pixel`, and the result is wrapped as an AnyBitmap for the comparison
// functions.
Counted<Raster::AnyBitmap> Filled(int width, int height, Raster::BitmapRGBA8::Pixel pixel)
{
    return Raster::AnyBitmap::Create(Raster::BitmapRGBA8::Create(width, height, pixel));
}

// A small image, and one of several row bands, whose three images are written side by side.
TEST_F(ImageFolder, ThreeImagesWithTheDifferencePictureAndSuffix)
{
    for (const auto& [width, height] : {std::pair{6, 4}, std::pair{300, 1000}}) {
        const Counted<Raster::AnyBitmap> baseline = Filled(width, height, {{255, 255, 255, 255}});
        // The current bitmap starts equal to the baseline; the two SetPixel calls below make
        // exactly two pixels differ.
        const Counted<Raster::AnyBitmap> current = Filled(width, height, {{255, 255, 255, 255}});
        auto* pixels = current->GetTyped<Raster::BitmapRGBA8>();
        pixels->SetPixel(2, 1, {{0, 255, 255, 255}});
        // The bottom-right pixel differs only in alpha, which the difference picture must still
        // mark.
        pixels->SetPixel(width - 1, height - 1, {{255, 255, 255, 0}});
        // The height is part of the unit name, so the two sizes write to different files.
        const String unit = (m_folder / ("star" + std::to_string(height) + ".tsvelm")).c_str();
        // A suffix is appended after a dot; an empty suffix leaves the unit path as the base.
        EXPECT_EQ(ComparisonImageBase(unit, "tilestore"), unit + ".tilestore");
        EXPECT_EQ(ComparisonImageBase(unit, ""), unit);

        ComparisonImageSettings settings;
        settings.bits = 8;
        // Arguments come current first, then baseline: the failure image shows `current`.
        WriteComparisonImages(unit, "tilestore", *current, *baseline, settings);
        const std::string base = unit.str() + ".tilestore";
        const TestPng::DecodedPNG baselineImage = ReadPNG(base + ".baseline.png");
        const TestPng::DecodedPNG failureImage = ReadPNG(base + ".failure.png");
        const TestPng::DecodedPNG difference = ReadPNG(base + ".difference.png");
        // ASSERTs stop the test before the At() loops if a size differs, so no pixel outside the
        // image is read.
        ASSERT_EQ(baselineImage.width, width);
        ASSERT_EQ(failureImage.width, width);
        ASSERT_EQ(difference.width, width);
        ASSERT_EQ(difference.height, height);
        EXPECT_EQ(baselineImage.At(2, 1)[0], 255);
        EXPECT_EQ(failureImage.At(2, 1)[0], 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = difference.At(x, y);
                const bool differs = (x == 2 && y == 1) || (x == width - 1 && y == height - 1);
                // A differing pixel becomes opaque red and an equal one opaque black, so (2,1) and
                // the alpha-only corner are both red.
                EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                          (differs ? std::vector<int>{255, 0, 0, 255} : std::vector<int>{0, 0, 0, 255}))
                    << x << "," << y;
            }
        }
        // The difference picture is made beside the current bitmap, not in it.
        EXPECT_EQ(pixels->GetPixel(2, 1), (Raster::BitmapRGBA8::Pixel{{0, 255, 255, 255}}));
        // A pixel that never differed also keeps its value.
        EXPECT_EQ(pixels->GetPixel(0, 0), (Raster::BitmapRGBA8::Pixel{{255, 255, 255, 255}}));
    }
}

TEST_F(ImageFolder, SizeOrFormatMismatchWritesNoDifferenceImage)
{
    const String unit = (m_folder / "u.tsvelm").c_str();
    const Counted<Raster::AnyBitmap> small = Filled(4, 4, {{10, 20, 30, 255}});
    const Counted<Raster::AnyBitmap> large = Filled(8, 5, {{10, 20, 30, 255}});
    // `large` is the current bitmap, so the failure image is 8 by 5 and the baseline 4 by 4; with
    // sizes unequal no difference image is written.
    WriteComparisonImages(unit, "", *large, *small, ComparisonImageSettings());
    EXPECT_EQ(ReadPNG(m_folder / "u.tsvelm.baseline.png").width, 4);
    EXPECT_EQ(ReadPNG(m_folder / "u.tsvelm.failure.png").height, 5);
    EXPECT_FALSE(fs::exists(m_folder / "u.tsvelm.difference.png"));

    const Counted<Raster::AnyBitmap> grey =
        Raster::AnyBitmap::Create(Raster::BitmapGrey8::Create(4, 4, Raster::BitmapGrey8::Pixel{}));
    // Same size, but a grey current against an RGBA baseline: both images are still written under
    // the "macro" suffix, and the difference image is not.
    WriteComparisonImages(unit, "macro", *grey, *small, ComparisonImageSettings());
    EXPECT_TRUE(fs::exists(m_folder / "u.tsvelm.macro.baseline.png"));
    EXPECT_TRUE(fs::exists(m_folder / "u.tsvelm.macro.failure.png"));
    EXPECT_FALSE(fs::exists(m_folder / "u.tsvelm.macro.difference.png"));
}

}  // namespace
