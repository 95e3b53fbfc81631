// A caught stop signal is recorded and wakes a poll instead of ending the
// process; resent, it ends the process by itself.
#include "platform/kernel/StopSignals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

using Kernel::StopSignals;

// Runs in a death test's own process: exits with 0 after checking what the
// catcher recorded (a first signal is kept over a second), 1 if it did not.
[[noreturn]] void CatchThenResend(int signal, int second)
{
    // Both with their default action, whatever this program inherited (nohup, a background job).
    sigset_t raised;
    sigemptyset(&raised);
    for (const int each : {signal, second}) {
        std::signal(each, SIG_DFL);
        sigaddset(&raised, each);
    }
    ::sigprocmask(SIG_UNBLOCK, &raised, nullptr);
    {
        const StopSignals stop;
        if (StopSignals::Caught() != 0) std::_Exit(1);
        std::raise(signal);
        std::raise(second);
        pollfd wake{StopSignals::Descriptor(), POLLIN, 0};
        if (StopSignals::Caught() != signal || ::poll(&wake, 1, 0) != 1) std::_Exit(1);
    }
    // The earlier action is back once the catcher is gone.
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    if (now.sa_handler != SIG_DFL || StopSignals::Descriptor() != -1) std::_Exit(1);
    StopSignals::Resend(StopSignals::Caught());
}

TEST(StopSignals, ACaughtSignalIsKeptUntilResentAndThenEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        const int second = signal == SIGTERM ? SIGHUP : SIGTERM;
        EXPECT_EXIT(CatchThenResend(signal, second), ::testing::KilledBySignal(signal), "") << signal;
    }
}

// A signal that the caller ignored stays ignored (nohup); one it ignored or
// blocked and that is recorded all the same (EPIPE from a write) ends the
// process with status 1, not by the signal.
TEST(StopSignals, ASignalIgnoredOrBlockedAtTheStartEndsWithAFailureStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto ignored = [] {
        std::signal(SIGHUP, SIG_IGN);
        {
            const StopSignals stop;
            std::raise(SIGHUP);
            if (StopSignals::Caught() != 0) std::_Exit(2);
            StopSignals::Record(SIGHUP);
        }
        StopSignals::Resend(StopSignals::Caught());
    };
    EXPECT_EXIT(ignored(), ::testing::ExitedWithCode(1), "");
    const auto blocked = [] {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        ::sigprocmask(SIG_BLOCK, &pipe, nullptr);
        {
            const StopSignals stop;
            StopSignals::Record(SIGPIPE);
        }
        StopSignals::Resend(StopSignals::Caught());
    };
    EXPECT_EXIT(blocked(), ::testing::ExitedWithCode(1), "");
}

// A wait for input ends when standard output is a pipe or a socket whose
// reader has gone, as SIGPIPE; an output that is neither is not taken for one.
TEST(StopSignals, AWaitEndsOnceTheReaderOfStandardOutputHasGone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto wait = [](bool socket) {
        ::alarm(60);  // a wait that never notices ends the test instead of hanging it
        int input[2], output[2];
        const int made = socket ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, output) : ::pipe(output);
        if (::pipe(input) != 0 || made != 0 || ::write(input[1], "x", 1) != 1) std::_Exit(2);
        const StopSignals stop;
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) std::_Exit(2);
        if (!StopSignals::WaitToRead(input[0]) || StopSignals::Caught() != 0) std::_Exit(3);
        char byte;
        if (::read(input[0], &byte, 1) != 1 || ::dup2(output[1], STDOUT_FILENO) < 0) std::_Exit(2);
        ::close(output[0]);
        // Nothing more comes on `input`: only the gone reader can end the wait.
        const bool ended = !StopSignals::WaitToRead(input[0]);
        pollfd wake{StopSignals::Descriptor(), POLLIN, 0};
        std::_Exit(ended && StopSignals::Caught() == SIGPIPE && ::poll(&wake, 1, 0) == 1 ? 0 : 1);
    };
    for (const bool socket : {false, true})
        EXPECT_EXIT(wait(socket), ::testing::ExitedWithCode(0), "") << (socket ? "socket" : "pipe");
}

// Each closed standard descriptor is /dev/null afterwards, open for its
// direction, and one left open is kept: the catcher's pipe takes none of them.
TEST(StopSignals, ClosedStandardDescriptorsAreOpenedOnDevNullBeforeTheCatchersPipe)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto start = [](unsigned closedMask) {
        struct stat null {};
        int kept[2];
        if (::stat("/dev/null", &null) != 0 || ::pipe(kept) != 0) std::_Exit(2);
        for (int fd = 0; fd <= 2; ++fd) {
            if (::dup2(kept[fd == 0 ? 0 : 1], fd) < 0) std::_Exit(2);
            if (closedMask & (1u << fd)) ::close(fd);
        }
        Kernel::OpenClosedStandardStreams();
        const StopSignals stop;
        if (StopSignals::Descriptor() <= 2) std::_Exit(1);
        for (int fd = 0; fd <= 2; ++fd) {
            struct stat info {};
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || ::fstat(fd, &info) != 0) std::_Exit(1);
            const bool isNull = S_ISCHR(info.st_mode) && info.st_rdev == null.st_rdev;
            if (isNull != bool(closedMask & (1u << fd))) std::_Exit(1);
            if ((flags & O_ACCMODE) != (fd == 0 ? O_RDONLY : O_WRONLY)) std::_Exit(1);
        }
        std::_Exit(0);
    };
    for (unsigned closedMask = 1; closedMask < 8; ++closedMask)
        EXPECT_EXIT(start(closedMask), ::testing::ExitedWithCode(0), "") << "closed mask " << closedMask;
}

TEST(StopSignals, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto writeOverLimit = [] {
        Kernel::TreatFileSizeLimitAsWriteError();
        char path[] = "/tmp/velmira-fsize-XXXXXX";
        const int fd = ::mkstemp(path);
        ::unlink(path);
        const rlimit limit{0, 0};
        if (fd < 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        std::_Exit(::write(fd, "x", 1) < 0 && errno == EFBIG ? 0 : 1);
    };
    EXPECT_EXIT(writeOverLimit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
