// Timed process runs and generated units for the end-to-end benchmarks.
#include "EndToEndSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// The benchmark's own environment, handed to every spawned child unchanged.
extern char** environ;

namespace fs = std::filesystem;

namespace EndToEnd {

bool ParseCommonOption(const std::string& word, CommonOptions& options)
{
    // A relative --velmira path is made absolute so it still names the same file when Run starts
    // the child in another folder; --runs is clamped to at least 1, so "--runs=0" or a non-number
    // (atoi gives 0) means one run.
    if (word.rfind("--velmira=", 0) == 0) options.velmira = fs::absolute(word.substr(10)).string();
    else if (word.rfind("--runs=", 0) == 0) options.runs = std::max(1, std::atoi(word.c_str() + 7));
    else return false;
    return true;
}

fs::path BenchFolder(const char* name)
{
    // Four parent_path steps: the executable sits three folders below the build folder, e.g.
    // /b/x/y/z/velmira gives /b.
    const fs::path build = fs::path(VELMIRA_EXECUTABLE).parent_path().parent_path().parent_path().parent_path();
    const fs::path folder = build / name;
    fs::create_directories(folder);
    return folder;
}

Outcome Run(const std::vector<std::string>& words, const fs::path& folder)
{
    // The pointers borrow from `words`, which outlives the spawn; posix_spawn takes non-const char
    // pointers, hence the cast.
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    Outcome outcome;
    // The clock starts before posix_spawn, so process creation, the child's work and its exit are
    // all timed.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // When the spawn fails, the default Outcome comes back: 0 ms and status -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
        outcome.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // ru_maxrss is in KiB on Linux, so 204800 gives 200 MiB.
        outcome.peakMiB = double(usage.ru_maxrss) / 1024.0;  // includes waited-for descendants
        // A child killed by a signal reports 128 plus the signal, as shells do: SIGKILL (9) gives
        // 137.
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
    // Even counts average the two middle values: {1, 2, 3, 10} gives 2.5.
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

std::string UnitText(int width, int height, int changed)
{
    std::string text = "velmira-unit 1\nformat 0\nspread " + std::to_string(width) + " " + std::to_string(height) +
                       " #f0f0f0ff\n";
    char line[96];
    std::uint32_t n = 0;
    for (int y = 0; y < height; y += 37)
        for (int x = 0; x < width; x += 53) {
            // The low byte of #RRGGBBAA is forced to ff, so every block is opaque; rectangles 47 x
            // 31 on a 53 x 37 grid leave gaps of background between them.
            const std::uint32_t colour = Hash(++n) | 0xff;
            std::snprintf(line, sizeof line, "rect 0 %d %d 47 31 #%08" PRIx32 "\n", x, y, colour);
            text += line;
        }
    for (int i = 0; i < changed; ++i) {
        const std::uint32_t h = Hash(0x9e3779b9U + std::uint32_t(i));
        // Low bits choose x and bits from 8 up choose y; two indices may hit the same pixel.
        std::snprintf(line, sizeof line, "pixel 0 %u %u #ff00ffff\n", h % std::uint32_t(width),
                      (h >> 8) % std::uint32_t(height));
        text += line;
    }
    return text;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void MakeUnit(const std::string& velmira, const fs::path& unit, const std::string& text, const std::string& baselineText)
{
    const fs::path baseline = unit.string() + "_baseline";
    // The baseline is made once and reused by later calls, which only rewrite the unit's text; it
    // is made beside a separate copy holding `baselineText`, so it records the unchanged image.
    if (!fs::exists(baseline)) {
        const fs::path maker = unit.parent_path() / "maker" / unit.filename();
        fs::create_directories(maker.parent_path());
        WriteText(maker, baselineText);
        const Outcome made = Run({velmira, "regression", "--file", maker.string(), "--create"}, maker.parent_path());
        if (made.status != 0 || !fs::exists(maker.string() + "_baseline")) {
            std::fprintf(stderr, "could not make the baseline of %s (exit %d)\n", unit.c_str(), made.status);
            std::exit(1);
        }
        fs::copy_file(maker.string() + "_baseline", baseline, fs::copy_options::overwrite_existing);
        fs::remove_all(maker.parent_path());
    }
    WriteText(unit, text);
}

}  // namespace EndToEnd
