// Tests of the banded image data: one valid zlib stream that libpng and a
// decoder of the test's own read alike, its size, its bytes for any number of
// workers, and the threads it takes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/testing/DispatchTesting.h"
#include "platform/kernel/testing/TraceCapture.h"
#include "platform/raster/PNGBands.h"
#include "platform/raster/PNGBase.h"
#include "platform/raster/PNGWriter.h"
#include "platform/raster/testing/PNGBandsTesting.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TemporaryFolder.h"

namespace Raster {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t BigEndian(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

// A decoder that shares nothing with libpng's reader: the chunks walked and
// their CRCs checked here, the IDAT data inflated in one call of zlib's
// uncompress (which checks the Adler-32), the five row filters undone here.
struct OwnDecode {
    std::string error;
    std::uint32_t width = 0, height = 0;
    int idatChunks = 0;
    Bytes samples;  // 8-bit RGB or RGBA rows
};

OwnDecode Failed(std::string why)
{
    OwnDecode result;
    result.error = std::move(why);
    return result;
}

OwnDecode DecodeOwn(const Bytes& file)
{
    OwnDecode result;
    static const std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return Failed("no signature");
    Bytes idat;
    int channels = 0;
    bool ended = false;
    for (std::size_t at = 8; at < file.size() && !ended;) {
        if (file.size() - at < 12) return Failed("a cut chunk");
        const std::uint32_t length = BigEndian(&file[at]);
        if (file.size() - at - 12 < length) return Failed("a chunk longer than the file");
        const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
        const std::uint8_t* data = &file[at + 8];
        if (crc32(0, &file[at + 4], uInt(length + 4)) != BigEndian(data + length)) return Failed("bad CRC of " + type);
        if (type == "IHDR") {
            result.width = BigEndian(data);
            result.height = BigEndian(data + 4);
            if (data[8] != 8 || data[12] != 0) return Failed("not 8-bit non-interlaced");
            channels = data[9] == 6 ? 4 : data[9] == 2 ? 3 : 0;
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + length);
            ++result.idatChunks;
        } else if (type == "IEND") {
            ended = at + 12 == file.size();
        }
        at += 12 + length;
    }
    if (!ended || channels == 0) return Failed("no IEND at the end, or no colour type");
    const std::size_t stride = std::size_t(result.width) * std::size_t(channels);
    Bytes filtered((stride + 1) * result.height);
    uLongf size = filtered.size();
    uLong consumed = idat.size();
    if (uncompress2(filtered.data(), &size, idat.data(), &consumed) != Z_OK)
        return Failed("the stream does not inflate");
    if (size != filtered.size() || consumed != idat.size()) return Failed("the stream has another length");
    result.samples.assign(stride * result.height, 0);
    for (std::size_t y = 0; y < result.height; ++y) {
        const std::uint8_t* in = &filtered[y * (stride + 1)];
        std::uint8_t* out = &result.samples[y * stride];
        const std::uint8_t* up = y ? out - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= std::size_t(channels) ? out[i - std::size_t(channels)] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= std::size_t(channels) ? up[i - std::size_t(channels)] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            const int predictors[5] = {0, a, b, (a + b) / 2, paeth};
            if (in[0] > 4) return Failed("unknown filter");
            out[i] = std::uint8_t(in[i + 1] + predictors[in[0]]);
        }
    }
    return result;
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Rows of an illustration: flat runs that repeat from band to band, and noise.
Bytes MakeRows(int width, int height, int channels)
{
    Bytes rows(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    std::mt19937 noise(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * channels; ++x) {
            const bool noisy = (y / 40 + x / 96) % 5 == 0;
            rows[std::size_t(y) * std::size_t(width * channels) + std::size_t(x)] =
                noisy ? std::uint8_t(noise()) : std::uint8_t((x / 24 + y / 32) * 37);
        }
    return rows;
}

// Random rectangles over a gradient, every other one filled with noise: bands
// that deflate poorly, some hardly at all.
Bytes MakeRectangles(int width, int height, int channels)
{
    const std::size_t stride = std::size_t(width) * std::size_t(channels);
    Bytes rows(stride * std::size_t(height));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::uint8_t(i / stride + i % stride / 3);
    std::mt19937 random(5);
    for (int n = 0; n < 60; ++n) {
        const int x0 = int(random() % unsigned(width)), y0 = int(random() % unsigned(height));
        const int x1 = std::min(width, x0 + 1 + int(random() % unsigned(width))),
                  y1 = std::min(height, y0 + 1 + int(random() % unsigned(height)));
        const std::uint32_t colour = random();
        const std::size_t pixel = std::size_t(channels);
        for (int y = y0; y < y1; ++y)
            for (std::size_t i = std::size_t(x0) * pixel; i < std::size_t(x1) * pixel; ++i)
                rows[std::size_t(y) * stride + i] =
                    n % 2 ? std::uint8_t(random()) : std::uint8_t(colour >> (8 * (i % pixel)));
    }
    return rows;
}

void WriteRows(const std::string& path, int width, int height, bool alpha, const Bytes& rows)
{
    ExportOptions options;
    options.SetAlpha(alpha);
    const int channels = alpha ? 4 : 3;
    PNGRGBA8 png(path, width, height, options);
    PNGBase::BasePixelAccessor accessor(png, alpha ? 6 : 2, channels, 8, false);
    const std::size_t stride = std::size_t(width) * std::size_t(channels);
    for (int y = 0; y < height; ++y) {
        if (y > 0) accessor.WriteRow();
        std::copy_n(rows.begin() + long(std::size_t(y) * stride), stride, accessor.RowBytes());
    }
}

// The same rows through libpng's own filtering and deflating, at the same settings.
std::size_t LibpngSize(int width, int height, bool alpha, const Bytes& rows)
{
    std::size_t size = 0;
    PNGWriter writer(
        [&](const std::uint8_t*, std::size_t bytes, std::string&) {
            size += bytes;
            return true;
        },
        "");
    PNGWriter::Settings settings;
    settings.colourType = alpha ? 6 : 2;
    settings.compressionLevel = PNGBase::kCompressionLevel;
    settings.rowFilters = PNGBase::kRowFilter;
    EXPECT_TRUE(writer.Start(std::uint32_t(width), std::uint32_t(height), settings));
    const std::size_t stride = std::size_t(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y) EXPECT_TRUE(writer.WriteRow(rows.data() + std::size_t(y) * stride));
    EXPECT_TRUE(writer.Finish());
    return size;
}

// Ten bands on a pool of four helpers: batches of three, each primed by the
// last 32 KiB before it; every band but the last ends with a flush.
TEST(PNGBandsTest, BandsJoinIntoOneStreamThatBothDecodersReadAsWritten)
{
    TestSupport::TemporaryFolder folder;
    Kernel::Dispatch::testing::SetWorkerCount(4);
    for (const bool alpha : {true, false}) {
        const int width = 300, height = 1000, channels = alpha ? 4 : 3;
        const Bytes rows = MakeRows(width, height, channels);
        const std::string path = folder.File(alpha ? "rgba.png" : "rgb.png");
        WriteRows(path, width, height, alpha, rows);

        const TestPng::DecodedPNG libpng = TestPng::DecodePNG(path);
        ASSERT_TRUE(libpng.ok) << libpng.error;
        EXPECT_EQ(libpng.channels, channels);
        EXPECT_TRUE(libpng.samples == rows) << "libpng decodes other pixels";

        const Bytes file = ReadFile(path);
        const OwnDecode own = DecodeOwn(file);
        ASSERT_EQ(own.error, "");
        EXPECT_EQ(own.width, std::uint32_t(width));
        EXPECT_EQ(own.height, std::uint32_t(height));
        EXPECT_TRUE(own.samples == rows) << "the own decoder decodes other pixels";
        const std::uint32_t bandRows = PNGBands::BandRows(std::size_t(width * channels));
        EXPECT_EQ(own.idatChunks, int((height + bandRows - 1) / bandRows));

        const std::size_t plain = LibpngSize(width, height, alpha, rows);
        EXPECT_LE(double(file.size()), 1.03 * double(plain)) << "libpng alone: " << plain;
    }
    // The first batch of three bands finds no idle worker in the new pool and
    // starts two.
    EXPECT_GE(Kernel::Dispatch::testing::StartedWorkers(), 2u);
    Kernel::Dispatch::testing::ResetPool();
}

// An image of one band is deflated on the writing thread; two bands take one helper.
TEST(PNGBandsTest, AnImageOfOneBandStartsNoThread)
{
    struct Case {
        int width, height;
        int idatChunks;
        std::size_t workers;
    };
    TestSupport::TemporaryFolder folder;
    for (const Case& c : {Case{1, 1, 1, 0}, Case{32, 32, 1, 0}, Case{128, 255, 1, 0}, Case{128, 256, 2, 1}}) {
        Kernel::Dispatch::testing::SetWorkerCount(4);
        const Bytes rows = MakeRows(c.width, c.height, 4);
        const std::string path = folder.File("small.png");
        WriteRows(path, c.width, c.height, true, rows);
        EXPECT_EQ(Kernel::Dispatch::testing::StartedWorkers(), c.workers) << c.width << " x " << c.height;
        const OwnDecode own = DecodeOwn(ReadFile(path));
        ASSERT_EQ(own.error, "");
        EXPECT_EQ(own.idatChunks, c.idatChunks) << c.width << " x " << c.height;
        EXPECT_TRUE(own.samples == rows) << c.width << " x " << c.height;
    }
    Kernel::Dispatch::testing::ResetPool();
}

// A batch holds half as many bands as threads may work on them (the helpers
// and the caller), and no more than the image has. The first batch of a new
// pool finds no idle helper and starts one for each of its bands but the
// caller's; later batches find them idle.
TEST(PNGBandsTest, ABatchHoldsHalfAsManyBandsAsThreads)
{
    struct Case {
        std::size_t workers;
        int bands;
        std::size_t started;
    };
    TestSupport::TemporaryFolder folder;
    const std::uint32_t bandRows = PNGBands::BandRows(128 * 4);
    for (const Case& c : {Case{1, 6, 0}, Case{2, 6, 1}, Case{3, 6, 1}, Case{4, 6, 2}, Case{7, 6, 3}, Case{15, 12, 7},
                          Case{15, 3, 2}}) {
        Kernel::Dispatch::testing::SetWorkerCount(c.workers);
        const int height = c.bands * int(bandRows);
        WriteRows(folder.File("batch.png"), 128, height, true, MakeRows(128, height, 4));
        EXPECT_EQ(Kernel::Dispatch::testing::StartedWorkers(), c.started)
            << c.workers << " workers, " << c.bands << " bands";
    }
    Kernel::Dispatch::testing::ResetPool();
}

// A thread that found no memory for its compressor fails the band it had, and
// tries again at its next one. The bands of an image of one band are deflated
// on the writing thread, here a new one that has made no compressor yet.
TEST(PNGBandsTest, AThreadWithoutACompressorTriesAgainAtItsNextBand)
{
    TestSupport::TemporaryFolder folder;
    const Bytes rows = MakeRows(64, 64, 4);
    std::thread([&] {
        testing::FailCompressors(1);
        for (const bool fails : {true, false}) {
            const std::string path = folder.File(fails ? "failed.png" : "written.png");
            Kernel::testing::TraceCapture trace;
            WriteRows(path, 64, 64, true, rows);
            if (fails) {
                EXPECT_NE(trace.Text().find("the rows could not be deflated"), std::string::npos) << trace.Text();
                EXPECT_FALSE(std::filesystem::exists(path));
            } else {
                EXPECT_EQ(trace.Text(), "");
                const OwnDecode own = DecodeOwn(ReadFile(path));
                ASSERT_EQ(own.error, "");
                EXPECT_TRUE(own.samples == rows);
            }
        }
    }).join();
    testing::FailCompressors(0);
}

// The bands of a batch are deflated side by side, those of a pool without
// helpers one after another: the file must come out the same, byte for byte.
// Images of several bands, rows of other widths in both formats, and images of
// one band.
TEST(PNGBandsTest, TheFileIsTheSameWhateverTheNumberOfWorkers)
{
    struct Case {
        int width, height;
        bool alpha;
    };
    TestSupport::TemporaryFolder folder;
    const std::string path = folder.File("bytes.png");
    for (const Case& c : {Case{300, 220, true}, Case{300, 220, false}, Case{1000, 400, true}, Case{257, 1500, false},
                          Case{6000, 40, true}, Case{7, 9000, false}, Case{300, 100, true}, Case{64, 64, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.alpha ? " RGBA" : " RGB"));
        const Bytes rows = MakeRectangles(c.width, c.height, c.alpha ? 4 : 3);
        Bytes alone;
        for (const std::size_t workers : {0, 1, 3, 7}) {
            Kernel::Dispatch::testing::SetWorkerCount(workers);
            WriteRows(path, c.width, c.height, c.alpha, rows);
            const Bytes file = ReadFile(path);
            if (workers == 0) {
                const OwnDecode own = DecodeOwn(file);
                ASSERT_EQ(own.error, "");
                ASSERT_TRUE(own.samples == rows) << "the own decoder decodes other pixels";
                alone = file;
            } else {
                EXPECT_TRUE(file == alone) << workers << " workers: " << file.size() << " bytes against "
                                           << alone.size();
            }
        }
    }
    Kernel::Dispatch::testing::ResetPool();
}

}  // namespace
}  // namespace Raster
