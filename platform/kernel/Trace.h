// Diagnostic trace output, standard error by default.
#pragma once

#include <string_view>

namespace Kernel {

void Trace(std::string_view text);
// Whether debug-only panels and traces are offered; set by the environment
// variables VELMIRA_TRACE and VELMIRA_GPU_TELEMETRY.
bool IsTraceEnabled();
bool IsGPUTelemetryEnabled();

// The environment variable's value, or null when it is not present (an empty
// value counts as present).
const char* GetEnv(const char* name);

}  // namespace Kernel
