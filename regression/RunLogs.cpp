// The runner's two logs, each written whole and renamed into place when the run ends.
#include "regression/RunLogs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/kernel/ScopedFd.h"
#include "platform/kernel/ShownText.h"
#include "regression/LineProtocol.h"
#include "regression/TextHelpers.h"

using Kernel::String;

namespace RegressionRunner {

// A log that could not be opened takes no lines and fails its commit with the reason.
RunLog::RunLog(const String& path) : m_file(path.str()) { m_file.Open(); }

void RunLog::AddLine(std::string_view text)
{
    m_file.Write(text);
    m_file.Write("\n");
}

bool RunLog::Commit(std::FILE* err)
{
    if (m_file.Commit(Kernel::AtomicFile::Durability::kSync)) return true;
    String message;
    Kernel::AppendFormatVT(message, "Cannot write '%1': %2",
                           {Kernel::ShowEscaped(m_file.Path()), String(m_file.Error())});
    WriteLine(err, message);
    return false;
}

bool CommitRunLogs(RunLog& failedLog, RunLog& summaryLog, const String& folder, std::FILE* err)
{
    // Without the lock (a folder that cannot be opened) each log is still whole.
    const Kernel::ScopedFd lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.IsValid()) ::flock(lock.Get(), LOCK_EX);
    const bool failedWritten = failedLog.Commit(err);
    const bool summaryWritten = summaryLog.Commit(err);
    return failedWritten && summaryWritten;
}

}  // namespace RegressionRunner
