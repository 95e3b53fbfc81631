// One unit tested in one child: its report lines and its verdict.
#include "regression/UnitProcess.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/ShownText.h"
#include "regression/LineProtocol.h"
#include "regression/TextHelpers.h"
#include "regression/UnitDiscovery.h"
#include "regression/UnitLeftovers.h"

using Kernel::String;

namespace RegressionRunner {

namespace {

constexpr const char* kRed = "\033[31m";
constexpr const char* kBlue = "\033[34m";
constexpr const char* kReset = "\033[0m";

String Coloured(bool failure, const String& text)
{
    String line;
    Kernel::AppendFormatVT(line, "%1%2%3", {String(failure ? kRed : kBlue), text, String(kReset)});
    return line;
}

String Fill(const char* format, std::initializer_list<String> arguments)
{
    String text;
    Kernel::AppendFormatVT(text, format, arguments);
    return text;
}

}  // namespace

UnitProcess::UnitProcess(const String& unitPath, const RunnerSettings& settings)
    : m_unitPath(unitPath), m_settings(&settings)
{
}

void UnitProcess::OnLine(const String& line)
{
    String rest;
    if (StartsWith(line, kStartTag, rest)) {
        m_openTest = rest;
        m_testOpen = true;
    } else if (StartsWith(line, kInfoTag, rest)) {
        Report(false, "INFO", rest);
    } else if (StartsWith(line, kFailTag, rest)) {
        Report(true, "FAILED", rest);
        m_failed = true;
    } else if (StartsWith(line, kCommandTag, rest)) {
        auto [name, detail] = ParseCommandRecord(rest);
        if (m_settings->options.coverage) m_recordedCommands.push_back(name);
        if (m_settings->options.showcommands) m_shownCommands.push_back(detail.IsEmpty() ? name : detail);
    } else if (StartsWith(line, kEndTag, rest)) {
        m_openTest.Clear();
        m_testOpen = false;
    }
}

void UnitProcess::RemoveChildLeftovers(long pid) { RemoveUnitLeftovers(m_unitPath, pid); }

void UnitProcess::Report(bool failure, const String& label, const String& detail)
{
    // The test's name and the detail are the child's words, whose unit words
    // the child has escaped: C1 controls and stray bytes are escaped here too
    // (in TeamCity values every control is coded); C0 controls pass as sent.
    String text = Fill("%1: %2", {label, m_openTest});
    if (!detail.IsEmpty()) Kernel::AppendFormatVT(text, ": %1", {detail});
    m_reportLines.push_back(Coloured(failure, Kernel::ShowUnicodeEscaped(text.view())));
    if (failure) m_failureReported = true;
    Print(failure, text);
}

void UnitProcess::Print(bool failure, const String& text)
{
    if (!m_settings->options.teamcity)
        WriteLine(m_settings->out, Coloured(failure, Kernel::ShowUnicodeEscaped(text.view())));
    else if (failure)
        WriteLine(m_settings->out, Fill("##teamcity[testFailed name='%1' message='%2']",
                                        {EscapeTeamCityPath(m_unitPath.view()), EscapeTeamCityPath(text.view())}));
    else
        WriteLine(m_settings->out, Fill("##teamcity[message text='%1']", {EscapeTeamCityPath(text.view())}));
}

String UnitProcess::ExitMessage() const
{
    if (Kernel::HasLineBreak(m_unitPath.view())) return "Unit failed: the unit path holds a line break";
    if (m_unreachable != 0) return FormatText("Unit failed: cannot reach the unit: %1", String(std::strerror(m_unreachable)));
    const ChildExit& exit = LastExit();
    switch (exit.kind) {
    case ChildExit::Kind::NotStarted: return "Unit failed: the child could not be started";
    case ChildExit::Kind::Signalled: return FormatText("Unit failed: the child ended by signal %1", exit.code);
    case ChildExit::Kind::Stopped: return "Unit failed: the run was stopped";
    case ChildExit::Kind::Exited: break;
    }
    return FormatText("Unit failed: the child exited with status %1", exit.code);
}

void UnitProcess::ReportUnexplainedFailure()
{
    const String message = ExitMessage();
    if (m_settings->options.teamcity)
        Print(true, message);
    else
        WriteLine(m_settings->err, Fill("%1: %2", {Kernel::ShowEscaped(m_unitPath.view()), message}));
}

bool UnitProcess::Run()
{
    const RegressionOptions& options = m_settings->options;
    if (options.teamcity)
        WriteLine(m_settings->out, Fill("##teamcity[testStarted name='%1']", {EscapeTeamCityPath(m_unitPath.view())}));
    else
        WriteLine(m_settings->out, Fill("\nTesting unit: %1", {Kernel::ShowEscaped(m_unitPath.view())}));

    std::vector<String> arguments{m_settings->executablePath};
    if (options.update) arguments.emplace_back("--update");
    if (options.nodump) arguments.emplace_back("--nodump");
    if (options.rendertimes) arguments.emplace_back("--rendertimes");
    if (options.hardware) arguments.emplace_back("--hardware");
    if (options.create) arguments.emplace_back("--create");
    if (options.showcommands) arguments.emplace_back("--showcommands");
    arguments.emplace_back("-file");
    arguments.push_back(m_unitPath);

    // A path with a line break would split its lines in the logs and the
    // summary, and a child cannot test a unit its path does not reach: such a
    // unit is failed without a child.
    m_unreachable = UnreachableError(m_unitPath);
    const bool exitedCleanly =
        !Kernel::HasLineBreak(m_unitPath.view()) && m_unreachable == 0 && Process::Run(std::move(arguments));
    if (LastExit().kind == ChildExit::Kind::Stopped) return false;

    // Failed until the evidence says passed.
    bool passed = false;
    if (m_testOpen) {
        Report(true, "ABORTED", String());
    } else if (!m_failed && exitedCleanly) {
        passed = true;
        WriteLine(m_settings->out, "\033[32mPASSED\033[0m");
    }
    // A failure that no line explains must still show as one; it is printed
    // only, so the summary keeps just the child's own lines.
    if (!passed && !m_failureReported) ReportUnexplainedFailure();

    if (!m_shownCommands.empty()) {
        std::vector<String> sorted = m_shownCommands;
        std::sort(sorted.begin(), sorted.end(),
                  [](const String& a, const String& b) { return Kernel::BaseCharTraits::Compare(a, b) < 0; });
        for (const String& command : sorted) Print(false, Fill("COMMAND: %1", {command}));
    }

    if (options.teamcity)
        WriteLine(m_settings->out, Fill("##teamcity[testFinished name='%1']", {EscapeTeamCityPath(m_unitPath.view())}));
    return passed;
}

}  // namespace RegressionRunner
