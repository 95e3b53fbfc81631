// Tests of the PNG file writer: headers, rows, skipped rows, and every failure path.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/testing/FileFaults.h"
#include "platform/kernel/testing/TraceCapture.h"
#include "platform/raster/PNGBase.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TemporaryFolder.h"

namespace Raster {
namespace {

using TestPng::DecodedPNG;
using TestPng::DecodePNG;
using TestSupport::TemporaryFolder;

// Builds export options that differ from the defaults only in the alpha flag; alpha is on by
// default, so `WithAlpha(true)` equals `ExportOptions()`.
ExportOptions WithAlpha(bool alpha)
{
    ExportOptions options;
    options.SetAlpha(alpha);
    return options;
}

// Fills the accessor's row with bytes that name the row and the byte.
void FillRow(PNGBase::BasePixelAccessor& rows, int y, int bytes)
{
    // Byte i of row y becomes y * 16 + i, truncated to 8 bits. For example, row 2, byte 3 is 35.
    // The decoded file is checked against these same values, so a row written to the wrong place
    // shows up.
    for (int i = 0; i < bytes; ++i) rows.RowBytes()[i] = std::uint8_t(y * 16 + i);
}

TEST(PNGBaseTest, AlphaIsOnByDefault) { EXPECT_TRUE(ExportOptions().GetAlpha()); }

// Runs the same write twice. With alpha each pixel is 4 bytes and the colour type is RGBA; without
// alpha it is 3 bytes and RGB. The accessor's second argument also differs between the two runs.
TEST(PNGBaseTest, WritesEveryRowWithTheColourTypeOfTheOptions)
{
    TemporaryFolder folder;
    for (bool alpha : {true, false}) {
        const std::string path = folder.File(alpha ? "rgba.png" : "rgb.png");
        const int channels = alpha ? 4 : 3;
        {
            PNGRGBA8 png(path, 3, 4, WithAlpha(alpha));
            PNGBase::BasePixelAccessor rows(png, alpha ? 6 : 2, channels, 8, false);
            for (int y = 0; y < 4; ++y) {
                // Each row after the first is handed over by WriteRow before the next fill. The
                // last row is left for the accessor's destructor, so 4 rows take only 3 WriteRow
                // calls.
                if (y > 0) rows.WriteRow();
                FillRow(rows, y, 3 * channels);
            }
            EXPECT_EQ(png.GetWriteRowCalls(), 3u);
        }
        // Decoding runs only after the inner scope has destroyed both the accessor and the writer,
        // so the file is complete on disk.
        const DecodedPNG decoded = DecodePNG(path);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.width, 3);
        EXPECT_EQ(decoded.height, 4);
        EXPECT_EQ(decoded.bitDepth, 8);
        EXPECT_EQ(decoded.colourType, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
        // The image is 3 pixels wide, so 3 * channels bytes from pixel 0 cover the whole row.
        for (int y = 0; y < 4; ++y)
            for (int i = 0; i < 3 * channels; ++i) EXPECT_EQ(decoded.At(0, y)[i], std::uint8_t(y * 16 + i));
    }
}

TEST(PNGBaseTest, TheLastRowReachesTheFileWhenTheAccessorGoes)
{
    TemporaryFolder folder;
    const std::string path = folder.File("one-row.png");
    {
        PNGRGBA8 png(path, 2, 1, ExportOptions());
        {
            PNGBase::BasePixelAccessor rows(png, 6, 4, 8, false);
            // Row value 5 fills bytes 80 to 87; pixel 1 is bytes 84 to 87, which the decode below
            // expects.
            FillRow(rows, 5, 8);
            // Filling the buffer hands nothing over; the row is only counted once the accessor is
            // gone.
            EXPECT_EQ(png.GetRowsHandedOver(), 0u);
        }
        EXPECT_EQ(png.GetRowsHandedOver(), 1u);
        // The row was handed over by the destructor alone, with no WriteRow call.
        EXPECT_EQ(png.GetWriteRowCalls(), 0u);
    }
    const DecodedPNG decoded = DecodePNG(path);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.Pixel(1, 0), (std::vector<int>{84, 85, 86, 87}));
}

TEST(PNGBaseTest, RowsNeverHandedOverAreZeroInAValidFile)
{
    TemporaryFolder folder;
    // The `untouched` file gets a writer that is created and destroyed with no accessor at all, so
    // every one of its rows must come out as zeros.
    const std::string untouched = folder.File("untouched.png"), skipped = folder.File("skipped.png");
    { PNGRGBA8 png(untouched, 4, 3, ExportOptions()); }
    {
        // Rows 2 and 5 of 8 are filled; the writer names them through `row`.
        PNGRGBA8 png(skipped, 1, 8, ExportOptions());
        PNGBase::BasePixelAccessor rows(png, 6, 4, 8, false);
        // Setting `row` directly, rather than stepping through WriteRow, is how this test leaves
        // rows 0, 1, 3, 4, 6 and 7 unfilled.
        rows.row = 2;
        rows.WriteRow();
        FillRow(rows, 2, 4);
        rows.row = 5;
        rows.WriteRow();
        FillRow(rows, 5, 4);
    }
    for (const auto& path : {untouched, skipped}) {
        const DecodedPNG decoded = DecodePNG(path);
        ASSERT_TRUE(decoded.ok) << path;
        for (int y = 0; y < decoded.height; ++y) {
            // Only rows 2 and 5 of `skipped` carry FillRow values (32 and 80 in the first byte).
            // Every other row of both files must decode as 0.
            const bool filled = path == skipped && (y == 2 || y == 5);
            EXPECT_EQ(decoded.Pixel(0, y)[0], filled ? y * 16 : 0) << path << " row " << y;
        }
    }
}

// The first accessor writes rows 0 and 1, then steps past the 2-row image. A second accessor on
// the same writer starts again at row 0, which is already in the file.
TEST(PNGBaseTest, RowsAlreadyInTheFileOrPastTheEndAreDropped)
{
    TemporaryFolder folder;
    const std::string path = folder.File("late.png");
    {
        PNGRGBA8 png(path, 1, 2, ExportOptions());
        {
            PNGBase::BasePixelAccessor first(png, 6, 4, 8, false);
            FillRow(first, 1, 4);  // row 0
            first.WriteRow();
            FillRow(first, 2, 4);  // row 1
            // The fill after this step names row 2 of a 2-row image. It is dropped when the
            // accessor is destroyed.
            first.WriteRow();      // row 2 is past the end
            FillRow(first, 3, 4);
        }
        // This fill, with value 144, must not overwrite row 0's 16, and it must not mark the
        // writer as failed.
        PNGBase::BasePixelAccessor second(png, 6, 4, 8, false);
        FillRow(second, 9, 4);  // row 0 again
        EXPECT_TRUE(png.IsGood());
    }
    const DecodedPNG decoded = DecodePNG(path);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.Pixel(0, 0)[0], 16);
    EXPECT_EQ(decoded.Pixel(0, 1)[0], 32);
}

// One path has a missing parent folder and one is a character device. For each, the writer must
// report failure, still accept an accessor's fill and WriteRow without crashing, and trace the
// reason.
TEST(PNGBaseTest, AnUnwritablePathIsTracedAndCreatesNothing)
{
    TemporaryFolder folder;
    struct Case {
        std::string path;
        std::string reason;
    };
    // A device at the path is refused rather than written into or replaced.
    for (const Case& c : {Case{folder.File("missing-folder/out.png"), "No such file or directory"},
                          Case{"/dev/full", "not a regular file"}}) {
        // The capture collects the trace text of this iteration only, because it is made anew
        // inside the loop.
        Kernel::testing::TraceCapture trace;
        {
            PNGRGBA8 png(c.path, 4, 4, ExportOptions());
            EXPECT_FALSE(png.IsGood());
            PNGBase::BasePixelAccessor rows(png, 6, 4, 8, false);
            FillRow(rows, 1, 16);
            rows.WriteRow();
        }
        // Afterwards only /dev/full exists, because it already existed; no file appears in the
        // missing folder.
        EXPECT_EQ(std::filesystem::exists(c.path), c.path == "/dev/full");
        // The trace line names the path and the reason, and ends in CRLF.
        EXPECT_NE(trace.Text().find("PNG file " + c.path + ": cannot be created: " + c.reason + "\r\n"),
                  std::string::npos)
            << trace.Text();
    }
    // The device is still a character device, so the writer did not replace it with a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(PNGBaseTest, ASizeWithoutPixelsIsTracedAndCreatesNothing)
{
    TemporaryFolder folder;
    // Zero width, zero height and a negative width each count as a size without pixels.
    for (auto [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 2}}) {
        // The same name is reused on each pass, because a failed pass must leave no file behind.
        const std::string path = folder.File("empty.png");
        Kernel::testing::TraceCapture trace;
        {
            PNGRGBA8 png(path, width, height, ExportOptions());
            PNGBase::BasePixelAccessor rows(png, 6, 4, 8, false);
            rows.WriteRow();
        }
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_NE(trace.Text().find("has no pixels"), std::string::npos) << trace.Text();
    }
}

// A file named `full.png` already holds "old". The fault makes a later write fail with ENOSPC, and
// the writer must trace the error and leave the old contents and the folder as they were.
TEST(PNGBaseTest, AWriteErrorInsideLibpngIsCaughtTracedAndKeepsTheOldFile)
{
    // The header fits the file's buffer; incompressible rows overflow it and
    // the disk "fills up" from inside libpng's write callback.
    TemporaryFolder folder;
    const std::string path = folder.File("full.png");
    { std::ofstream(path) << "old"; }
    Kernel::testing::TraceCapture trace;
    {
        // The fault is active only within this scope; the writer is created and destroyed inside
        // it.
        Kernel::testing::AtomicFileWriteFault full(ENOSPC, 4096);
        PNGRGBA8 png(path, 512, 512, ExportOptions());
        {
            PNGBase::BasePixelAccessor rows(png, 6, 4, 8, false);
            // A fixed seed makes the incompressible noise, and so the point where writing fails,
            // the same on every run.
            std::mt19937 noise(7);
            for (int y = 0; y < 512; ++y) {
                if (y > 0) rows.WriteRow();
                // Each row is 512 pixels * 4 bytes = 2048 bytes of noise.
                for (int i = 0; i < 512 * 4; ++i) rows.RowBytes()[i] = std::uint8_t(noise());
            }
        }  // the last row goes out, and with it the rows' last band
        // The write failed, so the writer reports itself as not good.
        EXPECT_FALSE(png.IsGood());
    }
    EXPECT_NE(trace.Text().find("PNG file " + path + ": not written: cannot write: No space left on device\r\n"),
              std::string::npos)
        << trace.Text();
    std::ifstream in(path);
    // The old contents survive the failed write.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    // The folder holds exactly one entry, full.png, so the failed write left no other file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// The writer has no alpha (3 bytes a pixel), while the accessor is built with 4 channels as in the
// RGBA tests. Its rows are dropped, but the file is still written.
TEST(PNGBaseTest, AnAccessorOfAnotherLayoutOnlyDropsItsRows)
{
    TemporaryFolder folder;
    const std::string path = folder.File("layout.png");
    Kernel::testing::TraceCapture trace;
    {
        PNGRGBA8 png(path, 2, 1, WithAlpha(false));
        PNGBase::BasePixelAccessor rows(png, 6, 4, 8, false);
        FillRow(rows, 3, 8);
    }
    const DecodedPNG decoded = DecodePNG(path);
    ASSERT_TRUE(decoded.ok);
    // Pixel 1 stays zero because the mismatched row never reached the file.
    EXPECT_EQ(decoded.Pixel(1, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_NE(trace.Text().find("rows of another layout"), std::string::npos);
}

}  // namespace
}  // namespace Raster
