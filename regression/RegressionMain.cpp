// The regression runner: finds the units, tests each in a child, reports and logs.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/CommandLineArguments.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Services.h"
#include "platform/kernel/ShownText.h"
#include "platform/kernel/StopSignals.h"
#include "platform/kernel/Trace.h"
#include "regression/CoverageReport.h"
#include "regression/Entry.h"
#include "regression/LineProtocol.h"
#include "regression/RunLogs.h"
#include "regression/RunnerArguments.h"
#include "regression/RunnerFiles.h"
#include "regression/TextHelpers.h"
#include "regression/UnitDiscovery.h"
#include "regression/UnitProcess.h"

using Kernel::String;
using namespace RegressionRunner;

namespace {

constexpr const char* kHelpText =
    "\n"
    "Options:\n"
    "  --file <path>    Only tests the specified unit. Otherwise, all units in and below the current directory are tested. \n"
    "  --nodump         Don't create baseline/difference/failure images. Existing images will only be deleted for passing\n"
    "                   units.\n"
    "  --rendertimes    Output the render time for each unit.\n"
    "  --hardware\t\tEnable hardware acceleration.\n"
    "  --listignored    List ignored units, then exit.\n"
    "  --testignored    Only test ignored units.\n"
    "  --retestfailed   Retest units that failed on the last run. \n"
    "  --update         Updates the baseline for each unit that fails a render test. Implies --nodump, and also deletes\n"
    "                   existing images.\n"
    "  --create         Creates a baseline for units that don't have one, then tests the unit. Skips other units. \n"
    "  --teamcity       Produce output in TeamCity format.\n"
    "  --showcommands   Show all commands in the document history, sorted alphabetically. \n"
    "  --coverage       Test command coverage. \n"
    "\n"
    "Ignore lists:\n"
    "  Unit filenames can be listed in an ignore file (one per line) to cause them to be skipped when testing.\n"
    "  The ignore file must be in the same directory as the unit filenames it contains.\n"
    "  Ignore files can contain comments; when a '#' character is encountered, the remainder of that line will be ignored.\n"
    "  Valid ignore file names:\n"
    "    ignore.txt       loaded on all platforms\n"
    "    ignore_win.txt   loaded on Windows only\n"
    "    ignore_mac.txt   loaded on Mac only\n";

constexpr const char* kUpdateWarning =
    "\n"
    "WARNING: Regression is running with the --update option.\n"
    "This will overwrite the baseline for each unit that fails a render test.\n"
    "It should only be used on units where the changes have been approved.\n"
    "Continue? (y/n)\n";

bool HasOption(const Kernel::CommandLineArguments& arguments, const char* name)
{
    bool value = false;
    arguments.GetValue(name, name, value, false);
    return value;
}

void Write(const char* text) { WriteText(stdout, text); }

// One line of standard input, read a byte at a time so that nothing after it
// is taken from the children, which share the runner's standard input. A stop
// signal ends the wait.
std::string ReadAnswer()
{
    std::string line;
    char byte;
    for (;;) {
        if (!Kernel::StopSignals::WaitToRead(STDIN_FILENO)) break;
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || byte == '\n') break;
        line.push_back(byte);
    }
    return line;
}

bool ConfirmUpdate()
{
    Write(kUpdateWarning);
    const std::string answer = ReadAnswer();
    return answer == "y" || answer == "Y";
}

// In TeamCity mode a carriage return in a kept line is shown escaped too (as
// in the coverage report), so that no summary line can pose as a service
// message.
String UnitBlock(const UnitProcess& unit, bool teamcity)
{
    String block = Kernel::ShowEscaped(unit.UnitPath().view());
    block += '\n';
    for (const String& line : unit.ReportLines()) {
        block += teamcity ? Kernel::ShowLineBreaks(line.view()).view() : line.view();
        block += '\n';
    }
    return block;
}

String Count(const char* format, std::size_t count) { return FormatText(format, std::uint64_t(count)); }

// Why the logs were not written when their folder could not be made: the
// folder's own cause, not the missing folder its temporary files then meet.
bool ReportOutputFolderError(const String& folder, int error, std::FILE* err)
{
    for (const String& log : {GetFailedLogPath(), GetSummaryLogPath()}) {
        String message;
        Kernel::AppendFormatVT(message, "Cannot write '%1': cannot create the folder '%2': %3",
                               {Kernel::ShowEscaped(log.view()), Kernel::ShowEscaped(folder.view()), String(std::strerror(error))});
        WriteLine(err, message);
    }
    return false;
}

int RunFileMode(const Kernel::CommandLineArguments& arguments, const RunnerSettings& settings)
{
    String file;
    arguments.GetValue("file", "file", file, String());
    if (file.IsEmpty()) {
        Write("No unit file specified\n");
        return 1;
    }
    // Looked at, never opened: a FIFO would hold the runner.
    struct stat info;
    const char* format = nullptr;
    String reason;
    if (::stat(file.c_str(), &info) != 0) {
        format = errno == ENOENT || errno == ENOTDIR ? "Unit file '%1' not found\n" : "Unit file '%1' cannot be reached: %2\n";
        reason = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        format = "Unit file '%1' is %2, not a regular file\n";
        reason = FileTypeWords(info.st_mode);
    }
    if (format) {
        String message;
        Kernel::AppendFormatVT(message, format, {Kernel::ShowEscaped(file.view()), reason});
        Write(message.c_str());
        return 1;
    }
    if (!IsUnitFile(file)) return 1;
    UnitProcess unit(file, settings);
    return unit.Run() ? 0 : 1;
}

// The whole run; it returns early, writing no log, once a stop signal came.
int RunRegression(int argc, const char* const* argv)
{
    Kernel::ShutdownSerialisation();

    // Started from a home folder, the runner works two levels above its
    // executable; where it cannot, it must not search the home folder instead.
    String bundleFolder;
    const int bundleFolderError = EnterBundleFolderFromHome(Kernel::GetEnv("HOME"), Kernel::GetEnv("PWD"),
                                                            Kernel::FileSystem::GetExecutableDirectory(), bundleFolder);

    // Units are found relative to this folder. failed.log names them from its
    // path as the log is written; this one stands in if the folder is removed.
    const String startFolder = Kernel::FileSystem::GetCurrentDirectory();
    const int startFolderError = startFolder.IsEmpty() ? errno : 0;

    const String outputFolder = GetOutputDirectory();
    const bool outputFolderMade = Kernel::FileSystem::CreateDirectoryRecursive(outputFolder);
    const int outputFolderError = outputFolderMade ? 0 : errno;
    const Kernel::CommandLineArguments arguments(argc, argv);

    // Options are read as always; what the runner leaves unused is named, so
    // that a misspelt option never passes for a run of what the user meant.
    const std::vector<UnusedArgument> unused = FindUnusedArguments(arguments);
    for (const UnusedArgument& argument : unused) WriteLine(stderr, DescribeUnusedArgument(argument));

    if (HasOption(arguments, "help")) {
        Write(kHelpText);
        return 0;
    }
    if (bundleFolderError != 0) {
        String message;
        if (bundleFolder.IsEmpty())
            message = "Started from the home folder, the runner searches two levels above its executable instead, but cannot read the executable's path";
        else
            Kernel::AppendFormatVT(message, "Started from the home folder, the runner searches '%1' instead, but cannot change to it: %2",
                                   {Kernel::ShowEscaped(bundleFolder.view()), String(std::strerror(bundleFolderError))});
        WriteLine(stderr, message);
        return 1;
    }
    if (HasOption(arguments, "listignored")) {
        std::vector<String> ignored;
        FindUnits(".", nullptr, &ignored);
        Write("\nIgnored units:\n\n");
        for (const String& path : ignored) WriteLine(stdout, Kernel::ShowEscaped(path.view()));
        return 0;
    }

    RunnerSettings settings;
    if (HasOption(arguments, "update")) {
        // Rewriting baselines of units the user never named is not undone.
        if (!unused.empty()) {
            WriteLine(stderr, "Nothing updated: --update runs only with every argument used");
            return 1;
        }
        if (!ConfirmUpdate()) return 0;
        settings.options.update = true;
    }
    settings.options.nodump = HasOption(arguments, "nodump");
    settings.options.rendertimes = HasOption(arguments, "rendertimes");
    settings.options.hardware = HasOption(arguments, "hardware");
    settings.options.teamcity = HasOption(arguments, "teamcity");
    settings.options.showcommands = HasOption(arguments, "showcommands");
    settings.options.coverage = HasOption(arguments, "coverage");
    settings.options.create = HasOption(arguments, "create");
    settings.executablePath = Kernel::FileSystem::GetExecutablePath();

    // What the children of killed runners left goes before this run adds its own.
    Kernel::FileSystem::RemoveStaleTemporaryDirectories();

    // "--file" counts as given even when no value follows it.
    if (HasOption(arguments, "file")) return RunFileMode(arguments, settings);

    const bool testIgnored = HasOption(arguments, "testignored");
    std::vector<String> units, ignored;
    if (HasOption(arguments, "retestfailed"))
        units = ReadFailedLog(GetFailedLogPath());
    else
        FindUnits(".", &units, &ignored);

    const std::vector<String>& tested = testIgnored ? ignored : units;
    std::vector<UnitProcess> failedUnits;
    RecordedCommandSet recorded;
    for (const String& path : tested) {
        if (Kernel::StopSignals::Caught()) return 1;
        UnitProcess unit(path, settings);
        if (!unit.Run()) failedUnits.push_back(unit);
        if (settings.options.coverage) RecordUnitCommands(unit, recorded, stdout);
    }
    if (Kernel::StopSignals::Caught()) return 1;

    Write("\n*********** SUMMARY ***********\n\n");
    RunLog summaryLog(GetSummaryLogPath());
    const auto summaryLine = [&summaryLog](const String& text) { PrintSummaryLine(text, summaryLog); };

    if (settings.options.coverage) {
        const auto coverageLine = [&](const String& text) {
            summaryLine(settings.options.teamcity ? Kernel::ShowLineBreaks(text.view()) : text);
        };
        ReportCoverage(settings, recorded, coverageLine);
    }
    for (const UnitProcess& unit : failedUnits) summaryLine(UnitBlock(unit, settings.options.teamcity));
    if (!testIgnored) {
        for (const String& path : ignored) summaryLine(FormatText("Ignoring unit: %1.", Kernel::ShowEscaped(path.view())));
        summaryLine("");
    }
    summaryLine(Count("Units found:   %1", units.size() + ignored.size()));
    summaryLine(Count("Units ignored: %1", testIgnored ? units.size() : ignored.size()));
    summaryLine(Count("Units passed:  %1", tested.size() - failedUnits.size()));
    summaryLine(Count("Units failed:  %1", failedUnits.size()));

    RunLog failedLog(GetFailedLogPath());
    int folderError = 0;
    const String folder = FolderForFailedLog(startFolder, startFolderError, folderError);
    for (const UnitProcess& unit : failedUnits) {
        const String line = FailedLogLine(unit.UnitPath(), folder);
        if (!line.IsEmpty()) {
            failedLog.AddLine(line.view());
            continue;
        }
        String message;
        Kernel::AppendFormatVT(message, "Leaving '%1' out of failed.log: the path of the folder the run started in cannot be read: %2",
                               {Kernel::ShowEscaped(unit.UnitPath().view()), String(std::strerror(folderError))});
        WriteLine(settings.err, message);
    }
    // A run stopped by now is not recorded: its logs' temporaries are removed unrenamed.
    if (Kernel::StopSignals::Caught()) return 1;
    // A run whose record was lost is no success.
    const bool logsWritten = outputFolderMade ? CommitRunLogs(failedLog, summaryLog, outputFolder, settings.err)
                                              : ReportOutputFolderError(outputFolder, outputFolderError, settings.err);
    return failedUnits.empty() && logsWritten ? 0 : 1;
}

}  // namespace

int RegressionMain(int argc, const char* const* argv)
{
    Kernel::OpenClosedStandardStreams();
    Kernel::TreatFileSizeLimitAsWriteError();
    int status;
    {
        // Stopped, the run ends its child and removes what it and the child left
        // (the logs' temporaries go with the run's locals), then dies by the signal.
        const Kernel::StopSignals stop;
        status = RunRegression(argc, argv);
    }
    if (const int signal = Kernel::StopSignals::Caught()) Kernel::StopSignals::Resend(signal);
    // A run whose report was lost is no success, as one whose logs were.
    return StandardOutputFailed() ? 1 : status;
}
