// Command coverage over a whole run: recorded names against the registry.
#pragma once

#include <cstdio>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/kernel/String.h"
#include "regression/Process.h"
#include "regression/RegressionOptions.h"

namespace RegressionRunner {

class UnitProcess;

struct CommandNameLess {
    bool operator()(const Kernel::String& a, const Kernel::String& b) const;
};
using RecordedCommandSet = std::set<Kernel::String, CommandNameLess>;
using CommandRecord = std::pair<Kernel::String, Kernel::String>;  // name, detail

// The child that lists every registered command as "[COMMAND]" lines.
class GetRegisteredCommandsProcess : public Process {
public:
    void OnLine(const Kernel::String& line) override;
    const std::vector<CommandRecord>& RegisteredCommands() const { return m_registered; }

private:
    std::vector<CommandRecord> m_registered;
};

struct CoverageResult {
    std::vector<Kernel::String> unrecorded;    // details of registered commands no unit ran, sorted
    std::vector<Kernel::String> unregistered;  // names that ran but are not registered, sorted
};

// One merge pass over the recorded set and the registry listing, which comes
// in ascending name order. A registered command with an empty detail that no
// unit ran is reported nowhere.
CoverageResult CompareCoverage(const RecordedCommandSet& recorded, const std::vector<CommandRecord>& registered);

// After each unit: adds its recorded names and prints "Recorded N commands".
void RecordUnitCommands(const UnitProcess& unit, RecordedCommandSet& recorded, std::FILE* out);

// Lists the registry through one more child and prints the two sections
// through `printSummaryLine`.
void ReportCoverage(const RunnerSettings& settings, const RecordedCommandSet& recorded,
                    const std::function<void(const Kernel::String&)>& printSummaryLine);

}  // namespace RegressionRunner
