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
#include "platform/raster/testing/PNGBandsTesting.h"
#include "tests/platform/raster/PNGDecode.h"

namespace Raster {
namespace {

using testing::DecodedPNG;
using testing::DecodePNG;
using testing::TemporaryFolder;

ExportOptions WithAlpha(bool alpha)
{
    ExportOptions options;
    options.SetAlpha(alpha);
    return options;
}

// Fills the accessor's row with bytes that name the row and the byte.
void FillRow(PNGBase::BasePixelAccessor& rows, int y, int bytes)
{
    for (int i = 0; i < bytes; ++i) rows.RowBytes()[i] = std::uint8_t(y * 16 + i);
}

TEST(PNGBaseTest, AlphaIsOnByDefault) { EXPECT_TRUE(ExportOptions().GetAlpha()); }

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
                if (y > 0) rows.WriteRow();
                FillRow(rows, y, 3 * channels);
            }
            EXPECT_EQ(png.GetWriteRowCalls(), 3u);
        }
        const DecodedPNG decoded = DecodePNG(path);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.width, 3);
        EXPECT_EQ(decoded.height, 4);
        EXPECT_EQ(decoded.bitDepth, 8);
        EXPECT_EQ(decoded.colourType, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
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
            FillRow(rows, 5, 8);
            EXPECT_EQ(png.GetRowsHandedOver(), 0u);
        }
        EXPECT_EQ(png.GetRowsHandedOver(), 1u);
        EXPECT_EQ(png.GetWriteRowCalls(), 0u);
    }
    const DecodedPNG decoded = DecodePNG(path);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.Pixel(1, 0), (std::vector<int>{84, 85, 86, 87}));
}

TEST(PNGBaseTest, RowsNeverHandedOverAreZeroInAValidFile)
{
    TemporaryFolder folder;
    const std::string untouched = folder.File("untouched.png"), skipped = folder.File("skipped.png");
    { PNGRGBA8 png(untouched, 4, 3, ExportOptions()); }
    {
        // Rows 2 and 5 of 8 are filled; the writer names them through `row`.
        PNGRGBA8 png(skipped, 1, 8, ExportOptions());
        PNGBase::BasePixelAccessor rows(png, 6, 4, 8, false);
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
            const bool filled = path == skipped && (y == 2 || y == 5);
            EXPECT_EQ(decoded.Pixel(0, y)[0], filled ? y * 16 : 0) << path << " row " << y;
        }
    }
}

// Large images are deflated in bands in parallel; the file must read, with
// libpng and with a decoder of its own, as the same pixels as one libpng stream.
// Band sizes are set small, so that small images have many bands: a band
// smaller than the 32 KiB window, rows wider than it, several batches of bands.
struct BandCase {
    int width, height, rowsPerBand;
    bool alpha;
};

class PNGBandsTest : public ::testing::TestWithParam<BandCase> {
protected:
    void TearDown() override { testing::SetPNGBandBytes(m_bandBytes); }
    const std::size_t m_bandBytes = testing::GetPNGBandBytes();
};

TEST_P(PNGBandsTest, DecodesToThePixelsOfOneStream)
{
    const auto [width, height, rowsPerBand, alpha] = GetParam();
    const int channels = alpha ? 4 : 3;
    const std::size_t rowBytes = std::size_t(width) * std::size_t(channels);
    // Rows repeat with a period of 3, so that matches reach into earlier bands; row 1 stays zero.
    auto write = [&](const std::string& path) {
        PNGRGBA8 png(path, width, height, WithAlpha(alpha));
        PNGBase::BasePixelAccessor rows(png, alpha ? 6 : 2, channels, 8, false);
        std::minstd_rand noise(7);
        for (int y = 0; y < height; ++y) {
            if (y == 1) continue;
            rows.row = y;
            if (y > 0) rows.WriteRow();
            for (std::size_t i = 0; i < rowBytes; ++i)
                rows.RowBytes()[i] = y % 3 == 0 ? std::uint8_t(noise()) : std::uint8_t(i * 7 + std::size_t(y % 3));
        }
    };
    TemporaryFolder folder;
    const std::string single = folder.File("single.png"), banded = folder.File("banded.png");
    testing::SetPNGBandBytes(0);
    write(single);
    testing::SetPNGBandBytes(std::size_t(rowsPerBand) * (rowBytes + 1));
    write(banded);

    const DecodedPNG expected = DecodePNG(single);
    ASSERT_TRUE(expected.ok) << expected.error;
    for (const DecodedPNG& decoded : {DecodePNG(banded), testing::DecodePNGWithoutLibpng(banded)}) {
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
        EXPECT_EQ(decoded.colourType, expected.colourType);
        EXPECT_TRUE(decoded.samples == expected.samples);
    }
    if (height > rowsPerBand) {  // the bands were used: the bytes differ from libpng's
        std::ifstream a(single, std::ios::binary), b(banded, std::ios::binary);
        EXPECT_NE(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
    }
    const DecodedPNG own = testing::DecodePNGWithoutLibpng(single);  // the second decoder agrees on libpng's file
    ASSERT_TRUE(own.ok) << own.error;
    EXPECT_TRUE(own.samples == expected.samples);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PNGBandsTest,
                         ::testing::Values(BandCase{1, 1, 1, true}, BandCase{300, 1, 4, true},
                                           BandCase{300, 3, 4, false}, BandCase{300, 4, 4, true},
                                           BandCase{300, 5, 4, true}, BandCase{257, 39, 2, false},
                                           BandCase{1, 200, 3, true}, BandCase{9000, 9, 1, true}));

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
            first.WriteRow();      // row 2 is past the end
            FillRow(first, 3, 4);
        }
        PNGBase::BasePixelAccessor second(png, 6, 4, 8, false);
        FillRow(second, 9, 4);  // row 0 again
        EXPECT_TRUE(png.IsGood());
    }
    const DecodedPNG decoded = DecodePNG(path);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.Pixel(0, 0)[0], 16);
    EXPECT_EQ(decoded.Pixel(0, 1)[0], 32);
}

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
        Kernel::testing::TraceCapture trace;
        {
            PNGRGBA8 png(c.path, 4, 4, ExportOptions());
            EXPECT_FALSE(png.IsGood());
            PNGBase::BasePixelAccessor rows(png, 6, 4, 8, false);
            FillRow(rows, 1, 16);
            rows.WriteRow();
        }
        EXPECT_EQ(std::filesystem::exists(c.path), c.path == "/dev/full");
        EXPECT_NE(trace.Text().find("PNG file " + c.path + ": cannot be created: " + c.reason + "\r\n"),
                  std::string::npos)
            << trace.Text();
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(PNGBaseTest, ASizeWithoutPixelsIsTracedAndCreatesNothing)
{
    TemporaryFolder folder;
    for (auto [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 2}}) {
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

// Written in one stream by libpng, or in bands of 8 rows.
class PNGWriteErrorTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { testing::SetPNGBandBytes(m_bandBytes); }
    const std::size_t m_bandBytes = testing::GetPNGBandBytes();
};

INSTANTIATE_TEST_SUITE_P(OneStreamAndBands, PNGWriteErrorTest, ::testing::Values(0, 8));

TEST_P(PNGWriteErrorTest, AWriteErrorInsideLibpngIsCaughtTracedAndKeepsTheOldFile)
{
    // The header fits the file's buffer; incompressible rows overflow it and
    // the disk "fills up" from inside libpng's write callback.
    testing::SetPNGBandBytes(std::size_t(GetParam()) * (512 * 4 + 1));
    TemporaryFolder folder;
    const std::string path = folder.File("full.png");
    { std::ofstream(path) << "old"; }
    Kernel::testing::TraceCapture trace;
    {
        Kernel::testing::AtomicFileWriteFault full(ENOSPC, 4096);
        PNGRGBA8 png(path, 512, 512, ExportOptions());
        PNGBase::BasePixelAccessor rows(png, 6, 4, 8, false);
        std::mt19937 noise(7);
        for (int y = 0; y < 512; ++y) {
            if (y > 0) rows.WriteRow();
            for (int i = 0; i < 512 * 4; ++i) rows.RowBytes()[i] = std::uint8_t(noise());
        }
        EXPECT_FALSE(png.IsGood());
    }
    EXPECT_NE(trace.Text().find("PNG file " + path + ": not written: cannot write: No space left on device\r\n"),
              std::string::npos)
        << trace.Text();
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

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
    EXPECT_EQ(decoded.Pixel(1, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_NE(trace.Text().find("rows of another layout"), std::string::npos);
}

}  // namespace
}  // namespace Raster
