// Tool numbers and their stable names.
#pragma once

#include <cstdint>

#include "platform/engine/ToolList.h"
#include "platform/kernel/String.h"

// A tool's number. 0 is a tool (the view tool), not "no tool".
using ToolID = std::uint32_t;

// The number of each tool of the list, by name: ToolNumber::RectangularMarquee.
namespace ToolNumber {
#define VELMIRA_TOOL_NUMBER(name, number, cls, text) inline constexpr ToolID name = number;
VELMIRA_TOOLS(VELMIRA_TOOL_NUMBER)
#undef VELMIRA_TOOL_NUMBER
}  // namespace ToolNumber

// Whether the number is one of the listed tools.
bool IsListedTool(ToolID tool);

// The tool's name as the user sees it; every number has one ("Tool 77" for
// numbers without a tool of their own), the same on every call.
Kernel::LocalisedString GetToolIDDescription(ToolID tool);
