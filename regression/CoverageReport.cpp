// Command coverage over a whole run: recorded names against the registry.
#include "regression/CoverageReport.h"

#include <algorithm>

#include "regression/LineProtocol.h"
#include "regression/TextHelpers.h"
#include "regression/UnitProcess.h"

using Kernel::BaseCharTraits;
using Kernel::String;

namespace RegressionRunner {

bool CommandNameLess::operator()(const String& a, const String& b) const
{
    return BaseCharTraits::Compare(a, b) < 0;
}

void GetRegisteredCommandsProcess::OnLine(const String& line)
{
    String rest;
    // Lines without the "[COMMAND]" tag are ignored; each tagged line adds one record in arrival
    // order, duplicates kept.
    if (StartsWith(line, kCommandTag, rest)) m_registered.push_back(ParseCommandRecord(rest));
}

CoverageResult CompareCoverage(const RecordedCommandSet& recorded, const std::vector<CommandRecord>& registered)
{
    CoverageResult result;
    auto next = recorded.begin();
    for (const auto& [name, detail] : registered) {
        // The merge needs the listing in the same order as the set: a recorded name that sorts
        // before the current registered name was never registered, e.g. recorded {a, c} against
        // registered [b, c] sends "a" to unregistered, then b's detail to unrecorded (if not
        // empty), and c matches.
        while (next != recorded.end() && BaseCharTraits::Compare(*next, name) < 0)
            result.unregistered.push_back(*next++);
        if (next != recorded.end() && BaseCharTraits::IsEqual(*next, name))
            ++next;
        else if (!detail.IsEmpty())
            result.unrecorded.push_back(detail);
    }
    // Recorded names after the last registered one are unregistered too; an empty listing sends
    // every recorded name here.
    result.unregistered.insert(result.unregistered.end(), next, recorded.end());
    // This list holds details, not names, so it is sorted afresh.
    std::sort(result.unrecorded.begin(), result.unrecorded.end(), CommandNameLess());
    return result;
}

void RecordUnitCommands(const UnitProcess& unit, RecordedCommandSet& recorded, std::FILE* out)
{
    // The set drops names earlier units already recorded, but the printed count is this unit's
    // own.
    recorded.insert(unit.RecordedCommands().begin(), unit.RecordedCommands().end());
    WriteLine(out, FormatText("Recorded %1 commands", std::uint64_t(unit.RecordedCommands().size())));
}

void ReportCoverage(const RunnerSettings& settings, const RecordedCommandSet& recorded,
                    const std::function<void(const String&)>& printSummaryLine)
{
    GetRegisteredCommandsProcess listing;
    listing.Run({settings.executablePath, "-getcommands"});  // whatever arrived is the registry
    const CoverageResult result = CompareCoverage(recorded, listing.RegisteredCommands());
    // Each section is printed only when not empty, ending with a blank line.
    if (!result.unrecorded.empty()) {
        printSummaryLine("Unrecorded commands:");
        for (const String& detail : result.unrecorded) printSummaryLine(detail);
        printSummaryLine("");
    }
    if (!result.unregistered.empty()) {
        printSummaryLine("Unregistered commands:");
        for (const String& name : result.unregistered) printSummaryLine(name);
        printSummaryLine("");
    }
}

}  // namespace RegressionRunner
