// The unit child's entry: set-up, the unit's tests, shut-down, the memory leak test.
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/CommandLineArguments.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/StopSignals.h"
#include "regression/Entry.h"
#include "regression/UnitChild.h"

int RegressionUnitMain(int argc, const char* const* argv)
{
    Kernel::TreatFileSizeLimitAsWriteError();
    const Kernel::CommandLineArguments arguments(argc, argv);
    const Kernel::String resources = ResourcesFolderOf(Kernel::FileSystem::GetExecutableDirectory());
    if (!Kernel::FileSystem::Exists(resources)) {
        std::fputs("Can't find resources folder.\n", stderr);
        std::fflush(stderr);
    }
    InitBackend(arguments, resources, TemporaryBaseFolder(std::getenv("TMPDIR")));
    const bool passed = RunRegressionUnit(arguments);
    ShutdownBackend();
    const bool noLeak = RunMemoryLeakTest();
    return passed && noLeak ? 0 : -1;
}
