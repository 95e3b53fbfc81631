// The headless main loop drives the framework: a document opened as the current view, tool picks, menu actions reaching a controller with the view's tool.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/appkit/NSBundle.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/engine/DocumentCommands.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/kernel/FileSystem.h"
#include "tests/platform/uiframework/UITestClasses.h"

#include <gtest/gtest.h>

namespace {

// `status` is the loop's return value. `lines` is standard output split at newlines, and `err` is
// standard error.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
};

Outcome RunLoop(const std::string& events)
{
    // Test classes and the main bundle must be in place before the loop starts. Afterwards the
    // bundle is cleared and the persona shut down, so the next run starts fresh.
    uitest::RegisterClasses(objc::ClassRegistry::shared());
    appkit::testing::SetMainBundle(NSBundle::bundleWithPath(VELMIRA_UI_TEST_RESOURCES).get());
    std::istringstream in(events);
    std::ostringstream out, err;
    const char* argv[] = {"Velmira"};
    Outcome run;
    // The loop reads its events line by line from `in`; the program name is the only argument.
    run.status = appkit::testing::RunApplicationMain(1, argv, in, out, err);
    appkit::testing::SetMainBundle(nullptr);
    PersonaController::GetInstance()->ShutdownPersona();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    run.err = err.str();
    return run;
}

std::string UnitDocument()
{
    // Every call rewrites the same file in the temporary folder with a small 8 by 8 document
    // holding one rectangle.
    const std::string path = Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetTemporaryDirectory(), "ui-loop.unit").str();
    std::ofstream(path) << "velmira-unit 1\nformat 0\nspread 8 8 #ffffffff\nrect 0 1 1 2 2 #ff0000ff\n";
    return path;
}

// Whether `line` is `pattern`, where each "#N" in the pattern stands for "#" and one or more digits.
bool Matches(std::string_view line, std::string_view pattern)
{
    // Walks the pattern one character at a time; "#N" is consumed as a unit. For example,
    // "doc#12)" matches "doc#N)", while "doc#)" fails because at least one digit is needed.
    while (!pattern.empty()) {
        if (pattern.starts_with("#N")) {
            if (!line.starts_with("#") || line.size() < 2 || !std::isdigit(static_cast<unsigned char>(line[1]))) return false;
            // Drops the "#" and then as many digits as follow, so "#N" never matches part of a
            // number.
            line.remove_prefix(1);
            while (!line.empty() && std::isdigit(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
            pattern.remove_prefix(2);
            continue;
        }
        if (line.empty() || line.front() != pattern.front()) return false;
        line.remove_prefix(1);
        pattern.remove_prefix(1);
    }
    // The whole line must be used up, so a pattern that matches only a prefix of the line fails.
    return line.empty();
}

// The index of the first line from `from` on that matches, or -1.
int Find(const std::vector<std::string>& lines, const std::string& pattern, int from = 0)
{
    // A negative start counts as 0, so passing the -1 of a failed Find searches every line.
    for (int i = std::max(from, 0); i < int(lines.size()); ++i)
        if (Matches(lines[std::size_t(i)], pattern)) return i;
    return -1;
}

// The first "tool#N" of a line.
std::string ToolHandle(const std::string& line)
{
    // For example, "currentTool(tool#42, \"Zoom Tool\")" gives "tool#42". A line with no "tool#"
    // gives an empty string.
    const std::size_t at = line.find("tool#");
    if (at == std::string::npos) return {};
    std::size_t end = at + 5;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    return line.substr(at, end - at);
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// With no events, the start-up hooks and shutdown still run. Find gives -1 for any missing line,
// so the chain of comparisons also requires every hook line to be present.
TEST(HeadlessLoop, StartUpRunsTheControllersHooksInOrderAndSetsUpTheFirstWorkspace)
{
    const Outcome run = RunLoop("");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto& l = run.lines;
    const int init = Find(l, "UIFramework AppController.initialise()");
    const int loaded = Find(l, "UIFramework AppController.loadAllControllers()");
    const int setUp = Find(l, "UIFramework AppController.setupWorkspaceByUID('vect')");
    const int finished = Find(l, "UIFramework AppController.applicationDidFinishLaunching()");
    const int shutDown = Find(l, "UIFramework AppController.shutDown()");
    EXPECT_TRUE(init >= 0 && init < loaded && loaded < setUp && setUp < finished && finished < shutDown)
        << Joined(l);
    // The persona objects the framework makes by class name are not registered here: each is reported.
    EXPECT_GE(Find(l, "UIFramework classMissing(\"MenuBarRasterController\")"), 0) << Joined(l);
    EXPECT_GE(Find(l, "UIFramework classMissing(\"TechnicalWorkspace\")"), 0);
}

TEST(HeadlessLoop, OpensADocumentAsTheCurrentViewAndMenuActionsReachAControllerWithItsTool)
{
    const std::string path = UnitDocument();
    // The script opens the document, picks tool 140, sends reportTool:, picks an unknown tool,
    // sends zoomInDefault:, and quits. Each check below searches only after the line found before
    // it, so the order is enforced.
    const Outcome run = RunLoop("open " + path + "\ntool 140\nmenu reportTool:\ntool 99999\nmenu zoomInDefault:\nquit\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto& l = run.lines;
    const std::string all = Joined(l);

    const int opened = Find(l, "UIFramework AppController.openDocument(\"" + path + "\", document#N)");
    ASSERT_GE(opened, 0) << all;
    // Opening the document makes the Move Tool current before any pick.
    const int first = Find(l, "UIFramework currentTool(tool#N, \"Move Tool\")", opened);
    ASSERT_GT(first, opened) << all;

    const int zoom = Find(l, "UIFramework currentTool(tool#N, \"Zoom Tool\")", first);
    ASSERT_GT(zoom, first) << all;
    // The zoom tool's handle is kept, so later lines must name that same object.
    const std::string zoomTool = ToolHandle(l[std::size_t(zoom)]);
    ASSERT_FALSE(zoomTool.empty());
    EXPECT_GE(Find(l, "UIFramework DocumentView.setCurrentTool(" + zoomTool + ")", first), 0) << all;

    const int sent = Find(l, "AppKit sendAction(reportTool:, uitest::ToolProbe#N)", zoom);
    ASSERT_GT(sent, zoom) << all;
    // The line right after the action is sent must be the probe naming the view's current tool.
    EXPECT_EQ(l.at(std::size_t(sent) + 1), "Probe reportTool(" + zoomTool + ")");

    const int missing = Find(l, "UIFramework DocumentView.toolMissing(99999)", sent);
    ASSERT_GT(missing, sent) << all;
    // An unknown tool id is reported as missing, and the current tool stays the zoom tool.
    EXPECT_EQ(l.at(std::size_t(missing) + 1), "UIFramework currentTool(" + zoomTool + ", \"Zoom Tool\")");

    // The menu action reaches the view's commands together with a description of the sending menu
    // item.
    const int zoomIn = Find(l, "UIFramework viewCommands.zoomInDefault:({title=\"Zoom In\", tag=0, represented=nil})", missing);
    EXPECT_GT(zoomIn, missing) << all;
    std::remove(path.c_str());
}

TEST(HeadlessLoop, OpensANativeDocumentToo)
{
    const std::string unit = UnitDocument();
    const std::string native = unit + ".tsvelm";
    {
        // Converts the unit document into a native file. It loads the document, queues a save on
        // the document, waits for the queue to drain, then shuts the persona down so the loop
        // below starts without it.
        Kernel::Counted<LoadDocumentCommand> load(new LoadDocumentCommand(unit.c_str(), false, LoadDocumentModeDefault, true, false, nullptr));
        load->Run(nullptr);
        ASSERT_TRUE(load->GetDocument());
        Kernel::Counted<SaveDocumentAsCommand> save(new SaveDocumentAsCommand(native.c_str(), false, false));
        load->GetDocument()->EnqueueCommand(save);
        load->GetDocument()->WaitUntilCommandQueueEmpty();
        ASSERT_TRUE(save->Succeeded());
        PersonaController::GetInstance()->ShutdownPersona();
    }
    // The script has no quit line; as with the empty script, the loop ends when its input runs
    // out.
    const Outcome run = RunLoop("open " + native + "\ntool 36\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const int opened = Find(run.lines, "UIFramework AppController.openDocument(\"" + native + "\", document#N)");
    ASSERT_GE(opened, 0) << Joined(run.lines);
    EXPECT_GT(Find(run.lines, "UIFramework currentTool(tool#N, \"Move Tool\")", opened), opened);
    EXPECT_GT(Find(run.lines, "UIFramework currentTool(tool#N, \"Paint Brush Tool\")", opened), opened);
    std::remove(unit.c_str());
    std::remove(native.c_str());
}

TEST(HeadlessLoop, AToolPickOrAFileThatCannotOpenChangesNothing)
{
    // With no document open, the tool pick, the failed open and the menu action must each be
    // reported, and none of them may create a view; the probe finds no tool.
    const Outcome run = RunLoop("tool 140\nopen /nonexistent/none.unit\nmenu reportTool:\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto& l = run.lines;
    EXPECT_GE(Find(l, "UIFramework pickToolWithoutView(140)"), 0) << Joined(l);
    EXPECT_GE(Find(l, "UIFramework AppController.openDocumentFailed(\"/nonexistent/none.unit\")"), 0);
    EXPECT_GE(Find(l, "AppKit openFileFailed(\"/nonexistent/none.unit\")"), 0);
    EXPECT_GE(Find(l, "Probe reportTool(empty)"), 0) << Joined(l);
}

}  // namespace
