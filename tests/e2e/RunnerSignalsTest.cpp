// The runner stopped by a signal and under a file size limit: it ends its child,
// leaves nothing behind and dies by the signal; a limit is a write error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EndedProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

extern char** environ;

namespace fs = std::filesystem;

// Named, so that a unity build can put it beside the golden cases' helpers.
namespace RunnerSignalsTest {

// A pipe that stays silent this long means a hung run, not a slow machine.
constexpr int kHangMilliseconds = 120000;

using TestSupport::ReadAll;
using TestSupport::WriteAll;

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// ROOT/Velmira.app/Contents/MacOS/Velmira is the program, ROOT/work the runner's
// folder, ROOT/tmp its TMPDIR and ROOT/output its logs, which hold "before".
class Tree {
public:
    explicit Tree(bool realProgram) : m_folder("velmira-signals")
    {
        const fs::path program = Program();
        fs::create_directories(program.parent_path());
        fs::copy_file(realProgram ? VELMIRA_EXECUTABLE : VELMIRA_FAKE_CHILD, program);
        if (realProgram)
            fs::copy(fs::path(VELMIRA_EXECUTABLE).parent_path().parent_path() / "Resources",
                     Root() / "Velmira.app/Contents/Resources", fs::copy_options::recursive);
        fs::create_directories(Root() / "home");
        Restart();
    }

    // An empty work folder and TMPDIR, and the logs as they were.
    void Restart() const
    {
        for (const char* folder : {"work", "tmp", "output"}) {
            fs::remove_all(Root() / folder);
            fs::create_directories(Root() / folder);
        }
        for (const char* log : {"summary.log", "failed.log"}) WriteAll(Root() / "output" / log, "before\n");
    }

    const fs::path& Root() const { return m_folder.Path(); }
    fs::path Program() const { return Root() / "Velmira.app/Contents/MacOS/Velmira"; }
    fs::path Work() const { return Root() / "work"; }
    fs::path Tmp() const { return Root() / "tmp"; }

    // What a stopped or failed run must leave as it was.
    void ExpectLogsKept() const
    {
        EXPECT_EQ(Names(Root() / "output"), (std::set<std::string>{"failed.log", "summary.log"}));
        for (const char* log : {"summary.log", "failed.log"}) EXPECT_EQ(ReadAll(Root() / "output" / log), "before\n") << log;
    }

private:
    TestSupport::TemporaryFolder m_folder;
};

// What the runner's SIGPIPE is when it starts: a shell's default, or ignored
// or blocked by the program that started it.
enum class PipeSignal { Default, Ignored, Blocked };

// The runner's standard descriptors when not the test's standard input and
// the two pipes: closed ones, and another standard output.
struct Streams {
    std::vector<int> closed;
    int out = -1;
};

// One run of the runner in its own process group, in ROOT/work, with standard
// output and error read through pipes.
class StartedRun {
public:
    StartedRun(const Tree& tree, std::vector<std::string> words, const Streams& streams)
        : StartedRun(tree, std::move(words), RLIM_INFINITY, PipeSignal::Default, RLIM_INFINITY, streams)
    {
    }
    StartedRun(const Tree& tree, std::vector<std::string> words, rlim_t fileSizeLimit = RLIM_INFINITY,
               PipeSignal pipeSignal = PipeSignal::Default, rlim_t addressSpaceLimit = RLIM_INFINITY,
               const Streams& streams = {})
    {
        words.insert(words.begin(), tree.Program().string());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> texts;
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text = *entry;
            if (!text.starts_with("TMPDIR=") && !text.starts_with("HOME=") && !text.starts_with("PWD=")) texts.emplace_back(text);
        }
        texts.push_back("TMPDIR=" + tree.Tmp().string());
        texts.push_back("HOME=" + (tree.Root() / "home").string());
        texts.push_back("PWD=" + tree.Work().string());
        std::vector<char*> envp;
        for (std::string& text : texts) envp.push_back(text.data());
        envp.push_back(nullptr);

        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            const rlimit limit{fileSizeLimit, fileSizeLimit}, space{addressSpaceLimit, addressSpaceLimit};
            if (::setpgid(0, 0) != 0 || ::chdir(tree.Work().c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0 ||
                ::setrlimit(RLIMIT_AS, &space) != 0)
                ::_exit(126);
            // The runner starts with the default action of every signal a test
            // sends it, whatever this program inherited (nohup, a background job).
            sigset_t sent, pipe;
            sigemptyset(&sent);
            for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
                ::signal(signal, SIG_DFL);
                sigaddset(&sent, signal);
            }
            ::sigprocmask(SIG_UNBLOCK, &sent, nullptr);
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            if (pipeSignal == PipeSignal::Ignored) ::signal(SIGPIPE, SIG_IGN);
            if (pipeSignal == PipeSignal::Blocked) ::sigprocmask(SIG_BLOCK, &pipe, nullptr);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            if (streams.out >= 0) ::dup2(streams.out, 1);
            for (int fd : streams.closed) ::close(fd);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::setpgid(m_pid, m_pid);  // also here, so that the group exists before any signal is sent to it
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    ~StartedRun()
    {
        if (m_status < 0) Finish();
    }

    // Reads standard output up to the end of the first line holding `text`.
    void ReadUntil(const std::string& text)
    {
        for (std::size_t from = 0;;) {
            const std::size_t found = m_stdout.find(text, from);
            if (found != std::string::npos && m_stdout.find('\n', found) != std::string::npos) return;
            from = m_stdout.size() > text.size() ? m_stdout.size() - text.size() : 0;
            if (!ReadSome(m_out, m_stdout)) {
                ADD_FAILURE() << "the run ended before printing '" << text << "':\n" << m_stdout;
                return;
            }
        }
    }

    void Signal(int signal, bool wholeGroup) { ::kill(wholeGroup ? -m_pid : m_pid, signal); }

    // Waits until the runner sleeps ('S' in /proc), or a hang.
    void WaitUntilAsleep() const
    {
        const std::string path = "/proc/" + std::to_string(m_pid) + "/stat";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
        for (;;) {
            const std::string stat = ReadAll(path);
            const std::size_t end = stat.rfind(") ");  // after the name, which may hold anything
            if (end != std::string::npos && stat[end + 2] == 'S') return;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the runner never slept";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Closes the read end of the runner's standard output, as `| head` does.
    void CloseOutput()
    {
        ::close(m_out);
        m_out = -1;
    }

    // Waits for the runner and returns its wait status. A runner that hangs,
    // and whatever of its group outlives it, is reported and killed.
    int Finish()
    {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
        pid_t waited;
        while ((waited = ::waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waited == 0) {
            ADD_FAILURE() << "the runner hung";
            ::kill(-m_pid, SIGKILL);
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
        }
        m_status = status;
        if (::kill(-m_pid, 0) == 0) {
            ADD_FAILURE() << "a process of the run outlived the runner";
            ::kill(-m_pid, SIGKILL);
        }
        while (m_out >= 0 && ReadSome(m_out, m_stdout)) {}
        while (ReadSome(m_err, m_stderr)) {}
        if (m_out >= 0) ::close(m_out);
        ::close(m_err);
        return status;
    }

    const std::string& Stdout() const { return m_stdout; }
    const std::string& Stderr() const { return m_stderr; }

private:
    // False at the end of the output (or a hang).
    static bool ReadSome(int fd, std::string& into)
    {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, kHangMilliseconds) <= 0) return false;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {}
        if (n <= 0) return false;
        into.append(buffer, std::size_t(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1, m_err = -1;
    int m_status = -1;
    std::string m_stdout, m_stderr;
};

struct Delivery {
    int signal;
    bool wholeGroup;  // Ctrl-C in a shell, or a service manager; else the runner alone
};
constexpr Delivery kDeliveries[] = {{SIGINT, true}, {SIGTERM, true}, {SIGHUP, true}, {SIGTERM, false}};

std::string Describe(const Delivery& delivery, const std::string& moment)
{
    std::ostringstream text;
    text << "signal " << delivery.signal << (delivery.wholeGroup ? " to the group" : " to the runner") << " after '"
         << moment << "'";
    return text.str();
}

void ExpectEndedBy(int status, int signal)
{
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "status " << status << (WIFEXITED(status) ? " (exited)" : "");
}

// A child that has begun writing a baseline and an image beside its unit and
// has files in its private temporary folder when the signal comes.
TEST(RunnerSignals, AStoppedRunEndsItsChildAndLeavesNothingBehind)
{
    const char* moments[] = {"Testing unit: ./a.tsvelm", "PASSED", "Testing unit: ./b.tsvelm", "holding"};
    const Tree tree(false);
    for (const Delivery& delivery : kDeliveries) {
        for (const char* moment : moments) {
            SCOPED_TRACE(Describe(delivery, moment));
            tree.Restart();
            WriteAll(tree.Work() / "a.tsvelm", "");
            WriteAll(tree.Work() / "b.tsvelm",
                     "tmpdir\nhold ./b.tsvelm_baseline\nhold ./b.tsvelm.failure.png\nout [INFO]holding\nwait\n");
            WriteAll(tree.Work() / "c.tsvelm", "");
            const std::set<std::string> units = Names(tree.Work());

            StartedRun run(tree, {"regression"});
            run.ReadUntil(moment);
            run.Signal(delivery.signal, delivery.wholeGroup);
            ExpectEndedBy(run.Finish(), delivery.signal);
            EXPECT_EQ(Names(tree.Tmp()), std::set<std::string>{});
            EXPECT_EQ(Names(tree.Work()), units);
            tree.ExpectLogsKept();
            EXPECT_EQ(run.Stdout().find("Testing unit: ./c.tsvelm"), std::string::npos) << run.Stdout();
        }
    }
}

// `| head` gone while a silent child holds half-written files (the runner
// writes nothing then, so only a watch on its output can notice), and gone
// before the first line (the first write finds it). The run stops as on a
// stop signal; a runner whose caller ignored or blocked SIGPIPE ends with
// status 1 instead of by the signal.
TEST(RunnerSignals, AClosedOutputPipeStopsTheRunAsAStopSignalDoes)
{
    struct Case {
        PipeSignal pipeSignal;
        const char* closedAfter;  // nullptr: before the run prints anything
    };
    const Case cases[] = {{PipeSignal::Default, "holding"}, {PipeSignal::Ignored, "holding"},
                          {PipeSignal::Blocked, "holding"}, {PipeSignal::Default, nullptr},
                          {PipeSignal::Ignored, nullptr}};
    const Tree tree(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("SIGPIPE ") + (c.pipeSignal == PipeSignal::Default   ? "default"
                                                : c.pipeSignal == PipeSignal::Ignored ? "ignored"
                                                                                      : "blocked") +
                     ", closed after " + (c.closedAfter ? c.closedAfter : "nothing"));
        tree.Restart();
        WriteAll(tree.Work() / "a.tsvelm",
                 "tmpdir\nhold ./a.tsvelm_baseline\nhold ./a.tsvelm.failure.png\nout [INFO]holding\nwait\n");
        WriteAll(tree.Work() / "b.tsvelm", "");
        const std::set<std::string> units = Names(tree.Work());

        StartedRun run(tree, {"regression"}, RLIM_INFINITY, c.pipeSignal);
        if (c.closedAfter) run.ReadUntil(c.closedAfter);
        run.CloseOutput();
        const int status = run.Finish();
        if (c.pipeSignal == PipeSignal::Default)
            ExpectEndedBy(status, SIGPIPE);
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
        EXPECT_EQ(Names(tree.Tmp()), std::set<std::string>{});
        EXPECT_EQ(Names(tree.Work()), units);
        tree.ExpectLogsKept();
        EXPECT_EQ(run.Stderr(), "");
    }
}

// Standard output a pipe nobody reads, too small for a line of the report:
// once the child has sent that line and holds half-written files, the runner
// can only sleep in its write. The signal stops the run there as anywhere.
TEST(RunnerSignals, AStopSignalEndsAWriteThatWaitsOnAFullPipe)
{
    const Tree tree(false);
    for (const Delivery& delivery : kDeliveries) {
        SCOPED_TRACE(Describe(delivery, "a line longer than the output pipe holds"));
        tree.Restart();
        WriteAll(tree.Work() / "a.tsvelm",
                 "out [INFO]" + std::string(16384, 'x') + "\ntmpdir\nhold ./a.tsvelm_baseline\nwait\n");
        WriteAll(tree.Work() / "b.tsvelm", "");
        const std::set<std::string> units = Names(tree.Work());
        int output[2];
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        ASSERT_GT(::fcntl(output[1], F_SETPIPE_SZ, 4096), 0);

        StartedRun run(tree, {"regression"}, Streams{{}, output[1]});
        ::close(output[1]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
        while (Names(tree.Work()).size() == units.size() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        run.WaitUntilAsleep();
        run.Signal(delivery.signal, delivery.wholeGroup);
        ExpectEndedBy(run.Finish(), delivery.signal);
        ::close(output[0]);
        EXPECT_EQ(Names(tree.Tmp()), std::set<std::string>{});
        EXPECT_EQ(Names(tree.Work()), units);
        tree.ExpectLogsKept();
    }
}

// Standard output a full device: the report is lost, so the first failed
// write is named, the units are still tested and logged, and the run fails.
TEST(RunnerSignals, AFullStandardOutputIsNamedOnceAndFailsTheRun)
{
    const Tree tree(false);
    for (const char* name : {"a.tsvelm", "b.tsvelm"}) WriteAll(tree.Work() / name, "out [INFO]fine\n");
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full here";

    StartedRun run(tree, {"regression"}, Streams{{}, full});
    ::close(full);
    const int status = run.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_EQ(run.Stderr(), "Cannot write standard output: No space left on device\n");
    EXPECT_TRUE(ReadAll(tree.Root() / "output" / "summary.log").ends_with("Units passed:  2\nUnits failed:  0\n"));
    EXPECT_EQ(ReadAll(tree.Root() / "output" / "failed.log"), "");
}

// A standard descriptor closed at start behaves as an empty or discarded
// stream: nothing the runner makes (its stop-signal pipe first) takes its
// number. "--bogus" makes the runner write to standard error at once.
TEST(RunnerSignals, AClosedStandardDescriptorIsAnEmptyOrDiscardedStream)
{
    struct Case {
        std::vector<int> closed;
        std::vector<std::string> words;
    };
    const Case cases[] = {{{0}, {"regression", "--update"}},     {{0, 1}, {"regression", "--update"}},
                          {{0, 2}, {"regression", "--update"}},  {{0, 1}, {"regression"}},
                          {{1}, {"regression", "--bogus"}},      {{2}, {"regression", "--bogus"}},
                          {{0, 2}, {"regression", "--bogus"}},   {{1, 2}, {"regression", "--bogus"}},
                          {{0, 1, 2}, {"regression", "--bogus"}}};
    const Tree tree(false);
    for (const Case& c : cases) {
        std::string shown;
        for (int fd : c.closed) shown += std::to_string(fd) + " ";
        for (const std::string& word : c.words) shown += word + " ";
        SCOPED_TRACE("closed " + shown);
        tree.Restart();
        for (const char* name : {"a.tsvelm", "b.tsvelm", "c.tsvelm"}) WriteAll(tree.Work() / name, "out [INFO]fine\n");

        StartedRun run(tree, c.words, Streams{c.closed});
        const int status = run.Finish();
        const auto open = [&c](int fd) { return std::find(c.closed.begin(), c.closed.end(), fd) == c.closed.end(); };
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << run.Stdout() << run.Stderr();
        if (c.words.back() == "--update") {
            // No answer declines: nothing is tested.
            if (open(1)) {
                EXPECT_TRUE(run.Stdout().ends_with("Continue? (y/n)\n")) << run.Stdout();
            }
            tree.ExpectLogsKept();
            continue;
        }
        const std::string counts = "Units passed:  3\nUnits failed:  0\n";
        EXPECT_TRUE(ReadAll(tree.Root() / "output" / "summary.log").ends_with(counts));
        EXPECT_EQ(ReadAll(tree.Root() / "output" / "failed.log"), "");
        if (open(1)) {
            EXPECT_TRUE(run.Stdout().ends_with(counts)) << run.Stdout();
        }
        if (open(2)) {
            EXPECT_EQ(run.Stderr(), c.words.back() == "--bogus" ? "Unused argument '--bogus': not an option of the runner\n" : "");
        }
    }
}

// What the children of killed runners left in TMPDIR: only a folder of the
// exact name, of this user, not a link, whose process is gone and that is an
// hour old is removed by the next run.
TEST(RunnerSignals, ARunRemovesThePrivateFoldersThatKilledRunsLeft)
{
    const Tree tree(false);
    WriteAll(tree.Work() / "a.tsvelm", "");
    const std::string gone = std::to_string(TestSupport::EndedProcess());
    const std::string running = std::to_string(::getpid());
    const fs::path outside = tree.Root() / "outside";
    fs::create_directories(outside);
    WriteAll(outside / "kept", "x");
    enum Kind { Folder, File, Link, OtherUsers };
    struct Planted {
        std::string name;
        Kind kind;
        bool old;
        bool removed;
    };
    const Planted planted[] = {
        {"velmira-" + gone + "-aB3dE9", Folder, true, true},
        {"velmira-" + gone + "-Zz0Zz0", Folder, true, true},
        {"velmira-" + gone + "-r3c3nt", Folder, false, false},    // not an hour old
        {"velmira-" + running + "-aB3dE9", Folder, true, false},  // its process still runs
        {"velmira-" + gone + "-l1nkAB", Link, true, false},       // a link to a folder
        {"velmira-" + gone + "-f1leAB", File, true, false},       // not a folder
        {"velmira-" + gone + "-0th3rU", OtherUsers, true, false},
        {"velmira-" + gone + "-aB3dE9x", Folder, true, false},    // near misses of the name
        {"velmira-" + gone + "-aB3d.9", Folder, true, false},
        {"velmira-0" + gone + "-aB3dE9", Folder, true, false},
        {"velmira-" + gone + "aB3dE9", Folder, true, false},
        {"Velmira-" + gone + "-aB3dE9", Folder, true, false},
    };
    std::set<std::string> expected;
    for (const Planted& entry : planted) {
        const fs::path path = tree.Tmp() / entry.name;
        if (entry.kind == Link) {
            fs::create_directory_symlink(outside, path);
        } else if (entry.kind == File) {
            WriteAll(path, "x");
        } else {
            fs::create_directories(path / "inner");
            WriteAll(path / "inner" / "test.persona", "x");
            // Only root can give a folder to another user; as anyone else the row is left out.
            if (entry.kind == OtherUsers && ::chown(path.c_str(), 65534, 65534) != 0) {
                fs::remove_all(path);
                continue;
            }
        }
        if (entry.old) {
            const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 2 * 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << entry.name;
        }
        if (!entry.removed) expected.insert(entry.name);
    }

    StartedRun run(tree, {"regression", "--file", "a.tsvelm"});
    const int status = run.Finish();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.Stdout() << run.Stderr();
    EXPECT_EQ(Names(tree.Tmp()), expected);
    EXPECT_EQ(Names(outside), std::set<std::string>{"kept"});
}

// The real unit child, stopped at moments spread over its work: start-up,
// load, renders, saving into its private folder.
TEST(RunnerSignals, ARealRunStoppedAtVariedMomentsLeavesTheFoldersAsTheyWere)
{
    Tree tree(true);
    const char* unit = "velmira-unit 1\nformat 0\nspread 32 24 #ffffffff\nrect 0 2 2 10 10 #ff0000ff\n"
                       "history rect 0 8 8 6 6 #0000ffff\n";
    // Stopped in the first two of four units, the run is never over before the signal.
    for (const char* name : {"u1.tsvelm", "u2.tsvelm", "u3.tsvelm", "u4.tsvelm"}) WriteAll(tree.Work() / name, unit);
    {
        StartedRun create(tree, {"regression", "--create"});
        const int status = create.Finish();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << create.Stdout() << create.Stderr();
    }
    for (const char* log : {"summary.log", "failed.log"}) WriteAll(tree.Root() / "output" / log, "before\n");
    const std::set<std::string> units = Names(tree.Work());
    ASSERT_EQ(units.size(), 12u);  // each unit with its baseline and metadata

    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds; ++round) {
        const Delivery& delivery = kDeliveries[round % std::size(kDeliveries)];
        const std::string moment = round % 2 ? "Testing unit: ./u2.tsvelm" : "Testing unit: ./u1.tsvelm";
        const auto delay = std::chrono::milliseconds(round * 2);
        SCOPED_TRACE(Describe(delivery, moment) + " and " + std::to_string(delay.count()) + " ms");
        StartedRun run(tree, {"regression"});
        run.ReadUntil(moment);
        std::this_thread::sleep_for(delay);
        run.Signal(delivery.signal, delivery.wholeGroup);
        ExpectEndedBy(run.Finish(), delivery.signal);
        EXPECT_EQ(Names(tree.Tmp()), std::set<std::string>{});
        EXPECT_EQ(Names(tree.Work()), units);
        tree.ExpectLogsKept();
    }
}

TEST(RunnerSignals, WritingABaselineRemovesTheUnitsStaleTemporaries)
{
    Tree tree(true);
    WriteAll(tree.Work() / "s.tsvelm", "velmira-unit 1\nformat 0\nspread 8 8 #ffffffff\n");
    const std::string gone = std::to_string(TestSupport::EndedProcess());
    const std::string running = std::to_string(::getpid());
    struct Planted {
        std::string name;
        bool old;
        bool removed;
    };
    const Planted planted[] = {
        {"s.tsvelm_baseline.tmp" + gone + ".0.1a2b3c", true, true},
        {"s.tsvelm_baseline.metadata.tmp" + gone + ".3.f", true, true},
        {"s.tsvelm.failure.png.tmp" + gone + ".5.0", true, true},
        {"s.tsvelm_baseline.tmp" + gone + ".1.1a2b3d", false, false},        // recent
        {"s.tsvelm_baseline.tmp" + running + ".0.1a2b3c", true, false},      // its writer still runs
        {"t.tsvelm_baseline.tmp" + gone + ".0.1a2b3c", true, false},         // another unit's
        {"s.tsvelm_baseline.tmp" + gone + ".0.1a2b3c.old", true, false},     // not a temporary's name
    };
    std::set<std::string> expected{"s.tsvelm", "s.tsvelm_baseline", "s.tsvelm_baseline.metadata"};
    for (const Planted& file : planted) {
        WriteAll(tree.Work() / file.name, "partial");
        if (file.old) fs::last_write_time(tree.Work() / file.name, fs::file_time_type::clock::now() - std::chrono::hours(2));
        if (!file.removed) expected.insert(file.name);
    }

    StartedRun run(tree, {"regression", "--create", "--file", "s.tsvelm"});
    const int status = run.Finish();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.Stdout() << run.Stderr();
    EXPECT_EQ(Names(tree.Work()), expected);
}

// With standard output to a pipe (a file would take the limit too), a limit of
// 0 bytes fails both logs like a full disk.
TEST(RunnerSignals, AFileSizeLimitIsReportedAsAWriteErrorAndKeepsTheOldLogs)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's runtime writes a file before main, which the limit ends by SIGXFSZ";
#endif
    Tree tree(false);
    WriteAll(tree.Work() / "a.tsvelm", "exit 1\n");
    WriteAll(tree.Work() / "b.tsvelm", "");
    StartedRun run(tree, {"regression"}, 0);
    const int status = run.Finish();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string output = (tree.Root() / "output").string();
    EXPECT_EQ(run.Stderr(), "./a.tsvelm: Unit failed: the child exited with status 1\n"
                            "Cannot write '" + output + "/failed.log': cannot write: File too large\n"
                            "Cannot write '" + output + "/summary.log': cannot write: File too large\n");
    EXPECT_TRUE(run.Stdout().ends_with("Units passed:  1\nUnits failed:  1\n")) << run.Stdout();
    tree.ExpectLogsKept();
}

// The real child under the same limit: its saves fail with the reason instead
// of SIGXFSZ ending it, so the unit fails and nothing half-written stays.
TEST(RunnerSignals, UnderAFileSizeLimitTheRealChildFailsItsUnitWithTheReason)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's runtime writes a file before main, which the limit ends by SIGXFSZ";
#endif
    Tree tree(true);
    WriteAll(tree.Work() / "u.tsvelm", "velmira-unit 1\nformat 0\nspread 8 8 #ffffffff\n");
    StartedRun run(tree, {"regression", "--create"}, 0);
    const int status = run.Finish();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(run.Stderr().find("cannot save: \"" + tree.Tmp().string() + "/velmira-"), std::string::npos) << run.Stderr();
    EXPECT_NE(run.Stdout().find("FAILED: Reload document"), std::string::npos) << run.Stdout();
    EXPECT_EQ(Names(tree.Tmp()), std::set<std::string>{});
    EXPECT_EQ(Names(tree.Work()), std::set<std::string>{"u.tsvelm"});
    tree.ExpectLogsKept();
}

// A baseline larger than the file size limit (eight snapshots of a noisy
// spread) beside a document save that fits under it: the create fails with
// the save's reason alone, and the baseline load that follows adds none.
TEST(RunnerSignals, ABaselineThatCannotBeWrittenIsReportedByItsReasonAlone)
{
    Tree tree(true);
    std::string unit = "velmira-unit 1\nformat 0\nspread 64 64 #ffffffff\n";
    unsigned seed = 1;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        char line[64];
        std::snprintf(line, sizeof line, "pixel 0 %u %u #%06x\n", (seed >> 8) % 64, (seed >> 16) % 64, seed & 0xffffff);
        unit += line;
    }
    for (int i = 0; i < 8; ++i) unit += "snapshot 0 wanted s" + std::to_string(i) + "\n";
    WriteAll(tree.Work() / "u.tsvelm", unit);

    StartedRun run(tree, {"regression", "--create", "--file", "u.tsvelm"}, 8192);
    const int status = run.Finish();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(run.Stdout().find("FAILED: Create baseline"), std::string::npos) << run.Stdout();
    EXPECT_EQ(run.Stderr(),
              "Document engine: cannot save baseline \"u.tsvelm_baseline\": cannot write: File too large\n");
    EXPECT_EQ(Names(tree.Tmp()), std::set<std::string>{});
    EXPECT_EQ(Names(tree.Work()), std::set<std::string>{"u.tsvelm"});
}

// A child that runs out of memory (as with "ulimit -v" and a 37-megapixel
// unit) says which step ran out before it dies; the runner reports that step
// ABORTED, as for any child that dies, and goes on.
TEST(RunnerSignals, AChildOutOfMemoryNamesItsStepBeforeTheRunnerReportsItAborted)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address space limit";
#endif
    Tree tree(true);
    WriteAll(tree.Work() / "big.tsvelm", "velmira-unit 1\nformat 0\nspread 7000 5300 #ffffffff\n"
                                         "history rect 0 100 100 3000 3000 #0000ffff\n");
    StartedRun create(tree, {"regression", "--create"});
    ASSERT_EQ(create.Finish(), 0) << create.Stdout() << create.Stderr();

    // Far less than the baseline and the render of 37 megapixels need.
    StartedRun run(tree, {"regression"}, RLIM_INFINITY, PipeSignal::Default, rlim_t(256) << 20);
    const int status = run.Finish();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::size_t aborted = run.Stdout().find("ABORTED: ");
    ASSERT_NE(aborted, std::string::npos) << run.Stdout();
    const std::string step = run.Stdout().substr(aborted + 9, run.Stdout().find('\033', aborted) - aborted - 9);
    const bool named = run.Stderr().find(step + ": out of memory\n") != std::string::npos ||
                       run.Stderr().find(step + ": cannot start a thread: ") != std::string::npos;
    EXPECT_TRUE(named) << run.Stderr();
    EXPECT_EQ(run.Stderr().find("terminate called"), std::string::npos) << run.Stderr();
    EXPECT_TRUE(run.Stdout().ends_with("Units passed:  0\nUnits failed:  1\n")) << run.Stdout();
}

}  // namespace RunnerSignalsTest
