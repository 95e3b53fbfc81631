// WriteBitmapToPNGUnconverted of large illustration-like bitmaps against libpng on a flat buffer.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/raster/AnyBitmap.h"
#include "platform/raster/Formats.h"
#include "platform/raster/PNGBase.h"
#include "rastercompare/PNGChannelRules.h"
#include "rastercompare/PNGWrite.h"

namespace {

// Side length of every test bitmap; the page and the clipping in Row sit 128 pixels in from each
// edge.
constexpr int kSize = 4096;
std::map<std::string, double> g_seconds;   // fastest write, by label (the machine is shared)
std::map<std::string, double> g_mean;      // mean write, by label
std::map<std::string, double> g_bytes;     // file size, by label

// Makes one temporary folder on the first call and keeps it for all later calls, falling back to
// /tmp if mkdtemp fails; the same name always gives the same path, so each iteration overwrites
// the previous file.
std::string OutputPath(const std::string& name)
{
    static const std::string folder = [] {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "velmira-png-bench-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()) ? pattern : std::string("/tmp"));
    }();
    return folder + "/" + name + ".png";
}

// An illustration: a transparent margin around a white page, a soft gradient
// band, flat and translucent rectangles, shaded discs with anti-aliased
// edges, strokes and blocks of small text-like marks. Colours are floats
// 0..1, straight alpha.
struct Illustration {
    // Rectangles are half-open, x0 to x1 and y0 to y1, and may reach past the page; Row clips them
    // to it.
    struct Rect { int x0, y0, x1, y1; float r, g, b, a; };
    struct Disc { float cx, cy, radius, r, g, b; };
    struct Stroke { float x0, y0, x1, y1, width; };
    std::vector<Rect> rects;
    std::vector<Disc> discs;
    std::vector<Stroke> strokes;
    std::vector<std::uint32_t> glyphs;  // 5 x 7 bit patterns

    // The fixed seed makes every run draw the same picture; unit gives 0 to 1 in steps of 1/10000,
    // and every third rectangle (i % 3 == 0) is half transparent.
    Illustration()
    {
        std::mt19937 random(2024);
        auto unit = [&] { return float(random() % 10001) / 10000.0f; };
        for (int i = 0; i < 60; ++i) {
            const int x = int(random() % kSize), y = int(random() % kSize);
            rects.push_back({x, y, x + 40 + int(random() % 900), y + 20 + int(random() % 600), unit(), unit(), unit(),
                             i % 3 == 0 ? 0.5f : 1.0f});
        }
        for (int i = 0; i < 40; ++i)
            discs.push_back({unit() * kSize, unit() * kSize, 30.0f + unit() * 400.0f, unit(), unit(), unit()});
        for (int i = 0; i < 80; ++i)
            strokes.push_back({unit() * kSize, unit() * kSize, unit() * kSize, unit() * kSize, 1.0f + unit() * 4.0f});
        for (int i = 0; i < 64; ++i) glyphs.push_back(std::uint32_t(random()) & 0x7ffffffu);
    }

    // Fills row, which must hold at least kSize entries, for image row y: first the margin or the
    // white page, then the gradient, rectangles, discs, strokes and text, each composited over
    // what came before, so later layers cover earlier ones.
    void Row(int y, std::vector<std::array<float, 4>>& row) const
    {
        const bool page = y >= 128 && y < kSize - 128;
        for (int x = 0; x < kSize; ++x)
            row[std::size_t(x)] = page && x >= 128 && x < kSize - 128 ? std::array<float, 4>{1, 1, 1, 1}
                                                                       : std::array<float, 4>{0, 0, 0, 0};
        if (!page) return;
        // Source-over compositing of a straight-alpha colour onto the stored pixel: red at a = 0.5
        // over white gives keep = 0.5 and (1, 0.5, 0.5) with alpha 1.
        auto over = [&](int x, float r, float g, float b, float a) {
            auto& p = row[std::size_t(x)];
            const float keep = 1.0f - a, alpha = a + p[3] * keep;
            p = {r * a + p[0] * keep, g * a + p[1] * keep, b * a + p[2] * keep, alpha};
        };
        // Across the band, red rises with x and blue falls from 1 to 0 over its 800 rows.
        if (y >= 600 && y < 1400) {  // gradient band
            for (int x = 128; x < kSize - 128; ++x) over(x, float(x) / kSize, 0.3f, 1.0f - float(y - 600) / 800.0f, 1);
        }
        for (const Rect& r : rects) {
            if (y < r.y0 || y >= r.y1) continue;
            for (int x = std::max(r.x0, 128); x < std::min(r.x1, kSize - 128); ++x) over(x, r.r, r.g, r.b, r.a);
        }
        for (const Disc& d : discs) {
            // dy is measured from the pixel centre, hence the 0.5.
            const float dy = float(y) + 0.5f - d.cy;
            if (std::fabs(dy) > d.radius + 1) continue;
            // Half-width of the disc's chord on this row, widened by one pixel for the soft edge;
            // the max keeps the square root's argument from going negative.
            const float half = std::sqrt(std::max(0.0f, (d.radius + 1) * (d.radius + 1) - dy * dy));
            for (int x = std::max(128, int(d.cx - half)); x < std::min(kSize - 128, int(d.cx + half) + 1); ++x) {
                const float dx = float(x) + 0.5f - d.cx, distance = std::sqrt(dx * dx + dy * dy);
                // Coverage falls from 1 to 0 across the one-pixel rim, which gives the
                // anti-aliased edge; shade dims the colour from full at the centre to half at the
                // rim.
                const float coverage = std::clamp(d.radius - distance + 0.5f, 0.0f, 1.0f);
                const float shade = 1.0f - 0.5f * distance / d.radius;
                if (coverage > 0) over(x, d.r * shade, d.g * shade, d.b * shade, coverage);
            }
        }
        for (const Stroke& s : strokes) {
            // Rows outside the stroke's vertical extent, widened by its width, are skipped.
            if (float(y) < std::min(s.y0, s.y1) - s.width || float(y) > std::max(s.y0, s.y1) + s.width) continue;
            const float dx = s.x1 - s.x0, dy = s.y1 - s.y0, length = std::sqrt(dx * dx + dy * dy);
            // Near-horizontal strokes, with less than one pixel of vertical travel, are not drawn
            // at all, which also keeps dy away from zero in the division below.
            if (std::fabs(dy) < 1) continue;
            // cx is where the centre line crosses this row; reach scales the width by length /
            // |dy| because a slanted line covers more columns per row.
            const float t = (float(y) - s.y0) / dy, cx = s.x0 + t * dx, reach = s.width * length / std::fabs(dy);
            for (int x = std::max(128, int(cx - reach) - 1); x < std::min(kSize - 128, int(cx + reach) + 2); ++x) {
                // Perpendicular distance from the pixel centre to the stroke's centre line.
                const float distance = std::fabs((float(x) + 0.5f - cx) * dy) / length;
                const float coverage = std::clamp(s.width / 2 - distance + 0.5f, 0.0f, 1.0f);
                if (coverage > 0) over(x, 0.1f, 0.1f, 0.15f, coverage);
            }
        }
        // Text comes in 12-row lines: 7 rows of marks and 5 blank rows.
        if (y >= 2800 && y < 3800 && (y - 2800) % 12 < 7) {  // lines of text
            const int line = (y - 2800) / 12, bit = (y - 2800) % 12;
            for (int x = 300; x < 3000; ++x) {
                const int cell = (x - 300) / 6, column = (x - 300) % 6;
                // Each cell is 6 columns wide with column 5 left blank as spacing; cells where
                // (cell + line) % 9 == 0 stay empty as gaps.
                if (column == 5 || (cell + line) % 9 == 0) continue;
                if (glyphs[std::size_t(cell * 7 + line) % glyphs.size()] >> (bit * 5 + column) & 1) over(x, 0, 0, 0, 1);
            }
        }
    }
};

// Draws the illustration once per bitmap type into a function-local static, so no benchmark
// iteration pays for the drawing.
template <class B>
const Kernel::Counted<Raster::AnyBitmap>& Drawn()
{
    static const Kernel::Counted<Raster::AnyBitmap> any = [] {
        const Illustration picture;
        auto bitmap = B::Create(kSize, kSize);
        std::vector<std::array<float, 4>> row(kSize);
        std::vector<typename B::Pixel> pixels(kSize);
        // Floats are scaled to the sample range and rounded: 0.5 becomes 128 in 8 bits (127.5
        // rounds up) and 32768 in 16 bits.
        const float top = std::is_same_v<typename B::Sample, std::uint8_t> ? 255.0f : 65535.0f;
        for (int y = 0; y < kSize; ++y) {
            picture.Row(y, row);
            for (int x = 0; x < kSize; ++x)
                for (int c = 0; c < 4; ++c)
                    pixels[std::size_t(x)][c] = typename B::Sample(std::lround(row[std::size_t(x)][std::size_t(c)] * top));
            bitmap->WriteRow(0, y, pixels.data(), kSize);
        }
        return Raster::AnyBitmap::Create(bitmap);
    }();
    return any;
}

// The bytes the PNG rows of the bitmap hold, as one flat RGBA buffer.
template <class B>
const std::vector<std::uint8_t>& Flat()
{
    // Reads the drawn bitmap back into one RGBA buffer of 8-bit channels, built once per type;
    // 8-bit samples are copied, 16-bit ones go through Scale16To8, so both formats feed FlatWrite
    // the same kind of buffer.
    static const std::vector<std::uint8_t> bytes = [] {
        const B& bitmap = *Drawn<B>()->template GetTyped<B>();
        std::vector<std::uint8_t> out(std::size_t(kSize) * kSize * 4);
        std::vector<typename B::Pixel> pixels(kSize);
        for (int y = 0; y < kSize; ++y) {
            bitmap.ReadRow(0, y, pixels.data(), kSize);
            for (int x = 0; x < kSize; ++x)
                for (int c = 0; c < 4; ++c) {
                    const auto v = pixels[std::size_t(x)][c];
                    std::uint8_t byte;
                    if constexpr (sizeof(v) == 1) byte = v; else byte = Scale16To8(v);
                    out[(std::size_t(y) * kSize + std::size_t(x)) * 4 + std::size_t(c)] = byte;
                }
        }
        return out;
    }();
    return bytes;
}

// Returns 0 when stat fails, for example when the file was never written.
double FileBytes(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? double(status.st_size) : 0.0;
}

// Times one write.
template <class Write>
void Timed(double& total, double& fastest, Write&& write)
{
    const auto start = std::chrono::steady_clock::now();
    write();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total += seconds;
    fastest = std::min(fastest, seconds);
}

void Record(benchmark::State& state, const std::string& label, double total, double fastest, const std::string& path)
{
    g_seconds[label] = fastest;
    // The mean divides by the iteration count, so total must include every iteration.
    g_mean[label] = total / double(state.iterations());
    g_bytes[label] = FileBytes(path);
    state.counters[label + " fastest ms"] = fastest * 1e3;
    state.counters[label + " MB"] = g_bytes[label] / 1e6;
}

// libpng alone on the flat buffer, through the same stdio buffering as the
// writer; level < 0 and filters < 0 keep libpng's defaults.
void FlatWrite(const std::vector<std::uint8_t>& bytes, const std::string& path, int level, int filters, int strategy)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // When the file cannot be opened nothing is written and the timing measures almost nothing.
    if (!file) return;
    // A buffer of our own: with a null one glibc ignores the size and writes 4 KiB at a time.
    static std::vector<char> buffer(std::size_t(1) << 18);
    // setvbuf must come before any I/O on the stream; the 256 KiB buffer is static and shared by
    // every call.
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on error; the structs and file are released and the partial file is
    // left as it is.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return;
    }
    png_init_io(png, file);
    // Always 8 bits per channel, RGBA, not interlaced, whatever format the bitmap was drawn in.
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (level >= 0) png_set_compression_level(png, level);
    if (filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    if (strategy >= 0) png_set_compression_strategy(png, strategy);
    png_write_info(png, info);
    // Rows lie kSize * 4 bytes apart in the flat buffer.
    for (int y = 0; y < kSize; ++y) png_write_row(png, bytes.data() + std::size_t(y) * kSize * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// The "flat same" runs take these PNGBase constants for level and row filter.
constexpr int kLevel = Raster::PNGBase::kCompressionLevel;
constexpr int kFilter = Raster::PNGBase::kRowFilter;

// The writer and its two floors take turns in every iteration, so that all
// three see the same load on a shared machine.
template <class B>
void Compare(benchmark::State& state, const std::string& format)
{
    const auto& bitmap = Drawn<B>();
    const auto& bytes = Flat<B>();
    // Index 0, 1 and 2 match total, fastest and the output file names; main looks results up by
    // these exact strings.
    const std::string labels[] = {"writer " + format, "flat same " + format, "flat default " + format};
    double total[3] = {0, 0, 0}, fastest[3] = {1e9, 1e9, 1e9};
    for (auto _ : state) {
        Timed(total[0], fastest[0], [&] {
            // The writer is constructed inside the timed lambda, so opening the file counts toward
            // its time.
            Raster::PNGRGBA8 png(OutputPath(labels[0]), kSize, kSize, Raster::ExportOptions());
            WriteBitmapToPNGUnconverted(png, *bitmap, nullptr);
        });
        Timed(total[1], fastest[1], [&] { FlatWrite(bytes, OutputPath(labels[1]), kLevel, kFilter, -1); });
        Timed(total[2], fastest[2], [&] { FlatWrite(bytes, OutputPath(labels[2]), -1, -1, -1); });
    }
    // File sizes come from the last iteration's output, since every iteration overwrites the same
    // paths.
    for (int i = 0; i < 3; ++i) Record(state, labels[i], total[i], fastest[i], OutputPath(labels[i]));
    state.SetLabel(format + ": writer, flat buffer same settings, libpng defaults");
}

void BM_CompareRGBA8(benchmark::State& s) { Compare<Raster::BitmapRGBA8>(s, "RGBA8"); }
void BM_CompareRGBA16(benchmark::State& s) { Compare<Raster::BitmapRGBA16>(s, "RGBA16"); }

// The measurement behind the chosen level and filter: flat RGBA8 writes.
void BM_Settings(benchmark::State& s)
{
    // filter 0 to 4 picks one filter from names and bits, 5 picks all filters (adaptive); strategy
    // 3 is run and labelled as rle, any other value keeps libpng's default.
    const int level = int(s.range(0)), filter = int(s.range(1)), strategy = int(s.range(2));
    const char* names[] = {"none", "sub", "up", "avg", "paeth"};
    const int bits[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
    std::string label = "level " + std::to_string(level) + " " + (filter < 5 ? names[filter] : "adaptive") +
                        (strategy == 3 ? " rle" : "");
    const auto& bytes = Flat<Raster::BitmapRGBA8>();
    double total = 0, fastest = 1e9;
    for (auto _ : s)
        Timed(total, fastest, [&] {
            FlatWrite(bytes, OutputPath("settings"), level, filter < 5 ? bits[filter] : PNG_ALL_FILTERS,
                      strategy == 3 ? 3 : -1);
        });
    s.counters["fastest ms"] = fastest * 1e3;
    // Every setting writes to the same file, so this size is that of the current setting's last
    // write.
    s.counters["MB"] = FileBytes(OutputPath("settings")) / 1e6;
    s.SetLabel(label);
}

BENCHMARK(BM_CompareRGBA8)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_CompareRGBA16)->Unit(benchmark::kMillisecond)->Iterations(6);
// First every pairing of levels 1, 2, 3 and 6 with none, sub, up, paeth and adaptive at the
// default strategy, then levels 1 and 2 with none, sub, up and paeth under rle.
BENCHMARK(BM_Settings)
    ->Unit(benchmark::kMillisecond)
    ->ArgsProduct({{1, 2, 3, 6}, {0, 1, 2, 4, 5}, {0}})
    ->ArgsProduct({{1, 2}, {0, 1, 2, 4}, {3}});

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A format is summarised only when all three of its labels were recorded; ratio is writer over
    // flat same, speed-up is libpng defaults over writer.
    for (const char* format : {"RGBA8", "RGBA16"}) {
        const auto writer = g_seconds.find(std::string("writer ") + format);
        const auto same = g_seconds.find(std::string("flat same ") + format);
        const auto standard = g_seconds.find(std::string("flat default ") + format);
        if (writer == g_seconds.end() || same == g_seconds.end() || standard == g_seconds.end()) continue;
        std::printf("%s (fastest of each): writer %.1f ms (%.2f MB), flat buffer same settings %.1f ms, ratio %.2f "
                    "(target at most 1.25); libpng defaults %.1f ms (%.2f MB), speed-up %.2f (target at least 3.00)\n",
                    format, writer->second * 1e3, g_bytes[writer->first] / 1e6, same->second * 1e3,
                    writer->second / same->second, standard->second * 1e3, g_bytes[standard->first] / 1e6,
                    standard->second / writer->second);
        std::printf("%s (means): writer %.1f ms, flat buffer same settings %.1f ms, ratio %.2f; libpng defaults "
                    "%.1f ms, speed-up %.2f\n",
                    format, g_mean[writer->first] * 1e3, g_mean[same->first] * 1e3,
                    g_mean[writer->first] / g_mean[same->first], g_mean[standard->first] * 1e3,
                    g_mean[standard->first] / g_mean[writer->first]);
    }
    std::error_code ignored;
    // The parent of any output path is the folder that holds every output file; errors land in
    // ignored instead of throwing.
    std::filesystem::remove_all(std::filesystem::path(OutputPath("x")).parent_path(), ignored);
    return 0;
}
