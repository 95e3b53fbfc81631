// The four workspaces: identity, base fields, capability answers, their collaborators' lifecycle and the export start.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "personas/Workspaces.h"
#include "platform/appframework/LibraryDefinitions.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/kernel/FourCharacterCode.h"
#include "platform/kernel/Journal.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/testing/UIFrameworkTesting.h"
#include "tests/support/ResourcesFolder.h"
#include "tests/support/StartedApplication.h"

namespace {

using platform::Journal;

// An application whose product answers `supportVectoralExport` from a script.
class ScriptedApp : public Application {
public:
    // Each call is counted and the next scripted answer is popped. Once the script is empty the
    // answer is true, so a workspace that asks more than the script holds still gets a yes.
    bool supportVectoralExport() override
    {
        ++exportQuestions;
        if (exportAnswers.empty()) return true;
        const bool answer = exportAnswers.front();
        exportAnswers.pop_front();
        return answer;
    }
    // Tests fill this before constructing an ExportWorkspace; the front element answers the first
    // question.
    std::deque<bool> exportAnswers;
    int exportQuestions = 0;

protected:
    friend struct objc::Alloc;
    // Construction is protected, so apart from subclasses only objc::Alloc, declared a friend
    // above, can create one.
    ScriptedApp() = default;
};

// Each test runs against a started ScriptedApp, reached through app.
class Workspaces : public StartedApplicationFixture<ScriptedApp> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartApplication()); }
    // The workspace-init failure switch is cleared first, so a test that turns it on cannot make
    // later tests' workspaces fail to initialise.
    void TearDown() override
    {
        uiframework::testing::SetWorkspaceInitFails(false);
        StopApplication();
    }
    // Records the journal size, runs action, then returns only the lines added from that index on,
    // so earlier output is excluded.
    std::vector<std::string> LinesOf(const std::function<void()>& action)
    {
        const std::size_t from = Journal::Instance().Size();
        action();
        return Journal::Instance().LinesSince(from);
    }
};

// A plain base workspace: what "not touched" and "not answered" mean.
Ref<WorkspaceInfo> BaseWorkspace()
{
    // The reference for the -1 entries in BaseFields and the 'b' answers in
    // CapabilityAnswersForBothArguments: a WorkspaceInfo built only through the base initialiser.
    return New<WorkspaceInfo>(&WorkspaceInfo::initWithID, Kernel::FourCharacterCode("base"), Kernel::String("Base"),
                              Kernel::String(), ToolID(1));
}

// Any kind other than the first three names, including "technical", gives a TechnicalWorkspace.
Ref<WorkspaceInfo> Make(const std::string& kind)
{
    if (kind == "vector") return Ref<WorkspaceInfo>(New<VectorWorkspace>());
    if (kind == "pixel") return Ref<WorkspaceInfo>(New<PixelWorkspace>());
    if (kind == "export") return Ref<WorkspaceInfo>(New<ExportWorkspace>());
    return Ref<WorkspaceInfo>(New<TechnicalWorkspace>());
}

// The order used by the lifecycle tests; CapabilityAnswersForBothArguments uses its own column
// order.
const char* const kKinds[] = {"vector", "pixel", "export", "technical"};

TEST_F(Workspaces, IdentityAndDisplayNames)
{
    struct Row {
        const char* kind;
        std::uint32_t id;
        const char* name;
        const char* menu;
        ToolID tool;
        const char* displayName;
    };
    // One row per kind with the expected id, short name, menu name, default tool and display name
    // when no strings table is in use.
    const Row rows[] = {
        {"vector", 0x76656374, "Draw", "MainMenuVector", 1, "Velmira"},
        {"pixel", 0x70697865, "Pixel", "MainMenuPixel", 1, "Pixel"},
        {"export", 0x6578706F, "Export", "MainMenuVelmiraExport", 144, "Export"},
        {"technical", 0x74656368, "Tech", "MainMenuVector", 242, "Technical"},
    };
    // ASSERT_TRUE returns from the whole test if a workspace fails to initialise, so later kinds
    // are not checked after such a failure.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        Ref<WorkspaceInfo> w = Make(r.kind);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->tessaronUID(), r.id);
        EXPECT_EQ(w->name().str(), r.name);
        EXPECT_EQ(w->menuName().str(), r.menu);
        EXPECT_EQ(w->defaultTool(), r.tool);
        EXPECT_EQ(w->localisedName(), NSString(r.displayName));
    }
    // The technical persona's identity comes from the libraries' constants.
    Ref<WorkspaceInfo> technical = Make("technical");
    // Ties the technical row to the library constants, so a change in those constants shows up
    // here as well as in the row above.
    EXPECT_EQ(technical->tessaronUID(), Tessaron::TechnicalPersona::Id);
    EXPECT_EQ(technical->name().str(), Tessaron::TechnicalPersona::ShortName);
}

TEST_F(Workspaces, DisplayNamesAreLookedUpInThePersonaNameContext)
{
    // The strings table it writes becomes the lookup source once Use is called.
    TestSupport::ResourcesFolder resources;
    // Only the "[Persona Name]" keys are translated. The plain "Pixel" key has a value, yet the
    // pixel workspace still shows "Pixel", so that key is not what it looks up. Export has no
    // entry and keeps its own name.
    resources.WriteStrings("\"Velmira [Persona Name]\" = \"Designer\";\n\"Technical [Persona Name]\" = \"Tech Drawing\";\n"
                           "\"Pixel\" = \"Wrong context\";\n");
    resources.Use();
    EXPECT_EQ(Make("vector")->localisedName(), NSString("Designer"));
    EXPECT_EQ(Make("technical")->localisedName(), NSString("Tech Drawing"));
    EXPECT_EQ(Make("pixel")->localisedName(), NSString("Pixel"));
    EXPECT_EQ(Make("export")->localisedName(), NSString("Export"));
}

// A negative entry means the workspace leaves that field at the base's value; 0 or 1 is compared
// after casting the field to int.
TEST_F(Workspaces, BaseFields)
{
    // -1: the base's own value stays.
    struct Row {
        const char* kind;
        int brush, colourAsLine, persistant, deform, displayExport, viewIsRaster;
    };
    const Row rows[] = {
        {"vector", 1, 1, 1, 1, -1, -1},
        {"pixel", -1, -1, -1, -1, -1, -1},
        {"export", -1, 1, -1, -1, 1, -1},  // the product exports vectors here
        {"technical", 1, 1, 1, -1, -1, -1},
    };
    Ref<WorkspaceInfo> base = BaseWorkspace();
    // Generic lambda so bool and enumeration fields share one check. The field name is streamed
    // into the failure message to show which column differs.
    auto expectField = [](int expected, auto actual, auto baseValue, const char* field) {
        if (expected < 0) EXPECT_EQ(actual, baseValue) << field;
        else EXPECT_EQ(static_cast<int>(actual), expected) << field;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        Ref<WorkspaceInfo> w = Make(r.kind);
        ASSERT_TRUE(w);
        expectField(r.brush, w->_preferredBrushType, base->_preferredBrushType, "_preferredBrushType");
        expectField(r.colourAsLine, w->_drawColourContextAsLine, base->_drawColourContextAsLine, "_drawColourContextAsLine");
        expectField(r.persistant, w->_isPersistant, base->_isPersistant, "_isPersistant");
        expectField(r.deform, w->_supportsDeformGroupLayer, base->_supportsDeformGroupLayer, "_supportsDeformGroupLayer");
        expectField(r.displayExport, w->_displayExport, base->_displayExport, "_displayExport");
        expectField(r.viewIsRaster, w->_viewIsRaster, base->_viewIsRaster, "_viewIsRaster");
    }
}

// Each answers string holds one character per column in the order of columns below, so answers[c]
// goes with columns[c].
TEST_F(Workspaces, CapabilityAnswersForBothArguments)
{
    // 'Y' yes, 'N' no, 'b' the base's answer; columns vector, technical, pixel, export.
    struct Row {
        const char* query;
        std::function<bool(WorkspaceInfo&, bool)> ask;
        const char* answers;
    };
    const Row rows[] = {
        {"supportsCreateArtboards:", [](WorkspaceInfo& w, bool a) { return w.supportsCreateArtboards(a); }, "YYbb"},
        {"allowTextRuler:", [](WorkspaceInfo& w, bool a) { return w.allowTextRuler(a); }, "NNbb"},
        {"allowTextFramePanel:", [](WorkspaceInfo& w, bool a) { return w.allowTextFramePanel(a); }, "NNbb"},
        {"canCreatePathText:", [](WorkspaceInfo& w, bool a) { return w.canCreatePathText(a); }, "YYbb"},
        {"allowTableText:", [](WorkspaceInfo& w, bool a) { return w.allowTableText(a); }, "NNbb"},
        {"supportGridPlanes:", [](WorkspaceInfo& w, bool a) { return w.supportGridPlanes(a); }, "YYbb"},
        {"allowContextChooser", [](WorkspaceInfo& w, bool) { return w.allowContextChooser(); }, "YbYb"},
        {"supportsTextureOnStroke", [](WorkspaceInfo& w, bool) { return w.supportsTextureOnStroke(); }, "YbYb"},
        {"allowRasterSelectionInLayersPage", [](WorkspaceInfo& w, bool) { return w.allowRasterSelectionInLayersPage(); }, "bbYb"},
    };
    const char* const columns[] = {"vector", "technical", "pixel", "export"};
    Ref<WorkspaceInfo> base = BaseWorkspace();
    for (const Row& r : rows) {
        for (int c = 0; c < 4; ++c) {
            Ref<WorkspaceInfo> w = Make(columns[c]);
            // Queries that take no argument ignore it, so each of them is checked twice with the
            // same expected result.
            for (bool argument : {true, false}) {
                SCOPED_TRACE(std::string(r.query) + " " + columns[c] + (argument ? " YES" : " NO"));
                const char expected = r.answers[c];
                // For 'b' the base workspace's answer is computed at run time for the same
                // argument, so the test does not hard-code the base's behaviour.
                const bool want = expected == 'b' ? r.ask(*base, argument) : expected == 'Y';
                EXPECT_EQ(r.ask(*w, argument), want);
            }
        }
    }
}

// Initialising an ExportWorkspace asks two questions. The first answer picks the menu (true gives
// MainMenuVelmiraExport, false gives MainMenuOstraneExport), and _viewIsRaster is the opposite of
// the second, as the four cases show.
TEST_F(Workspaces, TheExportMenuAndTheRasterViewAreDecidedBySeparateQuestions)
{
    struct Case {
        std::deque<bool> answers;
        const char* menu;
        bool viewIsRaster;
    };
    const Case cases[] = {
        {{true, true}, "MainMenuVelmiraExport", false},
        {{true, false}, "MainMenuVelmiraExport", true},
        {{false, true}, "MainMenuOstraneExport", false},
        {{false, false}, "MainMenuOstraneExport", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu + std::string(c.viewIsRaster ? " raster" : ""));
        // The script is copied in and the count reset, so the expected count of 2 covers only this
        // construction.
        app->exportAnswers = c.answers;
        app->exportQuestions = 0;
        Ref<ExportWorkspace> w = New<ExportWorkspace>();
        ASSERT_TRUE(w);
        EXPECT_EQ(app->exportQuestions, 2);
        EXPECT_EQ(w->menuName().str(), c.menu);
        EXPECT_EQ(w->_viewIsRaster, c.viewIsRaster);
        // Asked only at initialisation: starting and resetting ask nothing more.
        w->startup();
        w->resetMenusAndKeys();
        w->shutdown();
        EXPECT_EQ(app->exportQuestions, 2);
    }
}

TEST_F(Workspaces, AFailedBaseInitialiserYieldsNothing)
{
    // With the base initialiser set to fail, every kind yields a null reference instead of a
    // half-made workspace.
    uiframework::testing::SetWorkspaceInitFails(true);
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(Make(kind));
    }
    // The export workspace asked only its first question.
    app->exportQuestions = 0;
    EXPECT_FALSE(New<ExportWorkspace>());
    EXPECT_EQ(app->exportQuestions, 1);
}

// The concrete classes a workspace makes.
struct Collaborators {
    // Predicates that test whether an object is the concrete studio class, or the shortcut
    // populator class, that a given kind should create.
    std::function<bool(NSObject*)> isStudio;
    std::function<bool(NSObject*)> isKeys;
};

Collaborators ClassesOf(const std::string& kind)
{
    // Vector and pixel share StudioVector; only export and technical have their own studio
    // classes.
    auto studio = [kind](NSObject* o) {
        if (kind == "export") return dynamic_cast<StudioExport*>(o) != nullptr;
        if (kind == "technical") return dynamic_cast<StudioTechnical*>(o) != nullptr;
        return dynamic_cast<StudioVector*>(o) != nullptr;
    };
    // Each kind has its own shortcut populator class.
    auto keys = [kind](NSObject* o) {
        if (kind == "vector") return dynamic_cast<VectorToolsKeyboardAcceleratorPopulator*>(o) != nullptr;
        if (kind == "pixel") return dynamic_cast<PixelToolsKeyboardAcceleratorPopulator*>(o) != nullptr;
        if (kind == "export") return dynamic_cast<ExportToolsKeyboardAcceleratorPopulator*>(o) != nullptr;
        return dynamic_cast<TechnicalToolsKeyboardAcceleratorPopulator*>(o) != nullptr;
    };
    return {studio, keys};
}

// One workspace per kind is taken through initialisation, stops before any start, two starts, a
// stop and a reset. At each step the test checks which collaborators exist and, through the
// reference counts, that the replaced ones were let go.
TEST_F(Workspaces, CollaboratorsFollowStartStopAndReset)
{
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        const Collaborators classes = ClassesOf(kind);
        Ref<WorkspaceInfo> w = Make(kind);
        ASSERT_TRUE(w);
        // Initialised: the shortcut table only.
        Ref<NSObject> keys(w->keyboardAcceleratorController());
        EXPECT_TRUE(classes.isKeys(keys.get()));
        EXPECT_FALSE(w->studioController());
        EXPECT_FALSE(w->contextMenuController());

        // Stopping before any start, and twice, changes nothing.
        w->shutdown();
        w->shutdown();
        EXPECT_FALSE(w->studioController());
        EXPECT_EQ(w->keyboardAcceleratorController(), keys.get());

        w->startup();
        Ref<NSObject> studio(w->studioController());
        Ref<NSObject> menus(w->contextMenuController());
        EXPECT_TRUE(classes.isStudio(studio.get()));
        auto* contextMenus = dynamic_cast<ContextMenuController*>(menus.get());
        ASSERT_TRUE(contextMenus);
        // A non-null selectMenu is how the test tells that the context menu controller loaded its
        // nib.
        EXPECT_TRUE(contextMenus->selectMenu());  // its nib was loaded

        // A second start makes new objects and lets the first ones go.
        w->startup();
        EXPECT_NE(w->studioController(), studio.get());
        EXPECT_NE(w->contextMenuController(), menus.get());
        EXPECT_TRUE(classes.isStudio(w->studioController()));
        // A count of 1 means only the test's own Ref still holds the objects the second start
        // replaced.
        EXPECT_EQ(studio->GetRefCount(), 1);
        EXPECT_EQ(menus->GetRefCount(), 1);

        // Stop: the layout and the menus go, the shortcut table stays.
        studio = Ref<NSObject>(w->studioController());
        menus = Ref<NSObject>(w->contextMenuController());
        w->shutdown();
        EXPECT_FALSE(w->studioController());
        EXPECT_FALSE(w->contextMenuController());
        EXPECT_EQ(studio->GetRefCount(), 1);
        EXPECT_EQ(menus->GetRefCount(), 1);
        EXPECT_EQ(w->keyboardAcceleratorController(), keys.get());

        // Reset: the base first, then a new table of the same class.
        const auto lines = LinesOf([&] { w->resetMenusAndKeys(); });
        EXPECT_EQ(lines, std::vector<std::string>{"UIFramework WorkspaceInfo.resetMenusAndKeys(" + PersonaIDText(w->tessaronUID()) + ")"});
        EXPECT_NE(w->keyboardAcceleratorController(), keys.get());
        EXPECT_TRUE(classes.isKeys(w->keyboardAcceleratorController()));
        // Only the test's Ref still holds the old table after the reset.
        EXPECT_EQ(keys->GetRefCount(), 1);
    }
}

// Destruction stops the workspace before the base goes; what shows from
// outside is that every collaborator it still held is released.
TEST_F(Workspaces, DestructionReleasesEverythingItHeld)
{
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        Ref<WorkspaceInfo> w = Make(kind);
        w->startup();
        Ref<NSObject> studio(w->studioController()), keys(w->keyboardAcceleratorController()), menus(w->contextMenuController());
        // Once w is cleared, each collaborator's count of 1 is the test's own Ref, so the
        // destroyed workspace held none of them.
        w = nullptr;
        EXPECT_EQ(studio->GetRefCount(), 1);
        EXPECT_EQ(keys->GetRefCount(), 1);
        EXPECT_EQ(menus->GetRefCount(), 1);
    }
}

// Both kinds use StudioVector, but each started workspace must hold its own instance rather than
// share one.
TEST_F(Workspaces, DrawingAndPixelEachOwnTheirLayout)
{
    Ref<WorkspaceInfo> vector = Make("vector"), pixel = Make("pixel");
    vector->startup();
    pixel->startup();
    ASSERT_TRUE(dynamic_cast<StudioVector*>(vector->studioController()));
    ASSERT_TRUE(dynamic_cast<StudioVector*>(pixel->studioController()));
    EXPECT_NE(vector->studioController(), pixel->studioController());
}

TEST_F(Workspaces, ExportStartQueuesItsSetUpCommandForTheCurrentViewOnly)
{
    // Without a view: the collaborators are made, nothing is queued.
    Ref<ExportWorkspace> w = New<ExportWorkspace>();
    ASSERT_TRUE(w);
    // No document is shown yet, so starting still creates both collaborators but must journal no
    // EnqueueCommand line.
    auto lines = LinesOf([&] { w->startup(); });
    EXPECT_TRUE(w->studioController());
    EXPECT_TRUE(w->contextMenuController());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("engine EnqueueCommand"); }), 0);

    auto document = Kernel::MakeCounted<DocumentController>();
    Ref<Document> shown = New<Document>(&Document::initWithController, Kernel::Counted<const DocumentController>(document), false);
    ASSERT_TRUE(AppController::controller()->showDocument(shown));
    // Taken after the document is shown, so it already includes the view's references; any extra
    // the queued command held must be gone once the engine has run it.
    const int before = document->GetRefCount();
    lines = LinesOf([&] { w->startup(); });
    // Once the engine has run the command, only the view's references are left.
    EXPECT_TRUE(document->PrepareForRemoval());
    EXPECT_EQ(document->GetRefCount(), before);
    std::vector<std::string> queued;
    // Exactly one command must be queued, and its journal line must name AssistantExportSetup,
    // describe the shown document and end with a false last argument.
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(queued), [](const std::string& l) { return l.starts_with("engine EnqueueCommand"); });
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_NE(queued[0].find("AssistantExportSetup{}"), std::string::npos) << queued[0];
    EXPECT_NE(queued[0].find(DescribeDocument(document.Get())), std::string::npos) << queued[0];
    EXPECT_NE(queued[0].find(", false)"), std::string::npos) << queued[0];

    // The other workspaces queue nothing when they start.
    for (const char* kind : {"vector", "pixel", "technical"}) {
        // Each of the other kinds starts with a document shown and must queue nothing.
        Ref<WorkspaceInfo> other = Make(kind);
        lines = LinesOf([&] { other->startup(); });
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("engine EnqueueCommand"); })) << kind;
    }
}

TEST_F(Workspaces, WithoutAnApplicationObjectTheExportWorkspaceTakesTheRasterMenu)
{
    // With no shared application there is nothing to answer the questions, and the export
    // workspace takes the same choices as two false answers: the Ostrane menu and a raster view.
    appkit::testing::SetSharedApplication(nullptr);
    Ref<ExportWorkspace> w = New<ExportWorkspace>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->menuName().str(), "MainMenuOstraneExport");
    EXPECT_TRUE(w->_viewIsRaster);
    w->startup();  // no controller, no view: nothing queued, no crash
    EXPECT_TRUE(w->studioController());
    // Restores the fixture's application for StopApplication in TearDown.
    appkit::testing::SetSharedApplication(app.get());
}

}  // namespace
