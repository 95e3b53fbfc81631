// The runner's command-line options, and the arguments of a command line it leaves unused.
#include "regression/RunnerArguments.h"

#include <algorithm>
#include <string_view>

#include "platform/kernel/CommandLineArguments.h"
#include "platform/kernel/ShownText.h"
#include "regression/LineProtocol.h"

using Kernel::String;

namespace RegressionRunner {

namespace {

// The runner's flags; "file" is its one option that takes a value.
constexpr std::string_view kFlags[] = {
    "help",    "listignored", "update",   "nodump",       "rendertimes", "hardware",
    "teamcity", "showcommands", "coverage", "create",      "testignored", "retestfailed",
};
constexpr std::string_view kFileOption = "file";
// The mode word may be given with dashes too: the mode choice accepts it so.
constexpr std::string_view kModeWord = "regression";

}  // namespace

std::vector<UnusedArgument> FindUnusedArguments(const Kernel::CommandLineArguments& arguments)
{
    const std::vector<std::string>& words = arguments.Words();
    std::vector<UnusedArgument> unused;
    bool fileSeen = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const std::string_view option = Kernel::CommandLineArguments::OptionName(word);
        if (word == kModeWord || option == kModeWord) continue;
        if (!option.empty() && std::find(std::begin(kFlags), std::end(kFlags), option) != std::end(kFlags)) continue;
        if (!option.empty() && option == kFileOption) {
            // The value is the next word, whatever it is.
            const bool hasValue = i + 1 < words.size();
            if (fileSeen) {
                String text(word);
                if (hasValue) {
                    text += ' ';
                    text += words[i + 1];
                }
                unused.push_back({std::move(text), "only the first --file is tested"});
            }
            fileSeen = true;
            if (hasValue) ++i;
            continue;
        }
        unused.push_back({String(word), "not an option of the runner"});
    }
    return unused;
}

String DescribeUnusedArgument(const UnusedArgument& argument)
{
    String text;
    Kernel::AppendFormatVT(text, "Unused argument '%1': %2", {Kernel::ShowEscaped(argument.text.view()), String(argument.reason)});
    return text;
}

}  // namespace RegressionRunner
