// The headless main loop: start-up through the principal class, events from
// a script, journal lines out, shut-down; in process and as a program.
#include "platform/appkit/ApplicationMain.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Journal.h"
#include "platform/objc/ClassRegistry.h"
#include "tests/platform/appkit/TestApplication.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Declared so that RunHost can pass the test's own environment unchanged to posix_spawn, so the
// host sees the same locale and zone variables.
extern char** environ;

namespace {

// What one run leaves behind: the exit status, and all text written to standard output and
// standard error. status stays -1 when no exit status was obtained, as RunHost leaves it when
// spawning fails or the child ends by a signal.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the main loop inside the test process, with events as its whole standard input and both
// output streams captured in memory. The test classes are registered first so that the principal
// class named in the bundle's Info can be found. resources selects the bundle folder, so a test
// can supply a folder with its own Info.json.
Outcome RunInProcess(const std::string& events, const char* resources = VELMIRA_TEST_RESOURCES)
{
    testapp::RegisterTestClasses(objc::ClassRegistry::shared());
    appkit::testing::SetMainBundle(NSBundle::bundleWithPath(resources).get());
    std::istringstream in(events);
    std::ostringstream out, err;
    // argc 3 counts the program name plus one option and its value.
    const char* argv[] = {"Velmira", "-NSDocumentRevisionsDebugMode", "YES"};
    Outcome run;
    // RunApplicationMain returns only once the script ends or quits, so both captured streams are
    // complete when the fields are copied below.
    run.status = appkit::testing::RunApplicationMain(3, argv, in, out, err);
    // Clearing the main bundle keeps the next run from seeing this run's folder.
    appkit::testing::SetMainBundle(nullptr);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// These are the exact journal lines a successful start-up prints before the first event. The
// dispatch test cuts the output by this text's length, so any change to the start-up order must be
// made here too. Loading the Missing nib is expected to report false without stopping the launch.
const char* kStartUp =
    "Test init()\n"
    "Test finishLaunching()\n"
    "Test loadNib(\"MainMenu\", true)\n"
    "Test loadNib(\"ContextMenu\", true)\n"
    "Test loadNib(\"Missing\", false)\n"
    "Test applicationWillFinishLaunching()\n"
    "Test applicationDidFinishLaunching()\n";
// These lines close every run. The dispatch test strips them from the end of the output by length
// alone.
const char* kShutDown =
    "Test willTerminate()\n"
    "Test applicationWillTerminate()\n"
    "Test dealloc()\n";

// With no input, the loop meets end of file at once, so the output is start-up followed directly
// by shut-down.
TEST(ApplicationMain, NoInputStartsUpAndShutsDown)
{
    const Outcome run = RunInProcess("");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(kStartUp) + kShutDown);
    EXPECT_EQ(run.err, "");
    // Once shut down, the shared application is gone, so the next test starts with none.
    EXPECT_EQ(NSApplication::sharedApplication(), nullptr);
}

// `count` copies of one event line, made as they are read.
class RepeatedEvents : public std::streambuf {
public:
    // count is how many copies will be handed out; m_left counts down from it.
    RepeatedEvents(std::string line, std::size_t count) : m_line(std::move(line)), m_left(count) {}

protected:
    // Called whenever the reader has used up the buffer. It points the get area at the whole line
    // again, so one string serves every copy and the full input never sits in memory. For "a\n"
    // with count 2, the reader sees "a\na\n" and then end of file.
    int_type underflow() override
    {
        // After the last copy, end of file ends the event loop, which then shuts down.
        if (m_left == 0) return traits_type::eof();
        --m_left;
        setg(m_line.data(), m_line.data(), m_line.data() + m_line.size());
        return traits_type::to_int_type(m_line.front());
    }

private:
    std::string m_line;
    std::size_t m_left;
};

// Counts the printed lines equal to one text, keeping none of them.
class LineCounter : public std::streambuf {
public:
    // wanted is compared without its newline.
    explicit LineCounter(std::string wanted) : m_wanted(std::move(wanted)) {}
    std::size_t Count() const { return m_count; }

protected:
    // No put area is ever set, so every character arrives here singly. Characters gather in m_line
    // until a newline; the gathered line is then compared and dropped. A final line without a
    // newline is never counted.
    int_type overflow(int_type c) override
    {
        // An eof argument carries no character, so it is answered with a non-eof value, which
        // reports success.
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (c != '\n') {
            m_line.push_back(char(c));
        } else {
            // The bool adds 1 on a match and 0 otherwise.
            m_count += m_line == m_wanted;
            m_line.clear();
        }
        return c;
    }

private:
    std::string m_wanted, m_line;
    std::size_t m_count = 0;
};

// A long run holds no history: each journal line is printed as it is made,
// and the journal and the heap stay as they were.
TEST(ApplicationMain, AMillionEventsKeepMemoryFlat)
{
    // A million events is enough that keeping even one byte per event would show above heap noise.
    constexpr std::size_t kEvents = 1000000;
    testapp::RegisterTestClasses(objc::ClassRegistry::shared());
    appkit::testing::SetMainBundle(NSBundle::bundleWithPath(VELMIRA_TEST_RESOURCES).get());
    RepeatedEvents events("menu zoomIn:\n", kEvents);
    LineCounter printed("Test zoomIn(\"Zoom In\")");
    std::istream in(&events);
    std::ostream out(&printed);
    std::ostringstream err;
    const char* argv[] = {"Velmira"};
    // The journal size and the heap use are taken just before the run, so the checks after it
    // measure only what the run kept.
    const std::size_t kept = platform::Journal::Instance().Size();
    const std::size_t heap = ::mallinfo2().uordblks;

    EXPECT_EQ(appkit::testing::RunApplicationMain(1, argv, in, out, err), 0);
    appkit::testing::SetMainBundle(nullptr);

    // Every event must print its line, which shows the events were handled and not skipped.
    EXPECT_EQ(printed.Count(), kEvents);
    EXPECT_EQ(platform::Journal::Instance().Size(), kept);
    // Kept lines cost over 100 bytes each; a flat run grows by far less than one per event.
    const std::size_t grown = ::mallinfo2().uordblks - std::min(heap, ::mallinfo2().uordblks);
    // The bound is one byte per event: growth of a million bytes fails, while keeping every line
    // would add over a hundred million.
    EXPECT_LT(grown, kEvents) << grown << " bytes more in use";
    EXPECT_EQ(err.str(), "");
}

TEST(ApplicationMain, EventsAreDispatchedThroughMenusValidationAndResponders)
{
    const Outcome run = RunInProcess(
        "# Menus, keys, a right click and a tool.\n"
        "menu zoomIn:\n"
        "menu refused:\n"
        "menu hiddenAction:\n"
        "key = command\n"
        "key d shift command\n"
        "key z shift\n"
        "frobnicate\n"
        "rightclick 0 7 at 10 20 command choose zoomIn:\n"
        "tool 12\n"
        "quit\n"
        "menu zoomIn:\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "event line 8: unknown event \"frobnicate\": frobnicate\n");
    const std::string out = run.out;
    // Start-up is cut from the front and shut-down from the back, both by length. The front is
    // compared on the next line; the back is removed by length only.
    const std::string events = out.substr(std::string(kStartUp).size(), out.size() - std::string(kStartUp).size() - std::string(kShutDown).size());
    EXPECT_EQ(out.substr(0, std::string(kStartUp).size()), kStartUp);
    std::vector<std::string> lines;
    std::istringstream split(events);
    for (std::string line; std::getline(split, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 15u) << events;
    // rfind from position 0 can only match at the start, so this checks a prefix. The object
    // number after # varies and is left out.
    EXPECT_EQ(lines[0].rfind("AppKit sendAction(zoomIn:, testapp::TestController#", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Test zoomIn(\"Zoom In\")");
    // Validation refuses this item, so it is reported as disabled and no action is sent.
    EXPECT_EQ(lines[2], "AppKit menuItemDisabled(\"Refused\", refused:)");
    // No menu item carries this action, so it is reported as missing.
    EXPECT_EQ(lines[3], "AppKit menuItemMissing(hiddenAction:)");
    // key = command reaches zoomIn: through a key equivalent, just as the menu event did.
    EXPECT_EQ(lines[4].rfind("AppKit sendAction(zoomIn:, testapp::TestController#", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], "Test zoomIn(\"Zoom In\")");
    // The command-shift-d key sends delegateThing:, which is handled by the delegate object and
    // not by the controller.
    EXPECT_EQ(lines[6].rfind("AppKit sendAction(delegateThing:, testapp::TestDelegate#", 0), 0u) << lines[6];
    EXPECT_EQ(lines[7], "Test delegateThing()");
    // A key without command goes to keyDown rather than to any menu.
    EXPECT_EQ(lines[8], "Test keyDown(\"z\", \"shift\")");
    // The right click first reaches rightMouseDown with its second number and its modifier. The
    // Context menu then pops up at 10, 20, the chosen action is sent, and the menu then reports
    // that it has closed.
    EXPECT_EQ(lines[9], "Test rightMouseDown(7, \"command\")");
    EXPECT_EQ(lines[10], "AppKit popUpMenu(\"Context\", 4, {x=10, y=20})");
    EXPECT_EQ(lines[11].rfind("AppKit sendAction(zoomIn:", 0), 0u);
    EXPECT_EQ(lines[12], "Test zoomIn(\"Zoom In\")");
    EXPECT_EQ(lines[13], "Test menuClosed(true)");
    EXPECT_EQ(lines[14], "Test toolClicked(12)");
}

TEST(ApplicationMain, ABadPrincipalClassIsAClearErrorAndAFailure)
{
    // Each case writes one Info.json into this folder. The folder is deleted first so that no case
    // sees the previous case's file.
    const Kernel::String folder = Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetTemporaryDirectory(), "principal");
    struct Case {
        const char* info;
        const char* error;
    };
    // The first two cases are matched by their full message. The last two need only the shared
    // phrase, because an Info without the key and an Info that is not JSON both report the same
    // way.
    const Case cases[] = {
        {R"({"NSPrincipalClass": "VelmiraApp"})", "Velmira: the principal class \"VelmiraApp\" is not registered\n"},
        {R"({"NSPrincipalClass": "TestController"})", "Velmira: the principal class \"TestController\" is not an application class\n"},
        {R"({"CFBundleName": "x"})", "names no NSPrincipalClass"},
        {"{not json", "names no NSPrincipalClass"},
    };
    for (const Case& c : cases) {
        Kernel::FileSystem::Delete(folder);
        ASSERT_TRUE(Kernel::FileSystem::CreateDirectoryRecursive(folder));
        std::ofstream(Kernel::PathTraitsUnix::Append(folder, "Info.json").str()) << c.info;
        const Outcome run = RunInProcess("menu zoomIn:\n", folder.c_str());
        // A bad principal class ends the run with status 1 before start-up, so nothing reaches
        // standard output.
        EXPECT_EQ(run.status, 1) << c.info;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.info;
    }
}

// Runs the test host program with `input` as its standard input.
Outcome RunHost(const std::string& inputPath)
{
    // Output goes to fixed files in the temporary folder, opened with truncation so each run
    // starts them empty. Descriptors 0, 1 and 2 are redirected in the child before it starts.
    const std::string dir = Kernel::FileSystem::GetTemporaryDirectory().str();
    const std::string outPath = dir + "/host.out", errPath = dir + "/host.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* argv[] = {const_cast<char*>(VELMIRA_TEST_HOST), nullptr};
    pid_t pid = 0;
    Outcome run;
    if (posix_spawn(&pid, VELMIRA_TEST_HOST, &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that did not exit normally, such as one ended by a signal, leaves status at -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Reads a whole file in binary; a file that cannot be opened gives an empty string.
    auto slurp = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

class HostScript : public ::testing::TestWithParam<const char*> {};

// Each script's golden output lies beside it; VELMIRA_UPDATE_GOLDEN=1 rewrites it.
TEST_P(HostScript, PrintsTheExpectedJournalLines)
{
    // base names both the .events input and the .out golden file beside it.
    const std::string base = std::string(VELMIRA_SOURCE_DIR) + "/tests/platform/appkit/headless/" + GetParam();
    const Outcome run = RunHost(base + ".events");
    EXPECT_EQ(run.status, 0) << run.err;
    // Standard error, if any is present, follows a marker line, so one golden file covers both
    // streams.
    std::string actual = run.out + (run.err.empty() ? "" : "--- standard error\n" + run.err);
    // Paths in messages are made independent of where the sources lie.
    for (std::size_t at; (at = actual.find(VELMIRA_SOURCE_DIR)) != std::string::npos;)
        actual.replace(at, std::string_view(VELMIRA_SOURCE_DIR).size(), "$SOURCE");
    // Only the exact value 1 rewrites the golden file. The rewrite happens before the comparison,
    // so that run passes by construction.
    if (const char* update = std::getenv("VELMIRA_UPDATE_GOLDEN"); update && std::string(update) == "1")
        std::ofstream(base + ".out", std::ios::binary) << actual;
    std::ifstream golden(base + ".out", std::ios::binary);
    ASSERT_TRUE(golden) << "missing golden file " << base << ".out";
    EXPECT_EQ(actual, std::string(std::istreambuf_iterator<char>(golden), {}));
}

// Each name stands for an .events and .out pair in the headless folder.
INSTANTIATE_TEST_SUITE_P(Scripts, HostScript, ::testing::Values("no-input", "menus-keys-clicks"));

}  // namespace
