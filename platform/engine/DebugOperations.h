// The designed failures of unit documents: assertion, crash, leaked tiles.
#pragma once

#include <cstdint>

#include "platform/engine/DocumentContent.h"

namespace Engine {

// The file name and line that a debug assertion reports: stable across builds
// and checkouts (the compiler's file name would hold the build's path).
inline constexpr const char* kDebugAssertionFile = "platform/engine/DebugOperations.cpp";
inline constexpr const char* kDebugAssertionExpression = "debug assertion of the unit document";
extern const int kDebugAssertionLine;

// Fires the debug operations that `debug` names for the command `name`: an
// assertion through Kernel::AssertionFailed (execution goes on when the trap
// returns), or SIGSEGV raised for real.
void ApplyDebugOperations(const DebugOptions& debug, const char* name);

// Makes `count` tile buffers and keeps them alive until the process ends.
void LeakTiles(std::uint32_t count);

}  // namespace Engine
