// A child process of the runner whose standard output is read line by line.
#pragma once

#include <vector>

#include "platform/kernel/String.h"

namespace RegressionRunner {

// How the last child ended.
struct ChildExit {
    // Stopped: a stop signal came (Kernel::StopSignals), and the child was
    // ended or not started.
    enum class Kind { NotStarted, Exited, Signalled, Stopped };
    Kind kind = Kind::NotStarted;
    int code = 0;  // exit code or signal number

    bool Succeeded() const { return kind == Kind::Exited && code == 0; }
};

class Process {
public:
    virtual ~Process() = default;

    // Starts arguments[0] with the arguments and "regressionunit" appended, as
    // separate words and never through a shell. Its standard output comes
    // through a pipe, each complete line to OnLine; an unterminated last line
    // is dropped. Standard input and error are the runner's own. True when the
    // child exited with status 0. A stop signal ends the child at once; what a
    // child that did not exit left (its private temporary folders, and what
    // RemoveChildLeftovers finds) is removed before it is reaped.
    bool Run(std::vector<Kernel::String> arguments);

    const ChildExit& LastExit() const { return m_exit; }

    virtual void OnLine(const Kernel::String& line) = 0;
    // Removes what the ended child `pid` left besides its private temporary
    // folders; its id is not reused until this returns.
    virtual void RemoveChildLeftovers(long /*pid*/) {}

protected:
    Process() = default;
    Process(const Process&) = default;
    Process& operator=(const Process&) = default;

private:
    ChildExit m_exit;
};

}  // namespace RegressionRunner
