// The signals that ask a process to stop, turned into a flag that its waits watch.
#pragma once

namespace Kernel {

// While one is alive, SIGINT, SIGTERM, SIGHUP and SIGPIPE (a closed output
// pipe) only record themselves (the first one is kept) and make Descriptor()
// readable, so that a process can end what it started and remove what it made
// before it dies by the signal. A signal that was ignored when the catcher was
// made stays ignored (nohup, a background job). The actions before it return
// when it is destroyed. One at a time.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal caught, 0 while none; kept after the catcher is gone.
    static int Caught();
    // Records `signal` as the handler does, for a stop that shows as an error
    // instead: EPIPE from a write where SIGPIPE is ignored or blocked.
    static void Record(int signal);
    // Readable once a signal was caught, to be polled beside what a wait
    // watches; -1 while no catcher is alive.
    static int Descriptor();
    // Waits until `fd` can be read or has ended. False when a stop came first:
    // a signal, or standard output a pipe or socket whose reader has gone,
    // recorded as the SIGPIPE a write to it would raise, so that a silent wait
    // notices it.
    static bool WaitToRead(int fd);
    // Waits the same way until `fd` can be written or has an error: a write
    // that would wait on a full pipe nobody reads ends on a stop signal too.
    static bool WaitToWrite(int fd);
    // Ends the process by `signal` with its default action, so that the
    // caller's shell sees that signal; a signal that was ignored or blocked
    // when the catcher was made (a caller that chose not to be ended by it)
    // ends the process with status 1 instead.
    [[noreturn]] static void Resend(int signal);
};

// A write past the file size limit fails with EFBIG, as on a full disk,
// instead of SIGXFSZ ending the process.
void TreatFileSizeLimitAsWriteError();

// Opens each of the standard descriptors 0, 1 and 2 that is closed on
// /dev/null, so that no file, pipe or socket the process makes later takes
// one of their numbers and gets what was meant for the stream. First thing
// at start, before anything opens a file.
void OpenClosedStandardStreams();

}  // namespace Kernel
