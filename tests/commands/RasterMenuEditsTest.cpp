// The raster menu's merges, selections, masks, scope and one-shot operations: each action's one call with and without
// a view, the range masks' panel on the main thread, the scope's command, and counts, also when a call throws.
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/appframework/BaseTargets.h"
#include "platform/engine/UICommands.h"
#include "platform/engine/testing/DocumentEngineTesting.h"
#include "platform/kernel/Journal.h"
#include "platform/kernel/MainQueue.h"
#include "tests/commands/RasterMenuTranscription.h"
#include "tests/commands/RasterMenuWorld.h"

namespace {

// How each action's call appears in the journal, with a view and without one; ExpectedEditLines
// turns each kind into the lines a test expects.
enum class EditKind {
    ToolOrEmpty,  // called with the view's tool, with an empty handle without a view
    ToolOnly,     // called with the view's tool; nothing without a view
    RangeMask,    // as ToolOnly, with a completion
    Document,     // called with the view's document and false; nothing without a view
    Scope,        // a command queued for the view's document, or for none
};

// One row of the menu's edit actions: the selector the menu sends, the journaled call it should
// cause, and the kind that decides the call's arguments.
struct EditAction {
    const char* selector;
    // Joined with "Tessaron " to make the expected journal line, e.g. "Tessaron
    // RasterBaseTarget::Invert(empty)" when there is no view.
    const char* function;  // "<Target>::<name>" of the app framework; null for the scope
    EditKind kind;
};

// Written out from the tables of the merge, selection and mask actions and of the one-shot operations.
const std::vector<EditAction> kEditActions{
    {"mergeVisible:", "RasterBaseTarget::EnqueueMergeVisibleWithTool", EditKind::ToolOrEmpty},
    {"mergeDown:", "RasterBaseTarget::EnqueueMergeDownWithTool", EditKind::ToolOrEmpty},
    {"mergeSelected:", "RasterBaseTarget::EnqueueMergeSelectedWithTool", EditKind::ToolOrEmpty},
    {"rasterSelectionFromObject:", "RasterBaseTarget::EnqueueRasterSelectionFromObjectWithTool", EditKind::ToolOrEmpty},
    {"rasterSelectionFromObjectIntensity:", "RasterBaseTarget::EnqueueRasterSelectionFromObjectIntensityWithTool", EditKind::ToolOrEmpty},
    {"rasterSelectionFromObjectAndDelete:", "RasterBaseTarget::EnqueueRasterSelectionFromObjectAndDeleteWithTool", EditKind::ToolOrEmpty},
    {"reselect:", "RasterBaseTarget::EnqueueRasterReselectWithTool", EditKind::ToolOrEmpty},
    {"addMaskRasterLayer:", "RasterBaseTarget::EnqueueAddMaskRasterNodeWithTool", EditKind::ToolOnly},
    {"addCompoundMaskRasterLayer:", "RasterBaseTarget::EnqueueAddCompoundMaskRasterNodeWithTool", EditKind::ToolOnly},
    {"addEmptyMaskRasterLayer:", "RasterBaseTarget::EnqueueAddEmptyMaskRasterNodeWithTool", EditKind::ToolOnly},
    {"addHueRangeMaskRasterLayer:", "RasterBaseTarget::EnqueueAddHueRangeMaskRasterNodeWithTool", EditKind::RangeMask},
    {"addIntensityRangeMaskRasterLayer:", "RasterBaseTarget::EnqueueAddIntensityRangeMaskRasterNodeWithTool", EditKind::RangeMask},
    {"addBandpassMaskRasterLayer:", "RasterBaseTarget::EnqueueAddBandpassMaskRasterNodeWithTool", EditKind::RangeMask},
    {"maskToBelow:", "CommonBaseTarget::MaskToBelow", EditKind::Document},
    {"addScope:", nullptr, EditKind::Scope},
    {"edgeDetect:", "RasterBaseTarget::DetectEdges", EditKind::ToolOrEmpty},
    {"horizontalEdgeDetect:", "RasterBaseTarget::DetectHorizontalEdges", EditKind::ToolOrEmpty},
    {"verticalEdgeDetect:", "RasterBaseTarget::DetectVerticalEdges", EditKind::ToolOrEmpty},
    {"deinterlaceEven:", "RasterBaseTarget::DeinterlaceEven", EditKind::ToolOrEmpty},
    {"deinterlaceOdd:", "RasterBaseTarget::DeinterlaceOdd", EditKind::ToolOrEmpty},
    {"autoLevels:", "RasterBaseTarget::ApplyAutoLevels", EditKind::ToolOrEmpty},
    {"autoContrast:", "RasterBaseTarget::ApplyAutoContrast", EditKind::ToolOrEmpty},
    {"autoColours:", "RasterBaseTarget::ApplyAutoColours", EditKind::ToolOrEmpty},
    {"autoWhiteBalance:", "RasterBaseTarget::ApplyAutoWhiteBalance", EditKind::ToolOrEmpty},
    {"paperErase:", "RasterBaseTarget::EraseWhitePaper", EditKind::ToolOrEmpty},
    {"invert:", "RasterBaseTarget::Invert", EditKind::ToolOrEmpty},
    {"chromaticAberration:", "RasterBaseTarget::ChromaticAberration", EditKind::ToolOrEmpty},
    {"rectangularToPolar:", "RasterBaseTarget::RectangularToPolar", EditKind::ToolOrEmpty},
    {"polarToRectangular:", "RasterBaseTarget::PolarToRectangular", EditKind::ToolOrEmpty},
    {"refineMask:", "RasterBaseTarget::RefineMask", EditKind::ToolOrEmpty},
    {"average:", "RasterBaseTarget::ApplyAverageBlur", EditKind::ToolOrEmpty},
    {"monoDither:", "RasterBaseTarget::MonochromeDither", EditKind::ToolOrEmpty},
    {"websafeDither:", "RasterBaseTarget::WebSafeDither", EditKind::ToolOrEmpty},
    {"solarise:", "RasterBaseTarget::Solarise", EditKind::ToolOrEmpty},
    {"saveSelectionAsSpare:", "RasterBaseTarget::SaveSelectionAsSpareChannel", EditKind::ToolOrEmpty},
    {"removeWhiteMatte:", "RasterBaseTarget::RemoveWhiteMatte", EditKind::ToolOrEmpty},
    {"removeBlackMatte:", "RasterBaseTarget::RemoveBlackMatte", EditKind::ToolOrEmpty},
    {"premultiply:", "RasterBaseTarget::PreMultiply", EditKind::ToolOrEmpty},
    {"postdivide:", "RasterBaseTarget::PostDivide", EditKind::ToolOrEmpty},
    {"linearFit:", "RasterBaseTarget::LinearFit", EditKind::ToolOrEmpty},
};

// The single journal line written each time a range mask's queued panel work runs on the main
// thread.
const char* const kLiveMaskPanelLine = "UIFramework AppPanelManager.showLiveMaskPanel()";

// The scope's command as the engine journals it; its new node's number is written "node#?".
std::string ScopeLine(const std::string& document)
{
    // The argument list mirrors the AddChildNodesCommand built by hand in
    // AViewWithoutADocumentPassesEmptyHandles, and the node is written already masked so it
    // compares with Choose's output.
    return "engine EnqueueCommand(AddChildNodes{select=true, listType=0, atTop=false, inside=true, keepTransform=false, "
           "clip=empty, target=empty, mode=6, index=0, merge=false, nodes=[Group:node#?], selectAddedNodes=true}, " +
           document + ", false)";
}

// `line` with every node's number written "?".
std::string WithoutNodeNumbers(std::string line)
{
    // Each search resumes one character past the previous hit, so an occurrence that was just
    // rewritten is not matched again.
    for (std::size_t at = line.find("node#"); at != std::string::npos; at = line.find("node#", at + 1)) {
        // Scans the run of digits after the five characters of "node#"; e.g. in "Group:node#42]"
        // end stops at ']', two characters past the prefix.
        std::size_t end = at + 5;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
        // Replaces only the digits, turning "node#42]" into "node#?]", so lines from runs with
        // different node numbers compare equal.
        line.replace(at + 5, end - at - 5, "?");
    }
    return line;
}

// The lines an action journals: `tool` and `document` as the journal writes the handles it passes.
std::vector<std::string> ExpectedEditLines(const EditAction& action, bool view, const std::string& tool, const std::string& document)
{
    // For the scope the function is null, so the call text is unused; the scope case builds its
    // own lines.
    const std::string call = std::string("Tessaron ") + (action.function ? action.function : "");
    // Without a view, ToolOrEmpty still makes its call with an empty handle, the tool, range-mask
    // and document kinds journal nothing, and the scope still queues its command.
    switch (action.kind) {
    // E.g. with a view, "mergeDown:" expects "Tessaron
    // RasterBaseTarget::EnqueueMergeDownWithTool(<tool text>)".
    case EditKind::ToolOrEmpty: return {call + "(" + (view ? tool : "empty") + ")"};
    case EditKind::ToolOnly: return view ? std::vector<std::string>{call + "(" + tool + ")"} : std::vector<std::string>{};
    // The literal "completion" stands for the callback the range masks pass; TakeCompletions later
    // hands those callbacks back.
    case EditKind::RangeMask: return view ? std::vector<std::string>{call + "(" + tool + ", completion)"} : std::vector<std::string>{};
    case EditKind::Document: return view ? std::vector<std::string>{call + "(" + document + ", false)"} : std::vector<std::string>{};
    case EditKind::Scope:
        // Queued for a document, the command runs and finishes on the engine's worker.
        if (view && document != "empty") return {ScopeLine(document), "engine CommandFinished(\"AddChildNodes\")"};
        return {ScopeLine("empty")};
    }
    // Reached only for a kind value outside the enumeration.
    return {};
}

// Adds journal capture around sending an action and around draining the main queue to the menu
// world's fixture.
class RasterEdits : public rastermenu::World {
protected:
    void SetUp() override
    {
        World::SetUp();
        // Keeps completions held so tests can take them with TakeCompletions and call them
        // themselves.
        appframework::testing::SetCompletionsHeld(true);
        // Drains work queued during setup so the journal slices taken later hold only what each
        // test causes.
        Kernel::MainQueue::Instance().RunUntilIdle();
    }
    void TearDown() override
    {
        // Put back here as well, so a test that stops early after making the panel manager absent
        // leaves no absent manager behind.
        uiframework::testing::SetPanelManagerAbsent(false);
        World::TearDown();
    }

    // Sends the action, lets queued commands finish and answers the journal lines it caused.
    std::vector<std::string> Choose(const char* selector)
    {
        // The journal's size before the action; LinesSince(start) then returns only the lines this
        // action added.
        const std::size_t start = platform::Journal::Instance().Size();
        // The action must be handled; performSelector returns false for a selector the target
        // doesn't answer.
        EXPECT_TRUE(raster->performSelector(sel(selector), nullptr)) << selector;
        // Waiting lets a queued scope command finish, so its "CommandFinished" line falls inside
        // this slice; with no document there is nothing to wait for.
        if (document) document->WaitUntilCommandQueueEmpty();
        std::vector<std::string> lines = platform::Journal::Instance().LinesSince(start);
        for (std::string& line : lines) line = WithoutNodeNumbers(line);
        return lines;
    }
    // Unlike Choose, this leaves node numbers as journaled, since the panel line carries none.
    std::vector<std::string> RunMainQueue()
    {
        const std::size_t start = platform::Journal::Instance().Size();
        Kernel::MainQueue::Instance().RunUntilIdle();
        return platform::Journal::Instance().LinesSince(start);
    }
};

// Every count an action may take: the view's tool, the document, the view, and the nodes and commands alive.
struct EditCounts {
    int tool, document, view;
    std::size_t nodes, commands;
    // Compares all five fields member by member, so one changed reference or live-object count
    // fails the whole comparison.
    friend bool operator==(const EditCounts&, const EditCounts&) = default;
};

// A null pointer counts as zero, which lets the same call work after the view is gone.
EditCounts CountsOf(const Tool* tool, const DocumentController* document, const DocumentView* view)
{
    return {tool ? tool->GetRefCount() : 0, document ? document->GetRefCount() : 0, view ? view->GetRefCount() : 0,
            engine::testing::LiveNodeCount(), engine::testing::LiveCommandCount()};
}

// Lets test failures print both sets of counts instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const EditCounts& c)
{
    return out << "{tool=" << c.tool << ", document=" << c.document << ", view=" << c.view << ", nodes=" << c.nodes
               << ", commands=" << c.commands << "}";
}

TEST(EditActions, NameEveryTranscribedEditActionOnce)
{
    // Checks the table against the transcription's Edits family through each entry's selector.
    EXPECT_TRUE(rastermenu::NamesEachActionOnce(kEditActions, &EditAction::selector, RasterMenuFamily::Edits));
}

TEST_F(RasterEdits, EachActionMakesItsOneCallWithAViewAndWithoutAndGivesEveryCountBack)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    // The tool is held as a counted handle so its reference count can still be read after the
    // document is closed.
    const Kernel::Counted<Tool> tool = view->currentTool();
    ASSERT_TRUE(tool);
    // Described once, while the view exists, so the without-view pass compares against the same
    // texts.
    const std::string toolText = DescribeTool(tool.Get()), documentText = DescribeDocument(document.Get());

    for (const EditAction& action : kEditActions) {
        SCOPED_TRACE(action.selector);
        // Counts taken before each action must come back afterward: anything the call retained has
        // been released by the time Choose returns.
        const EditCounts start = CountsOf(tool.Get(), document.Get(), view);
        EXPECT_EQ(Choose(action.selector), ExpectedEditLines(action, true, toolText, documentText));
        EXPECT_EQ(CountsOf(tool.Get(), document.Get(), view), start);
    }
    // Exactly three actions are of the RangeMask kind (hue, intensity, bandpass), and each leaves
    // one held completion.
    EXPECT_EQ(appframework::testing::TakeCompletions().size(), 3u);

    // After closing, counts are taken with a null view, so the view's reference count plays no
    // part in the second pass.
    controller->closeCurrentDocument();
    ASSERT_EQ(controller->getCurrentView(), nullptr);
    for (const EditAction& action : kEditActions) {
        SCOPED_TRACE(action.selector);
        const EditCounts start = CountsOf(tool.Get(), document.Get(), nullptr);
        EXPECT_EQ(Choose(action.selector), ExpectedEditLines(action, false, toolText, documentText));
        EXPECT_EQ(CountsOf(tool.Get(), document.Get(), nullptr), start);
    }
    // Without a view the range masks make no call, so no completion is left to take.
    EXPECT_TRUE(appframework::testing::TakeCompletions().empty());
}

TEST_F(RasterEdits, AViewWithoutADocumentPassesEmptyHandles)
{
    {
        // The live counts see a node and a command that no handle of the test reaches.
        const std::size_t nodes = engine::testing::LiveNodeCount(), commands = engine::testing::LiveCommandCount();
        // Built with the same arguments as the scope line: select on, list type 0, mode 6, index
        // 0, with null clip and target.
        const auto scope = Kernel::MakeCounted<AddChildNodesCommand>(true, NodeChildListType(0), false, true, false, nullptr,
                                                                     nullptr, InsertionMode(6), 0, false);
        scope->AddNode(Kernel::MakeCounted<SelectionGroupNode>());
        // Holding the command and its group node raises each live count by exactly one; both are
        // released when this block ends.
        EXPECT_EQ(engine::testing::LiveNodeCount(), nodes + 1);
        EXPECT_EQ(engine::testing::LiveCommandCount(), commands + 1);
    }

    // A document shown directly, not through a controller, so the view has no document controller.
    DocumentView* bare = controller->showDocument(New<Document>());
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->unsafeDocumentController(), nullptr);
    // One selector from each kind, so every branch of ExpectedEditLines is checked with empty
    // handles.
    for (const char* selector : {"maskToBelow:", "addScope:", "mergeDown:", "addMaskRasterLayer:", "addBandpassMaskRasterLayer:"}) {
        const EditAction* action = nullptr;
        // A linear search of the table; the last matching row wins, and a selector missing from
        // the table fails the assertion below.
        for (const EditAction& a : kEditActions)
            if (std::string(a.selector) == selector) action = &a;
        ASSERT_NE(action, nullptr) << selector;
        const std::size_t nodes = engine::testing::LiveNodeCount(), commands = engine::testing::LiveCommandCount();
        // Passing "empty" for both texts makes the scope expect only its queued line, with no
        // finish line, and the range mask expect "(empty, completion)".
        EXPECT_EQ(Choose(selector), ExpectedEditLines(*action, true, "empty", "empty")) << selector;
        // Node and command counts must return to their starting values, so the scope command built
        // for a view without a document leaves nothing alive.
        EXPECT_EQ(engine::testing::LiveNodeCount(), nodes) << selector;
        EXPECT_EQ(engine::testing::LiveCommandCount(), commands) << selector;
    }
}

TEST_F(RasterEdits, AThrowingCallPassesItsExceptionOnWithEveryCountBack)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    const Kernel::Counted<Tool> tool = view->currentTool();
    const std::string toolText = DescribeTool(tool.Get()), documentText = DescribeDocument(document.Get());
    for (const EditAction& action : kEditActions) {
        // The scope has no framework function that could be made to throw, so it is skipped.
        if (!action.function) continue;
        SCOPED_TRACE(action.selector);
        // Makes the named framework function throw std::runtime_error.
        appframework::testing::SetThrowingFunction(action.function);
        const EditCounts start = CountsOf(tool.Get(), document.Get(), view);
        const std::size_t from = platform::Journal::Instance().Size();
        // Called directly instead of through Choose, because EXPECT_TRUE could not observe a call
        // that throws.
        EXPECT_THROW(raster->performSelector(sel(action.selector), nullptr), std::runtime_error);
        // The call is still journaled, so the journal records it before the throw.
        EXPECT_EQ(platform::Journal::Instance().LinesSince(from), ExpectedEditLines(action, true, toolText, documentText));
        // References taken on the way to the throwing call are released while the exception
        // unwinds.
        EXPECT_EQ(CountsOf(tool.Get(), document.Get(), view), start);
    }
    appframework::testing::SetThrowingFunction("");
    // A call that failed took no completion.
    EXPECT_TRUE(appframework::testing::TakeCompletions().empty());
}

TEST_F(RasterEdits, ARangeMasksPanelComesUpOnTheMainThreadOncePerCompletionCall)
{
    ASSERT_NE(Show(), nullptr);
    for (const char* selector : {"addHueRangeMaskRasterLayer:", "addIntensityRangeMaskRasterLayer:", "addBandpassMaskRasterLayer:"}) {
        SCOPED_TRACE(selector);
        // Each range mask journals its one call.
        ASSERT_EQ(Choose(selector).size(), 1u);
        // Nothing is shown while the action runs, nor queued for later.
        EXPECT_EQ(Kernel::MainQueue::Instance().PendingCount(), 0u);
        // Taking the completions empties the held list, so each pass of the loop sees only its own
        // completion.
        std::vector<std::function<void()>> completions = appframework::testing::TakeCompletions();
        ASSERT_EQ(completions.size(), 1u);
        const std::function<void()> completion = completions[0];

        // Called from another thread, the completion only queues the panel.
        const std::size_t beforeCall = platform::Journal::Instance().Size();
        // Joining the thread before reading the journal ensures the completion has returned.
        std::thread([&] { completion(); }).join();
        EXPECT_EQ(platform::Journal::Instance().LinesSince(beforeCall), std::vector<std::string>{});
        // The panel appears only when the main queue runs.
        EXPECT_EQ(RunMainQueue(), std::vector<std::string>{kLiveMaskPanelLine});

        std::thread([&] {
            completion();
            completion();
        }).join();
        // Two calls queue two panel shows; calls are not merged.
        EXPECT_EQ(RunMainQueue(), (std::vector<std::string>{kLiveMaskPanelLine, kLiveMaskPanelLine}));

        // The panel manager is asked for on the main thread, when the panel is wanted.
        completion();
        uiframework::testing::SetPanelManagerAbsent(true);
        // The manager is absent while the queued work runs, so nothing is shown: the manager is
        // looked up when the work runs, not when the completion is called.
        EXPECT_EQ(RunMainQueue(), std::vector<std::string>{});
        completion();
        uiframework::testing::SetPanelManagerAbsent(false);
        // Made absent at call time but present at run time, the panel shows, which confirms that
        // lookup time is what counts.
        EXPECT_EQ(RunMainQueue(), std::vector<std::string>{kLiveMaskPanelLine});
    }
    // A completion never called shows nothing.
    ASSERT_EQ(Choose("addHueRangeMaskRasterLayer:").size(), 1u);
    // The untaken completion is removed here, and dropping it queues nothing.
    EXPECT_EQ(appframework::testing::TakeCompletions().size(), 1u);
    EXPECT_EQ(RunMainQueue(), std::vector<std::string>{});
}

TEST_F(RasterEdits, TheFrameworksOwnWorkerCallsTheCompletionOnceAndThePanelWaitsForTheMainThread)
{
    // With completions not held, the framework's own worker calls them instead of the test.
    appframework::testing::SetCompletionsHeld(false);
    ASSERT_NE(Show(), nullptr);
    EXPECT_EQ(Choose("addIntensityRangeMaskRasterLayer:").size(), 1u);
    // True here, then false below, because a single completion was pending and the worker calls it
    // once.
    EXPECT_TRUE(Tessaron::WaitForCompletions());
    EXPECT_FALSE(Tessaron::WaitForCompletions());
    // The worker's call only queued the panel; it appears on the first drain and not again on the
    // second.
    EXPECT_EQ(RunMainQueue(), std::vector<std::string>{kLiveMaskPanelLine});
    EXPECT_EQ(RunMainQueue(), std::vector<std::string>{});
}

}  // namespace
