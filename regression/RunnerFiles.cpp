// The runner's output folder, its two logs and the paths written into them.
#include "regression/RunnerFiles.h"

#include "platform/kernel/FileSystem.h"
#include "regression/LineProtocol.h"
#include "regression/TextHelpers.h"

using Kernel::String;

namespace RegressionRunner {

void RemoveLastPathComponent(String& path)
{
    const std::size_t slash = path.view().rfind('/');
    if (slash == std::string_view::npos) {
        path.Clear();
        return;
    }
    std::string_view kept = path.view().substr(0, slash + 1);
    if (kept.size() >= 2) kept.remove_suffix(1);
    path = String(kept);
}

String GetOutputDirectory()
{
    String folder = Kernel::FileSystem::GetExecutableDirectory();
    for (int i = 0; i < 3; ++i) RemoveLastPathComponent(folder);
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

void PrintSummaryLine(const String& text, std::FILE* log)
{
    WriteLine(stdout, text);
    if (log) WriteLine(log, text);
}

}  // namespace RegressionRunner
