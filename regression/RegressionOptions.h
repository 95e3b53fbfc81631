// The runner's option flags and what every unit process of one run shares.
#pragma once

#include <cstdio>

#include "platform/kernel/String.h"

struct RegressionOptions {
    bool teamcity = false;
    bool showcommands = false;
    bool coverage = false;
    bool update = false;
    bool create = false;
    bool nodump = false;
    bool rendertimes = false;
    bool hardware = false;
};

namespace RegressionRunner {

// Fixed before the first child starts; every unit process of the run points at it.
struct RunnerSettings {
    RegressionOptions options;
    Kernel::String executablePath;  // every child is started from it
    std::FILE* out = stdout;        // where report lines go
    std::FILE* err = stderr;        // where reasons that report lines cannot carry go
};

}  // namespace RegressionRunner
