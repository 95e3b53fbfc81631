// CompareBitmaps and MarkDifferences on 8192 x 8192 bitmaps against a parallel read sweep of the same tiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/kernel/Dispatch.h"
#include "platform/raster/AnyBitmap.h"
#include "platform/raster/Formats.h"
#include "rastercompare/CompareBitmaps.h"
#include "rastercompare/MarkDifferences.h"

namespace {

constexpr int kSize = 8192;
std::map<std::string, double> g_seconds;  // per run, by label, for the closing ratios

enum class Content { None, Identical, Different };

// One pair of bitmaps at a time, so that the float pair (2 GiB) is never held
// beside another. Identical: both opaque black. Different: destination full
// red, source all zero. Both are fixed points of MarkDifferences, so every
// iteration sees the same input.
struct Pair {
    std::uint32_t format = ~0u;
    Content content = Content::None;
    Kernel::Counted<Raster::AnyBitmap> destination, source;
};
Pair g_pair;

template <class B>
typename B::Pixel Opaque(double red)
{
    typename B::Pixel pixel;
    const double most = std::is_floating_point_v<typename B::Sample> ? 1.0 : double(typename B::Sample(~0));
    pixel[0] = typename B::Sample(red * most);
    pixel[B::kChannels - 1] = typename B::Sample(most);
    return pixel;
}

template <class B>
Pair& PairOf(Content content)
{
    if (g_pair.format != B::kFormat) g_pair = Pair{};  // free the previous format first
    if (g_pair.format == B::kFormat && g_pair.content == content) return g_pair;
    auto make = [](const typename B::Pixel& pixel) {
        auto bitmap = B::Create(kSize, kSize);
        bitmap->FillRect({0, 0, kSize, kSize}, pixel);
        return Raster::AnyBitmap::Create(Kernel::Counted<Raster::BitmapBase>(bitmap.Get()));
    };
    g_pair = Pair{};
    g_pair.destination = make(content == Content::Identical ? Opaque<B>(0) : Opaque<B>(1));
    g_pair.source = make(content == Content::Identical ? Opaque<B>(0) : typename B::Pixel{});
    g_pair.format = B::kFormat;
    g_pair.content = content;
    return g_pair;
}

template <class B>
std::int64_t PairBytes()
{
    return 2 * std::int64_t(kSize) * kSize * B::kChannels * std::int64_t(sizeof(typename B::Sample));
}

template <class B>
struct SweepData {
    B* bitmaps[2];
    int columns;
    std::uint64_t zero = 0;  // added to rewritten words: unknown to the compiler, so every store stays
    std::uint64_t sums[4096];
};

// Reads every byte of both bitmaps' tiles, one storage-tile cell per pool index.
// kRewrite: also stores each word of the destination back unchanged, the memory
// traffic of an operation that writes every destination pixel.
template <class B, bool kRewrite>
void SweepCell(void* data, std::size_t index)
{
    auto& sweep = *static_cast<SweepData<B>*>(data);
    const int tx = int(index) % sweep.columns, ty = int(index) / sweep.columns;
    std::uint64_t sum = 0;
    for (B* bitmap : sweep.bitmaps) {
        const bool rewrite = kRewrite && bitmap == sweep.bitmaps[0];
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((sum ^= [&] {
                 auto& plane = bitmap->template Plane<int(I)>();
                 std::uint64_t x = 0;
                 if (rewrite) {
                     // The bitmap's own tile (a filled pair has no default tiles, so nothing is made).
                     auto* words = static_cast<std::uint64_t*>(plane.FindOrCreateTile(tx, ty)->GetMutableBuffer());
                     for (std::size_t w = 0; w < 65536 / 8; ++w) {
                         x += words[w];
                         words[w] += sweep.zero;
                     }
                 } else {
                     const auto* words =
                         static_cast<const std::uint64_t*>(plane.FindTileOrDefault(tx, ty)->GetConstBuffer());
                     for (std::size_t w = 0; w < 65536 / 8; ++w) x += words[w];
                 }
                 return x;
             }()),
             ...);
        }(std::make_index_sequence<B::kChannels>{});
    }
    sweep.sums[index] = sum;
}

template <class B, bool kRewrite>
void Sweep(benchmark::State& state)
{
    Pair& pair = PairOf<B>(Content::Identical);
    auto data = std::make_unique<SweepData<B>>();
    data->bitmaps[0] = pair.destination->GetTyped<B>();
    data->bitmaps[1] = pair.source->GetTyped<B>();
    data->columns = kSize / B::kTileWidth;
    const std::size_t cells = std::size_t(data->columns) * (kSize / 256);
    for (auto _ : state) {
        Kernel::Dispatch::DispatchParallelFor(&SweepCell<B, kRewrite>, cells, data.get(), 21, 2, 0);
        benchmark::DoNotOptimize(data->sums[0]);
    }
    state.SetBytesProcessed(state.iterations() * PairBytes<B>());
}

template <class B, bool kCompare>
void Operation(benchmark::State& state, Content content)
{
    Pair& pair = PairOf<B>(content);
    for (auto _ : state) {
        if constexpr (kCompare) {
            CompareParams params;
            CompareBitmaps(pair.destination.Get(), pair.source.Get(), &params);
            const bool expected = content == Content::Identical ? params.differingPixels == 0
                                                                : params.differingPixels == kSize * kSize;
            if (!expected) state.SkipWithError("wrong comparison result");
        } else {
            DifferencesParams params;
            params.bits = std::is_floating_point_v<typename B::Sample> ? 32 : 8 * int(sizeof(typename B::Sample));
            MarkDifferences(*pair.destination, *pair.source, &params);
        }
    }
    state.SetBytesProcessed(state.iterations() * PairBytes<B>());
}

// Times each benchmark by its own clock so the closing ratios compare like with like.
template <class F>
void Timed(benchmark::State& state, const std::string& label, F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run(state);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The best of the repetitions: the machine is shared, and noise only adds time.
    if (state.iterations() > 0) {
        const double perRun = seconds / double(state.iterations());
        auto [at, added] = g_seconds.emplace(label, perRun);
        if (!added) at->second = std::min(at->second, perRun);
    }
    state.SetLabel(label);
}

template <class B>
void RegisterFormat(const std::string& name)
{
    auto add = [&](const std::string& what, auto run) {
        const std::string label = name + " " + what;
        benchmark::RegisterBenchmark(label.c_str(), [label, run](benchmark::State& state) { Timed(state, label, run); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0);
    };
    add("sweep", [](benchmark::State& s) { Sweep<B, false>(s); });
    add("rewriting sweep", [](benchmark::State& s) { Sweep<B, true>(s); });
    add("compare identical", [](benchmark::State& s) { Operation<B, true>(s, Content::Identical); });
    add("differences identical", [](benchmark::State& s) { Operation<B, false>(s, Content::Identical); });
    add("compare different", [](benchmark::State& s) { Operation<B, true>(s, Content::Different); });
    add("differences different", [](benchmark::State& s) { Operation<B, false>(s, Content::Different); });
}

void PrintRatios()
{
    std::printf("\nratios (targets: identical <= 1.5 x sweep, different <= 2 x identical; MarkDifferences writes\n"
                "every destination pixel, so its floor is the rewriting sweep)\n");
    for (const char* name : {"RGBA8", "RGBA16", "float"}) {
        const std::string n = name;
        const double sweep = g_seconds[n + " sweep"];
        for (const char* op : {"compare", "differences"}) {
            const std::string o = op;
            const double same = g_seconds[n + " " + o + " identical"];
            const double different = g_seconds[n + " " + o + " different"];
            if (sweep <= 0 || same <= 0) continue;
            std::printf("%-6s %-11s identical %.2f x sweep, different %.2f x identical", name, op, same / sweep,
                        different / same);
            const double rewriting = g_seconds[n + " rewriting sweep"];
            if (o == "differences" && rewriting > 0) std::printf(", identical %.2f x rewriting sweep", same / rewriting);
            std::printf("\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    RegisterFormat<Raster::BitmapRGBA8>("RGBA8");
    RegisterFormat<Raster::BitmapRGBA16>("RGBA16");
    RegisterFormat<Raster::BitmapRGBAF>("float");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_pair = Pair{};
    PrintRatios();
    return 0;
}
