// The unit child's entry: set-up, the unit's tests, shut-down, the memory leak test.
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/CommandLineArguments.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/StopSignals.h"
#include "regression/Entry.h"
#include "regression/UnitChild.h"

// Runs the stages in a fixed order, each under its own ChildStage. A failed unit test sequence
// does not skip shut-down or the leak test. The leak test runs only after shut-down. The exit code
// is 0 only when both the unit tests and the leak test pass, and -1 otherwise.
int RegressionUnitMain(int argc, const char* const* argv)
{
    Kernel::OpenClosedStandardStreams();
    Kernel::TreatFileSizeLimitAsWriteError();
    ReportFatalExceptions();
    const Kernel::CommandLineArguments arguments(argc, argv);
    const Kernel::String resources = ResourcesFolderOf(Kernel::FileSystem::GetExecutableDirectory());
    // A missing resources folder is reported on standard error but does not stop the child. Set-up
    // still goes ahead with that path.
    if (!Kernel::FileSystem::Exists(resources)) {
        std::fputs("Can't find resources folder.\n", stderr);
        std::fflush(stderr);
    }
    bool passed = false;
    {
        const ChildStage stage("Engine set-up");
        InitBackend(arguments, resources, TemporaryBaseFolder(std::getenv("TMPDIR")));
    }
    {
        const ChildStage stage("Unit test sequence");
        passed = RunRegressionUnit(arguments);
    }
    {
        const ChildStage stage("Engine shut-down");
        ShutdownBackend();
    }
    bool noLeak = false;
    {
        const ChildStage stage("Memory leak test");  // until its test is open
        noLeak = RunMemoryLeakTest();
    }
    return passed && noLeak ? 0 : -1;
}
