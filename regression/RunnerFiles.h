// The runner's output folder, its two logs and the paths written into them.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/kernel/String.h"

namespace RegressionRunner {

// The executable's folder with three components removed, joined with "output".
Kernel::String GetOutputDirectory();
Kernel::String GetFailedLogPath();
Kernel::String GetSummaryLogPath();

void CanonicalizePath(Kernel::String& path);

// The "failed.log" line of a failed unit: its absolute, canonical path, a
// relative one taken from `startFolder`, the folder the run started in (its
// absolute path). Empty for a relative path when `startFolder` is empty (its
// path could not be read): failed.log never holds a relative line. A path
// holding a line break is written with its breaks escaped (`ShowLineBreaks`),
// so that it stays one line and a retest still finds the failure.
Kernel::String FailedLogLine(const Kernel::String& unitPath, const Kernel::String& startFolder);

// The units a retest run tests: the lines of the "failed.log" at `path`, in
// order, each taken only when it names an existing regular unit file, as it
// stands or, for a line with escaped line breaks, once they are read back.
// Every other line (empty, a folder, another extension, a NUL byte) is
// reported once on standard error and skipped.
std::vector<Kernel::String> ReadFailedLog(const Kernel::String& path);

class RunLog;

// The text and a line feed to standard output, flushed, then to the log.
void PrintSummaryLine(const Kernel::String& text, RunLog& log);

}  // namespace RegressionRunner
