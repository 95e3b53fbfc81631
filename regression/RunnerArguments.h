// The runner's command-line options, and the arguments of a command line it leaves unused.
#pragma once

#include <vector>

#include "platform/kernel/String.h"

namespace Kernel {
class CommandLineArguments;
}

namespace RegressionRunner {

// An argument the runner does not act on, and why.
struct UnusedArgument {
    Kernel::String text;  // the argument, or a repeated "--file" with its value
    const char* reason;
};

// In order, every argument that is neither an option the runner reads, the
// value of the first "--file", nor the mode word "regression": a misspelt or
// unknown option ("--crate", "--file=a.tsvelm", "---file"), a bare word, and a
// "--file" after the first one together with its value (only the first is tested).
std::vector<UnusedArgument> FindUnusedArguments(const Kernel::CommandLineArguments& arguments);

// "Unused argument 'TEXT': REASON", the text shown as unit paths are.
Kernel::String DescribeUnusedArgument(const UnusedArgument& argument);

}  // namespace RegressionRunner
