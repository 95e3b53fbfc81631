// Reading the line lists the runner takes from its trees: ignore files and "failed.log".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/kernel/String.h"

namespace RegressionRunner {

// Larger list files are refused: no tree needs one, and /dev/zero would never end.
inline constexpr std::size_t kListFileSizeCap = std::size_t(16) << 20;

// The lines of a list file, each without its line feed, empty ones included;
// a last line without a line feed counts, a final line feed ends no empty
// line. A missing file gives no lines silently. Anything but a regular file
// (a FIFO, a device, a folder), a file above the cap or one that cannot be
// read gives no lines and one message on standard error naming it. The file
// is opened without blocking, so a FIFO never holds the runner.
std::vector<std::string> ReadListFile(const Kernel::String& path);
// The same for the file `name` of the open folder `folder`, whose path is
// `path` (named in the message).
std::vector<std::string> ReadListFileAt(int folder, const char* name, const Kernel::String& path);

}  // namespace RegressionRunner
