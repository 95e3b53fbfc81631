// The arguments the runner leaves unused, as they are named on standard error.
#include "regression/RunnerArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/CommandLineArguments.h"

using namespace RegressionRunner;

namespace {

// Each unused argument as its message, for a command line after the program's path.
std::vector<std::string> Unused(std::vector<const char*> words)
{
    words.insert(words.begin(), "/bin/Velmira");
    const Kernel::CommandLineArguments arguments(int(words.size()), words.data());
    std::vector<std::string> messages;
    for (const UnusedArgument& argument : FindUnusedArguments(arguments))
        messages.push_back(DescribeUnusedArgument(argument).str());
    return messages;
}

TEST(RunnerArguments, NamesEveryArgumentTheRunnerDoesNotUse)
{
    struct Row {
        std::vector<const char*> words;
        std::vector<std::string> unused;
    };
    const std::string notAnOption = "': not an option of the runner";
    const std::string notTested = "': only the first --file is tested";
    const Row rows[] = {
        // Every option in either spelling, the mode word with or without dashes, a value of --file.
        {{"regression", "--help", "-listignored", "--update", "--nodump", "--rendertimes", "--hardware",
          "--teamcity", "--showcommands", "--coverage", "--create", "--testignored", "--retestfailed",
          "--file", "a.tsvelm"},
         {}},
        {{"--regression", "-file", "--update"}, {}},
        {{"--file", ""}, {}},
        {{"--file"}, {}},
        {{"regression", "--file=one.tsvelm"}, {"Unused argument '--file=one.tsvelm" + notAnOption}},
        {{"one.tsvelm", "--crate"},
         {"Unused argument 'one.tsvelm" + notAnOption, "Unused argument '--crate" + notAnOption}},
        {{"---file", "x"}, {"Unused argument '---file" + notAnOption, "Unused argument 'x" + notAnOption}},
        // A flag takes no value; "-" and "--" name no option; "regressionunit" is not this mode's word.
        {{"--nodump", "x.tsvelm", "-", "--", "regressionunit"},
         {"Unused argument 'x.tsvelm" + notAnOption, "Unused argument '-" + notAnOption,
          "Unused argument '--" + notAnOption, "Unused argument 'regressionunit" + notAnOption}},
        {{"--file", "a.tsvelm", "--file", "b.tsvelm"}, {"Unused argument '--file b.tsvelm" + notTested}},
        {{"-file", "a.tsvelm", "--nodump", "--file"}, {"Unused argument '--file" + notTested}},
        // The first --file takes the next word whatever it is, a second --file included.
        {{"--file", "--file", "b.tsvelm"}, {"Unused argument 'b.tsvelm" + notAnOption}},
        // A control character is shown escaped, as in a unit path.
        {{"\033[2Kx"}, {"Unused argument '\\x1b[2Kx" + notAnOption}},
    };
    for (const Row& row : rows) {
        std::string line;
        for (const char* word : row.words) line += std::string(" ") + word;
        EXPECT_EQ(Unused(row.words), row.unused) << line;
    }
}

}  // namespace
