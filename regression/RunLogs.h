// The runner's two logs, each written whole and renamed into place when the run ends.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/String.h"

namespace RegressionRunner {

// One log, written to a new temporary file beside its final path; readers and
// a second runner see the old log or the new one, never part of either.
class RunLog {
public:
    explicit RunLog(const Kernel::String& path);  // an uncommitted log leaves the old one in place
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // The text and a line feed.
    void AddLine(std::string_view text);
    // Flushes, syncs and renames over the final path. On any failure since the
    // log was opened, writes "Cannot write '<path>': <reason>" to `err` and
    // returns false.
    bool Commit(std::FILE* err);

private:
    Kernel::AtomicFile m_file;
};

// Commits "failed.log", then "summary.log", holding a lock on their folder so
// that of two runners ending together one leaves both its logs. False when
// either could not be written (each is reported on `err`).
bool CommitRunLogs(RunLog& failedLog, RunLog& summaryLog, const Kernel::String& folder, std::FILE* err);

}  // namespace RegressionRunner
