// The example of docs/headless-events.md, read from the document as it stands and given to the built
// program, run from the top of the source tree as the document says: every event happens, and the
// effects its comment names show in the journal.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;

// Named, so that a unity build can put it beside the other whole-program tests.
namespace HeadlessEventsExampleTest {

const fs::path kDocument = fs::path(VELMIRA_SOURCE_DIR) / "docs/headless-events.md";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool IsFence(const std::string& line) { return line.starts_with("```"); }

// The lines of the first fenced block after the "## Example" heading; empty when there is none.
std::vector<std::string> ExampleBlock(const std::vector<std::string>& document)
{
    const auto heading = std::find(document.begin(), document.end(), "## Example");
    const auto open = std::find_if(heading, document.end(), IsFence);
    if (open == document.end()) return {};
    const auto close = std::find_if(open + 1, document.end(), IsFence);
    if (close == document.end()) return {};
    return {open + 1, close};
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// The built program with `input` on standard input, in the top folder of the source tree.
Outcome RunProgram(const std::string& input, const fs::path& scratch)
{
    const fs::path in = scratch / "events.txt", out = scratch / "stdout", err = scratch / "stderr";
    TestSupport::WriteAll(in, input);
    std::string program = VELMIRA_EXECUTABLE;
    char* argv[] = {program.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int events = ::open(in.c_str(), O_RDONLY);
        const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (events < 0 || output < 0 || error < 0 || ::chdir(VELMIRA_SOURCE_DIR) != 0) ::_exit(126);
        ::dup2(events, 0);
        ::dup2(output, 1);
        ::dup2(error, 2);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    Outcome run;
    if (pid < 0) return run;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = TestSupport::ReadAll(out);
    run.err = TestSupport::ReadAll(err);
    return run;
}

// The starts of the journal lines that the example's events must cause, in their order: an opened
// document, a sent menu action, a popped-up menu and its chosen action.
std::vector<std::string> ExpectedStarts(const std::vector<std::string>& events)
{
    std::vector<std::string> starts;
    for (std::string line : events) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "quit") break;
        if (verb == "open") {
            const std::size_t path = line.find_first_not_of(" \t", line.find("open") + 4);
            if (path == std::string::npos) continue;
            starts.push_back("UIFramework AppController.openDocument(\"" + line.substr(path) + "\", document#");
        } else if (verb == "menu") {
            std::string action;
            words >> action;
            starts.push_back("AppKit sendAction(" + action + ", ");
        } else if (verb == "rightclick") {
            std::string word;
            while (words >> word && word != "choose") {}
            if (words >> word) {
                starts.push_back("AppKit popUpMenu(");
                starts.push_back("AppKit sendAction(" + word + ", ");
            }
        }
    }
    return starts;
}

TEST(HeadlessEventsExample, EveryEventHappensWithTheEffectsItsCommentNames)
{
    const std::vector<std::string> example = ExampleBlock(Lines(TestSupport::ReadAll(kDocument)));
    ASSERT_FALSE(example.empty()) << kDocument << " has no fenced block under \"## Example\"";
    std::string input;
    for (const std::string& line : example) input += line + "\n";

    TestSupport::TemporaryFolder scratch("velmira-doc-example");
    const Outcome run = RunProgram(input, scratch.Path());
    const std::string transcript = "--- stdout\n" + run.out + "--- stderr\n" + run.err;
    EXPECT_EQ(run.status, 0) << transcript;
    for (const char* failure : {"menuItemMissing(", "menuChoiceMissing(", "unhandledEvent(", "openFileFailed(", "menuItemDisabled("})
        EXPECT_EQ(run.out.find(failure), std::string::npos) << failure << "\n" << transcript;
    EXPECT_EQ(run.err.find("event line "), std::string::npos) << transcript;

    const std::vector<std::string> journal = Lines(run.out);
    auto from = journal.begin();
    for (const std::string& start : ExpectedStarts(example)) {
        from = std::find_if(from, journal.end(), [&](const std::string& line) { return line.starts_with(start); });
        ASSERT_TRUE(from != journal.end()) << "no \"" << start << "...\" in its place\n" << transcript;
        ++from;
    }

    // What the comment says besides: two zooms in, and the chosen item shows the effects panel.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) { return line.starts_with("UIFramework viewCommands.zoomInDefault:("); }),
              2)
        << transcript;
    const auto chosen = std::find_if(journal.begin(), journal.end(), [](const std::string& line) {
        return line.starts_with("AppKit sendAction(doEditFilterEffects:, ");
    });
    ASSERT_TRUE(chosen != journal.end() && chosen + 1 != journal.end()) << transcript;
    EXPECT_EQ(chosen[1], "UIFramework AppPanelManager.showEffectsSettingsPanel()") << transcript;
}

}  // namespace HeadlessEventsExampleTest
