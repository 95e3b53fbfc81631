// One failing 3446 x 10728 RGBA8 spread: comparison plus its three PNG images, beside libpng writing the same images from flat buffers.
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/raster/AnyBitmap.h"
#include "platform/raster/Formats.h"
#include "platform/raster/ICCManager.h"
#include "platform/raster/PNGBase.h"
#include "rastercompare/CompareBitmaps.h"
#include "regression/ComparisonImages.h"

namespace {

// Times two ways of producing a failing comparison's three images over three iterations. One side
// compares two nearly identical pages and writes the comparison images; the other writes the same
// three images with plain libpng from flat RGBA8 buffers. The pages, their difference and the
// baseline bitmap are built once, before any timing. Each side keeps its own steady_clock totals
// and minimums, which become counters. The temporary folder and its six files are removed
// afterwards.
constexpr int kWidth = 3446;
constexpr int kHeight = 10728;

using Flat = std::vector<std::uint8_t>;

// An illustration-like page: bands, boxes and a gradient; `changed` moves one box by a few pixels.
Flat Page(bool changed)
{
    // One page is 3446 × 10728 × 4 = 147,874,752 bytes, opaque white except where a band or a box
    // paints over it.
    Flat bytes(std::size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = bytes.data() + std::size_t(y) * kWidth * 4;
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = row + std::size_t(x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = 255;
            // Bands cover the rows whose 400-row block index leaves 1 modulo 3 (rows 400–799,
            // 1600–1999, …) and stop 200 pixels from each side. Red follows x and green follows y;
            // for example, x = 3245 gives 3245 × 255 / 3446 = 240.
            if ((y / 400) % 3 == 1 && x > 200 && x < kWidth - 200) {  // gradient bands
                p[0] = std::uint8_t(x * 255 / kWidth);
                p[1] = std::uint8_t(y * 255 / kHeight);
                p[2] = 180;
            }
            const int boxX = changed ? 1004 : 1000;
            // Boxes sit in every other 900-row block, on rows 101–599 of it, 600 columns wide, and
            // are painted after the bands so they cover them. The 4-column shift leaves columns
            // 1000–1003 and 1600–1603 different: 8 columns × 499 rows in each of the 6 boxes,
            // 23,952 pixels.
            if ((y / 900) % 2 == 0 && y % 900 > 100 && y % 900 < 600 && x >= boxX && x < boxX + 600) {
                p[0] = 30;
                p[1] = 80;
                p[2] = 160;
            }
        }
    }
    return bytes;
}

// A pixel of `a` that differs from `b` in any of its four bytes becomes opaque red; every other
// pixel becomes opaque black. `b` must be at least as long as `a`.
Flat Difference(const Flat& a, const Flat& b)
{
    Flat bytes(a.size());
    for (std::size_t i = 0; i < a.size(); i += 4) {
        const bool same = std::equal(&a[i], &a[i] + 4, &b[i]);
        bytes[i] = same ? 0 : 255;
        bytes[i + 1] = 0;
        bytes[i + 2] = 0;
        bytes[i + 3] = 255;
    }
    return bytes;
}

Kernel::Counted<Raster::AnyBitmap> ToBitmap(const Flat& bytes)
{
    // Copies the flat buffer into a new RGBA8 bitmap one row at a time, reading kWidth pixels per
    // row.
    auto bitmap = Raster::BitmapRGBA8::Create(kWidth, kHeight);
    const auto* pixels = reinterpret_cast<const Raster::BitmapRGBA8::Pixel*>(bytes.data());
    for (int y = 0; y < kHeight; ++y) bitmap->WriteRow(0, y, pixels + std::size_t(y) * kWidth, kWidth);
    return Raster::AnyBitmap::Create(bitmap);
}

// libpng alone at the writer's settings, through the same stdio buffering.
void FlatWrite(const Flat& bytes, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    // A buffer of our own: with a null one glibc ignores the size and writes 4 KiB at a time.
    static std::vector<char> buffer(std::size_t(1) << 18);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this path also frees the structures and
    // closes the file before returning quietly.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Level and filter come from PNGBase so that both sides compress alike.
    png_set_compression_level(png, Raster::PNGBase::kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, Raster::PNGBase::kRowFilter);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) png_write_row(png, bytes.data() + std::size_t(y) * kWidth * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both sides take turns in every iteration, so that they meet the same load.
void BM_FailingSpreadDumps(benchmark::State& state)
{
    // Built outside the loop, so page generation is never timed. The difference compares the
    // shifted page against the original.
    const Flat baselineBytes = Page(false), currentBytes = Page(true);
    const Flat differenceBytes = Difference(currentBytes, baselineBytes);
    const Kernel::Counted<Raster::AnyBitmap> baseline = ToBitmap(baselineBytes);
    // The process id keeps concurrent runs out of each other's folder. The cleanup below removes
    // the images named after the unit path.
    const std::string folder = "/tmp/velmira-dump-bench-" + std::to_string(::getpid());
    const std::string unit = folder + "/big.tsvelm";
    ::mkdir(folder.c_str(), 0700);

    ComparisonImageSettings settings;
    // The document names the default sRGB profile: source and destination are one object.
    settings.sourceProfile = Raster::ICCManager::GetInstance()->GetDefaultProfileForFormat(0);
    settings.destinationProfile = settings.sourceProfile;
    settings.bits = 8;
    // The fastest values start at 1e9 seconds, so the first iteration always replaces them.
    double dumpTotal = 0, flatTotal = 0, dumpFastest = 1e9, flatFastest = 1e9;
    std::int32_t differing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Kernel::Counted<Raster::AnyBitmap> current = ToBitmap(currentBytes);  // the dump overwrites it
        state.ResumeTiming();
        // Each side keeps its own clock, because the framework's timing covers both sides
        // together.
        auto start = std::chrono::steady_clock::now();
        CompareParams params;
        CompareBitmaps(current.Get(), baseline.Get(), &params);
        // Only the last iteration's count reaches the counter.
        differing = params.differingPixels;
        WriteComparisonImages(unit.c_str(), "", *current, *baseline, settings);
        double seconds = Seconds(start);
        dumpTotal += seconds;
        dumpFastest = std::min(dumpFastest, seconds);

        start = std::chrono::steady_clock::now();
        FlatWrite(baselineBytes, folder + "/flat.baseline.png");
        FlatWrite(currentBytes, folder + "/flat.failure.png");
        FlatWrite(differenceBytes, folder + "/flat.difference.png");
        seconds = Seconds(start);
        flatTotal += seconds;
        flatFastest = std::min(flatFastest, seconds);
    }
    for (const char* name : {"big.tsvelm.baseline.png", "big.tsvelm.failure.png", "big.tsvelm.difference.png",
                             "flat.baseline.png", "flat.failure.png", "flat.difference.png"})
        std::remove((folder + "/" + name).c_str());
    ::rmdir(folder.c_str());
    // The means divide by the iteration count. For example, totals of 3.0 s for the dump and 1.5 s
    // for libpng over 3 iterations give 1000 ms, 500 ms and a ratio of 2.
    const double n = double(state.iterations());
    state.counters["dump mean ms"] = dumpTotal / n * 1e3;
    state.counters["libpng mean ms"] = flatTotal / n * 1e3;
    state.counters["dump fastest ms"] = dumpFastest * 1e3;
    state.counters["libpng fastest ms"] = flatFastest * 1e3;
    state.counters["ratio mean"] = dumpTotal / flatTotal;
    state.counters["differing pixels"] = differing;
    state.SetLabel("compare + three images vs libpng writing three flat buffers");
}
// Exactly three iterations, which is the n used for the means.
BENCHMARK(BM_FailingSpreadDumps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
