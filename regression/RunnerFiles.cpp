// The runner's output folder, its two logs and the paths written into them.
#include "regression/RunnerFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/ShownText.h"
#include "regression/LineProtocol.h"
#include "regression/ListFile.h"
#include "regression/RunLogs.h"
#include "regression/TextHelpers.h"
#include "regression/UnitDiscovery.h"

using Kernel::String;

namespace RegressionRunner {

String GetOutputDirectory()
{
    String folder = Kernel::FileSystem::GetExecutableDirectory();
    for (int i = 0; i < 3; ++i) folder = Kernel::PathTraitsUnix::RemoveLastComponent(folder);
    AppendPathComponent(folder, "output", -1);
    return folder;
}

String GetFailedLogPath()
{
    String path = GetOutputDirectory();
    AppendPathComponent(path, "failed.log", -1);
    return path;
}

String GetSummaryLogPath()
{
    String path = GetOutputDirectory();
    AppendPathComponent(path, "summary.log", -1);
    return path;
}

void CanonicalizePath(String& path)
{
    if (!path.IsEmpty()) Kernel::PathTraitsUnix::Canonicalize(path);
}

namespace {

// The path a `FailedLogLine` with escaped line breaks stands for; empty when
// the line holds no escaped break or anything `ShowLineBreaks` never writes.
String ReadLineBreaksBack(std::string_view line)
{
    std::string path;
    bool hasBreak = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            path += line[i];
            continue;
        }
        if (++i == line.size()) return {};
        switch (line[i]) {
        case '\\': path += '\\'; break;
        case 'n': path += '\n'; hasBreak = true; break;
        case 'r': path += '\r'; hasBreak = true; break;
        default: return {};
        }
    }
    return hasBreak ? String(std::move(path)) : String();
}

// Whether a retest takes the line: a unit file, or a unit's path that cannot
// be looked at (its test then fails with the reason); never one that is gone.
bool IsRetestedUnit(const String& path)
{
    if (IsExistingUnitFile(path)) return true;
    return path.view().find('\0') == std::string_view::npos && IsUnitFile(path) && UnreachableError(path) != 0;
}

}  // namespace

String FailedLogLine(const String& unitPath, const String& folder)
{
    String path = unitPath;
    if (Kernel::PathTraitsUnix::IsRelative(path)) {
        if (folder.IsEmpty()) return {};
        path = folder;
        AppendPathComponent(path, unitPath.c_str(), int(unitPath.GetLength()));
    }
    CanonicalizePath(path);
    return Kernel::ShowLineBreaks(path.view());
}

String FolderForFailedLog(const String& startFolder, int startError, int& error)
{
    String folder = Kernel::FileSystem::GetCurrentDirectory();
    error = 0;
    if (!folder.IsEmpty()) return folder;
    error = startError;
    return startFolder;
}

int EnterBundleFolderFromHome(const char* home, const char* pwd, const String& executableFolder, String& folder)
{
    if (!home || !pwd || std::strcmp(home, pwd) != 0) return 0;
    // Unknown, "../.." would lead from the home folder to whatever is two levels above it.
    if (executableFolder.IsEmpty()) return ENOENT;
    folder = executableFolder;
    AppendPathComponent(folder, "../..", -1);
    return ::chdir(folder.c_str()) == 0 ? 0 : errno;
}

std::vector<String> ReadFailedLog(const String& path)
{
    std::vector<String> units;
    std::uint64_t number = 0;
    ReadListLines(path, kMaxFailedLogLine, [&units, &number](std::string_view line, bool tooLong) {
        ++number;
        if (tooLong) {
            WriteLine(stderr, FormatText("Skipping line %1 of failed.log: longer than 1 MiB", number));
            return true;
        }
        String unit{std::string(line)};
        // A unit whose name holds a line break fails again, untested, rather
        // than leaving the retest with no failure to report. Its escaped line
        // can also be a real name (a backslash, then `n`): both are taken, so
        // the retest never passes the one that failed.
        String escaped = ReadLineBreaksBack(unit.view());
        const bool literal = IsRetestedUnit(unit);
        const bool withBreak = !escaped.IsEmpty() && IsRetestedUnit(escaped);
        if (!literal && !withBreak) {
            WriteLine(stderr, FormatText("Skipping '%1' from failed.log: not a unit file", Kernel::ShowEscaped(unit.view())));
            return true;
        }
        if (literal) units.push_back(std::move(unit));
        if (withBreak) units.push_back(std::move(escaped));
        return true;
    });
    return units;
}

void PrintSummaryLine(const String& text, RunLog& log)
{
    WriteLine(stdout, text);
    log.AddLine(text);
}

}  // namespace RegressionRunner
