// A unit's companion files by name, and what killed writers of them left in the unit's folder.
#pragma once

#include <string_view>

#include "platform/kernel/String.h"

namespace RegressionRunner {

// The unit path's folder ("." when it has none) and its last component.
std::string_view SplitUnitPath(std::string_view unitPath, Kernel::String& folder);

// True for the names of the files a unit's tests write beside it: its
// baselines, its metadata and its comparison images (PNG files whose names
// extend the unit's file name).
bool IsUnitCompanion(std::string_view unitName, std::string_view name);

// True for the stems of the temporaries of the unit's companion files
// (Kernel::AtomicFile::TemporaryStem): a companion's name, or the shortened
// stem of a name too long to carry a temporary's suffix.
bool IsUnitCompanionStem(std::string_view unitName, std::string_view stem);

// Removes from the unit's folder the atomic writers' temporaries of its
// companion files: those of the process `writer`, which has ended, or with 0
// those of any writer gone for an hour (Kernel::AtomicFile::RemoveLeftovers).
int RemoveUnitLeftovers(const Kernel::String& unitPath, long writer);

}  // namespace RegressionRunner
