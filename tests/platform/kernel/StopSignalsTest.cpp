// A caught stop signal is recorded and wakes a poll instead of ending the
// process; resent, it ends the process by itself.
#include "platform/kernel/StopSignals.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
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
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const int second = signal == SIGTERM ? SIGHUP : SIGTERM;
        EXPECT_EXIT(CatchThenResend(signal, second), ::testing::KilledBySignal(signal), "") << signal;
    }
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
