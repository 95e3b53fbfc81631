// The unit child's stages: engine set-up, the unit's run, shut-down and the memory leak test.
#pragma once

#include "platform/kernel/CommandLineArguments.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/Services.h"
#include "platform/kernel/String.h"

// The fixed component of the engine's data folder under the temporary base folder.
inline constexpr const char kDataFolderComponent[] = "5C0F7E1A-93B2-4D6E-A871-2F4C9B0D3E65";

// The executable's folder with its last component replaced by "Resources".
Kernel::String ResourcesFolderOf(const Kernel::String& executableDirectory);
// The value of TMPDIR; the system's temporary folder when it is unset or empty.
Kernel::String TemporaryBaseFolder(const char* tmpdir);
// The temporary base folder with the fixed data-folder component appended.
Kernel::String DataFolderOf(const Kernel::String& temporaryFolder);

// Starts the document engine with the options "ram", "cpus", "perfect" and
// "hardware"; set-up assertions are printed as "[InitBackend] assert: ..." lines.
void InitBackend(const Kernel::CommandLineArguments& arguments, const Kernel::String& resourcesFolder,
                 const Kernel::String& temporaryFolder);
// Lists the registered commands with "getcommands", else runs the test
// sequence on the unit named by "file". True when the unit passed.
bool RunRegressionUnit(const Kernel::CommandLineArguments& arguments);
void ShutdownBackend();
// The final test: true when no raster memory is in use.
bool RunMemoryLeakTest();
// Names what the child does while no test is open, for its last words (see
// ReportFatalExceptions); the stage before comes back when this one ends.
class ChildStage {
public:
    explicit ChildStage(const char* name);
    ~ChildStage();
    ChildStage(const ChildStage&) = delete;
    ChildStage& operator=(const ChildStage&) = delete;

private:
    const char* m_previous;
};

// From here on, a child that an uncaught std::bad_alloc ends first says
// "<step>: out of memory" on standard error, and one that a std::system_error
// of exhausted resources ends (a thread that could not be started) "<step>:
// cannot start a thread: <reason>"; the step is the open test, else the stage.
// It then aborts as before, its test still open, so that the runner reports
// it ABORTED. Any other end goes to the handler that was installed before.
void ReportFatalExceptions();

// Drops the work items that the engine would hand to a user interface.
void NullSchedulingSink(Kernel::Counted<Kernel::Schedulable> item, Kernel::Schedulable::Action action, int, int);
