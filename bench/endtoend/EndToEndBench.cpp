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
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string velmira = VELMIRA_EXECUTABLE;
    int runs = 5;
    bool scaling = false;
};

struct Outcome {
    double ms = 0;
    double peakMiB = 0;  // the largest resident set of the process and its children
    int status = -1;
};

// Runs `argv` in `folder` with its output discarded and measures it.
Outcome Run(const std::vector<std::string>& words, const fs::path& folder)
{
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
        outcome.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        outcome.peakMiB = double(usage.ru_maxrss) / 1024.0;  // includes waited-for descendants
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    return outcome;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::uint32_t Hash(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    return x ^ (x >> 16);
}

// A unit of width x height RGBA 8-bit pixels: a grid of coloured blocks, and,
// when `changed`, `changed` pixels set after the baseline was made.
std::string UnitText(int width, int height, int changed)
{
    std::string text = "velmira-unit 1\nformat 0\nspread " + std::to_string(width) + " " + std::to_string(height) +
                       " #f0f0f0ff\n";
    char line[96];
    std::uint32_t n = 0;
    for (int y = 0; y < height; y += 37)
        for (int x = 0; x < width; x += 53) {
            const std::uint32_t colour = Hash(++n) | 0xff;
            std::snprintf(line, sizeof line, "rect 0 %d %d 47 31 #%08" PRIx32 "\n", x, y, colour);
            text += line;
        }
    for (int i = 0; i < changed; ++i) {
        const std::uint32_t h = Hash(0x9e3779b9U + std::uint32_t(i));
        std::snprintf(line, sizeof line, "pixel 0 %u %u #ff00ffff\n", h % std::uint32_t(width),
                      (h >> 8) % std::uint32_t(height));
        text += line;
    }
    return text;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Unit {
    fs::path path;
};

// Writes `name` and its baseline (made by the runner's --create from the unchanged text).
Unit MakeUnit(const Options& options, const fs::path& folder, const std::string& name, int width, int height,
              int changed)
{
    const fs::path unit = folder / name;
    const fs::path baseline = folder / (name + "_baseline");
    if (!fs::exists(baseline)) {
        const fs::path maker = folder / "maker" / name;
        fs::create_directories(maker.parent_path());
        WriteText(maker, UnitText(width, height, 0));
        const Outcome made = Run({options.velmira, "regression", "--file", maker.string(), "--create"}, maker.parent_path());
        if (made.status != 0 || !fs::exists(maker.string() + "_baseline")) {
            std::fprintf(stderr, "could not make the baseline of %s (exit %d)\n", name.c_str(), made.status);
            std::exit(1);
        }
        fs::copy_file(maker.string() + "_baseline", baseline, fs::copy_options::overwrite_existing);
        fs::remove_all(maker.parent_path());
    }
    WriteText(unit, UnitText(width, height, changed));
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
        char name[16];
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
        if (word.rfind("--velmira=", 0) == 0) options.velmira = fs::absolute(word.substr(10)).string();
        else if (word.rfind("--runs=", 0) == 0) options.runs = std::max(1, std::atoi(word.c_str() + 7));
        else if (word == "--scaling") options.scaling = true;
        else {
            std::fprintf(stderr, "usage: %s [--velmira=PATH] [--runs=N] [--scaling]\n", argv[0]);
            return 2;
        }
    }
    const fs::path build = fs::path(VELMIRA_EXECUTABLE).parent_path().parent_path().parent_path().parent_path();
    const fs::path folder = build / "bench-endtoend";
    fs::create_directories(folder);
    return options.scaling ? Scaling(options, folder) : Table(options, folder, FindOdiff(build));
}
