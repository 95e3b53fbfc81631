// End to end on a detailed document: `Velmira regression --file` on a failing
// 3446 x 10728 RGBA 8-bit unit drawn with about 663,000 drawing lines (20 MB of
// text), beside a stand-alone image differ (odiff) on the PNG pair of the same
// two renders, alternating in one run; then the time between the unit child's
// protocol lines (the steps of the test sequence).
//
// The unit and its baseline are generated under <build>/bench-endtoend/detailed.
// odiff is taken from --odiff=PATH or <build>/bench-tools (install-odiff.sh);
// without it that column is left out and the run says so.
//
// Options: --velmira=PATH (another build's executable), --runs=N (default 5),
// --odiff=PATH.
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
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 3446, kHeight = 10728;
constexpr int kRects = 453546, kPixels = 210000, kChanged = 200;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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

// Wall time of a whole process, -1 when it could not be started.
double TimeRun(const std::vector<std::string>& words, const fs::path& folder, int* status = nullptr)
{
    const auto start = Clock::now();
    const pid_t pid = Start(words, folder, -1);
    if (pid < 0) return -1;
    const int exit = Wait(pid);
    if (status) *status = exit;
    return Milliseconds(Clock::now() - start);
}

// Small rectangles of 1 to 24 pixels a side all over the spread, then single
// pixels; with `changed`, that many magenta pixels drawn last.
void WriteUnit(const fs::path& path, int changed)
{
    std::string text = "velmira-unit 1\nformat 0\nspread " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
                       " #f0f0f0ff\n";
    text.reserve(21u << 20);
    char line[96];
    std::mt19937 random(7);  // the engine's sequence is fixed by the standard: the same unit everywhere
    for (int i = 0; i < kRects; ++i) {
        const std::uint32_t a = std::uint32_t(random()), b = std::uint32_t(random());
        std::snprintf(line, sizeof line, "rect 0 %u %u %u %u #%06" PRIx32 "ff\n", a % kWidth, b % kHeight,
                      1 + (a >> 24) % 24, 1 + (b >> 24) % 24, std::uint32_t(random()) & 0xffffff);
        text += line;
    }
    for (int i = 0; i < kPixels; ++i) {
        const std::uint32_t a = std::uint32_t(random());
        std::snprintf(line, sizeof line, "pixel 0 %u %u #%08" PRIx32 "\n", a % kWidth, (a >> 8) % kHeight,
                      std::uint32_t(random()));
        text += line;
    }
    std::mt19937 changes(99);
    for (int i = 0; i < changed; ++i) {
        const std::uint32_t a = std::uint32_t(changes());
        std::snprintf(line, sizeof line, "pixel 0 %u %u #ff00ffff\n", a % kWidth, (a >> 8) % kHeight);
        text += line;
    }
    std::ofstream(path, std::ios::binary) << text;
}

// The failing unit beside a baseline made by --create from its text without the changed pixels.
fs::path MakeUnit(const std::string& velmira, const fs::path& folder)
{
    const fs::path unit = folder / "detailed.tsvelm";
    fs::create_directories(folder);
    if (!fs::exists(unit.string() + "_baseline")) {
        WriteUnit(unit, 0);
        int status = -1;
        TimeRun({velmira, "regression", "--file", unit.string(), "--create"}, folder, &status);
        if (status != 0 || !fs::exists(unit.string() + "_baseline")) {
            std::fprintf(stderr, "could not make the baseline (exit %d)\n", status);
            std::exit(1);
        }
    }
    WriteUnit(unit, kChanged);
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

}  // namespace

int main(int argc, char** argv)
{
    std::string velmira = VELMIRA_EXECUTABLE, odiffPath;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.rfind("--velmira=", 0) == 0) velmira = fs::absolute(word.substr(10)).string();
        else if (word.rfind("--odiff=", 0) == 0) odiffPath = fs::absolute(word.substr(8)).string();
        else if (word.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(word.c_str() + 7));
        else {
            std::fprintf(stderr, "usage: %s [--velmira=PATH] [--runs=N] [--odiff=PATH]\n", argv[0]);
            return 2;
        }
    }
    const fs::path build = fs::path(VELMIRA_EXECUTABLE).parent_path().parent_path().parent_path().parent_path();
    const fs::path unit = MakeUnit(velmira, build / "bench-endtoend" / "detailed");
    const fs::path odiff = FindOdiff(build, odiffPath);
    const std::string metadata = unit.string() + "_baseline.metadata";

    std::vector<double> whole, peer, ratios;
    std::map<std::string, std::vector<double>> steps;
    std::vector<std::string> order;
    for (int run = 0; run < runs; ++run) {
        fs::remove(metadata);  // every run does the same work
        int status = 0;
        whole.push_back(TimeRun({velmira, "regression", "--file", unit.string()}, unit.parent_path(), &status));
        if (status == 0) std::fprintf(stderr, "the failing unit passed\n");
        if (!odiff.empty()) {
            peer.push_back(TimeRun({odiff.string(), unit.string() + ".baseline.png", unit.string() + ".failure.png",
                                    (unit.parent_path() / "odiff-diff.png").string()},
                                   unit.parent_path()));
            ratios.push_back(whole.back() / peer.back());
        }
        fs::remove(metadata);
        TimeSteps(velmira, unit, steps, order);
    }
    std::printf("runs: %d, executable: %s\n", runs, velmira.c_str());
    std::printf("%-58s %9.1f ms\n", "regression --file, failing detailed unit", Median(whole));
    if (odiff.empty()) {
        std::printf("odiff not installed (bench/endtoend/install-odiff.sh, or --odiff=PATH): no peer, no ratio\n");
    } else {
        std::printf("%-58s %9.1f ms\n", "odiff on the PNG pair", Median(peer));
        std::printf("regression / odiff: %.2f (median of per-run ratios)\n", Median(ratios));
    }
    std::printf("the unit child alone, per step (median):\n");
    for (const std::string& name : order) std::printf("  %-56s %9.1f ms\n", name.c_str(), Median(steps[name]));
    return 0;
}
