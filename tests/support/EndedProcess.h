// The id of a process that has ended and been reaped: a writer that is gone.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

inline long EndedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return long(pid);
}

}  // namespace TestSupport
