// What the end-to-end benchmarks share: timed process runs and generated units.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace EndToEnd {

// The options every end-to-end benchmark takes.
struct CommonOptions {
    std::string velmira = VELMIRA_EXECUTABLE;  // --velmira=PATH: another build's executable
    int runs = 3;                               // --runs=N
};

// True when `word` is one of the common options, which it then sets.
bool ParseCommonOption(const std::string& word, CommonOptions& options);

// The folder of generated units and baselines: <build>/`name`.
std::filesystem::path BenchFolder(const char* name);

struct Outcome {
    double ms = 0;
    double peakMiB = 0;  // the largest resident set of the process and its children
    int status = -1;
};

// Runs `words` in `folder` (none: here) with its output discarded and measures it.
Outcome Run(const std::vector<std::string>& words, const std::filesystem::path& folder);

double Median(std::vector<double> values);

std::uint32_t Hash(std::uint32_t x);

// A unit of width x height RGBA 8-bit pixels: a grid of coloured blocks, and,
// when `changed`, `changed` pixels set after the baseline was made.
std::string UnitText(int width, int height, int changed);

void WriteText(const std::filesystem::path& path, const std::string& text);

// Writes `unit` with `text` and, unless it is there already, its baseline, made
// by the runner's --create from `baselineText` in a folder of its own. Exits
// the benchmark when the baseline cannot be made.
void MakeUnit(const std::string& velmira, const std::filesystem::path& unit, const std::string& text,
              const std::string& baselineText);

}  // namespace EndToEnd
