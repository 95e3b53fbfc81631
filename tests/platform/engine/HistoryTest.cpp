// Tests of history, macro replay, teardown, drift, tile-store deduplication and command coverage.
#include <gtest/gtest.h>

#include "DocumentEngineTestSupport.h"
#include "platform/engine/CommandCoverage.h"
#include "platform/engine/DocumentHistory.h"
#include "platform/engine/DocumentSnapshot.h"
#include "platform/engine/FlattenCommand.h"
#include "platform/engine/Macro.h"
#include "platform/engine/RegressionBaseline.h"
#include "platform/engine/UnitDocumentFormat.h"
#include "platform/kernel/testing/TraceCapture.h"

namespace {

using namespace DocumentEngineTest;

Kernel::Counted<DocumentCommand> HistoryIndex(int index)
{
    // The tests show how the index works: -1 undoes everything (undo position 0), index n leaves
    // n+1 entries applied, and indexes outside -1..size-1 change nothing.
    return Kernel::Counted<DocumentCommand>(new SetHistoryIndexCommand(index));
}

class History : public EngineFixture {
protected:
    void SetUp() override
    {
        // `original` is the fixture with all three entries applied. `baseOnly` is the same file
        // with "undo-position 0", so it has the same entries with none applied.
        document = LoadText("history.tsvelm", FixtureText(0));
        ASSERT_TRUE(document);
        original = Render(document);
        baseOnly = Render(LoadText("base.tsvelm", FixtureText(0, "undo-position 0\n")));
    }

    Kernel::Counted<DocumentController> document;
    Kernel::Counted<RegressionRender> original, baseOnly;
};

TEST_F(History, UndoToMinusOneLeavesTheBaseAndRedoReappliesAll)
{
    auto history = document->GetDocumentHistory();
    ASSERT_EQ(history->GetSize(), 3);
    const int position = history->GetUndoPosition();
    ASSERT_EQ(position, 3);
    ASSERT_FALSE(SameRender(*original, *baseOnly));

    // Undoing changes only the position; the three entries stay in the history.
    Execute(*document, HistoryIndex(-1));
    EXPECT_EQ(history->GetUndoPosition(), 0);
    EXPECT_EQ(history->GetSize(), 3);
    EXPECT_TRUE(SameRender(*Render(document), *baseOnly));

    // The session begins after the undo, so it records only the redo. It keeps a set, so the two
    // FillRect entries appear once.
    CommandCoverage::Session session;
    // position - 1 is 2, the last entry's index, so all three entries are applied again.
    Execute(*document, HistoryIndex(position - 1));
    EXPECT_EQ(history->GetUndoPosition(), 3);
    EXPECT_TRUE(SameRender(*Render(document), *original));
    // The redo ran the history index command and re-ran each entry's command.
    EXPECT_EQ(session.GetRecordedCommands(), (std::set<Kernel::String>{"FillRect", "SetHistoryIndex", "SetPixel"}));
}

TEST_F(History, AnIndexOutsideTheHistoryChangesNothing)
{
    Kernel::testing::TraceCapture trace;
    // 3 is one past the last valid index and -2 is one below -1; both are refused, and the first
    // is traced.
    Execute(*document, HistoryIndex(3));
    Execute(*document, HistoryIndex(-2));
    EXPECT_EQ(document->GetDocumentHistory()->GetUndoPosition(), 3);
    EXPECT_NE(trace.Text().find("index 3 outside the history"), std::string::npos);
}

TEST_F(History, ReplayingTheDocumentsOwnMacroReproducesItsRender)
{
    ASSERT_EQ(document->GetMacro()->GetRawCommands().size(), 3u);
    Execute(*document, HistoryIndex(-1));
    CommandCoverage::Session session;
    // A null macro means the document's own macro. Replaying it after undoing everything replaces
    // the three undone entries, so the history ends with 3 entries, not 6.
    Execute(*document, Kernel::Counted<DocumentCommand>(new ReplayMacroCommand(nullptr, MacroScaleMode(0), MacroAlignMode(0))));
    EXPECT_TRUE(SameRender(*Render(document), *original));
    EXPECT_EQ(document->GetDocumentHistory()->GetSize(), 3);  // replaced the undone entries
    EXPECT_EQ(session.GetRecordedCommands(), (std::set<Kernel::String>{"FillRect", "ReplayMacro", "SetPixel"}));
}

TEST_F(History, ReplayingAGivenMacroAppendsItsCommands)
{
    std::vector<Kernel::Counted<DocumentCommand>> commands{
        Kernel::Counted<DocumentCommand>(new FillRectCommand(0, 0, 0, 40, 30, {1, 2, 3, 255}))};
    // The rect covers all of spread 0 (40 x 30), so the corner pixel 39,29 takes its colour. The
    // entry is added after the three applied ones, giving 4.
    Execute(*document, Kernel::Counted<DocumentCommand>(new ReplayMacroCommand(
                           Kernel::Counted<Macro>(new Macro(commands)), MacroScaleNone, MacroAlignNone)));
    EXPECT_EQ(document->GetDocumentHistory()->GetSize(), 4);
    EXPECT_EQ(Render(document)->GetSpread(0)->GetTyped<Raster::BitmapRGBA8>()->GetPixel(39, 29),
              (Raster::BitmapRGBA8::Pixel{{1, 2, 3, 255}}));
}

TEST_F(History, TeardownEmptiesTheHistoryAndKeepsTheRender)
{
    // Index 1 leaves two entries applied and the third undone.
    Execute(*document, HistoryIndex(1));  // one entry undone: dropped by the teardown
    const auto beforeTeardown = Render(document);
    // A limit of 0 merges the applied entries into the base and drops the undone one. The limit is
    // restored at the end so later tests get the default.
    PersonaController::GetInstance()->SetStackLimit(0);
    document->GetDocumentHistory()->EnforceStackLimit();
    EXPECT_EQ(document->GetDocumentHistory()->GetSize(), 0);
    EXPECT_EQ(document->GetDocumentHistory()->GetUndoPosition(), 0);
    EXPECT_TRUE(SameRender(*Render(document), *beforeTeardown));
    PersonaController::GetInstance()->SetStackLimit(PersonaController::kDefaultStackLimit);
}

TEST(StackLimit, KeepsTheNewestEntries)
{
    auto parsed = Engine::ParseUnitDocument(FixtureText(0, "undo-position 2\n"));
    ASSERT_TRUE(parsed) << parsed.Error();
    Engine::DocumentContent content = *std::move(parsed);
    const auto entries = content.history;
    // With limit 2 the oldest entry moves to the end of the base, history[0] becomes the old
    // second entry, and the undo position drops from 2 to 1.
    content.EnforceStackLimit(2);
    ASSERT_EQ(content.history.size(), 2u);
    EXPECT_EQ(content.history[0], entries[1]);
    EXPECT_EQ(content.undoPosition, 1);
    EXPECT_EQ(content.base.back(), entries[0]);
    // Limit 0 merges the applied second entry into the base and drops the undone third entry.
    content.EnforceStackLimit(0);
    EXPECT_TRUE(content.history.empty());
    EXPECT_EQ(content.base.back(), entries[1]);  // the undone third entry is gone
}

TEST_F(History, FlattenMergesTheAppliedHistory)
{
    Commands::FlattenCommand flatten;  // also usable as a plain object, as the unit child makes it
    EXPECT_STREQ(flatten.GetCommandName(), "Flatten");
    // All three entries are applied, so flattening them into the base empties the history and
    // leaves the render unchanged.
    Execute(*document, Kernel::Counted<DocumentCommand>(new Commands::FlattenCommand));
    EXPECT_EQ(document->GetDocumentHistory()->GetSize(), 0);
    EXPECT_TRUE(SameRender(*Render(document), *original));
}

TEST_F(History, DriftMakesARedoneEntryDiffer)
{
    // The "debug drift" line does not change the loaded render, which still matches `original`.
    // Only the undo and redo below make it differ.
    auto drifting = LoadText("drift.tsvelm", FixtureText(0, "debug drift\n"));
    ASSERT_TRUE(drifting);
    const auto before = Render(drifting);
    EXPECT_TRUE(SameRender(*before, *original));
    Execute(*drifting, HistoryIndex(-1));
    Execute(*drifting, HistoryIndex(2));
    const auto after = Render(drifting);
    EXPECT_FALSE(SameRender(*before, *after));
    // Pixel 12,12 lies inside the blue square that the first history entry draws at 10,10 with
    // size 15 x 15.
    EXPECT_EQ(after->GetSpread(0)->GetTyped<Raster::BitmapRGBA8>()->GetPixel(12, 12),
              (Raster::BitmapRGBA8::Pixel{{1, 0, 255, 255}}));
    // The drifted entries are part of the document: saving and reloading keeps them.
    const std::string path = TempPath("drift.persona");
    ASSERT_TRUE(Save(*drifting, path));
    EXPECT_TRUE(SameRender(*Render(Load(path)), *after));
}

TEST_F(History, DeduplicationKeepsTheRender)
{
    // The base now holds the fixture's 3 lines plus 4 more: two copies of the first rect, one of
    // the first pixel and one new rect, 7 in all. Deduplication drops the three earlier copies,
    // leaving 4. The last copies draw the same pixels, so the render stays the same.
    auto duplicated = LoadText("dup.tsvelm", FixtureText(0, "rect 0 2 3 20 10 #ff0000ff\npixel 0 39 29 #00ff0080\n"
                                                            "rect 0 0 0 1 1 #000000ff\nrect 0 2 3 20 10 #ff0000ff\n"));
    ASSERT_TRUE(duplicated);
    const auto before = Render(duplicated);
    ASSERT_EQ(duplicated->GetContent().base.size(), 7u);
    Execute(*duplicated, Kernel::Counted<DocumentCommand>(new DeduplicateTilestoreCommand));
    EXPECT_EQ(duplicated->GetContent().base.size(), 4u);
    EXPECT_TRUE(SameRender(*Render(duplicated), *before));
}

TEST_F(History, NewDrawingDiscardsTheUndoneEntries)
{
    // Index 0 leaves one entry applied. The new pixel then replaces the two undone entries, giving
    // size 2 and position 2.
    Execute(*document, HistoryIndex(0));
    Execute(*document, Kernel::Counted<DocumentCommand>(new SetPixelCommand(1, 0, 0, {9, 9, 9, 9})));
    auto history = document->GetDocumentHistory();
    EXPECT_EQ(history->GetSize(), 2);
    EXPECT_EQ(history->GetUndoPosition(), 2);
    Kernel::testing::TraceCapture trace;
    // Spread 7 does not exist, so the command is traced and the history keeps its 2 entries.
    Execute(*document, Kernel::Counted<DocumentCommand>(new SetPixelCommand(7, 0, 0, {9, 9, 9, 9})));
    EXPECT_EQ(history->GetSize(), 2);
    EXPECT_NE(trace.Text().find("no such spread"), std::string::npos);
}

TEST_F(History, SnapshotsMakeDocumentsOfTheirState)
{
    // Snapshots come in file order: index 0 is the line marked "wanted", index 1 the one marked
    // "unwanted". Index 2 is past the end and gives null.
    ASSERT_EQ(document->GetSnapshotCount(), 2u);
    auto snapshot = document->GetSnapshotAtIndex(0);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->GetDescription(), "After the blue square");
    EXPECT_TRUE(RegressionBaseline::WantSnapshotForRegression(snapshot));
    EXPECT_FALSE(RegressionBaseline::WantSnapshotForRegression(document->GetSnapshotAtIndex(1)));
    EXPECT_FALSE(RegressionBaseline::WantSnapshotForRegression(nullptr));
    EXPECT_FALSE(document->GetSnapshotAtIndex(2));

    Kernel::Counted<DocumentController> copy(new DocumentController);
    // NewDocument fails with a null snapshot. With a snapshot it builds that state as a document
    // with an empty history.
    EXPECT_FALSE(copy->NewDocument(nullptr, DocumentController::NewDocParams()));
    ASSERT_TRUE(copy->NewDocument(snapshot, DocumentController::NewDocParams()));
    // The snapshot is the state after the first entry: base plus the blue square.
    auto expected = LoadText("depth1.tsvelm", FixtureText(0, "undo-position 1\n"));
    EXPECT_TRUE(SameRender(*Render(copy), *Render(expected)));
    EXPECT_EQ(copy->GetDocumentHistory()->GetSize(), 0);
}

TEST(CommandCoverage, RegistryIsInNameOrderWithDetails)
{
    const auto* registry = CommandCoverage::Instance();
    std::vector<Kernel::String> names;
    // The registry iterates as name and detail pairs. The check below needs the names in sorted
    // order and each detail non-empty; an unknown name looks up as an empty string.
    for (const auto& [name, detail] : *registry) {
        names.push_back(name);
        EXPECT_FALSE(detail.empty());
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* name : {"DeduplicateTilestore", "FillRect", "Flatten", "LoadDocument", "ReplayMacro",
                             "SaveDocumentAs", "SetHistoryIndex", "SetPixel"})
        EXPECT_NE(std::find(names.begin(), names.end(), Kernel::String(name)), names.end()) << name;
    EXPECT_EQ(registry->_FindCommandName("SetHistoryIndex"), "Set history index (SetHistoryIndexCommand)");
    EXPECT_EQ(registry->_FindCommandName("NoSuchCommand"), "");
}

TEST(CommandCoverage, ASessionRecordsOnlyWhileItLives)
{
    // Records made while no session exists are dropped. The two "Inside" records collapse into one
    // entry of the set.
    CommandCoverage::Record("Before");
    auto session = std::make_unique<CommandCoverage::Session>();
    CommandCoverage::Record("Inside");
    CommandCoverage::Record("Inside");
    EXPECT_EQ(session->GetRecordedCommands(), std::set<Kernel::String>{"Inside"});
    session.reset();
    CommandCoverage::Record("After");  // no session: nothing to record into, nothing breaks
}

}  // namespace
