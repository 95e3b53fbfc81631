// Starting a child with posix_spawn and reading its output a byte at a time.
#include "regression/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/ScopedFd.h"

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

    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &spawn.actions, nullptr, argv.data(), environ) != 0) return false;
    writeEnd.Reset();  // so that the read below ends when the child's output does

    // The child is always waited for, also when a line handler throws. The
    // read end goes first, so that a child still writing is never left blocked
    // on a full pipe while it is waited for.
    struct Reaper {
        pid_t pid;
        Kernel::ScopedFd& output;
        int status = 0;
        bool done = false;
        bool reaped = false;
        void Wait()
        {
            if (done) return;
            done = true;
            output.Reset();
            pid_t waited;
            while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
            reaped = waited == pid;
        }
        ~Reaper() { Wait(); }
    } reaper{pid, readEnd};

    std::string line;
    line.reserve(1024);
    for (;;) {
        char byte;
        const ssize_t n = ::read(readEnd.Get(), &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (byte == '\n') {
            OnLine(Kernel::String(line));
            line.clear();
        } else {
            line.push_back(byte);
        }
    }
    reaper.Wait();
    // A child that crashed or was killed leaves its private temporary folder;
    // one that exited has removed it itself.
    if (reaper.reaped && WIFSIGNALED(reaper.status)) Kernel::FileSystem::RemoveTemporaryDirectoriesOf(long(pid));
    // A child that cannot be waited for is never a success.
    if (!reaper.reaped) m_exit = {ChildExit::Kind::Exited, -1};
    else if (WIFEXITED(reaper.status)) m_exit = {ChildExit::Kind::Exited, WEXITSTATUS(reaper.status)};
    else if (WIFSIGNALED(reaper.status)) m_exit = {ChildExit::Kind::Signalled, WTERMSIG(reaper.status)};
    return m_exit.Succeeded();
}

}  // namespace RegressionRunner
