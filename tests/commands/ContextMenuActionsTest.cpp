// The context menu's actions: queued commands and their arguments, targets, tool operations, panels and handle counts.
#include "tests/commands/ContextMenuTestWorld.h"

#include <algorithm>

#include "platform/appkit/ModalResponder.h"
#include "platform/appkit/NSMenuItem.h"

namespace {

using namespace ctxactions;

// Keeps only the journal lines for queued engine commands, so tests can ignore the panel and UI
// lines written alongside them.
std::vector<std::string> Enqueued(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out), [](const std::string& l) { return l.starts_with("engine EnqueueCommand("); });
    return out;
}

// Builds the expected journal line for a queued command. The trailing false is the same for every
// command in these tests.
std::string EnqueueLine(const std::string& command, const std::string& document)
{
    return "engine EnqueueCommand(" + command + ", " + document + ", false)";
}

// These are the thirty actions the menu controller must answer, listed in the order of the check
// below.
const char* const kActions[] = {
    "pointlessPreflightSubMenuSelector:", "setPreflightComment:", "clearPreflightComment:", "doFrameProperties:",
    "doScaleToMaxFit:", "doScaleToMinFit:", "doStretchToFit:", "doNoneFit:", "doSizeFrameToContent:",
    "doAnchorToCentre:", "doCreateObjectStyle:", "doEditFilterEffects:", "doSetSelectionBox:", "doConvertToCurves:",
    "doConvertToPictureFrame:", "doConvertToTextFrame:", "addToSwatchesFromBrushInterface:",
    "addToSwatchesFromLineStyleInterface:", "addToSwatchesFromBrushAndLine:", "addToSwatchesFromBrushInterfaceAsGlobal:",
    "addToSwatchesFromLineStyleInterfaceAsGlobal:", "addToSwatchesFromBrushAndLineAsGlobal:",
    "moveSelectionToNewVectorLayer:", "doEditTransparency:", "openFieldEditor:", "convertTextToField:",
    "openAnchorProperties:", "expandFields:", "deleteNodeOnCurve:", "deleteFitToCurveNodeOnCurve:",
};

TEST_F(World, TheControllerAnswersItsThirtyActionsAndNotTheOnesOthersPerform)
{
    for (const char* action : kActions) EXPECT_TRUE(menu->respondsToSelector(sel(action))) << action;
    // These actions, with similar names, are performed by other targets. The menu must not answer
    // them, so it does not take them over.
    for (const char* other : {"addToObjects:", "addToShapes:", "insertAnchor:", "insertHyperlink:"})
        EXPECT_FALSE(menu->respondsToSelector(sel(other))) << other;
}

TEST_F(World, PictureFrameActionsKeepWhatTheFramesReportAndSetTheirOwnValue)
{
    // Show must give a view, because the frame actions find the document and its selection through
    // it.
    ASSERT_NE(Show(), nullptr);
    // A frame anchored top-right and stretched, and a node that takes frame
    // properties but reports neither anchor nor control.
    auto frame = Kernel::MakeCounted<PictureFrameNode>("Frame", SpatialAnchorTopRight, 0x400u);
    auto bare = Kernel::MakeCounted<Node>("Bare", Node::PictureFrame);
    struct Case {
        const char* action;
        Kernel::Counted<Node> node;
        const char* fields;
    };
    // Each fit action sets its own control value and keeps frame's anchor, journaled as 3.
    // doAnchorToCentre sets anchor 5 and keeps frame's control of 1024. For bare, the values it
    // does not report come out as control 2048 and anchor 5.
    const Case cases[] = {
        {"doScaleToMaxFit:", frame, "control=512, anchor=3"},
        {"doScaleToMinFit:", frame, "control=256, anchor=3"},
        {"doStretchToFit:", frame, "control=1024, anchor=3"},
        {"doNoneFit:", frame, "control=2048, anchor=3"},
        {"doNoneFit:", bare, "control=2048, anchor=5"},
        {"doAnchorToCentre:", frame, "control=1024, anchor=5"},
        {"doAnchorToCentre:", bare, "control=2048, anchor=5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Kernel::Counted<Selection> selection = SelectionOf({c.node});
        document->SetUnrestrictedSelection(selection);
        // Counts are taken before each action and must match afterwards, so the action must
        // release every reference it takes to the selection and the document.
        const int selectionCount = selection->GetRefCount(), documentCount = document->GetRefCount();
        EXPECT_EQ(Enqueued(Perform(c.action)),
                  std::vector<std::string>{EnqueueLine(std::string("PictureFrameProperties{") + c.fields + ", selection=empty}", Doc())});
        EXPECT_EQ(selection->GetRefCount(), selectionCount);
        EXPECT_EQ(document->GetRefCount(), documentCount);
    }
}

TEST_F(World, PictureFrameActionsQueueNothingWithoutFramesOrAView)
{
    const char* const frameActions[] = {"doScaleToMaxFit:", "doScaleToMinFit:", "doStretchToFit:", "doNoneFit:", "doAnchorToCentre:"};
    // Before Show there is no view, so none of the five frame actions queue anything, and neither
    // does fitting to content.
    for (const char* action : frameActions) EXPECT_TRUE(Enqueued(Perform(action)).empty()) << action;
    EXPECT_TRUE(Enqueued(Perform("doSizeFrameToContent:")).empty());

    ASSERT_NE(Show(), nullptr);
    // The current selection holds a frame, the unrestricted one does not: the unrestricted one decides.
    document->SetCurrentSelection(SelectionOf({Kernel::MakeCounted<PictureFrameNode>()}));
    document->SetUnrestrictedSelection(SelectionOf({Kernel::MakeCounted<Node>("Plain")}));
    for (const char* action : frameActions) EXPECT_TRUE(Enqueued(Perform(action)).empty()) << action;
    // Fitting the frame to its content asks nothing first.
    EXPECT_EQ(Enqueued(Perform("doSizeFrameToContent:")), std::vector<std::string>{EnqueueLine("PictureFrameFitToContent{}", Doc())});
}

TEST_F(World, CommandsForTheViewsDocumentAreQueuedEvenWithoutAView)
{
    struct Case {
        const char* action;
        const char* command;
    };
    const Case cases[] = {
        {"clearPreflightComment:", "SetPreflightComment{comment=\"\", append=false, selection=empty}"},
        {"doConvertToCurves:", "ConvertToCurves{selection=empty}"},
        {"doConvertToPictureFrame:", "ConvertToPictureFrame{keepContent=true}"},
        {"expandFields:", "ExpandFieldGlyph{selection=empty}"},
    };
    // These commands go to the view's document. With no view they are still queued, with "empty"
    // in place of the document.
    for (const Case& c : cases) EXPECT_EQ(Enqueued(Perform(c.action)), std::vector<std::string>{EnqueueLine(c.command, "empty")});

    ASSERT_NE(Show(), nullptr);
    const int documentCount = document->GetRefCount();
    // After Show, the same commands name the document, and the document's count must be unchanged
    // afterwards.
    for (const Case& c : cases) EXPECT_EQ(Enqueued(Perform(c.action)), std::vector<std::string>{EnqueueLine(c.command, Doc())});
    EXPECT_EQ(document->GetRefCount(), documentCount);
}

TEST_F(World, PanelsStylesAndSubmenuParents)
{
    struct Case {
        const char* action;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"doCreateObjectStyle:", {"UIFramework StylesManager.addStylesFromSelectionToCurrentCategory()"}},
        {"doEditFilterEffects:", {"UIFramework AppPanelManager.showEffectsSettingsPanel()"}},
        {"doEditTransparency:", {"UIFramework AppPanelManager.showTransparencyEditorPanel()"}},
        {"openFieldEditor:", {"UIFramework AppPanelManager.showFieldEditor()"}},
        {"convertTextToField:", {"UIFramework AppPanelManager.showConvertTextToField()"}},
        {"pointlessPreflightSubMenuSelector:", {}},
        {"doFrameProperties:", {}},
        // No document window: no panel.
        {"setPreflightComment:", {}},
    };
    // Every action here runs before Show. An empty vector means the action writes nothing to the
    // journal at all, not merely that it queues no command.
    for (const Case& c : cases) EXPECT_EQ(Perform(c.action), c.lines) << c.action;

    ASSERT_NE(Show(), nullptr);
    // The panel is requested from the controller's current window, which the journal names by its
    // handle.
    const std::string window = platform::Journal::Handle("window", controller->getCurrentWindow());
    EXPECT_EQ(Perform("setPreflightComment:"), std::vector<std::string>{"UIFramework DocumentWindow.showSetPreflightCommentPanel(" + window + ")"});
}

TEST_F(World, DeletingWithTheFitToCurveItemPassesItsSenderToTheViewCommands)
{
    // The sender's title, tag and represented object appear in the journal, which shows the item
    // itself is passed on to contentAwareDelete:.
    Ref<NSMenuItem> item = New<NSMenuItem>();
    item->setTitle("Delete Node, Fit Curve");
    item->setTag(9);
    EXPECT_EQ(Perform("deleteFitToCurveNodeOnCurve:", item.get()),
              std::vector<std::string>{"UIFramework viewCommands.contentAwareDelete:({title=\"Delete Node, Fit Curve\", tag=9, represented=nil})"});
}

TEST_F(World, ToolActionsUseTheApplicationsToolAndReleaseIt)
{
    // Without a tool: the tool's own operations are skipped, the targets get an empty handle.
    EXPECT_TRUE(Perform("doSetSelectionBox:").empty());
    EXPECT_TRUE(Perform("deleteNodeOnCurve:").empty());
    EXPECT_EQ(Perform("doConvertToTextFrame:"), std::vector<std::string>{"Tessaron VectorBaseTarget::EnqueueConvertToTextFrameWithTool(empty)"});
    EXPECT_EQ(Perform("moveSelectionToNewVectorLayer:"),
              std::vector<std::string>{"Tessaron StructureBaseTarget::EnqueueAddNewVectorLayerWithCurrentSelectionWithTool(empty)"});

    ASSERT_NE(Show(), nullptr);
    auto tool = Kernel::MakeCounted<RecordingTool>();
    // The tool is handed over as a Counted<Tool>. toolCount is taken afterwards, so the actions
    // below must leave the count unchanged.
    UseTool(Kernel::Counted<Tool>(tool.Get()));
    const std::string name = DescribeTool(tool.Get());
    const int toolCount = tool->GetRefCount();

    // With a tool, SetSelectionBox runs on it, and the two target calls receive its description
    // instead of "empty".
    EXPECT_EQ(Perform("doSetSelectionBox:"), std::vector<std::string>{"engine Tool.SetSelectionBox(" + name + ")"});
    EXPECT_EQ(Perform("doConvertToTextFrame:"), std::vector<std::string>{"Tessaron VectorBaseTarget::EnqueueConvertToTextFrameWithTool(" + name + ")"});
    EXPECT_EQ(Perform("moveSelectionToNewVectorLayer:"),
              std::vector<std::string>{"Tessaron StructureBaseTarget::EnqueueAddNewVectorLayerWithCurrentSelectionWithTool(" + name + ")"});

    // Delete only after the tool agreed; both are asked about the node alone.
    EXPECT_TRUE(Perform("deleteNodeOnCurve:").empty());
    tool->SetCanDelete(true);
    EXPECT_EQ(Perform("deleteNodeOnCurve:"), std::vector<std::string>{"engine Tool.Delete(" + name + ", false)"});
    // There are two queries, one for the refused attempt and one for the agreed one. Both pass
    // false, the same false that Delete receives.
    EXPECT_EQ(tool->canDeleteArguments, (std::vector<bool>{false, false}));
    EXPECT_EQ(tool->GetRefCount(), toolCount);
}

TEST_F(World, SwatchesGetTheDocumentSelectionOrNoneForTheGlobalPalette)
{
    // No document: the page still gets the call, with an empty selection.
    EXPECT_EQ(Perform("addToSwatchesFromLineStyleInterface:"),
              std::vector<std::string>{"UIFramework SwatchesPage.addFromSelection(empty, false, true)"});

    // With a document, the swatch actions read its current selection, and the selection's count
    // must be unchanged afterwards.
    ASSERT_NE(Show(), nullptr);
    Kernel::Counted<Selection> selection = SelectionOf({Kernel::MakeCounted<Node>()});
    document->SetCurrentSelection(selection);
    const int selectionCount = selection->GetRefCount();
    const std::string current = DescribeSelection(selection.Get());
    struct Case {
        const char* action;
        std::string line;
    };
    // The two booleans follow the action name: brush gives (true, false), line style (false,
    // true), and both gives (true, true). The AsGlobal variants pass no selection.
    const Case cases[] = {
        {"addToSwatchesFromBrushInterface:", "SwatchesPage.addFromSelection(" + current + ", true, false)"},
        {"addToSwatchesFromLineStyleInterface:", "SwatchesPage.addFromSelection(" + current + ", false, true)"},
        {"addToSwatchesFromBrushAndLine:", "SwatchesPage.addFromSelection(" + current + ", true, true)"},
        {"addToSwatchesFromBrushInterfaceAsGlobal:", "SwatchesPage.addSelectionToGlobalWithFill(true, false)"},
        {"addToSwatchesFromLineStyleInterfaceAsGlobal:", "SwatchesPage.addSelectionToGlobalWithFill(false, true)"},
        {"addToSwatchesFromBrushAndLineAsGlobal:", "SwatchesPage.addSelectionToGlobalWithFill(true, true)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Perform(c.action), std::vector<std::string>{"UIFramework " + c.line}) << c.action;
    EXPECT_EQ(selection->GetRefCount(), selectionCount);

    // A page of another kind under the swatches' number, or none: nothing is sent.
    Ref<StudioPage> other = New<StudioPage>();
    // 12 is SwatchesPage's number in the page table. A page of a different kind registered there
    // must make every swatch action send nothing.
    other->setPageID(12);
    StudioManager::GetInstance()->setPage(other);
    for (const Case& c : cases) EXPECT_TRUE(Perform(c.action).empty()) << c.action;
    // After removal no page holds that number, and the actions still send nothing.
    StudioManager::GetInstance()->removePage(12);
    for (const Case& c : cases) EXPECT_TRUE(Perform(c.action).empty()) << c.action;
}

// Answers every modal run and keeps what was asked.
class AnchorWindowWatch : public appkit::ModalResponder {
public:
    // Records the request and answers stop, so each modal run ends at once and the action can
    // return.
    appkit::ModalAnswer answer(const appkit::ModalRequest& request) override
    {
        requests.push_back(request);
        return {NSModalResponseStop, {}};
    }
    std::vector<appkit::ModalRequest> requests;
};

TEST_F(World, TheAnchorWindowRunsModallyBeforeTheActionReturns)
{
    AnchorWindowWatch watch;
    // The responder is installed only around this call and cleared straight after, so no later
    // test sees it.
    appkit::SetModalResponder(&watch);
    Perform("openAnchorProperties:");
    appkit::SetModalResponder(nullptr);
    // Exactly one modal window request, titled "Create Anchor", must have been made by the time
    // Perform returns.
    ASSERT_EQ(watch.requests.size(), 1u);
    EXPECT_EQ(watch.requests[0].kind, appkit::ModalRequest::Kind::Window);
    EXPECT_EQ(watch.requests[0].title, "Create Anchor");
}

}  // namespace
