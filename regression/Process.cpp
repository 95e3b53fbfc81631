// Starting a child with posix_spawn and reading its output line by line.
#include "regression/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/ScopedFd.h"
#include "platform/kernel/StopSignals.h"
#include "regression/LineSplitter.h"

extern char** environ;

namespace RegressionRunner {

namespace {

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    bool ready = false;
    ~SpawnActions()
    {
        if (ready) posix_spawn_file_actions_destroy(&actions);
    }
};

}  // namespace

bool Process::Run(std::vector<Kernel::String> arguments)
{
    m_exit = ChildExit{};
    arguments.emplace_back("regressionunit");

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (Kernel::String& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Both ends close on exec; the child's copy on its standard output does not.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    Kernel::ScopedFd readEnd(ends[0]), writeEnd(ends[1]);

    SpawnActions spawn;
    if (posix_spawn_file_actions_init(&spawn.actions) != 0) return false;
    spawn.ready = true;
    if (posix_spawn_file_actions_adddup2(&spawn.actions, writeEnd.Get(), STDOUT_FILENO) != 0) return false;

    if (Kernel::StopSignals::Caught()) {
        m_exit = {ChildExit::Kind::Stopped, 0};
        return false;
    }
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &spawn.actions, nullptr, argv.data(), environ) != 0) return false;
    writeEnd.Reset();  // so that the read below ends when the child's output does

    // The child is always waited for, also when a line handler throws. The
    // read end goes first, so that a child still writing is never left blocked
    // on a full pipe while it is waited for. Its end is seen before it is
    // reaped, so that its id still names it while what it left is removed.
    struct Reaper {
        pid_t pid;
        Kernel::ScopedFd& output;
        siginfo_t ended{};
        int status = 0;
        bool seen = false;
        bool done = false;
        bool reaped = false;
        void WaitForEnd()
        {
            if (done) return;
            done = true;
            output.Reset();
            int result;
            while ((result = ::waitid(P_PID, id_t(pid), &ended, WEXITED | WNOWAIT)) < 0 && errno == EINTR) {}
            seen = result == 0;
        }
        bool Killed() const { return seen && (ended.si_code == CLD_KILLED || ended.si_code == CLD_DUMPED); }
        void Reap()
        {
            WaitForEnd();
            if (reaped) return;
            pid_t waited;
            while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
            reaped = waited == pid;
        }
        ~Reaper() { Reap(); }
    } reaper{pid, readEnd};

    // Each read takes whatever the pipe holds and never waits for more, so a
    // line is handled as soon as its line feed arrives. What follows the last
    // line feed when the output ends is dropped.
    bool stopped = false;
    LineSplitter lines;
    std::string chunk(std::size_t(64) << 10, '\0');
    for (;;) {
        if (!Kernel::StopSignals::WaitToRead(readEnd.Get())) {
            stopped = true;
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(readEnd.Get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        lines.Append(std::string_view(chunk.data(), std::size_t(n)), [this](const Kernel::String& line) { OnLine(line); });
    }
    reaper.WaitForEnd();
    // A child that crashed or was killed leaves its private temporary folder
    // and any file it was writing; one that exited has removed them itself.
    if (reaper.Killed()) {
        Kernel::FileSystem::RemoveTemporaryDirectoriesOf(long(pid));
        RemoveChildLeftovers(long(pid));
    }
    reaper.Reap();
    if (stopped || Kernel::StopSignals::Caught()) m_exit = {ChildExit::Kind::Stopped, 0};
    // A child that cannot be waited for is never a success.
    else if (!reaper.reaped) m_exit = {ChildExit::Kind::Exited, -1};
    else if (WIFEXITED(reaper.status)) m_exit = {ChildExit::Kind::Exited, WEXITSTATUS(reaper.status)};
    else if (WIFSIGNALED(reaper.status)) m_exit = {ChildExit::Kind::Signalled, WTERMSIG(reaper.status)};
    return m_exit.Succeeded();
}

}  // namespace RegressionRunner
