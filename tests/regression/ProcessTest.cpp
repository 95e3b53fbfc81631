// Starting a child and reading its output line by line, through the fake child.
#include "regression/Process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "regression/LineSplitter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

using Kernel::String;
namespace fs = std::filesystem;
using namespace RegressionRunner;

namespace {

class LineCollector : public Process {
public:
    void OnLine(const String& line) override { lines.push_back(line.str()); }
    std::vector<std::string> lines;
};

// A script for the fake child in a file of its own, removed afterwards.
class Script {
public:
    explicit Script(const std::string& text)
    {
        char pattern[] = "/tmp/velmira-process-XXXXXX";
        const int fd = ::mkstemp(pattern);
        ::close(fd);
        m_path = pattern;
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~Script() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

ChildExit RunScript(LineCollector& collector, const std::string& text)
{
    const Script script(text);
    collector.Run({VELMIRA_FAKE_CHILD, "-file", String(script.Path())});
    return collector.LastExit();
}

struct SplitCase {
    std::string stream;
    std::vector<std::string> lines;
    std::string pending;
};

std::vector<std::string> Split(const std::vector<std::string_view>& pieces, std::string& pending)
{
    LineSplitter splitter;
    std::vector<std::string> lines;
    for (const std::string_view piece : pieces)
        splitter.Append(piece, [&lines](const String& line) { lines.push_back(line.str()); });
    pending = splitter.Pending();
    return lines;
}

// The same lines whether the stream comes whole, a byte a read, or cut in two
// at any point: several lines in one piece, a line over several pieces.
TEST(LineSplitter, LinesDoNotDependOnHowTheStreamIsCut)
{
    using namespace std::string_literals;
    const std::vector<SplitCase> cases{
        {"first\nsecond\n", {"first", "second"}, ""},
        {"\n\n", {"", ""}, ""},
        {"carriage\r\nreturn\r\r\n", {"carriage\r", "return\r\r"}, ""},
        {"nul\0inside\n\0\n"s, {"nul\0inside"s, "\0"s}, ""},
        {"whole\nunterminated", {"whole"}, "unterminated"},
        {"no line feed at all", {}, "no line feed at all"},
        {"", {}, ""},
    };
    for (const SplitCase& c : cases) {
        const std::string_view stream = c.stream;
        std::vector<std::vector<std::string_view>> cuts{{stream}, {}};
        for (std::size_t i = 0; i < stream.size(); ++i) cuts[1].push_back(stream.substr(i, 1));
        for (std::size_t at = 0; at <= stream.size(); ++at) cuts.push_back({stream.substr(0, at), stream.substr(at)});
        for (const auto& pieces : cuts) {
            std::string pending;
            EXPECT_EQ(Split(pieces, pending), c.lines) << "stream of " << c.stream.size() << " bytes in "
                                                        << pieces.size() << " pieces";
            EXPECT_EQ(pending, c.pending);
        }
    }
}

TEST(LineSplitter, ALineIsHandedOverAtItsLineFeedNotAtTheNextPiece)
{
    LineSplitter splitter;
    std::vector<std::string> lines;
    const auto collect = [&lines](const String& line) { lines.push_back(line.str()); };
    splitter.Append("[START]Load unit\n[INFO]par", collect);
    EXPECT_EQ(lines, std::vector<std::string>{"[START]Load unit"});
    splitter.Append("tial", collect);
    EXPECT_EQ(lines.size(), 1u);
    splitter.Append("\n", collect);
    EXPECT_EQ(lines, (std::vector<std::string>{"[START]Load unit", "[INFO]partial"}));
    EXPECT_EQ(splitter.Pending(), "");
}

// A line longer than any one read of the pipe, written in parts, arrives
// whole and with its carriage return.
TEST(Process, ALongLineWrittenInPartsArrivesWhole)
{
    const std::string big(300000, 'x');
    LineCollector collector;
    const ChildExit exit = RunScript(collector, "partial [START]" + big + "\npartial tail\\r\nout \nout [END]\n");
    const std::vector<std::string> expected{"[START]" + big + "tail\r", "[END]"};
    EXPECT_EQ(collector.lines, expected);
    EXPECT_TRUE(exit.Succeeded());
}

TEST(Process, EveryCompleteLineArrivesInOrderAndTheLastPartIsDropped)
{
    LineCollector collector;
    const ChildExit exit = RunScript(collector, "out first\nout \nout carriage\\r\npartial unterminated\n");
    const std::vector<std::string> expected{"first", "", "carriage\r"};
    EXPECT_EQ(collector.lines, expected);
    EXPECT_TRUE(exit.Succeeded());
}

TEST(Process, ArgumentsArriveAsSeparateWordsWithTheModeWordLast)
{
    LineCollector collector;
    const Script script("args\n");
    EXPECT_TRUE(collector.Run({VELMIRA_FAKE_CHILD, "a b", "'$x\"", "", "-file", String(script.Path())}));
    const std::vector<std::string> expected{
        std::string("[INFO]arg 0: ") + VELMIRA_FAKE_CHILD, "[INFO]arg 1: a b", "[INFO]arg 2: '$x\"", "[INFO]arg 3: ",
        "[INFO]arg 4: -file", "[INFO]arg 5: " + script.Path(), "[INFO]arg 6: regressionunit"};
    EXPECT_EQ(collector.lines, expected);
}

TEST(Process, ExitStatusKinds)
{
    LineCollector collector;
    ChildExit exit = RunScript(collector, "exit 255\n");
    EXPECT_EQ(exit.kind, ChildExit::Kind::Exited);
    EXPECT_EQ(exit.code, 255);
    EXPECT_FALSE(exit.Succeeded());

    exit = RunScript(collector, "out [START]Load\ncrash\n");
    EXPECT_EQ(exit.kind, ChildExit::Kind::Signalled);
    EXPECT_FALSE(exit.Succeeded());

    EXPECT_FALSE(collector.Run({"/nonexistent/velmira"}));
    EXPECT_EQ(collector.LastExit().kind, ChildExit::Kind::NotStarted);
}

// A child that crashed leaves its private temporary folder; the runner
// removes it, and only it.
TEST(Process, TheTemporaryFolderOfAChildThatDidNotEndNormallyIsRemoved)
{
    const TestSupport::TemporaryFolder folder("velmira-process-tmp");
    const fs::path& base = folder.Path();
    fs::create_directories(base / "velmira-1-abcdef");  // no child of this test has id 1
    const ScopedEnv tmpdir("TMPDIR", base.c_str());
    for (const char* script : {"tmpdir\ncrash\n", "tmpdir\nexit 3\n"}) {
        LineCollector collector;
        RunScript(collector, script);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(base)) left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"velmira-1-abcdef"}) << script;
    }
}

TEST(Process, AThrowingLineHandlerStillReapsTheChild)
{
    struct Throwing : Process {
        void OnLine(const String&) override { throw std::runtime_error("handler failed"); }
    } process;
    // More output than a pipe holds: the child must not be left blocked on a
    // full pipe while the runner waits for it.
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "out line of output that fills the pipe quickly\n";
    const Script script(text);
    EXPECT_THROW(process.Run({VELMIRA_FAKE_CHILD, "-file", String(script.Path())}), std::runtime_error);
    // The child was waited for: no child of this process is left.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
