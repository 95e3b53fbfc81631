// Full identity span walk over a large bitmap, against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/raster/Formats.h"
#include "rastercompare/ConstPixelAccessor.h"

namespace {

// The walks step in 256-row bands and whole tile widths, so kSize must be a multiple of both.
constexpr int kSize = 8192;
std::map<std::string, double> g_secondsPerWalk;  // by benchmark label, for the closing ratios

template <class B>
B& Filled()
{
    // Built once per bitmap type; channel c holds c + 1, so the walked data is not all zero.
    static Kernel::Counted<B> bitmap = [] {
        auto made = B::Create(kSize, kSize);
        typename B::Pixel pixel;
        for (int c = 0; c < B::kChannels; ++c) pixel[c] = typename B::Sample(c + 1);
        made->FillRect({0, 0, kSize, kSize}, pixel);
        return made;
    }();
    return *bitmap;
}

template <class B>
std::size_t BytesOf()
{
    // Sample bytes of one kSize square bitmap: RGBA8 gives 8192 * 8192 * 4 * 1 = 268435456.
    return std::size_t(kSize) * kSize * B::kChannels * sizeof(typename B::Sample);
}

void Record(benchmark::State& state, const std::string& label, double seconds)
{
    // Stores seconds per iteration under label; main pairs "walk" and "rows" results with "memcpy"
    // for the same format.
    g_secondsPerWalk[label] = seconds / double(state.iterations());
    state.SetLabel(label);
}

// Walked as the per-tile operations walk: one storage tile at a time, its rows
// top to bottom, each row left to right in 32-pixel spans, the cache released
// after each tile.
template <class B>
void SpanWalk(benchmark::State& state, const char* label)
{
    const B& bitmap = Filled<B>();
    constexpr int kWidth = B::kTileWidth;
    typename B::Span span;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int top = 0; top < kSize; top += 256) {
            for (int left = 0; left < kSize; left += kWidth) {
                // A fresh accessor for each tile; its end of life at the close of the tile is what
                // releases the cache.
                ConstPixelAccessor<B> reader(bitmap);
                for (int y = top; y < top + 256; ++y) {
                    reader.MoveToPixel(left, y);
                    // Assumes the tile width is a multiple of 32; no advance follows the last span
                    // of a row, because MoveToPixel places the reader for the next row.
                    for (int x = left; x < left + kWidth; x += 32) {
                        reader.SpanRead(span);
                        // Keeps the compiler from dropping the reads.
                        benchmark::DoNotOptimize(span.samples);
                        if (x + 32 < left + kWidth) reader.AdvancePixel();
                    }
                }
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Lets the library report throughput next to the time.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(BytesOf<B>()));
    Record(state, label, seconds);
}

// Every row of the bitmap left to right, crossing all tile columns, the cache
// released after each 256 rows.
template <class B>
void RowWalk(benchmark::State& state, const char* label)
{
    const B& bitmap = Filled<B>();
    typename B::Span span;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ConstPixelAccessor<B> reader(bitmap);
        for (int y = 0; y < kSize; ++y) {
            reader.MoveToPixel(0, y);
            for (int x = 0; x < kSize; x += 32) {
                reader.SpanRead(span);
                benchmark::DoNotOptimize(span.samples);
                if (x + 32 < kSize) reader.AdvancePixel();
            }
            // Releases the cache after rows 255, 511 and so on, every 256 rows.
            if ((y & 255) == 255) reader.Release();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(BytesOf<B>()));
    Record(state, label, seconds);
}

template <class B>
void Memcpy(benchmark::State& state, const char* label)
{
    // Both buffers are filled when constructed, so their pages already exist before the timed
    // copies.
    std::vector<unsigned char> from(BytesOf<B>(), 1), to(BytesOf<B>(), 0);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        // Makes the copied bytes count as observed, so the memcpy cannot be removed.
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(from.size()));
    Record(state, label, seconds);
}

void BM_SpanWalkRGBA8(benchmark::State& state) { SpanWalk<Raster::BitmapRGBA8>(state, "walk RGBA8"); }
void BM_RowWalkRGBA8(benchmark::State& state) { RowWalk<Raster::BitmapRGBA8>(state, "rows RGBA8"); }
void BM_MemcpyRGBA8(benchmark::State& state) { Memcpy<Raster::BitmapRGBA8>(state, "memcpy RGBA8"); }
void BM_SpanWalkGrey16(benchmark::State& state) { SpanWalk<Raster::BitmapGrey16>(state, "walk Grey16"); }
void BM_RowWalkGrey16(benchmark::State& state) { RowWalk<Raster::BitmapGrey16>(state, "rows Grey16"); }
void BM_MemcpyGrey16(benchmark::State& state) { Memcpy<Raster::BitmapGrey16>(state, "memcpy Grey16"); }

BENCHMARK(BM_SpanWalkRGBA8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowWalkRGBA8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyRGBA8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpanWalkGrey16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowWalkGrey16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyGrey16)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* format : {"RGBA8", "Grey16"}) {
        const auto copy = g_secondsPerWalk.find(std::string("memcpy ") + format);
        // Formats with no memcpy result are skipped; each ratio is walk time over memcpy time.
        if (copy == g_secondsPerWalk.end()) continue;
        for (const char* order : {"walk", "rows"}) {
            const auto walk = g_secondsPerWalk.find(std::string(order) + " " + format);
            if (walk == g_secondsPerWalk.end()) continue;
            std::printf("%s %s: span walk %.1f ms, memcpy %.1f ms, ratio %.2f (target at most 2.00)\n", format,
                        std::strcmp(order, "walk") == 0 ? "tile by tile" : "row by row", walk->second * 1e3,
                        copy->second * 1e3, walk->second / copy->second);
        }
    }
    return 0;
}
