// The raster menu's document commands: what each action hands over with and without a view, Repeat's copies, the
// save-with-history alert, the snapshot sheet and the selection-file panels, and handle counts.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/appkit/ModalResponder.h"
#include "platform/appkit/NSPanels.h"
#include "platform/engine/UICommands.h"
#include "platform/kernel/Journal.h"
#include "platform/kernel/MainQueue.h"
#include "tests/commands/RasterMenuTranscription.h"
#include "tests/commands/RasterMenuWorld.h"
#include "tests/support/ScopedEnv.h"

namespace {

using platform::Journal;

// The confirmation as the documentation writes it.
constexpr const char* kConfirmation =
    "Enabling \"Save With History\" means that anybody you send this document to can see everything you did to create it."
    "\r\n\r\nDo you still want to enable \"Save With History\"?";

// Answers every modal run from a script and keeps what was asked, with the object that ran.
class ScriptedModals : public appkit::ModalResponder {
public:
    // Registering in the constructor and clearing in the destructor ties the responder to this
    // object's scope. Each test that declares one gets scripted answers only while it lives, and
    // later tests do not inherit it.
    ScriptedModals() { appkit::SetModalResponder(this); }
    ~ScriptedModals() override { appkit::SetModalResponder(nullptr); }

    // The request and its source are stored before `during` runs, so a hook that closes views or
    // changes the tool acts while the modal is still up. The answer is whatever `next` holds at
    // that moment, which is why cases assign it before performing the action.
    appkit::ModalAnswer answer(const appkit::ModalRequest& request) override
    {
        requests.push_back(request);
        sources.emplace_back(request.source);
        if (during) during();
        return next;
    }

    // This answer is returned to every modal run until a test assigns another; a case sets it
    // before each action.
    appkit::ModalAnswer next;
    // When the hook is empty it is skipped, and the modal answers straight away.
    std::function<void()> during;  // run while the sheet or panel is up
    std::vector<appkit::ModalRequest> requests;
    // Each panel or sheet is held by reference here, so it outlives the action's own reference. A
    // count of 1 read later then means nothing else still holds it.
    std::vector<Ref<NSObject>> sources;
};

// A command that records which object ran, and whose repeat copies can be empty.
class TracedCommand : public DocumentCommand {
public:
    // The original and all its copies share one Trace by reference, so the test sees every copy
    // made and every execution, in order.
    struct Trace {
        std::vector<const DocumentCommand*> copies, ran;
        // When this is false, CreateRepeatCopy returns an empty handle, which the repeat action
        // must treat as nothing to queue.
        bool copyable = true;
    };
    explicit TracedCommand(Trace& trace) : m_trace(trace) {}
    const char* GetCommandName() const override { return "Traced"; }
    // Each call makes a new object sharing the same trace and records its address, so the test can
    // tell copies apart from the original.
    Kernel::Counted<DocumentCommand> CreateRepeatCopy() const override
    {
        if (!m_trace.copyable) return {};
        Kernel::Counted<DocumentCommand> copy = Kernel::MakeCounted<TracedCommand>(m_trace);
        m_trace.copies.push_back(copy.Get());
        return copy;
    }

protected:
    // This appends the address of the object the engine actually executed; comparing `ran` with
    // `copies` shows whether only copies ran.
    void Execute(DocumentController*) override { m_trace.ran.push_back(this); }

private:
    // Because this is a reference, the Trace must outlive every TracedCommand, including copies
    // that are still queued.
    Trace& m_trace;
};

class DocumentActions : public rastermenu::World {
protected:
    // The fixed date and any posted main-queue work are cleared before the base teardown, so
    // nothing left by a failing case runs into the next test.
    void TearDown() override
    {
        appkit::testing::SetCurrentDate(std::nullopt);
        Kernel::MainQueue::Instance().Clear();
        World::TearDown();
    }

    // Sends the action, runs what it posted on the main queue and waits for the document's commands; the journal
    // lines it caused, the engine's completion lines left out.
    std::vector<std::string> Perform(const char* action)
    {
        // This is the journal position before the action; only lines written after it are
        // returned.
        const std::size_t start = Journal::Instance().Size();
        // A true result means the raster target handled the selector; the action name is streamed
        // so a failure says which one.
        EXPECT_TRUE(raster->performSelector(sel(action), nullptr)) << action;
        // Modal completions and other posted work only run from the main queue, so draining it
        // makes their lines appear before the journal is read.
        Kernel::MainQueue::Instance().RunUntilIdle();
        // This wait is skipped when the world has no document. Otherwise every command the action
        // queued has finished before the lines are collected.
        if (document) document->WaitUntilCommandQueueEmpty();
        std::vector<std::string> lines;
        for (std::string& line : Journal::Instance().LinesSince(start))
            if (!line.starts_with("engine CommandFinished(")) lines.push_back(std::move(line));
        return lines;
    }
    // `closeCurrentDocument` repeats until `getCurrentView` returns null, leaving no current view
    // at all.
    void CloseAll()
    {
        while (controller->getCurrentView()) controller->closeCurrentDocument();
    }
    // This gives the journal's handle text for the world's current document, for building expected
    // lines.
    std::string Doc() const { return Journal::Handle("document", document.Get()); }
    // The last argument is always written as false, matching every enqueue these tests expect.
    static std::string Enqueued(const std::string& command, const std::string& document)
    {
        return "engine EnqueueCommand(" + command + ", " + document + ", false)";
    }
    // The name passes through `Journal::Text`, so quoting and escaping match the journal. For
    // example, "Later" on document D gives the AddDocumentSnapshot enqueue with that quoted name
    // and D.
    static std::string SnapshotLine(const std::string& name, const std::string& document)
    {
        return Enqueued("AddDocumentSnapshot{name=" + Journal::Text(name) + "}", document);
    }
};

// Replaces each "{name}" of `line` by its value.
std::string Fill(std::string line, const std::vector<std::pair<std::string, std::string>>& values)
{
    // For each name, every occurrence of "{name}" is replaced in turn; `name.size() + 2` covers
    // the braces. For example, `Fill("f({doc})", {{"doc", "D"}})` returns "f(D)".
    for (const auto& [name, value] : values)
        for (std::size_t at; (at = line.find("{" + name + "}")) != std::string::npos;) line.replace(at, name.size() + 2, value);
    return line;
}

TEST_F(DocumentActions, EveryActionWithAndWithoutAView)
{
    // The scripted default answer is 1000, which is AppKit's NSAlertFirstButtonReturn ("Yes").
    // That is why the saveWithHistory: row expects the SetSaveHistory{save=true} enqueue after
    // this line.
    const std::string alert = "AppKit NSAlert.runModal({title=\"Saving With History\", message=" + Journal::Text(kConfirmation) +
                              ", buttons=[\"Yes\", \"No\"], types=[]}, {response=1000, paths=[]})";
    // Response 0 is NSModalResponseCancel, so neither row with this sheet expects a snapshot
    // enqueue after it.
    const std::string sheet = "AppKit RunInputSheetHelper.run({title=\"Add Document Snapshot\", message=\"Enter a name for the "
                              "snapshot\", buttons=[], types=[]}, {response=0, paths=[]})";
    // There is one row per Document-family action: what it journals with a current view, and what
    // it journals with none.
    struct Row {
        const char* action;
        std::vector<std::string> withView;  // {doc}, {tool}, {focal} and {window} stand for the view's objects
        // This is empty where the action does nothing without a view. Without a view, the objects
        // are written as "empty" instead of placeholders.
        std::vector<std::string> withoutView;
    };
    // The repeat: row expects the ConvertToPictureFrame command that each pass installs as the
    // last repeatable command.
    const std::vector<Row> rows = {
        {"fillPrimary:", {"engine EnqueueCommand(RasterFill{mode=1, colour=empty, opacity=1, blendMode=0}, {doc}, false)"},
         {"engine EnqueueCommand(RasterFill{mode=1, colour=empty, opacity=1, blendMode=0}, empty, false)"}},
        {"fillSecondary:", {"engine EnqueueCommand(RasterFill{mode=2, colour=empty, opacity=1, blendMode=0}, {doc}, false)"},
         {"engine EnqueueCommand(RasterFill{mode=2, colour=empty, opacity=1, blendMode=0}, empty, false)"}},
        {"flatten:", {"engine EnqueueCommand(Flatten{}, {doc}, false)"}, {"engine EnqueueCommand(Flatten{}, empty, false)"}},
        {"showAllText:", {"engine EnqueueCommand(ShowAllText{show=true}, {doc}, false)"},
         {"engine EnqueueCommand(ShowAllText{show=true}, empty, false)"}},
        {"hideAllText:", {"engine EnqueueCommand(ShowAllText{show=false}, {doc}, false)"},
         {"engine EnqueueCommand(ShowAllText{show=false}, empty, false)"}},
        {"repeat:", {"engine EnqueueCommand(ConvertToPictureFrame{keepContent=true}, {doc}, false)"}, {}},
        {"setTransformFocalPoint:", {"UIFramework DocumentView.setCurrentTool({focal})"}, {}},
        {"exportCube:", {"UIFramework DocumentWindow.showExportCubePanel({window})"}, {}},
        {"addDocumentSnapshot:", {sheet}, {sheet}},
        {"saveWithHistory:", {alert, "engine EnqueueCommand(SetSaveHistory{save=true}, {doc}, false)"}, {}},
        {"saveSelection:", {"AppKit NSSavePanel.run({title=\"\", message=\"\", buttons=[], types=[\"tsselection\"]}, {response=0, paths=[]})"}, {}},
        {"loadSelection:", {"AppKit NSOpenPanel.run({title=\"\", message=\"\", buttons=[], types=[\"tsselection\"]}, {response=0, paths=[]})"}, {}},
        {"convertTo360:", {"Tessaron RasterBaseTarget::EnqueueConvertToEquirectangularProjection({tool})"},
         {"Tessaron RasterBaseTarget::EnqueueConvertToEquirectangularProjection(empty)"}},
        {"convertToPerspective:", {"Tessaron RasterBaseTarget::EnqueueConvertToPerspectiveProjection({tool})"},
         {"Tessaron RasterBaseTarget::EnqueueConvertToPerspectiveProjection(empty)"}},
        {"convertFrom360:", {"Tessaron RasterBaseTarget::EnqueueRemoveProjection({tool})"}, {"Tessaron RasterBaseTarget::EnqueueRemoveProjection(empty)"}},
        {"editLiveProjection:", {"Tessaron RasterBaseTarget::EditLiveProjection({tool})"}, {}},
    };
    // This keeps the table in step with the menu: every Document-family action must appear exactly
    // once, so an action without a row fails here.
    ASSERT_TRUE(rastermenu::NamesEachActionOnce(rows, &Row::action, RasterMenuFamily::Document));

    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    // Tool 5 is the tool the setTransformFocalPoint: row expects to become current, written as
    // {focal}.
    const Kernel::Counted<Tool> focal = document->GetToolByID(5);
    ASSERT_TRUE(focal);
    // The handles are described once, because every row is filled with the same objects.
    const std::vector<std::pair<std::string, std::string>> objects = {
        {"doc", Doc()},
        {"tool", DescribeTool(view->currentTool().Get())},
        {"focal", DescribeTool(focal.Get())},
        {"window", Journal::Handle("window", controller->getCurrentWindow())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        // Each row starts from the same state: the move tool current, saving without history, a repeatable command.
        view->setSuitableToolByID(1);
        // The saveWithHistory: row expects the alert and a switch to on, which needs history off
        // before the action.
        document->SetSaveHistory(false);
        // This gives repeat: a command to copy; its copy is the ConvertToPictureFrame enqueue in
        // the repeat: row.
        document->SetLastRepeatableCommand(Kernel::MakeCounted<ConvertToPictureFrameCommand>(true));
        // Counts taken before the action must match afterwards, showing it released every
        // reference it took to the view and the document.
        const int viewCount = view->GetRefCount(), documentCount = document->GetRefCount();
        std::vector<std::string> expected;
        for (const std::string& line : row.withView) expected.push_back(Fill(line, objects));
        // `Fill` replaces the placeholders with this view's handles before the comparison.
        EXPECT_EQ(Perform(row.action), expected);
        EXPECT_EQ(view->GetRefCount(), viewCount);
        EXPECT_EQ(document->GetRefCount(), documentCount);
    }

    // Every view is closed, so the second pass runs with no current view.
    CloseAll();
    // Here the lines are compared as written, so withoutView entries must not contain
    // placeholders.
    for (const Row& row : rows) EXPECT_EQ(Perform(row.action), row.withoutView) << row.action;
}

TEST_F(DocumentActions, RepeatQueuesANewCopyNeverTheLastCommandItself)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    TracedCommand::Trace trace;
    // This is the original command; its copies share `trace` with it.
    const Kernel::Counted<DocumentCommand> last = Kernel::MakeCounted<TracedCommand>(trace);
    document->SetLastRepeatableCommand(last);
    // This count covers only the test's and the document's references, which repeat: must leave
    // unchanged.
    const int lastCount = last->GetRefCount();

    // Two rounds show that each repeat makes a distinct fresh copy rather than reusing an earlier
    // one.
    for (int round = 1; round <= 2; ++round) {
        // A TracedCommand journals as "Traced{}", so the same line is expected in both rounds.
        EXPECT_EQ(Perform("repeat:"), std::vector<std::string>{Enqueued("Traced{}", Doc())});
        ASSERT_EQ(trace.copies.size(), std::size_t(round));
        // Since `ran` equals `copies`, the original never executed and each copy executed exactly
        // once, in the order it was made.
        EXPECT_EQ(trace.ran, trace.copies);  // only the copies ran, each once
        EXPECT_NE(trace.copies.back(), last.Get());
        // Here the original stays the document's last repeatable command after its copy ran, which
        // is unlike the fill in the next test.
        EXPECT_EQ(document->GetLastRepeatableCommand(), last);
        EXPECT_EQ(last->GetRefCount(), lastCount);
    }
    // The two rounds produced two distinct objects.
    EXPECT_NE(trace.copies[0], trace.copies[1]);

    // A command without a copy, no command, and a view without a document: nothing is queued.
    trace.copyable = false;
    // An empty copy leads to no enqueue line.
    EXPECT_EQ(Perform("repeat:"), std::vector<std::string>{});
    document->SetLastRepeatableCommand(nullptr);
    // With no last command there is nothing to copy.
    EXPECT_EQ(Perform("repeat:"), std::vector<std::string>{});
    document->SetLastRepeatableCommand(last);
    trace.copyable = true;
    // A DocumentView created bare becomes current, so the action finds no document through the
    // view even though one still holds `last`.
    ASSERT_NE(controller->showView(New<DocumentView>()), nullptr);
    EXPECT_EQ(Perform("repeat:"), std::vector<std::string>{});
    // The count is still two, so none of the three cases without a copy executed anything.
    EXPECT_EQ(trace.ran.size(), 2u);
}

TEST_F(DocumentActions, AFillThatRanIsWhatRepeatCopies)
{
    // A view on the world's document must be current, so the fill and the repeat both go to
    // `document`.
    ASSERT_NE(Show(), nullptr);
    const std::string fill = "RasterFill{mode=2, colour=empty, opacity=1, blendMode=0}";
    EXPECT_EQ(Perform("fillSecondary:"), std::vector<std::string>{Enqueued(fill, Doc())});
    // The fill that ran has become the document's last repeatable command.
    const Kernel::Counted<DocumentCommand> first = document->GetLastRepeatableCommand();
    ASSERT_TRUE(first);
    // `DescribeForJournal` gives the same text the enqueue line showed, which lets the copy be
    // compared by description.
    EXPECT_EQ(first->DescribeForJournal(), fill);

    EXPECT_EQ(Perform("repeat:"), std::vector<std::string>{Enqueued(fill, Doc())});
    // The copy ran and took the original's place.
    const Kernel::Counted<DocumentCommand> second = document->GetLastRepeatableCommand();
    ASSERT_TRUE(second);
    // The copy is a different object with the same description, and it is now the last repeatable
    // command in place of the first.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->DescribeForJournal(), fill);
}

TEST_F(DocumentActions, FocalPointToolIsMadeCurrentWhateverTheDocumentAnswers)
{
    // A document without the tool and a view without a document both give the view no tool.
    Engine::DocumentContent content;
    // This is a fresh document with only tool 1, so looking up the focal-point tool finds nothing.
    document = Kernel::MakeCounted<DocumentController>(std::move(content));
    document->AddTool(Kernel::MakeCounted<Tool>(ToolID(1)));
    // The view is created for this new document rather than through `Show`, so the world's usual
    // tools are absent.
    DocumentView* view = controller->showDocument(controller->createDocumentWithController(Kernel::Counted<const DocumentController>(document), false));
    ASSERT_NE(view, nullptr);
    // Tool 1 is made current first, so an empty current tool afterwards shows the action replaced
    // it.
    view->setSuitableToolByID(1);
    // `setCurrentTool` is still called, with an empty handle, rather than being skipped.
    EXPECT_EQ(Perform("setTransformFocalPoint:"), std::vector<std::string>{"UIFramework DocumentView.setCurrentTool(empty)"});
    EXPECT_FALSE(view->currentTool());

    // This view has no document at all, and the action still makes an empty tool current.
    DocumentView* bare = controller->showView(New<DocumentView>());
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Perform("setTransformFocalPoint:"), std::vector<std::string>{"UIFramework DocumentView.setCurrentTool(empty)"});
}

// The test string table, a British locale and the UTC zone.
class LocalisedDialogs : public DocumentActions {
protected:
    void SetUp() override
    {
        DocumentActions::SetUp();
        // The bundle in the fixture directory supplies the titles, messages and buttons the
        // dialogs are expected to show.
        appkit::testing::SetMainBundle(NSBundle::bundleWithPath(VELMIRA_SOURCE_DIR "/tests/commands/fixtures/RasterDocumentResources").get());
    }
    // These members are constructed with the fixture, before SetUp runs, so the environment is set
    // when the bundle and dialogs are used.
    ScopedEnv m_language{"LC_ALL", "en_GB.UTF-8"};
    ScopedEnv m_zone{"TZ", "UTC"};
};

TEST_F(LocalisedDialogs, SavingWithHistoryGoesOffAtOnceAndOnOnlyAfterYesWithTheTextsOfItsOwnContext)
{
    ASSERT_NE(Show(), nullptr);
    ScriptedModals modals;
    // History is already on, so switching it off needs no confirmation.
    document->SetSaveHistory(true);
    // Switching off queues SetSaveHistory{save=false} at once, with no modal request.
    EXPECT_EQ(Perform("saveWithHistory:"), std::vector<std::string>{Enqueued("SetSaveHistory{save=false}", Doc())});
    EXPECT_TRUE(modals.requests.empty());
    // `GetSaveHistory` already reads false here, because `Perform` waited for the command queue.
    EXPECT_FALSE(document->GetSaveHistory());

    struct Case {
        NSModalResponse answer;
        bool switchedOn;
    };
    // Only the first button switches history on; the second button, a third button and a cancel
    // all leave it off.
    for (const Case& c : {Case{NSAlertFirstButtonReturn, true}, Case{NSAlertSecondButtonReturn, false}, Case{NSAlertThirdButtonReturn, false},
                          Case{NSModalResponseCancel, false}}) {
        SCOPED_TRACE(c.answer);
        document->SetSaveHistory(false);
        modals.requests.clear();
        // The answer carries no paths, since an alert uses only its response.
        modals.next = {c.answer, {}};
        std::vector<std::string> lines = Perform("saveWithHistory:");
        // Each action raises exactly one alert.
        ASSERT_EQ(modals.requests.size(), 1u);
        const appkit::ModalRequest& request = modals.requests[0];
        EXPECT_EQ(request.kind, appkit::ModalRequest::Kind::Alert);
        // The title, message and buttons come from the fixture's string table, not from
        // kConfirmation.
        EXPECT_EQ(request.title.str(), "Mit Verlauf speichern");
        // The translation's "%@" is shown as it stands.
        EXPECT_EQ(request.message.str(), "Jeder sieht alles.\r\n\r\n100%@ sicher?");
        EXPECT_EQ(request.buttons, (std::vector<NSString>{"Ja", "Nein"}));
        // The alert's own journal line is dropped, because the request fields above already cover
        // it.
        std::erase_if(lines, [](const std::string& line) { return line.starts_with("AppKit NSAlert.runModal("); });
        EXPECT_EQ(lines, c.switchedOn ? std::vector<std::string>{Enqueued("SetSaveHistory{save=true}", Doc())} : std::vector<std::string>{});
        EXPECT_EQ(document->GetSaveHistory(), c.switchedOn);
    }

    // A view without a document: no alert, nothing queued.
    modals.requests.clear();
    // A bare view is current, so there is no document to ask about history.
    ASSERT_NE(controller->showView(New<DocumentView>()), nullptr);
    EXPECT_EQ(Perform("saveWithHistory:"), std::vector<std::string>{});
    EXPECT_TRUE(modals.requests.empty());
}

TEST_F(LocalisedDialogs, TheSnapshotSheetOffersThePresentMomentAndQueuesForTheViewCurrentWhenItEnds)
{
    constexpr double kTuesday = 1797342307;  // 15 December 2026, 13:45:07 UTC
    // The clock is fixed so the sheet's default name, built from the present moment, is known for
    // the default cases.
    appkit::testing::SetCurrentDate(kTuesday);
    DocumentView* first = Show();
    ASSERT_NE(first, nullptr);
    // This is kept so every case can reopen a view on the same document.
    const Kernel::Counted<DocumentController> firstDocument = document;
    ScriptedModals modals;

    struct Case {
        const char* name;
        const char* locale;
        appkit::ModalAnswer answer;
        std::function<void()> during;
        std::vector<std::string> lines;  // {first}, {second}: the documents
    };
    // The hook in "another view became current" assigns this, and it is read when filling
    // {second}.
    Kernel::Counted<DocumentController> second;
    // The expected lines show a few things. A cancel queues nothing, and an OK without text queues
    // the formatted date in the current locale. Typed and empty texts are used as given. The
    // snapshot goes to whichever document is current when the sheet ends, or to an empty handle if
    // none is.
    const std::vector<Case> cases = {
        {"cancelled", "en_GB.UTF-8", {NSModalResponseCancel, {}}, {}, {}},
        {"the default, British", "en_GB.UTF-8", {NSModalResponseOK, {}}, {}, {SnapshotLine("Tuesday, 15 December 2026 at 13:45:07", "{first}")}},
        {"the default, German", "de_DE.UTF-8", {NSModalResponseOK, {}}, {}, {SnapshotLine("Dienstag, 15. Dezember 2026 um 13:45:07", "{first}")}},
        {"typed", "en_GB.UTF-8", {NSModalResponseOK, {"Before retouching"}}, {}, {SnapshotLine("Before retouching", "{first}")}},
        {"emptied", "en_GB.UTF-8", {NSModalResponseOK, {""}}, {}, {SnapshotLine("", "{first}")}},
        {"another view became current", "en_GB.UTF-8", {NSModalResponseOK, {"Later"}},
         [&] {
             // Showing a new view while the sheet is up makes it current; the snapshot then goes
             // to its document.
             Show();
             second = document;
         },
         {SnapshotLine("Later", "{second}")}},
        {"no view at the end", "en_GB.UTF-8", {NSModalResponseOK, {"Alone"}}, [&] { CloseAll(); }, {SnapshotLine("Alone", "empty")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a single view on `firstDocument`, whatever the previous case's
        // hook left behind.
        CloseAll();
        first = controller->showDocument(controller->createDocumentWithController(Kernel::Counted<const DocumentController>(firstDocument), false));
        ASSERT_NE(first, nullptr);
        // `Show` in a hook may have replaced `document`, so it is reset to the first document for
        // this case.
        document = firstDocument;
        // The sheet must be attached to this window, which is checked below.
        DocumentWindow* window = controller->getCurrentWindow();
        // This overrides the fixture's LC_ALL for this case only; the German case expects the
        // German date format.
        ScopedEnv locale("LC_ALL", c.locale);
        modals.requests.clear();
        modals.next = c.answer;
        modals.during = c.during;
        // This count is compared after the action, but only for cases without a hook.
        const int documentCount = firstDocument->GetRefCount();

        std::vector<std::string> lines = Perform("addDocumentSnapshot:");
        ASSERT_EQ(modals.requests.size(), 1u);
        EXPECT_EQ(modals.requests[0].kind, appkit::ModalRequest::Kind::Sheet);
        // The title and message come from the fixture table whatever the locale, while the default
        // name follows the locale.
        EXPECT_EQ(modals.requests[0].title.str(), "Schnappschuss hinzufuegen");
        EXPECT_EQ(modals.requests[0].message.str(), "Namen eingeben");
        EXPECT_EQ(modals.requests[0].window, window);
        // Only enqueue lines are kept, so the sheet's journal line and any view changes made by
        // hooks are left out.
        std::erase_if(lines, [](const std::string& line) { return !line.starts_with("engine EnqueueCommand("); });
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
            expected.push_back(Fill(line, {{"first", Journal::Handle("document", firstDocument.Get())},
                                           {"second", Journal::Handle("document", second.Get())}}));
        EXPECT_EQ(lines, expected);
        // This lets the snapshot queued on the second document finish before the next case closes
        // its view.
        if (second) second->WaitUntilCommandQueueEmpty();
        // The references to earlier sheets are dropped, so they do not hold objects across cases.
        modals.sources.clear();
        // Only cases without a hook keep the first view open throughout, so only they can require
        // an unchanged document count.
        if (!c.during) {
            EXPECT_EQ(firstDocument->GetRefCount(), documentCount);  // (a closed view gave up its own)
        }
    }
}

class SelectionFiles : public DocumentActions {
protected:
    struct Panel {
        const char* action;
        const char* function;
        bool open;
    };
    // The save panel comes first and the open panel second; `open` chooses which panel class is
    // checked.
    static constexpr Panel kPanels[] = {{"saveSelection:", "SaveSelectionAsFile", false}, {"loadSelection:", "LoadSelectionFromFile", true}};
};

TEST_F(SelectionFiles, PanelsOfferOneFileOfTheSelectionTypeAndHandTheChoiceToTheViewsTool)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    // The tool is described once; the "OK with a file" case expects this text as the first
    // argument.
    const std::string tool = DescribeTool(view->currentTool().Get());
    ScriptedModals modals;
    struct Case {
        const char* name;
        appkit::ModalAnswer answer;
        bool toolGone;
        const char* called;  // the function's arguments, or null for no call
    };
    // A cancel is ignored even when it carries a path, and an OK without a path makes no call. The
    // tool is read only when the panel ends, so clearing it meanwhile passes an empty handle.
    const Case cases[] = {
        {"cancelled", {NSModalResponseCancel, {"/tmp/a.tsselection"}}, false, nullptr},
        {"OK without a file", {NSModalResponseOK, {}}, false, nullptr},
        {"OK with a file", {NSModalResponseOK, {"/tmp/Ünïcode sel.tsselection"}}, false, "{tool}, \"/tmp/Ünïcode sel.tsselection\""},
        {"the tool gone meanwhile", {NSModalResponseOK, {"/tmp/b.tsselection"}}, true, "empty, \"/tmp/b.tsselection\""},
    };
    for (const Panel& panel : kPanels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(panel.action) + " " + c.name);
            // Tool 1 is restored on every case because the toolGone case clears the current tool.
            view->setSuitableToolByID(1);
            modals.requests.clear();
            modals.sources.clear();
            modals.next = c.answer;
            // The hook clears the view's tool while the panel is up, so the completion finds no
            // tool.
            modals.during = c.toolGone ? std::function<void()>([view] { view->setCurrentTool(nullptr); }) : nullptr;
            // The view's count must return to this value once the completion has run.
            const int viewCount = view->GetRefCount();

            std::vector<std::string> lines = Perform(panel.action);
            ASSERT_EQ(modals.requests.size(), 1u);
            const appkit::ModalRequest& request = modals.requests[0];
            // Both panels limit the choice to the one selection file type.
            EXPECT_EQ(request.fileTypes, std::vector<NSString>{"tsselection"});
            // The panel runs for the view's own window.
            EXPECT_EQ(request.window, view->window());
            // The source must be a panel object, so its class and settings can be checked below.
            ASSERT_TRUE(modals.sources[0]);
            if (panel.open) {
                auto* open = dynamic_cast<NSOpenPanel*>(modals.sources[0].get());
                ASSERT_NE(open, nullptr);
                // The open panel accepts a single file and no directories.
                EXPECT_TRUE(open->canChooseFiles());
                EXPECT_FALSE(open->canChooseDirectories());
                EXPECT_FALSE(open->allowsMultipleSelection());
            } else {
                auto* save = dynamic_cast<NSSavePanel*>(modals.sources[0].get());
                ASSERT_NE(save, nullptr);
                // NSOpenPanel derives from NSSavePanel, so this check shows the save action did
                // not run an open panel.
                EXPECT_EQ(dynamic_cast<NSOpenPanel*>(save), nullptr);
                EXPECT_FALSE(save->showsTagField());
            }
            // The panel's own line, and the setCurrentTool line written by the toolGone hook, are
            // dropped, leaving only the function call.
            std::erase_if(lines, [](const std::string& line) { return line.starts_with("AppKit NS") || line.starts_with("UIFramework DocumentView."); });
            // For example, saving in the "OK with a file" case expects
            // RasterBaseTarget::SaveSelectionAsFile with the described tool and the quoted Unicode
            // path.
            const std::vector<std::string> expected =
                c.called ? std::vector<std::string>{Fill(std::string("Tessaron RasterBaseTarget::") + panel.function + "(" + c.called + ")", {{"tool", tool}})}
                         : std::vector<std::string>{};
            EXPECT_EQ(lines, expected);
            // Once the completion has run, only the test holds the panel, and the view is back to its count.
            EXPECT_EQ(modals.sources[0]->GetRefCount(), 1);
            EXPECT_EQ(view->GetRefCount(), viewCount);
        }
    }
}

TEST_F(SelectionFiles, AThrowingCallPassesOnAndLeavesNothingHeld)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    ScriptedModals modals;
    // Every run answers OK with a file, so each completion reaches the function that is set to
    // throw.
    modals.next = {NSModalResponseOK, {"/tmp/c.tsselection"}};
    const Kernel::Counted<Tool> tool = view->currentTool();
    for (const Panel& panel : kPanels) {
        SCOPED_TRACE(panel.action);
        // This makes the named function throw std::runtime_error when the panel's completion calls
        // it.
        appframework::testing::SetThrowingFunction(std::string("RasterBaseTarget::") + panel.function);
        modals.sources.clear();
        const int viewCount = view->GetRefCount(), toolCount = tool->GetRefCount();
        // The action itself returns normally, because the call happens later, in the completion
        // posted to the main queue.
        EXPECT_TRUE(raster->performSelector(sel(panel.action), nullptr));
        // The exception escapes from the main-queue run rather than being swallowed there.
        EXPECT_THROW(Kernel::MainQueue::Instance().RunUntilIdle(), std::runtime_error);
        ASSERT_EQ(modals.sources.size(), 1u);
        // Even after the throw, only the test holds the panel, and the view and tool counts are
        // unchanged.
        EXPECT_EQ(modals.sources[0]->GetRefCount(), 1);
        EXPECT_EQ(view->GetRefCount(), viewCount);
        EXPECT_EQ(tool->GetRefCount(), toolCount);
    }
    // The projections likewise.
    for (const auto& [action, function] : {std::pair{"convertTo360:", "EnqueueConvertToEquirectangularProjection"},
                                           std::pair{"editLiveProjection:", "EditLiveProjection"}}) {
        // These projection functions are called directly by the action, so the exception comes out
        // of performSelector itself.
        appframework::testing::SetThrowingFunction(std::string("RasterBaseTarget::") + function);
        const int viewCount = view->GetRefCount(), toolCount = tool->GetRefCount();
        EXPECT_THROW(raster->performSelector(sel(action), nullptr), std::runtime_error);
        EXPECT_EQ(view->GetRefCount(), viewCount);
        EXPECT_EQ(tool->GetRefCount(), toolCount);
    }
}

}  // namespace
