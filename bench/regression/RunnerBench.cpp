// Runner overhead per unit with a child that exits at once, beside the cost of
// starting /bin/true and of starting the child directly, in the same run.
//
// The program is its own child: copied into a bundle-shaped temporary folder, it
// runs the real runner for "regression" and exits at once for "regressionunit".
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/RunMode.h"
#include "regression/Entry.h"

// Measures per-unit runner overhead by running a copy of this program as the regression runner
// over 200 empty unit files. Beside it, it times spawning /bin/true and spawning the copy directly
// as a single unit. A lazily built static fixture owns the temporary bundle and unit folder and
// removes them at exit. Each benchmark turns its steady_clock total into milliseconds per unit or
// per spawn and stores that in a global, which main prints as a summary. main inspects the
// arguments first, so the spawned copies run their mode instead of the benchmarks.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kUnits = 200;

struct Fixture {
    fs::path root, program, work;

    Fixture()
    {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array. It creates a
        // folder with a unique name.
        char pattern[] = "/tmp/velmira-runner-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        program = root / "Velmira.app/Contents/MacOS/Velmira";
        work = root / "work";
        fs::create_directories(program.parent_path());
        fs::create_directories(work);
        // /proc/self/exe is the running program. The copy gains owner read, write and execute
        // permission so that it can be spawned.
        fs::copy_file("/proc/self/exe", program);
        fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
        // Creates empty units u1000.tsvelm to u1199.tsvelm for the runner to find in the work
        // folder.
        for (int i = 0; i < kUnits; ++i) {
            // Named first: "u" + a temporary string trips GCC 12's -Wrestrict at -O3 (a false positive).
            const std::string number = std::to_string(1000 + i);
            std::ofstream(work / ("u" + number + ".tsvelm"));
        }
    }
    // Runs at program exit, since the only instance is the function-local static below.
    ~Fixture() { fs::remove_all(root); }
};

Fixture& GetFixture()
{
    // Built on the first call, so only benchmarks that use it pay for the copy.
    static Fixture fixture;
    return fixture;
}

// Starts the program with its output to /dev/null in `folder` and waits for it.
void SpawnAndWait(const std::string& path, std::vector<std::string> words, const fs::path& folder)
{
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // waitpid is retried while a signal interrupts it, so the timing covers the child's whole
        // life.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    posix_spawn_file_actions_destroy(&actions);
}

double g_msPerUnit = 0, g_msPerTrue = 0, g_msPerChild = 0;

double MillisecondsPer(benchmark::State& state, std::chrono::steady_clock::duration total, int per)
{
    // Total time divided by the iteration count and by items per iteration. For example, 2000 ms
    // over 5 runs of 200 units gives 2 ms per unit.
    const double ms = std::chrono::duration<double, std::milli>(total).count() / double(state.iterations()) / per;
    state.counters["ms_each"] = ms;
    return ms;
}

void BM_RunnerPerUnit(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // One spawn runs the runner over all 200 units in the work folder, so each iteration
        // counts 200 items.
        SpawnAndWait(fixture.program.string(), {"regression"}, fixture.work);
        total += std::chrono::steady_clock::now() - start;
    }
    state.SetItemsProcessed(state.iterations() * kUnits);
    g_msPerUnit = MillisecondsPer(state, total, kUnits);
}

void BM_SpawnBinTrue(benchmark::State& state)
{
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SpawnAndWait("/bin/true", {}, {});
        total += std::chrono::steady_clock::now() - start;
    }
    g_msPerTrue = MillisecondsPer(state, total, 1);
}

void BM_SpawnChildDirectly(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SpawnAndWait(fixture.program.string(), {"-file", "./u1000.tsvelm", "regressionunit"}, {});
        total += std::chrono::steady_clock::now() - start;
    }
    g_msPerChild = MillisecondsPer(state, total, 1);
}

// Wall time, because the measured work happens in child processes. The runner benchmark runs
// exactly 5 iterations, each a full 200-unit run.
BENCHMARK(BM_RunnerPerUnit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SpawnBinTrue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpawnChildDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

int ExitAtOnce(int, const char* const*) { return 0; }
int NoApplication(int, const char**) { return 2; }

}  // namespace

int main(int argc, char** argv)
{
    // Any argument equal to either mode word hands the whole command line to RunSelectedMode with
    // these three entry points, before the benchmark library parses it.
    const auto modes = RunModes{RegressionMain, ExitAtOnce, NoApplication};
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "regression" || word == "regressionunit")
            return RunSelectedMode(argc, const_cast<const char**>(argv), modes);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The summary needs all three rates, so it is skipped when a filter left any benchmark out.
    // For example, 2.0 ms per unit against 0.5 ms for /bin/true prints x4.00.
    if (g_msPerUnit > 0 && g_msPerTrue > 0 && g_msPerChild > 0)
        std::printf("runner: %.3f ms/unit for %d units; posix_spawn of /bin/true: %.3f ms (x%.2f); "
                    "the child alone: %.3f ms (x%.2f)\n",
                    g_msPerUnit, kUnits, g_msPerTrue, g_msPerUnit / g_msPerTrue, g_msPerChild, g_msPerUnit / g_msPerChild);
    return 0;
}
