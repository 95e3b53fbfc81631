// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <span>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/String.h"

namespace Engine {

// The whole file (at most Kernel::kMaxFileBytes), or why not: "cannot open: <reason>", "not a regular file",
// "file too large" or "cannot read: <reason>".
Kernel::Result<std::vector<std::uint8_t>> ReadWholeFile(const Kernel::String& path);
// Writes to a new temporary file beside `path`, flushed to disk (unless `path`
// lies in the process's private temporary folder), then renames it over `path`
// (Kernel::AtomicFile): readers see the old file or the whole new one, never a
// part, and a link at `path` is replaced, never followed.
Kernel::Result<void> WriteFileAtomically(const Kernel::String& path, std::span<const std::uint8_t> bytes);

}  // namespace Engine
