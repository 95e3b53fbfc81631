// The run-mode choice.
#include "app/RunMode.h"

#include "platform/kernel/CommandLineArguments.h"

int RunSelectedMode(int argc, const char** argv, const RunModes& modes)
{
    const Kernel::CommandLineArguments arguments(argc, argv);
    // With both flags, "regression" runs; argv reaches the regression modes through the implicit
    // conversion to const char* const*.
    if (arguments.HasValue("regression", "regression"))
        return modes.regression(argc, argv);
    if (arguments.HasValue("regressionunit", "regressionunit"))
        return modes.regressionUnit(argc, argv);
    return modes.application(argc, argv);
}
