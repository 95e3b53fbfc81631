// Colour-managed PNG writes of 4096 x 4096 CMYK and RGBA 16-bit bitmaps against Little CMS on flat rows.
#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/testing/TraceCapture.h"
#include "platform/raster/AnyBitmap.h"
#include "platform/raster/Formats.h"
#include "platform/raster/ICCManager.h"
#include "rastercompare/PNGWrite.h"
#include "rastercompare/TransformCache.h"
#include "tests/platform/raster/SyntheticProfiles.h"

namespace {

constexpr int kSize = 4096;
constexpr double kMegapixels = double(kSize) * kSize / 1e6;
const char* const kSystemCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

std::map<std::string, double> g_fastest;  // seconds, by label (the machine is shared)

Raster::ICCManager& Manager() { return *Raster::ICCManager::GetInstance(); }

// The profile the bitmap's colours are in: the CMYK profile the build puts in
// the bundle where it is installed, a synthetic one otherwise; a wide-gamut
// RGB profile for RGBA.
template <class B>
const Kernel::Counted<Raster::ICCProfile>& SourceProfile()
{
    static const Kernel::Counted<Raster::ICCProfile> profile = [] {
        if constexpr (std::is_same_v<B, Raster::BitmapCMYK8>) {
            if (auto system = Manager().AddProfileFromDisk(Kernel::String(kSystemCMYK), false)) return system;
            return Raster::testing::MakeCMYKProfile();
        } else {
            return Raster::testing::MakeWideRGBProfile();
        }
    }();
    return profile;
}

// Illustration-like content: a page of smooth gradients, flat blocks and fine
// noise, so the engine meets both repeated and changing colours.
template <class B>
typename B::Pixel Sample(int x, int y)
{
    using S = typename B::Sample;
    const int top = std::is_same_v<S, std::uint8_t> ? 255 : 65535;
    const bool block = ((x / 512) + (y / 512)) % 3 == 0;
    const int noise = ((x * 7919 + y * 104729) >> 3) % 17;
    typename B::Pixel p;
    for (int c = 0; c < B::kChannels - 1; ++c) {
        const int value = block ? (c * 97 + 40) % 256 : ((x >> (c + 3)) + (y >> 4) + noise * c) % 256;
        p[c] = S(value * top / 255);
    }
    p[B::kChannels - 1] = S(x < 64 ? top / 2 : top);
    return p;
}

template <class B>
const Kernel::Counted<Raster::AnyBitmap>& Drawn()
{
    static const Kernel::Counted<Raster::AnyBitmap> any = [] {
        auto bitmap = B::Create(kSize, kSize);
        std::vector<typename B::Pixel> row(kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) row[std::size_t(x)] = Sample<B>(x, y);
            bitmap->WriteRow(0, y, row.data(), kSize);
        }
        return Raster::AnyBitmap::Create(bitmap);
    }();
    return any;
}

// The same pixels as one flat, interleaved buffer.
template <class B>
const std::vector<typename B::Sample>& Flat()
{
    static const std::vector<typename B::Sample> samples = [] {
        std::vector<typename B::Sample> out(std::size_t(kSize) * kSize * B::kChannels);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const auto p = Sample<B>(x, y);
                for (int c = 0; c < B::kChannels; ++c)
                    out[(std::size_t(y) * kSize + std::size_t(x)) * B::kChannels + std::size_t(c)] = p[c];
            }
        return out;
    }();
    return samples;
}

template <class B>
void* Transform()
{
    return GetCachedTransform<B>(Manager(), SourceProfile<B>(), Manager().GetDefaultProfileForFormat(0),
                                 Raster::kIntentPerceptual, 0);
}

PNGWriteParams ParamsFor(const Kernel::Counted<Raster::ICCProfile>& source)
{
    PNGWriteParams params;
    params.sourceProfile = source;
    params.destinationProfile = Manager().GetDefaultProfileForFormat(0);
    params.intent = Raster::kIntentPerceptual;
    return params;
}

std::string OutputFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmira-icc-bench-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()) ? pattern : std::string("/tmp"));
    }();
    return folder;
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor and the row conversion, one after the other in every iteration
// so that both meet the same machine load; the fastest of each counts.
// The floor is cmsDoTransform over the same pixels as flat rows, one whole
// row per call. The rows are the colour-managed write into a PNG object whose
// file could not be made: every row is converted and handed over, and the
// encoder drops it.
template <class B>
void BM_RowsBesideFlat(benchmark::State& state, const std::string& format)
{
    void* transform = Transform<B>();
    if (!transform) {
        state.SkipWithError("no transform");
        return;
    }
    const auto& source = Flat<B>();
    std::vector<std::uint8_t> row(std::size_t(kSize) * 4, 255);
    std::uint64_t sum = 0;
    auto flat = [&] {
        for (int y = 0; y < kSize; ++y) {
            cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), source.data() + std::size_t(y) * kSize * B::kChannels,
                           row.data(), kSize);
            sum += row[std::size_t(y) % row.size()];
        }
    };
    const auto& bitmap = Drawn<B>();
    PNGWriteParams params = ParamsFor(SourceProfile<B>());
    Kernel::testing::TraceCapture quiet;  // the PNG object's one failure line
    Raster::PNGRGBA8 png(OutputFolder() + "/missing/rows.png", kSize, kSize, Raster::ExportOptions());
    auto rows = [&] { WriteBitmapToPNG(png, *bitmap, &params); };

    double fastestFlat = 1e9, fastestRows = 1e9;
    for (auto _ : state) {
        const double flatSeconds = Seconds(flat), rowsSeconds = Seconds(rows);
        fastestFlat = std::min(fastestFlat, flatSeconds);
        fastestRows = std::min(fastestRows, rowsSeconds);
        state.SetIterationTime(flatSeconds + rowsSeconds);
    }
    benchmark::DoNotOptimize(sum);
    if (!params.ran || png.GetWriteRowCalls() == 0) state.SkipWithError("the converted rows did not run");
    g_fastest[format + " flat"] = fastestFlat;
    g_fastest[format + " rows"] = fastestRows;
    state.counters["flat Mpixel/s"] = kMegapixels / fastestFlat;
    state.counters["rows Mpixel/s"] = kMegapixels / fastestRows;
    state.counters["ratio"] = fastestRows / fastestFlat;
}

// The whole colour-managed write of a PNG file, encoding included.
template <class B>
void BM_ConvertedFile(benchmark::State& state, const std::string& format)
{
    const auto& bitmap = Drawn<B>();
    PNGWriteParams params = ParamsFor(SourceProfile<B>());
    const std::string path = OutputFolder() + "/written.png";
    double fastest = 1e9;
    for (auto _ : state) {
        const double seconds = Seconds([&] {
            Raster::PNGRGBA8 png(path, kSize, kSize, Raster::ExportOptions());
            WriteBitmapToPNG(png, *bitmap, &params);
        });
        fastest = std::min(fastest, seconds);
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove(path);
    g_fastest[format + " file"] = fastest;
    state.counters["Mpixel/s"] = kMegapixels / fastest;
}

template <class B>
void Register(const std::string& format)
{
    benchmark::RegisterBenchmark((format + " rows beside flat transform").c_str(), BM_RowsBesideFlat<B>, format)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(6);
    benchmark::RegisterBenchmark((format + " file").c_str(), BM_ConvertedFile<B>, format)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
}

}  // namespace

int main(int argc, char** argv)
{
    Register<Raster::BitmapCMYK8>("CMYK");
    Register<Raster::BitmapRGBA16>("RGBA16");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* format : {"CMYK", "RGBA16"}) {
        const std::string name(format);
        if (!g_fastest.count(name + " flat") || !g_fastest.count(name + " rows")) continue;
        const double flat = g_fastest[name + " flat"], rows = g_fastest[name + " rows"];
        std::printf("%s to sRGB, 4096 x 4096 (fastest of each): flat cmsDoTransform %.1f Mpixel/s, converted rows "
                    "%.1f Mpixel/s, ratio %.2f (target 1.30 or less)",
                    format, kMegapixels / flat, kMegapixels / rows, rows / flat);
        if (g_fastest.count(name + " file"))
            std::printf("; whole write with encoding %.1f Mpixel/s", kMegapixels / g_fastest[name + " file"]);
        std::printf("\n");
    }
    std::error_code ignored;
    std::filesystem::remove_all(OutputFolder(), ignored);
    return 0;
}
