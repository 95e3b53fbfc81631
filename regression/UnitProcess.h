// One unit tested in one child: its report lines and its verdict.
#pragma once

#include <vector>

#include "platform/kernel/String.h"
#include "regression/Process.h"
#include "regression/RegressionOptions.h"

namespace RegressionRunner {

class UnitProcess : public Process {
public:
    UnitProcess(const Kernel::String& unitPath, const RunnerSettings& settings);
    UnitProcess(const UnitProcess&) = default;

    // Tests the unit in one child, prints its report and verdict; true when it
    // passed. A stop signal ends the child and prints nothing more.
    bool Run();

    void OnLine(const Kernel::String& line) override;
    // The temporaries of the unit's companion files that the child was writing.
    void RemoveChildLeftovers(long pid) override;
    // Builds, keeps (coloured) and prints one report line.
    void Report(bool failure, const Kernel::String& label, const Kernel::String& detail);
    // Prints one line in the chosen output style.
    void Print(bool failure, const Kernel::String& text);

    const Kernel::String& UnitPath() const { return m_unitPath; }
    const Kernel::String& OpenTest() const { return m_openTest; }
    bool IsTestOpen() const { return m_testOpen; }
    bool Failed() const { return m_failed; }
    const std::vector<Kernel::String>& ReportLines() const { return m_reportLines; }
    const std::vector<Kernel::String>& RecordedCommands() const { return m_recordedCommands; }
    const std::vector<Kernel::String>& ShownCommands() const { return m_shownCommands; }

private:
    // The message of a failure that no FAILED or ABORTED line explains.
    Kernel::String ExitMessage() const;
    // That message as a TeamCity failure, or in plain mode on the error
    // stream, where standard output keeps its fixed form.
    void ReportUnexplainedFailure();

    Kernel::String m_unitPath;
    Kernel::String m_openTest;
    bool m_testOpen = false;  // a "[START]" without its "[END]", even one with an empty name
    bool m_failed = false;
    bool m_failureReported = false;
    int m_unreachable = 0;  // why the unit's path cannot be looked at
    std::vector<Kernel::String> m_reportLines;
    std::vector<Kernel::String> m_recordedCommands;
    std::vector<Kernel::String> m_shownCommands;
    const RunnerSettings* m_settings;
};

}  // namespace RegressionRunner
