// Reading the line lists the runner takes from its trees: ignore files and "failed.log".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/String.h"

namespace RegressionRunner {

// Larger ignore files are refused: no tree needs one, and /dev/zero would never end.
inline constexpr std::size_t kListFileSizeCap = std::size_t(16) << 20;

// The lines of a list file, each without its line feed, empty ones included;
// a last line without a line feed counts, a final line feed ends no empty
// line. A missing file gives no lines silently. Anything but a regular file
// (a FIFO, a device, a folder), a file above the cap or one that cannot be
// read gives no lines and one message on standard error naming it. The file
// is opened without blocking, so a FIFO never holds the runner. A caught stop
// signal ends the reading (the lines so far are kept).
std::vector<std::string> ReadListFile(const Kernel::String& path);
// The same for the file `name` of the open folder `folder`, whose path is
// `path` (named in the message).
std::vector<std::string> ReadListFileAt(int folder, const char* name, const Kernel::String& path);

// Hands over a list's lines as ReadListFile splits them, from a regular file
// of any size, read a piece at a time. A line longer than `lineCap` bytes is
// handed over empty, with `tooLong` set, so that memory stays bounded. The
// handler returns false to stop reading; a caught stop signal ends it before
// the next piece. A missing file has no lines; any
// other file that cannot be opened, and a read that fails midway (after the
// lines before it), is named on standard error as ReadListFile names it.
using ListLineHandler = std::function<bool(std::string_view line, bool tooLong)>;
void ReadListLines(const Kernel::String& path, std::size_t lineCap, const ListLineHandler& handler);

}  // namespace RegressionRunner
