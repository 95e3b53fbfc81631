// Tool numbers and their stable names.
#pragma once

#include <cstdint>

#include "platform/kernel/String.h"

// A tool's number. 0 is a tool (the view tool), not "no tool".
using ToolID = std::uint32_t;

// The tool's name as the user sees it; every number has one ("Tool 77" for
// numbers without a tool of their own), the same on every call.
Kernel::LocalisedString GetToolIDDescription(ToolID tool);
