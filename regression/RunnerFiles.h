// The runner's output folder, its two logs and the paths written into them.
#pragma once

#include <cstddef>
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
// relative one taken from `folder`, the absolute path of the folder it is
// relative to. Empty for a relative path when `folder` is empty (its path
// could not be read): failed.log never holds a relative line. A path holding
// a line break is written with its breaks escaped (`ShowLineBreaks`), so that
// it stays one line and a retest still finds the failure.
Kernel::String FailedLogLine(const Kernel::String& unitPath, const Kernel::String& folder);

// The folder that failed.log's relative units are named from, read as the log
// is written: a folder moved during the run is named where it now is. When its
// path cannot be read (it was removed), `startFolder`, its path read at the
// start; empty, with the reason in `error`, when that is empty too.
Kernel::String FolderForFailedLog(const Kernel::String& startFolder, int startError, int& error);

// Started from a home folder (`home` and `pwd` equal), the runner works two
// levels above its executable's folder and changes to it: the errno of a
// change that failed, with the folder in `folder` (left empty, with ENOENT,
// when `executableFolder` is, since its path could not be read); 0 otherwise.
int EnterBundleFolderFromHome(const char* home, const char* pwd, const Kernel::String& executableFolder,
                              Kernel::String& folder);

// Longer failed.log lines are skipped: no path the runner can reach comes near.
inline constexpr std::size_t kMaxFailedLogLine = std::size_t(1) << 20;

// The units a retest run tests: the lines of the "failed.log" at `path`, in
// order, read line by line whatever the file's size. A line is taken when it
// names a unit file, as it stands or, for a line with escaped line breaks, once
// they are read back, and also when it names a unit the runner cannot reach
// (a path too long, a folder it may not search), whose test then fails with
// the reason. Every other line (empty, gone, a folder, another extension, a
// NUL byte, longer than kMaxFailedLogLine) is reported once on standard error
// and skipped. A stop signal ends the reading; the units so far are returned.
std::vector<Kernel::String> ReadFailedLog(const Kernel::String& path);

class RunLog;

// The text and a line feed to standard output, flushed, then to the log.
void PrintSummaryLine(const Kernel::String& text, RunLog& log);

}  // namespace RegressionRunner
