// The fixed test sequence of one unit: load, save and reload, history, macro, tile store, teardown.
#include "regression/Regression.h"

#include "platform/engine/CommandCoverage.h"
#include "platform/engine/DocumentCommands.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/DocumentHistory.h"
#include "platform/engine/Macro.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/RegressionBaseline.h"
#include "platform/engine/RegressionMetadata.h"
#include "platform/engine/RegressionRender.h"
#include "platform/kernel/FileSystem.h"
#include "platform/raster/Hardware.h"
#include "regression/TestScope.h"
#include "regression/TextHelpers.h"
#include "regression/UnitChild.h"

using Kernel::Counted;
using Kernel::String;

namespace {

// Temporary saves go to the process's private temporary folder, so that
// concurrent children never share them.
String TemporaryPath(const char* name)
{
    String path = Kernel::FileSystem::GetTemporaryDirectory();
    AppendPathComponent(path, name, -1);
    return path;
}

// A save made by the harness: no baseline beside it, no completion report.
Counted<DocumentCommand> MakeSave(const String& path)
{
    // The flag is static, so clearing it here turns baseline saving off for the class as a whole,
    // not only for the command made below.
    RegressionBaselineFileStoreItem::s_saveBaselines = false;
    Counted<SaveDocumentAsCommand> save(new SaveDocumentAsCommand(path, false, false));
    save->m_reportCompletion = 0;
    return save;
}

}  // namespace

// Only these five flags are read from the options; the failure and metadata flags start at 0 from
// their member initialisers.
Regression::Regression(const String& unitPath, const RegressionOptions& options)
    : m_update(options.update),
      m_create(options.create),
      m_nodump(options.nodump),
      m_rendertimes(options.rendertimes),
      m_hardware(options.hardware),
      m_unitPath(unitPath)
{
}

Regression::~Regression()
{
    // The document is null when the unit or its saved copy failed to load, and then there is
    // nothing to close; the release steps follow the same order as in SaveReloadTest.
    if (m_document) {
        TestScope test("Close document");
        m_document->PrepareForRemoval();
        PersonaController::GetInstance()->RemoveDocumentController(m_document);
        m_document->StopOfflining();
        m_document.Reset();
    }
    // The members go in reverse order (metadata, baseline, document, paths),
    // then the base removes the trap.
}

bool Regression::Run()
{
    // With the hardware flag, a machine without usable hardware fails the unit before any baseline
    // or image is touched.
    if (m_hardware) {
        TestScope test("GPU Check");
        if (!Raster::Hardware<Raster::DefaultImplementation>::GetHardwarePossible()) {
            test.Fail({});
            return false;
        }
    }
    const String metadataPath = m_unitPath + "_baseline.metadata";
    const String baselinePath = FindBaselinePath();
    // In create mode, a unit without a baseline goes on with none loaded and gets one after the
    // save and reload below.
    if (m_create) {
        if (!baselinePath.empty()) return true;  // already has one: passed without tests
    } else {
        {
            TestScope test("Find Baseline");
            if (baselinePath.empty()) {
                ExplainMissingBaseline();
                test.Fail({});
                return false;
            }
        }
        if (!LoadBaseline(baselinePath)) return false;
    }
    // Old images go before the tests; with nodump the removal waits until the end and happens only
    // when every comparison matched, so a failing unit keeps its images.
    if (!m_nodump) DeleteImages();
    LoadMetadata(metadataPath);
    if (!LoadUnit()) return false;
    if (!SaveReloadTest()) return false;
    // The new baseline is made from the reloaded copy without a post-redo render, then loaded, so
    // that the comparisons below have something to compare with.
    if (m_create) {
        CreateBaseline(false);
        if (!LoadBaseline(FindBaselinePath())) return false;
    }
    SnapshotTests();
    RenderTest();
    const bool undoRedoPassed = UndoRedoTest();
    // For example, with update set, a differing render and a failed undo-redo comparison, the
    // baseline is rewritten with its post-redo render as well.
    if (m_update && m_comparisonFailed) CreateBaseline(!undoRedoPassed);
    MacroTest();
    TilestoreTest();
    TeardownTest();
    RasterMemoryTest();
    if (m_nodump && !m_comparisonFailed) DeleteImages();
    // Every test scope counts here, including those of steps that return nothing.
    if (TestScope::AnyFailed()) return false;
    // Metadata is written only for a passing unit, so a failing run leaves the stored values as
    // they were.
    if (m_metadataChanged) return SaveMetadata(metadataPath);
    return true;
}

Counted<DocumentController> Regression::LoadUnitDocument(const String& path)
{
    Counted<LoadDocumentCommand> load(new LoadDocumentCommand(path, false, LoadDocumentModeRegression, false,
                                                              PersonaController::GetInstance()->GetLoadRAWLinear(),
                                                              nullptr));
    load->m_reportCompletion = 0;
    // Run is called with no completion target, and the loaded document is read from the command
    // right after it.
    load->Run(nullptr);
    return load->GetDocument();
}

bool Regression::LoadUnit()
{
    TestScope test("Load unit");
    m_document = LoadUnitDocument(m_unitPath);
    if (!m_document) test.Fail({});
    return bool(m_document);
}

bool Regression::SaveReloadTest()
{
    const String path = TemporaryPath("test.persona");
    {
        TestScope test("Save document");
        ExecuteCommand(MakeSave(path));
    }
    {
        TestScope test("Refcount leak test");
        // Once the controller has let go, this object's handle should be the only reference left;
        // the document is dropped afterwards whether or not the test passed.
        m_document->PrepareForRemoval();
        PersonaController::GetInstance()->RemoveDocumentController(m_document);
        // Only this object's handle may be left.
        if (m_document->GetRefCount() != 1) test.Fail({});
    }
    m_document->StopOfflining();
    m_document.Reset();
    {
        TestScope test("Reload document");
        m_document = LoadUnitDocument(path);
        // CreateBaseline reloads from this path, so it is set only when the copy loaded.
        if (m_document) m_reloadPath = path;
        else test.Fail({});
    }
    return bool(m_document);
}

bool Regression::UndoRedoTest()
{
    const Counted<DocumentHistory> history = m_document->GetDocumentHistory();
    // A unit without history passes this step with nothing to do.
    if (!history || history->GetSize() == 0) return true;
    const std::int32_t position = history->GetUndoPosition();
    const Counted<DocumentCommand> undo(new SetHistoryIndexCommand(-1));
    // The redo target is one below the saved undo position: with position 5 the history is set
    // back to index 4.
    const Counted<DocumentCommand> redo(new SetHistoryIndexCommand(position - 1));
    {
        TestScope test("Undo test");
        ExecuteCommand(undo);
    }
    {
        TestScope test("Redo test");
        // The session records the commands that the redo runs, and each one is reported to the
        // test with its name.
        CommandCoverage::Session session;
        ExecuteCommand(redo);
        for (const String& name : session.GetRecordedCommands())
            test.Command(name, CommandCoverage::Instance()->_FindCommandName(name));
    }
    // Once a render comparison has failed, the later ones are skipped.
    if (!m_renderFailed && !ComparisonTest("Post-undo-redo render comparison", "undo-redo")) return false;
    return true;
}

void Regression::MacroTest()
{
    std::size_t commands = 0;
    if (const Counted<Macro> macro = m_document->GetMacro()) commands = macro->GetRawCommands().size();
    if (commands == 0) return;
    {
        TestScope test("Macro test");
        // The history is first set to -1 so that the macro replays on the document as it was
        // before any of its history.
        ExecuteCommand(Counted<DocumentCommand>(new SetHistoryIndexCommand(-1)));
        ExecuteCommand(Counted<DocumentCommand>(new ReplayMacroCommand(nullptr, MacroScaleMode(0), MacroAlignMode(0))));
    }
    if (!m_renderFailed) ComparisonTest("Post-macro-playback render comparison", "macro");
}

void Regression::TilestoreTest()
{
    {
        const ChildStage stage("Tilestore optimisation");  // runs outside any test
        // No TestScope is open here, so an assertion during deduplication is printed by OnAssert
        // instead of failing a test.
        ExecuteCommand(Counted<DocumentCommand>(new DeduplicateTilestoreCommand()));
    }
    if (!m_renderFailed) ComparisonTest("Tilestore optimisation comparison", "tilestore");
}

void Regression::TeardownTest()
{
    const Counted<DocumentHistory> history = m_document->GetDocumentHistory();
    if (!history || history->GetSize() == 0) return;
    {
        TestScope test("Teardown test");
        // A stack limit of 0 makes EnforceStackLimit trim the history; the save afterwards checks
        // that the trimmed document still saves.
        PersonaController::GetInstance()->SetStackLimit(0);
        history->EnforceStackLimit();
    }
    {
        TestScope test("Post-teardown save test");
        ExecuteCommand(MakeSave(TemporaryPath("post_teardown_test.persona")));
    }
}

void Regression::ExecuteCommand(Counted<DocumentCommand> command)
{
    if (command->ShouldEnqueue()) {
        // A queued command is waited for, so that it has finished before the next step looks at
        // the document.
        m_document->EnqueueCommand(command);
        m_document->WaitUntilCommandQueueEmpty();
    } else {
        m_document->ExecuteCommandDirect(command);
    }
}

bool Regression::ComparisonTest(const char* name, const char* suffix)
{
    TestScope test(name);
    RenderComparison result;
    const Counted<RegressionRender> baseline = GetComparisonBaseline(test);
    Counted<DocumentController> document;  // the unit's document
    if (RenderAndCompare(baseline, result, suffix, document)) return true;
    test.Fail(DescribeRenderComparison(result));
    // This flag makes later comparison tests skip.
    m_renderFailed = 1;
    return false;
}

void Regression::OnAssert(const char* file, const char* expression, int line)
{
    const String text = FormatText("Assert: %1:%2 (%3)", file, line, expression);
    if (TestScope* test = TestScope::Current()) {
        test->Fail(text);
        return;
    }
    // Outside any test the line is only printed; its line feeds become blanks,
    // so that an expression cannot pose as a protocol line.
    WriteProtocolLine("", text);
}
