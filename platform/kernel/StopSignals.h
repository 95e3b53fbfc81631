// The signals that ask a process to stop, turned into a flag that its waits watch.
#pragma once

namespace Kernel {

// While one is alive, SIGINT, SIGTERM and SIGHUP only record themselves (the
// first one is kept) and make Descriptor() readable, so that a process can end
// what it started and remove what it made before it dies by the signal. The
// actions before it return when it is destroyed. One at a time.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal caught, 0 while none; kept after the catcher is gone.
    static int Caught();
    // Readable once a signal was caught, to be polled beside what a wait
    // watches; -1 while no catcher is alive.
    static int Descriptor();
    // Ends the process by `signal` with its default action, so that the
    // caller's shell sees that signal.
    [[noreturn]] static void Resend(int signal);
};

// A write past the file size limit fails with EFBIG, as on a full disk,
// instead of SIGXFSZ ending the process.
void TreatFileSizeLimitAsWriteError();

}  // namespace Kernel
