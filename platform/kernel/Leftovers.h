// What killed processes leave behind: entries named for their process, removed by a later one.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace Kernel {

// An entry whose process is not known to have ended is removed only once that
// process is gone and the entry is at least this old.
inline constexpr std::chrono::seconds kLeftoverStaleAge{3600};

enum class LeftoverKind { File, Folder };

// The process id that an entry's name carries; 0 for a name of another pattern.
using LeftoverOwner = std::function<long(std::string_view name)>;

// The process id written as `digits` (decimal as printf writes it, no leading
// zero, 1 to INT_MAX); 0 for anything else.
long ParseProcessId(std::string_view digits);

// Removes from `folder` the entries of `kind` whose names `ownerOf` reads a
// process id from: only of this user, never a link (a folder goes with all it
// holds, a link inside it removed, never followed, a mount inside it left with
// all it holds and the folders around it). With `process` set, those
// of that process, which the caller saw end; with 0, those whose process is
// gone and that are older than kLeftoverStaleAge. Returns how many were removed.
int RemoveProcessLeftovers(const std::string& folder, LeftoverKind kind, const LeftoverOwner& ownerOf, long process);

}  // namespace Kernel
