// The signals that ask a process to stop, turned into a flag that its waits watch.
#include "platform/kernel/StopSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace Kernel {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Touched by the handler: lock-free atomics and a non-blocking pipe only.
std::atomic<int> g_caught{0};
std::atomic<int> g_wakeWrite{-1};
int g_wakeRead = -1;
struct sigaction g_previous[std::size(kSignals)];
// Ignored or blocked when the catcher was made: not to end the process.
sigset_t g_declined;

static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    g_caught.compare_exchange_strong(none, signal, std::memory_order_relaxed);
    const int fd = g_wakeWrite.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t wrote = ::write(fd, &byte, 1);  // a full pipe is readable already
    }
    errno = savedErrno;
}

// Whether a write to `fd`, which poll found with `revents`, would meet EPIPE:
// a pipe with no reader left reports POLLERR, a stream socket whose peer has
// gone POLLHUP (or POLLERR when it was reset).
bool ReaderGone(int fd, short revents)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) return false;
    if (S_ISFIFO(info.st_mode)) return (revents & POLLERR) != 0;
    return S_ISSOCK(info.st_mode) && (revents & (POLLERR | POLLHUP)) != 0;
}

// The one wait of a process that stops on a signal: until `fd` has `events`
// or an error, or a stop comes first (false). Standard output is watched for
// errors and hang-ups only (events 0): a pipe or socket whose reader has gone
// stops the wait. After any other event it is not watched again.
bool Wait(int fd, short events)
{
    pollfd watched[3] = {{fd, events, 0}, {StopSignals::Descriptor(), POLLIN, 0}, {STDOUT_FILENO, 0, 0}};  // -1 is not watched
    for (;;) {
        if (::poll(watched, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return true;  // the read or write reports it
        }
        if (watched[1].revents != 0) return false;
        if (watched[2].revents != 0) {
            if (ReaderGone(STDOUT_FILENO, watched[2].revents)) {
                StopSignals::Record(SIGPIPE);
                return false;
            }
            watched[2].fd = -1;  // any other event would come back at once, forever
        }
        if (watched[0].revents != 0) return true;
    }
}

}  // namespace

StopSignals::StopSignals()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_wakeRead = ends[0];
        g_wakeWrite.store(ends[1], std::memory_order_relaxed);
    }
    ::sigprocmask(SIG_BLOCK, nullptr, &g_declined);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;  // the flag and the pipe tell; no call elsewhere fails with EINTR
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &g_previous[i]);
        if (g_previous[i].sa_handler == SIG_IGN) sigaddset(&g_declined, kSignals[i]);
        else ::sigaction(kSignals[i], &action, nullptr);
    }
    // A signal that came before the pipe was made is still seen.
    if (g_caught.load(std::memory_order_relaxed) != 0 && g_wakeRead >= 0) OnStopSignal(Caught());
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    const int write = g_wakeWrite.exchange(-1, std::memory_order_relaxed);
    if (write >= 0) ::close(write);
    if (g_wakeRead >= 0) ::close(g_wakeRead);
    g_wakeRead = -1;
}

int StopSignals::Caught() { return g_caught.load(std::memory_order_relaxed); }

void StopSignals::Record(int signal) { OnStopSignal(signal); }

int StopSignals::Descriptor() { return g_wakeRead; }

bool StopSignals::WaitToRead(int fd) { return Wait(fd, POLLIN); }

bool StopSignals::WaitToWrite(int fd) { return Wait(fd, POLLOUT); }

void StopSignals::Resend(int signal)
{
    if (sigismember(&g_declined, signal) == 1) std::exit(1);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);  // not reached: the default action of these signals ends the process
}

void TreatFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

void OpenClosedStandardStreams()
{
    // Each open takes the lowest free number: the closed descriptor itself,
    // since those below it are open by then.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            [[maybe_unused]] const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

}  // namespace Kernel
