// End to end on a detailed document: `Velmira regression --file` on a failing
// 3446 x 10728 RGBA 8-bit unit drawn with about 663,000 drawing lines (20 MB of
// text), beside the same run with --nodump (no comparison images) and a
// stand-alone image differ (odiff, `-t 0`: exact, as our comparison is) on the
// PNG pair of the same two renders, alternating in one run; then the time
// between the unit child's protocol lines (the steps of the test sequence).
//
// The unit and its baseline are generated under <build>/bench-endtoend/detailed
// (another size or format: a folder of its own). odiff is taken from
// --odiff=PATH or <build>/bench-tools (install-odiff.sh); without it that
// column is left out and the run says so.
//
// Options: --velmira=PATH (another build's executable), --before=PATH (an
// earlier build's executable, timed in each round just before this one's, so
// both columns come from one session), --runs=N (default 5), --odiff=PATH,
// --size=WxH (the drawing scaled to the area, within a unit's limit), --format=N (the unit's pixel
// format code, colours as the unit format maps them).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "EndToEndSupport.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 3446, kHeight = 10728;
constexpr int kRects = 453546, kPixels = 210000, kChanged = 200;

using EndToEnd::Median;

// The unit's size and format; the drawing's counts follow the area, up to
// what a unit document may hold (a million operations).
struct Shape {
    int width = kWidth, height = kHeight, format = 0;
    int Scaled(int count) const
    {
        return int(double(count) * std::min(1.45, double(width) * height / (double(kWidth) * kHeight)));
    }
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A child with its standard output on `out` (or discarded) and standard error
// discarded; -1 when it could not be started.
pid_t Start(const std::vector<std::string>& words, const fs::path& folder, int out)
{
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Small rectangles of 1 to 24 pixels a side all over the spread, then single
// pixels; with `changed`, that many magenta pixels drawn last.
void WriteUnit(const fs::path& path, const Shape& shape, int changed)
{
    const int width = shape.width, height = shape.height;
    std::string text = "velmira-unit 1\nformat " + std::to_string(shape.format) + "\nspread " + std::to_string(width) +
                       " " + std::to_string(height) + " #f0f0f0ff\n";
    text.reserve(std::size_t(shape.Scaled(21 << 20)));
    char line[96];
    std::mt19937 random(7);  // the engine's sequence is fixed by the standard: the same unit everywhere
    for (int i = 0; i < shape.Scaled(kRects); ++i) {
        const std::uint32_t a = std::uint32_t(random()), b = std::uint32_t(random());
        std::snprintf(line, sizeof line, "rect 0 %u %u %u %u #%06" PRIx32 "ff\n", a % width, b % height,
                      1 + (a >> 24) % 24, 1 + (b >> 24) % 24, std::uint32_t(random()) & 0xffffff);
        text += line;
    }
    for (int i = 0; i < shape.Scaled(kPixels); ++i) {
        const std::uint32_t a = std::uint32_t(random());
        std::snprintf(line, sizeof line, "pixel 0 %u %u #%08" PRIx32 "\n", a % width, (a >> 8) % height,
                      std::uint32_t(random()));
        text += line;
    }
    std::mt19937 changes(99);
    for (int i = 0; i < changed; ++i) {
        const std::uint32_t a = std::uint32_t(changes());
        std::snprintf(line, sizeof line, "pixel 0 %u %u #ff00ffff\n", a % width, (a >> 8) % height);
        text += line;
    }
    std::ofstream(path, std::ios::binary) << text;
}

// The failing unit beside a baseline made by --create from its text without the changed pixels.
fs::path MakeUnit(const std::string& velmira, const fs::path& folder, const Shape& shape)
{
    const fs::path unit = folder / "detailed.tsvelm";
    fs::create_directories(folder);
    if (!fs::exists(unit.string() + "_baseline")) {
        WriteUnit(unit, shape, 0);
        const EndToEnd::Outcome made =
            EndToEnd::Run({velmira, "regression", "--file", unit.string(), "--create"}, folder);
        if (made.status != 0 || !fs::exists(unit.string() + "_baseline")) {
            std::fprintf(stderr, "could not make the baseline (exit %d)\n", made.status);
            std::exit(1);
        }
    }
    WriteUnit(unit, shape, kChanged);
    return unit;
}

// Runs the unit child alone and adds, per test, the time from its [START] line to its [END] line, and the time
// from that [END] to the next [START] (or to the child's exit) under "(after <test>)", in the order they came.
void TimeSteps(const std::string& velmira, const fs::path& unit, std::map<std::string, std::vector<double>>& steps,
               std::vector<std::string>& order)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return;
    const auto start = Clock::now();
    const pid_t pid = Start({velmira, "-file", unit.string(), "regressionunit"}, unit.parent_path(), pipeEnds[1]);
    ::close(pipeEnds[1]);
    std::string pending, test = "(start-up)";
    auto mark = start;
    std::map<std::string, double> run;
    std::vector<std::string> seen;
    auto add = [&](const std::string& name, double ms) {
        if (!run.count(name)) seen.push_back(name);
        run[name] += ms;
    };
    char buffer[65536];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const auto now = Clock::now();
        pending.append(buffer, std::size_t(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line.rfind("[START]", 0) == 0) {
                add(test, Milliseconds(now - mark));
                test = line.substr(7);
                mark = now;
            } else if (line.rfind("[END]", 0) == 0) {
                add(test, Milliseconds(now - mark));
                test = "(after " + test + ")";
                mark = now;
            }
        }
    }
    ::close(pipeEnds[0]);
    if (pid >= 0) Wait(pid);
    add(test, Milliseconds(Clock::now() - mark));
    for (const std::string& name : seen) {
        if (!steps.count(name)) order.push_back(name);
        steps[name].push_back(run[name]);
    }
}

fs::path FindOdiff(const fs::path& build, const std::string& given)
{
    if (!given.empty()) return fs::exists(given) ? fs::path(given) : fs::path();
    for (const char* candidate : {"bench-tools/node_modules/@odiff/linux-x64/odiff", "bench-tools/node_modules/.bin/odiff"})
        if (fs::exists(build / candidate)) return build / candidate;
    return {};
}

// The times and peaks of one kind of run, round by round.
struct Column {
    explicit Column(std::string label) : name(std::move(label)) {}
    std::string name;
    std::vector<double> ms, peak;
    void Add(const EndToEnd::Outcome& outcome)
    {
        ms.push_back(outcome.ms);
        peak.push_back(outcome.peakMiB);
    }
};

// Median of the per-round ratios a / b.
double RatioOf(const Column& a, const Column& b)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.ms.size() && i < b.ms.size(); ++i) ratios.push_back(a.ms[i] / b.ms[i]);
    return Median(ratios);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string velmira = VELMIRA_EXECUTABLE, before, odiffPath;
    int runs = 5;
    Shape shape;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.rfind("--velmira=", 0) == 0) velmira = fs::absolute(word.substr(10)).string();
        else if (word.rfind("--before=", 0) == 0) before = fs::absolute(word.substr(9)).string();
        else if (word.rfind("--odiff=", 0) == 0) odiffPath = fs::absolute(word.substr(8)).string();
        else if (word.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(word.c_str() + 7));
        else if (word.rfind("--format=", 0) == 0) shape.format = std::atoi(word.c_str() + 9);
        else if (word.rfind("--size=", 0) == 0 &&
                 std::sscanf(word.c_str() + 7, "%dx%d", &shape.width, &shape.height) == 2 && shape.width > 0 &&
                 shape.height > 0) {
        } else {
            std::fprintf(stderr,
                         "usage: %s [--velmira=PATH] [--before=PATH] [--runs=N] [--odiff=PATH] [--size=WxH] "
                         "[--format=N]\n",
                         argv[0]);
            return 2;
        }
    }
    const fs::path build = fs::path(VELMIRA_EXECUTABLE).parent_path().parent_path().parent_path().parent_path();
    std::string name = "detailed";
    if (shape.width != kWidth || shape.height != kHeight || shape.format != 0)
        name += "-" + std::to_string(shape.width) + "x" + std::to_string(shape.height) + "-f" +
                std::to_string(shape.format);
    const fs::path unit = MakeUnit(velmira, build / "bench-endtoend" / name, shape);
    const fs::path folder = unit.parent_path();
    const fs::path odiff = FindOdiff(build, odiffPath);
    const std::string metadata = unit.string() + "_baseline.metadata";

    // Every run starts from no metadata, so that each does the same work.
    auto runUnit = [&](const std::string& executable, bool dump) {
        fs::remove(metadata);
        std::vector<std::string> words{executable, "regression", "--file", unit.string()};
        if (!dump) words.push_back("--nodump");
        const EndToEnd::Outcome outcome = EndToEnd::Run(words, folder);
        if (outcome.status == 0) std::fprintf(stderr, "the failing unit passed\n");
        return outcome;
    };
    Column whole("regression --file, failing detailed unit"), nodump("the same with --nodump"),
        wholeBefore("before: regression --file"), nodumpBefore("before: the same with --nodump"),
        peer("odiff -t 0 on the PNG pair");
    std::map<std::string, std::vector<double>> steps, stepsBefore;
    std::vector<std::string> order, orderBefore;
    for (int run = 0; run < runs; ++run) {
        if (!before.empty()) wholeBefore.Add(runUnit(before, true));
        whole.Add(runUnit(velmira, true));
        if (!odiff.empty())
            peer.Add(EndToEnd::Run({odiff.string(), "-t", "0", unit.string() + ".baseline.png",
                                    unit.string() + ".failure.png", (folder / "odiff-diff.png").string()},
                                   folder));
        if (!before.empty()) nodumpBefore.Add(runUnit(before, false));
        nodump.Add(runUnit(velmira, false));
        if (!before.empty()) {
            fs::remove(metadata);
            TimeSteps(before, unit, stepsBefore, orderBefore);
        }
        fs::remove(metadata);
        TimeSteps(velmira, unit, steps, order);
    }
    std::printf("runs: %d, %d x %d, format %d, executable: %s\n", runs, shape.width, shape.height, shape.format,
                velmira.c_str());
    if (!before.empty()) std::printf("before: %s\n", before.c_str());
    const double bitmapMiB = double(shape.width) * shape.height * 4 / (1 << 20);
    std::printf("%-46s %9s %12s  (an 8-bit RGBA bitmap: %.1f MiB)\n", "median of the rounds", "time", "peak",
                bitmapMiB);
    for (const Column* column : {&whole, &nodump, &wholeBefore, &nodumpBefore, &peer})
        if (!column->ms.empty())
            std::printf("%-46s %9.1f ms %8.1f MiB\n", column->name.c_str(), Median(column->ms), Median(column->peak));
    std::printf("ratios (median of per-round ratios):\n");
    std::printf("  whole run / --nodump run: %.2f\n", RatioOf(whole, nodump));
    if (!odiff.empty()) std::printf("  whole run / odiff: %.2f\n", RatioOf(whole, peer));
    if (!before.empty()) {
        std::printf("  before: whole run / --nodump run: %.2f\n", RatioOf(wholeBefore, nodumpBefore));
        if (!odiff.empty()) std::printf("  before: whole run / odiff: %.2f\n", RatioOf(wholeBefore, peer));
        std::printf("  whole run / before's whole run: %.2f\n", RatioOf(whole, wholeBefore));
    }
    if (odiff.empty())
        std::printf("odiff not installed (bench/endtoend/install-odiff.sh, or --odiff=PATH): no peer, no ratio\n");
    std::printf("the unit child alone, per step (median)%s:\n", before.empty() ? "" : ", this build | before");
    for (const std::string& step : order) {
        std::printf("  %-56s %9.1f ms", step.c_str(), Median(steps[step]));
        if (!before.empty() && stepsBefore.count(step)) std::printf(" | %9.1f ms", Median(stepsBefore[step]));
        std::printf("\n");
    }
    return 0;
}
