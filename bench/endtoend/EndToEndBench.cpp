// End to end: `Velmira regression --file` on a large failing unit and on the
// same unit passing, beside a stand-alone image differ (odiff) on the PNG pair
// of the same two renders, alternating in one run; the fixed cost of a small
// unit beside posix_spawn of /bin/true; peak memory.
//
// Units and baselines are generated under <build>/bench-endtoend. odiff is
// looked up in <build>/bench-tools (bench/endtoend/install-odiff.sh puts it
// there); without it that column is left out.
//
// Options: --velmira=PATH (another build's executable), --runs=N (default 5),
// --scaling (failing units of 1 to 64 megapixels instead of the table).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EndToEndSupport.h"

namespace fs = std::filesystem;

using EndToEnd::Median;
using EndToEnd::Outcome;
using EndToEnd::Run;
using EndToEnd::UnitText;

namespace {

struct Options : EndToEnd::CommonOptions {
    Options() { runs = 5; }
    bool scaling = false;
};

struct Unit {
    fs::path path;
};

// Writes `name` and its baseline (made by the runner's --create from the unchanged text).
Unit MakeUnit(const Options& options, const fs::path& folder, const std::string& name, int width, int height,
              int changed)
{
    const fs::path unit = folder / name;
    EndToEnd::MakeUnit(options.velmira, unit, UnitText(width, height, changed), UnitText(width, height, 0));
    return {unit};
}

// One run of the unit from a fresh metadata file, so that every run does the same work.
Outcome RunUnit(const Options& options, const Unit& unit)
{
    fs::remove(unit.path.string() + "_baseline.metadata");
    return Run({options.velmira, "regression", "--file", unit.path.string()}, unit.path.parent_path());
}

fs::path FindOdiff(const fs::path& build)
{
    for (const char* candidate : {"bench-tools/node_modules/@odiff/linux-x64/odiff", "bench-tools/node_modules/.bin/odiff"})
        if (fs::exists(build / candidate)) return build / candidate;
    return {};
}

struct Column {
    explicit Column(const char* label) : name(label) {}
    const char* name;
    std::vector<double> ms, peak;
    void Add(const Outcome& outcome)
    {
        ms.push_back(outcome.ms);
        peak.push_back(outcome.peakMiB);
    }
};

// `bitmapMiB` 0: no ratio to the bitmap (small units, where the process itself dominates).
void PrintColumn(const Column& column, double bitmapMiB)
{
    std::printf("%-44s %9.1f ms   peak %7.1f MiB", column.name, Median(column.ms), Median(column.peak));
    if (bitmapMiB > 0) std::printf(" (%.2f x one bitmap)", Median(column.peak) / bitmapMiB);
    std::printf("\n");
}

int Table(const Options& options, const fs::path& folder, const fs::path& odiff)
{
    constexpr int kWidth = 3446, kHeight = 10728, kChanged = 200, kSmallUnits = 20;
    const double bitmapMiB = double(kWidth) * kHeight * 4 / (1 << 20);
    const Unit failing = MakeUnit(options, folder / "failing", "big.tsvelm", kWidth, kHeight, kChanged);
    const Unit passing = MakeUnit(options, folder / "passing", "big.tsvelm", kWidth, kHeight, 0);
    const fs::path smallFolder = folder / "small";
    const Unit small = MakeUnit(options, smallFolder, "u00.tsvelm", 32, 32, 0);
    for (int i = 1; i < kSmallUnits; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "u%02d.tsvelm", i);
        fs::copy_file(small.path, smallFolder / name, fs::copy_options::overwrite_existing);
        fs::copy_file(small.path.string() + "_baseline", smallFolder / (std::string(name) + "_baseline"),
                      fs::copy_options::overwrite_existing);
    }
    const std::string pngBase = failing.path.string();

    Column fail("regression --file, failing 37 MP unit"), pass("regression --file, passing 37 MP unit"),
        differ("odiff on the PNG pair"), perUnit("regression, per 32x32 unit (20 units)"),
        child("unit child of a 32x32 unit, started alone"), binTrue("posix_spawn of /bin/true");
    std::vector<double> ratios, passRatios;
    for (int run = 0; run < options.runs; ++run) {
        const Outcome f = RunUnit(options, failing);
        if (f.status == 0) std::fprintf(stderr, "the failing unit passed\n");
        fail.Add(f);
        if (!odiff.empty()) {
            const Outcome o = Run({odiff.string(), pngBase + ".baseline.png", pngBase + ".failure.png",
                                   (folder / "odiff-diff.png").string()},
                                  folder);
            differ.Add(o);
            ratios.push_back(f.ms / o.ms);
            const Outcome p = RunUnit(options, passing);
            pass.Add(p);
            passRatios.push_back(p.ms / o.ms);
        } else {
            pass.Add(RunUnit(options, passing));
        }
        for (const fs::path& metadata : fs::directory_iterator(smallFolder))
            if (metadata.extension() == ".metadata") fs::remove(metadata);
        Outcome all = Run({options.velmira, "regression"}, smallFolder);
        all.ms /= kSmallUnits;
        perUnit.Add(all);
        fs::remove(small.path.string() + "_baseline.metadata");
        child.Add(Run({options.velmira, "-file", small.path.string(), "regressionunit"}, smallFolder));
        std::vector<double> spawns;
        for (int i = 0; i < 20; ++i) spawns.push_back(Run({"/bin/true"}, {}).ms);
        binTrue.Add({Median(spawns), 0, 0});
    }
    std::printf("runs: %d, executable: %s\n", options.runs, options.velmira.c_str());
    PrintColumn(fail, bitmapMiB);
    PrintColumn(pass, bitmapMiB);
    if (!odiff.empty()) PrintColumn(differ, bitmapMiB);
    PrintColumn(perUnit, 0);
    PrintColumn(child, 0);
    std::printf("%-44s %9.3f ms\n", binTrue.name, Median(binTrue.ms));
    if (!odiff.empty())
        std::printf("failing / odiff: %.2f (median of per-run ratios), passing / odiff: %.2f\n", Median(ratios),
                    Median(passRatios));
    else
        std::printf("odiff not installed (bench/endtoend/install-odiff.sh): no ratio\n");
    std::printf("small unit / posix_spawn(/bin/true): %.2f per unit through the runner, %.2f for the child alone\n",
                Median(perUnit.ms) / Median(binTrue.ms), Median(child.ms) / Median(binTrue.ms));
    return 0;
}

int Scaling(const Options& options, const fs::path& folder)
{
    const int sides[][2] = {{1024, 1024}, {2048, 2048}, {4096, 4096}, {3446, 10728}, {8192, 8192}};
    std::printf("%-12s %12s %12s %14s\n", "size", "megapixels", "ms", "ns per pixel");
    for (const auto& side : sides) {
        const std::string name = std::to_string(side[0]) + "x" + std::to_string(side[1]);
        const Unit unit = MakeUnit(options, folder / "scaling" / name, "unit.tsvelm", side[0], side[1], 200);
        std::vector<double> ms;
        for (int run = 0; run < options.runs; ++run) ms.push_back(RunUnit(options, unit).ms);
        const double pixels = double(side[0]) * side[1];
        std::printf("%-12s %12.1f %12.1f %14.2f\n", name.c_str(), pixels / 1e6, Median(ms), Median(ms) * 1e6 / pixels);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (EndToEnd::ParseCommonOption(word, options)) continue;
        if (word == "--scaling") options.scaling = true;
        else {
            std::fprintf(stderr, "usage: %s [--velmira=PATH] [--runs=N] [--scaling]\n", argv[0]);
            return 2;
        }
    }
    const fs::path folder = EndToEnd::BenchFolder("bench-endtoend");
    return options.scaling ? Scaling(options, folder) : Table(options, folder, FindOdiff(folder.parent_path()));
}
