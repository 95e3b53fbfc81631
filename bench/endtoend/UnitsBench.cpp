// End to end, where suites grow in units: the unit child of a small passing
// unit beside /bin/true, both started back to back by a bare posix_spawn loop;
// `Velmira regression` over a folder of such units beside the bare loop of the
// same children; the time per unit as the folder grows; and a unit whose
// snapshot description is one long report line, through the runner and alone.
// Every unit has its metadata from a first run, as in a suite run again: each
// child does the same work and writes no file outside its temporary folder.
//
// Units and baselines are generated under <build>/bench-units.
//
// Options: --velmira=PATH (another build's executable), --before=PATH (an
// earlier build's executable, timed in each round just before this one's, with
// the same units: the two columns then come from one session), --runs=N rounds
// (default 3), --large (adds a folder of 20,000 units: long), --description-mb=N
// (default 50; 0 leaves the long line out).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "EndToEndSupport.h"

namespace fs = std::filesystem;

using EndToEnd::Outcome;
using EndToEnd::Run;

namespace {

struct Options : EndToEnd::CommonOptions {
    Options() { runs = 3; }
    std::string before;
    bool large = false;
    int descriptionMiB = 50;
};

constexpr int kLoop = 200;

// The least and the largest of a column's rounds.
struct Range {
    std::vector<double> values;
    void Add(double value) { values.push_back(value); }
    void Print(const char* label, const char* unit) const
    {
        if (values.empty()) return;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        std::printf("%-58s %10.3f - %10.3f %s\n", label, *low, *high, unit);
    }
};

// A line on standard error as each stage begins, so that a run of minutes
// shows where it is while its table on standard output stays clean.
void Stage(const std::string& text) { std::fprintf(stderr, "units bench: %s\n", text.c_str()); }

std::string SmallUnitText() { return EndToEnd::UnitText(32, 32, 0); }

std::string UnitName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "u%05d.tsvelm", i);
    return name;
}

// Gives `unit` its metadata by one run of its child, as a first run of a suite does.
void MakeMetadata(const Options& options, const fs::path& unit)
{
    if (fs::exists(unit.string() + "_baseline.metadata")) return;
    const Outcome first = Run({options.velmira, "-file", unit.string(), "regressionunit"}, unit.parent_path());
    if (first.status != 0 || !fs::exists(unit.string() + "_baseline.metadata")) {
        std::fprintf(stderr, "the first run of %s failed (exit %d)\n", unit.c_str(), first.status);
        std::exit(1);
    }
}

// A folder of `count` copies of one passing 32 x 32 unit, its baseline and its metadata.
fs::path MakeFolder(const Options& options, const fs::path& root, int count)
{
    const fs::path folder = root / ("units-" + std::to_string(count));
    Stage("making " + folder.string());
    fs::create_directories(folder);
    const fs::path first = folder / UnitName(0);
    EndToEnd::MakeUnit(options.velmira, first, SmallUnitText(), SmallUnitText());
    MakeMetadata(options, first);
    for (int i = 1; i < count; ++i) {
        const fs::path unit = folder / UnitName(i);
        if (fs::exists(unit.string() + "_baseline.metadata")) continue;
        for (const char* suffix : {"", "_baseline", "_baseline.metadata"})
            fs::copy_file(first.string() + suffix, unit.string() + suffix, fs::copy_options::overwrite_existing);
    }
    return folder;
}

// Milliseconds of `count` unit children started one after another, each as the
// runner starts it from `folder`; a child that fails is reported.
double BareLoop(const std::string& velmira, const fs::path& folder, int count)
{
    double ms = 0;
    for (int i = 0; i < count; ++i) {
        const Outcome child = Run({velmira, "-file", "./" + UnitName(i), "regressionunit"}, folder);
        if (child.status != 0) std::fprintf(stderr, "the child of %s exited with %d\n", UnitName(i).c_str(), child.status);
        ms += child.ms;
    }
    return ms;
}

double TrueLoop(int count)
{
    double ms = 0;
    for (int i = 0; i < count; ++i) ms += Run({"/bin/true"}, {}).ms;
    return ms;
}

double Runner(const std::string& velmira, const fs::path& folder)
{
    const Outcome all = Run({velmira, "regression"}, folder);
    if (all.status != 0) std::fprintf(stderr, "the runner in %s exited with %d\n", folder.c_str(), all.status);
    return all.ms;
}

// The small unit with one history entry and a wanted snapshot of it whose
// description is `mib` MiB long: the child's "[START]" line of that snapshot's
// comparison is as long.
fs::path MakeLongDescriptionUnit(const Options& options, const fs::path& root, int mib)
{
    const fs::path folder = root / ("description-" + std::to_string(mib));
    Stage("making " + folder.string());
    fs::create_directories(folder);
    std::string text = SmallUnitText() + "history rect 0 4 4 8 8 #204080ff\nsnapshot 1 wanted ";
    const std::size_t length = std::size_t(mib) << 20;
    text.reserve(text.size() + length + 1);
    for (std::size_t i = 0; i < length; ++i) text.push_back(char('a' + i % 26));
    text.push_back('\n');
    const fs::path unit = folder / "long.tsvelm";
    EndToEnd::MakeUnit(options.velmira, unit, text, text);
    MakeMetadata(options, unit);
    return unit;
}

int Bench(const Options& options, const fs::path& root)
{
    std::vector<int> counts{kLoop, 2000};
    if (options.large) counts.push_back(20000);
    std::vector<fs::path> folders;
    for (const int count : counts) folders.push_back(MakeFolder(options, root, count));
    const fs::path& loopFolder = folders.front();
    const fs::path longUnit =
        options.descriptionMiB > 0 ? MakeLongDescriptionUnit(options, root, options.descriptionMiB) : fs::path();

    // One executable's columns.
    struct Side {
        explicit Side(std::string executable) : velmira(std::move(executable)) {}
        std::string velmira;
        Range child, binTrue, childRatio, runner, bare, runnerRatio, scaling;
        std::vector<Range> perUnit;
    };
    std::vector<Side> sides;
    if (!options.before.empty()) sides.emplace_back(options.before);
    sides.emplace_back(options.velmira);
    for (Side& side : sides) side.perUnit.resize(counts.size());
    Range longRunner, longChild, longRatio;
    for (int round = 0; round < options.runs; ++round) {
        const std::string roundText = "round " + std::to_string(round + 1) + " of " + std::to_string(options.runs);
        for (Side& side : sides) {
            Stage(roundText + ", " + side.velmira + ": the child and /bin/true, " + std::to_string(kLoop) + " starts each");
            // The same child each time.
            double childMs = 0;
            for (int i = 0; i < kLoop; ++i)
                childMs += Run({side.velmira, "-file", "./" + UnitName(0), "regressionunit"}, loopFolder).ms;
            const double trueMs = TrueLoop(kLoop);
            side.child.Add(childMs / kLoop);
            side.binTrue.Add(trueMs / kLoop);
            side.childRatio.Add(childMs / trueMs);

            Stage(roundText + ": regression and the bare loop over " + std::to_string(kLoop) + " units");
            const double runnerMs = Runner(side.velmira, loopFolder);
            const double bareMs = BareLoop(side.velmira, loopFolder, kLoop);
            side.runner.Add(runnerMs / 1000);
            side.bare.Add(bareMs / 1000);
            side.runnerRatio.Add(runnerMs / bareMs);

            for (std::size_t k = 0; k < counts.size(); ++k) {
                if (k > 0) Stage(roundText + ": regression over " + std::to_string(counts[k]) + " units");
                const double ms = k == 0 ? runnerMs : Runner(side.velmira, folders[k]);
                side.perUnit[k].Add(ms / counts[k]);
            }
            side.scaling.Add(side.perUnit[1].values.back() / side.perUnit[0].values.back());
        }

        if (!longUnit.empty()) {
            Stage(roundText + ": the long snapshot description, through the runner and alone");
            const double through =
                Run({options.velmira, "regression", "--file", longUnit.string()}, longUnit.parent_path()).ms;
            const double alone =
                Run({options.velmira, "-file", longUnit.string(), "regressionunit"}, longUnit.parent_path()).ms;
            longRunner.Add(through / 1000);
            longChild.Add(alone / 1000);
            longRatio.Add(through / alone);
        }
    }

    std::printf("rounds: %d; ranges are the least and the largest round\n", options.runs);
    for (const Side& side : sides) {
        std::printf("executable: %s\n", side.velmira.c_str());
        side.child.Print("unit child of a 32x32 unit, per start (200 in a loop)", "ms");
        side.binTrue.Print("/bin/true, per start (200 in a loop)", "ms");
        side.childRatio.Print("  child / /bin/true", "x");
        side.runner.Print("regression over 200 units in one folder", "s");
        side.bare.Print("bare loop of the same 200 children", "s");
        side.runnerRatio.Print("  regression / bare loop", "x");
        for (std::size_t k = 0; k < counts.size(); ++k) {
            const std::string label = "regression, per unit, " + std::to_string(counts[k]) + " units in one folder";
            side.perUnit[k].Print(label.c_str(), "ms");
        }
        side.scaling.Print("  per unit at 2,000 / at 200", "x");
    }
    if (!longUnit.empty()) {
        const std::string through = "regression --file, snapshot description of " +
                                    std::to_string(options.descriptionMiB) + " MiB";
        longRunner.Print(through.c_str(), "s");
        longChild.Print("its unit child alone", "s");
        longRatio.Print("  through the runner / alone", "x");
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
        if (word.rfind("--before=", 0) == 0) options.before = fs::absolute(word.substr(9)).string();
        else if (word == "--large") options.large = true;
        else if (word.rfind("--description-mb=", 0) == 0) options.descriptionMiB = std::max(0, std::atoi(word.c_str() + 17));
        else {
            std::fprintf(stderr, "usage: %s [--velmira=PATH] [--before=PATH] [--runs=N] [--large] [--description-mb=N]\n", argv[0]);
            return 2;
        }
    }
    return Bench(options, EndToEnd::BenchFolder("bench-units"));
}
