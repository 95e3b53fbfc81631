// The engine's user-interface face: tools, selections, nodes, story ranges, commands, the journalled queue.
#include "platform/engine/AffineTool.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/DocumentHistory.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/engine/UICommands.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/kernel/Journal.h"

#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

using platform::Journal;

namespace {

TEST(EngineTools, EveryToolHasAStableNameAndClassesKeepTheirRelations)
{
    // Id 52 has a fixed name, the same on every call, and unknown ids fall back to "Tool
    // <number>".
    EXPECT_EQ(GetToolIDDescription(52), "Fill Tool");
    EXPECT_EQ(GetToolIDDescription(52), GetToolIDDescription(52));
    EXPECT_EQ(GetToolIDDescription(9999), "Tool 9999");

    Kernel::Counted<DocumentController> document = Kernel::MakeCounted<DocumentController>();
    AddStandardTools(*document);
    std::set<std::string> names;
    std::set<ToolID> ids;
    for (Tool* tool : document->m_tools) {
        ASSERT_NE(tool, nullptr);
        names.insert(tool->GetDescription().str());
        ids.insert(tool->GetToolID());
    }
    // One set each for names and ids, both compared to the tool count, proves that no name and no
    // id repeats.
    EXPECT_EQ(names.size(), document->m_tools.size()) << "two tools share a name";
    EXPECT_EQ(ids.size(), document->m_tools.size());
    const std::size_t count = document->m_tools.size();
    // A second AddStandardTools adds nothing, so tools already present are skipped.
    AddStandardTools(*document);
    EXPECT_EQ(document->m_tools.size(), count);

    Kernel::Counted<Tool> fill = document->GetToolByID(52);
    EXPECT_NE(Kernel::fast_dynamic_cast<FillTool*>(fill.Get()), nullptr);
    EXPECT_NE(Kernel::fast_dynamic_cast<FillToolBase*>(fill.Get()), nullptr);
    // The pixel fill tool, id 433, is not a FillTool, and tool 143 is a SelectExportableTool but
    // not a SelectTool.
    EXPECT_EQ(Kernel::fast_dynamic_cast<FillTool*>(document->GetToolByID(433).Get()), nullptr);  // the pixel fill tool
    EXPECT_EQ(Kernel::fast_dynamic_cast<SelectTool*>(document->GetToolByID(143).Get()), nullptr);
    EXPECT_NE(Kernel::fast_dynamic_cast<SelectExportableTool*>(document->GetToolByID(143).Get()), nullptr);
    EXPECT_NE(Kernel::fast_dynamic_cast<TextTool*>(document->GetToolByID(231).Get()), nullptr);
    EXPECT_NE(Kernel::fast_dynamic_cast<PlaceTool*>(document->GetToolByID(126).Get()), nullptr);
    // An unknown id gives an empty handle.
    EXPECT_FALSE(document->GetToolByID(100000));
    auto* affine = Kernel::fast_dynamic_cast<RasterTools::AffineTool*>(document->GetToolByID(474).Get());
    ASSERT_NE(affine, nullptr);
    // The affine tool points back at the document that added it.
    EXPECT_EQ(affine->GetDocument(), document.Get());
}

TEST(EngineTools, OperationsAreJournalledAndAnswersFollowTheToolsState)
{
    auto tool = Kernel::MakeCounted<LiquifyTool>();
    EXPECT_TRUE(tool->CanEnqueueCommands());
    EXPECT_FALSE(tool->CanDelete(false));
    const std::size_t start = Journal::Instance().Size();
    // Delete is journalled even when it is refused, which is why the expected lines contain two
    // Delete entries.
    EXPECT_FALSE(tool->Delete(false));
    tool->SetCanDelete(true);
    EXPECT_TRUE(tool->Delete(false));
    tool->SetMode(LiquifyTool::Mode11);
    tool->InvertMask();
    tool->ForceCursorInvalidate();
    const std::string t = DescribeTool(tool.Get());
    // Each line has the form "engine Tool.<operation>(<tool>, <arguments>)", and the mode is
    // rendered as its number, 11.
    EXPECT_EQ(Journal::Instance().LinesSince(start),
              (std::vector<std::string>{"engine Tool.Delete(" + t + ", false)", "engine Tool.Delete(" + t + ", false)",
                                        "engine Tool.SetMode(" + t + ", 11)", "engine Tool.InvertMask(" + t + ")",
                                        "engine Tool.ForceCursorInvalidate(" + t + ")"}));
    EXPECT_EQ(tool->GetMode(), LiquifyTool::Mode11);
}

TEST(EngineSelection, NodesChainTheirChildrenAndRefuseCycles)
{
    auto parent = Kernel::MakeCounted<Node>("Group");
    auto a = Kernel::MakeCounted<ShapeNode>("A");
    auto b = Kernel::MakeCounted<Node>("B");
    EXPECT_FALSE(parent->HasChildren());
    parent->AddChild(a);
    parent->AddChild(b);
    EXPECT_TRUE(parent->HasChildren());
    EXPECT_EQ(parent->GetFirstChild().Get(), a.Get());
    EXPECT_EQ(a->GetNextSibling().Get(), b.Get());
    EXPECT_FALSE(b->GetNextSibling());
    EXPECT_EQ(a->GetDescription(true), "A (Shape)");
    EXPECT_EQ(a->GetDescriptionInterface().GetDescription(false), "A");

    // b is parent's child, so making parent a child of b would close a loop; the call is ignored.
    b->AddChild(parent);  // would make a cycle: refused
    EXPECT_FALSE(b->HasChildren());
    // Adding a child that already has a parent detaches it first, so b becomes parent's first
    // child.
    b->AddChild(a);       // moves out of the first parent
    EXPECT_EQ(parent->GetFirstChild().Get(), b.Get());
    EXPECT_EQ(a->GetParent(), b.Get());
    const int count = a->GetRefCount();
    // b stays alive through parent, and b holds a, so dropping this handle changes none of a's
    // references.
    b.Reset();  // the parent still holds b
    EXPECT_EQ(a->GetRefCount(), count);
    parent.Reset();
    // Once parent is gone and releases b, a's parent link is cleared, so no pointer to the freed
    // node remains.
    EXPECT_EQ(a->GetParent(), nullptr);
}

TEST(EngineSelection, MutableSelectionAddsEachSelectableOnceAndClonesImmutably)
{
    auto node = Kernel::MakeCounted<RasterNode>("Pixel");
    auto selection = Kernel::MakeCounted<MutableSelection>();
    // A null selectable is refused and gives an empty item.
    EXPECT_FALSE(selection->AddSelectable(nullptr, false));
    auto item = selection->AddSelectable(node->GetSelectable(), false);
    ASSERT_TRUE(item);
    // Adding the same selectable again returns the existing item instead of a second one.
    EXPECT_EQ(selection->AddSelectable(node->GetSelectable(), false), item);
    Kernel::Counted<const Selection> copy = selection->CloneImmutable();
    ASSERT_EQ(copy->GetItems().size(), 1u);
    const Selectable* held = copy->GetItems()[0]->GetSelectable().Get();
    EXPECT_EQ(Kernel::fast_dynamic_cast<const Node*>(held), node.Get());
    EXPECT_NE(Kernel::fast_dynamic_cast<const MutableRasterInterface*>(held), nullptr);
    EXPECT_FALSE(copy->ContainsOrphanedNodes());
    node->SetOrphaned(true);
    // The orphan flag is read live through the clone, so the clone refers to the same node object
    // and not a snapshot of it.
    EXPECT_TRUE(copy->ContainsOrphanedNodes());

    // The node cache and its lock belong to the selection.
    Kernel::ScopedLock hold(copy->m_nodesLock);
    copy->m_nodes.push_back(Kernel::JailCounted<Node>(node));
    EXPECT_EQ(copy->m_nodes.size(), 1u);
}

TEST(EngineStory, SpellingWidensToWholeWordsAndLeavesTheTerminatorOut)
{
    auto language = Kernel::MakeCounted<Story::Language>("en_GB");
    // The story has ten characters: "Helo" at 0 to 3, a space at 4, "wrld" at 5 to 8 and the
    // terminator at 9.
    auto story = Kernel::MakeCounted<Story::StoryText>("Helo wrld\n", language);
    struct Case { std::int64_t start, length; const char* word; };
    // Range 1+2 widens to "Helo"; an empty range at 5 widens to "wrld"; range 6+5 covers "rld"
    // plus the terminator, so it widens to "wrld" once the terminator is excluded; 0+10 becomes
    // "Helo wrld".
    for (const Case& c : {Case{1, 2, "Helo"}, Case{5, 0, "wrld"}, Case{6, 5, "wrld"}, Case{0, 10, "Helo wrld"}}) {
        Story::Selection selection({Story::StoryRange(story, c.start, c.length)});
        selection.ExtendToSpelling(false);
        selection.ExcludeStoryTerminator();
        const Story::StoryRange range = selection.GetMaxRange();
        EXPECT_EQ(range.GetString(544, -1), c.word) << c.start;
        EXPECT_EQ(range.GetGlyphs().GetText(), c.word);
        // The start of the range carries the language the story was built with.
        EXPECT_EQ(range.GetStart().GetGlyphAtts().m_language, language);
    }
    EXPECT_EQ(Story::Selection().GetMaxRange().m_length, 0);
    // A range starting at 50 lies past the end of the ten-character story, so it is clamped to
    // length 0.
    EXPECT_EQ(Story::StoryRange(story, 50, 5).m_length, 0);  // clamped into the story
    EXPECT_EQ(language->GetCFDialect().view(), "en_GB");
}

TEST(EngineCommands, ArgumentsAreReadableAndRenderedInTheJournal)
{
    auto node = Kernel::MakeCounted<PictureFrameNode>("Frame", SpatialAnchorTopLeft, PictureFrameStretchToFit);
    auto selection = Kernel::MakeCounted<MutableSelection>();
    selection->AddSelectable(node->GetSelectable(), false);
    Kernel::Counted<const Selection> frozen = selection->CloneImmutable();

    // The properties command applies to a selection holding a picture frame, ConvertToCurves does
    // not, and a null selection qualifies for neither.
    EXPECT_TRUE(PictureFramePropertiesCommand::CanApplyTo(frozen));
    EXPECT_FALSE(ConvertToCurvesCommand::CanApplyTo(frozen));
    EXPECT_FALSE(PictureFramePropertiesCommand::CanApplyTo(nullptr));
    SpatialAnchor anchor = SpatialAnchorCentre;
    std::uint32_t control = 0;
    EXPECT_TRUE(PictureFramePropertiesCommand::GetCurrentAnchor(frozen, anchor));
    EXPECT_TRUE(PictureFramePropertiesCommand::GetCurrentControl(frozen, control));
    EXPECT_EQ(anchor, SpatialAnchorTopLeft);
    EXPECT_EQ(control, 0x400u);
    anchor = SpatialAnchorCentre;
    EXPECT_FALSE(PictureFramePropertiesCommand::GetCurrentAnchor(nullptr, anchor));
    // A failed read leaves the out parameter as it was.
    EXPECT_EQ(anchor, SpatialAnchorCentre);

    AddChildNodesCommand add(true, NodeChildListType(0), false, true, false, nullptr, nullptr, InsertionMode(6), 0, false);
    add.AddNode(Kernel::MakeCounted<SelectionGroupNode>());
    add.m_selectAddedNodes = true;
    const std::string text = add.DescribeForJournal();
    // Constructor arguments are rendered in declaration order, and each added node appears as its
    // description followed by a handle.
    EXPECT_TRUE(text.starts_with("AddChildNodes{select=true, listType=0, atTop=false, inside=true, keepTransform=false, "
                                 "clip=empty, target=empty, mode=6, index=0, merge=false, nodes=[Group:node#"))
        << text;
    EXPECT_TRUE(text.ends_with("], selectAddedNodes=true}")) << text;

    RasterFillCommand fill(FillCommandModeSecondary, {}, 1.0, 0);
    // The secondary mode renders as 2, and the default colour handle as "empty".
    EXPECT_EQ(fill.DescribeForJournal(), "RasterFill{mode=2, colour=empty, opacity=1, blendMode=0}");
    Kernel::Counted<DocumentCommand> again = fill.CreateRepeatCopy();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->DescribeForJournal(), fill.DescribeForJournal());
    // A repeat copy renders the same text as the original, while SetSaveHistory offers no repeat
    // copy at all.
    EXPECT_FALSE(SetSaveHistoryCommand(true).CreateRepeatCopy());
    EXPECT_EQ(Commands::AssistantExportSetupCommand().DescribeForJournal(), "AssistantExportSetup{}");
    EXPECT_EQ(SetPreflightCommentCommand("", false, nullptr).DescribeForJournal(),
              "SetPreflightComment{comment=\"\", append=false, selection=empty}");
}

// A command whose journal text cannot be made: queueing it throws.
class FailingCommand : public UIDocumentCommand {
public:
    FailingCommand() : UIDocumentCommand("Failing", "Failing") {}

protected:
    // This throws when the journal text is built, inside EnqueueCommand.
    std::string DescribeArguments() const override { throw std::runtime_error("no text"); }
};

class EngineQueue : public ::testing::Test {
protected:
    // PersonaController is a process-wide instance, so its persona is shut down after each test.
    void TearDown() override { PersonaController::GetInstance()->ShutdownPersona(); }
};

TEST_F(EngineQueue, EnqueueCommandJournalsQueuesAndReleasesItsHandles)
{
    PersonaController* persona = PersonaController::GetInstance();
    Kernel::Counted<DocumentController> document = Kernel::MakeCounted<DocumentController>();
    Kernel::Counted<DocumentCommand> command(new ShowAllTextCommand(true));
    const int documentCount = document->GetRefCount(), commandCount = command->GetRefCount();

    const std::size_t start = Journal::Instance().Size();
    // Calls refused for a null document or a null command are still journalled, which is why three
    // lines are expected.
    EXPECT_FALSE(persona->EnqueueCommand(command, nullptr, false));
    EXPECT_FALSE(persona->EnqueueCommand(nullptr, Kernel::Counted<const DocumentController>(document), false));
    EXPECT_TRUE(persona->EnqueueCommand(command, Kernel::Counted<const DocumentController>(document), false));
    // Waiting for the queue to drain means the counts below are read only after the queued command
    // has run.
    document->WaitUntilCommandQueueEmpty();
    const auto lines = Journal::Instance().LinesSince(start);
    const std::string doc = DescribeDocument(document.Get());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "engine EnqueueCommand(ShowAllText{show=true}, empty, false)");
    EXPECT_EQ(lines[1], "engine EnqueueCommand(empty, " + doc + ", false)");
    EXPECT_EQ(lines[2], "engine EnqueueCommand(ShowAllText{show=true}, " + doc + ", false)");
    EXPECT_EQ(document->GetRefCount(), documentCount);
    EXPECT_EQ(command->GetRefCount(), commandCount);

    Kernel::Counted<DocumentCommand> failing(new FailingCommand);
    EXPECT_THROW(persona->EnqueueCommand(failing, Kernel::Counted<const DocumentController>(document), false), std::runtime_error);
    // A count of 1 means neither the queue nor the journal kept the command when the throw
    // happened.
    EXPECT_EQ(failing->GetRefCount(), 1);
    EXPECT_EQ(document->GetRefCount(), documentCount);
}

TEST_F(EngineQueue, QueuedCommandsSetSavingWithHistoryAndBecomeTheCommandToRepeat)
{
    PersonaController* persona = PersonaController::GetInstance();
    Kernel::Counted<DocumentController> document = Kernel::MakeCounted<DocumentController>();
    // The queue is addressed through a const handle, but document is still used to read back the
    // resulting state.
    const Kernel::Counted<const DocumentController> queue(document);
    auto run = [&](Kernel::Counted<DocumentCommand> command) {
        EXPECT_TRUE(persona->EnqueueCommand(std::move(command), queue, false));
        document->WaitUntilCommandQueueEmpty();
    };

    run(Kernel::MakeCounted<SetSaveHistoryCommand>(true));
    EXPECT_TRUE(document->GetSaveHistory());
    run(Kernel::MakeCounted<SetSaveHistoryCommand>(false));
    EXPECT_FALSE(document->GetSaveHistory());
    // Neither can be repeated, nor can showing text.
    run(Kernel::MakeCounted<ShowAllTextCommand>(true));
    // Neither SetSaveHistory command nor ShowAllText is repeatable, so nothing is recorded to
    // repeat.
    EXPECT_FALSE(document->GetLastRepeatableCommand());

    // A repeatable command is the one to repeat once it has run; a later one takes its place, the others leave it.
    Kernel::Counted<DocumentCommand> fill = Kernel::MakeCounted<RasterFillCommand>(FillCommandModePrimary, Kernel::Consolidated<Renderer::Colour>(), 1.0, 0);
    run(fill);
    EXPECT_EQ(document->GetLastRepeatableCommand(), fill);
    run(Kernel::MakeCounted<ShowAllTextCommand>(false));
    EXPECT_EQ(document->GetLastRepeatableCommand(), fill);
    Kernel::Counted<DocumentCommand> again = fill->CreateRepeatCopy();
    run(again);
    EXPECT_EQ(document->GetLastRepeatableCommand(), again);
    // A count of 1 shows that the document released fill when the copy replaced it.
    EXPECT_EQ(fill->GetRefCount(), 1);
}

TEST_F(EngineQueue, SettingsStartAtTheEnginesDefaultsAndAreJournalledWhenSet)
{
    PersonaController* persona = PersonaController::GetInstance();
    // Both settings start at 0 in a fresh controller.
    EXPECT_EQ(persona->supportsTool231Shortcut, 0);
    EXPECT_EQ(persona->m_supportsAdvancedText, 0);
    const std::size_t start = Journal::Instance().Size();
    persona->SetShouldGenerateHistograms(false);
    persona->SetSupportsResourceManager(true);
    EXPECT_FALSE(persona->GetShouldGenerateHistograms());
    EXPECT_TRUE(persona->GetSupportsResourceManager());
    // Each setter writes exactly one line, in call order.
    EXPECT_EQ(Journal::Instance().LinesSince(start),
              (std::vector<std::string>{"engine SetShouldGenerateHistograms(false)", "engine SetSupportsResourceManager(true)"}));
}

TEST(EngineDocument, UserInterfaceStateAndFadeRewindThroughTheHistory)
{
    Kernel::Counted<DocumentController> document = Kernel::MakeCounted<DocumentController>();
    // A fresh document has a selection, an empty raster selection, an empty layer list and a spell
    // checker.
    ASSERT_TRUE(document->m_currentSelection);
    EXPECT_TRUE(document->GetUnrestrictedSelection());
    EXPECT_TRUE(document->GetRasterSelection()->IsSelectNone());
    EXPECT_TRUE(document->GetCurrentSpread()->IsLayerListEmpty());
    EXPECT_FALSE(document->GetLastRepeatableCommand());
    EXPECT_NE(document->GetSpellChecker(), nullptr);

    auto raster = Kernel::MakeCounted<RasterNode>("Pixel");
    Kernel::Counted<const MutableRasterInterface> asRaster(raster.Get());
    EXPECT_FALSE(document->GetDocumentHistory()->CanFadeRewind(asRaster));
    // After SetFadeRewindable, CanFadeRewind answers yes, and the description given is stored for
    // that raster; null always answers no.
    document->GetDocumentHistory()->SetFadeRewindable(asRaster, "Gaussian Blur");
    EXPECT_TRUE(document->GetDocumentHistory()->CanFadeRewind(asRaster));
    EXPECT_EQ(document->GetDocumentHistory()->GetMutableRasterBackingDescription(asRaster), "Gaussian Blur");
    EXPECT_FALSE(document->GetDocumentHistory()->CanFadeRewind(nullptr));

    auto language = Kernel::MakeCounted<Story::Language>("en_GB");
    document->GetSpellChecker()->Ignore("wrld", "en_GB");
    // An ignored word applies only to the language it was ignored under, so German still reports
    // it.
    EXPECT_TRUE(document->GetSpellChecker()->IsIgnored(Story::GlyphString("wrld"), language));
    EXPECT_FALSE(document->GetSpellChecker()->IsIgnored(Story::GlyphString("wrld"), Kernel::MakeCounted<Story::Language>("de_DE")));

    Kernel::Counted<DocumentCommand> fill(new RasterFillCommand(FillCommandModePrimary, {}, 1.0, 0));
    document->SetLastRepeatableCommand(fill);
    EXPECT_EQ(document->GetLastRepeatableCommand(), fill);

    // The session holds one reference to the document, and resetting the session drops exactly
    // that one.
    auto session = Kernel::MakeCounted<DocumentControllerSession>(document);
    EXPECT_EQ(session->GetDocumentController(), document.Get());
    const int held = document->GetRefCount();
    session.Reset();
    EXPECT_EQ(document->GetRefCount(), held - 1);
}

}  // namespace
