// Persona switching: action admission, persona menu validation, the nine persona actions with their checks and alerts, and handle counts.
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "personas/PersonaSwitching.h"
#include "platform/appframework/Application.h"
#include "platform/appframework/LibraryDefinitions.h"
#include "platform/appframework/testing/AppFrameworkTesting.h"
#include "platform/appkit/ModalResponder.h"
#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Journal.h"
#include "platform/objc/ClassRegistry.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/WorkspaceInfo.h"

#include <gtest/gtest.h>

namespace {

using platform::Journal;

// Persona IDs used by PersonaItems and by the worlds' own workspace lists; the technical persona's
// ID comes from the app framework through Tech().
constexpr std::uint32_t kRast = 0x72617374, kVect = 0x76656374, kLiqu = 0x6C697175, kDeve = 0x64657665,
                        kExpo = 0x6578706F, kPixe = 0x70697865, kLayo = 0x6C61796F, kHdr = 0x68647220;
std::uint32_t Tech() { return Tessaron::TechnicalPersona::Id; }

// A workspace of the test's own whose canShutdown the test chooses.
class GuardedWorkspace : public WorkspaceInfo {
public:
    // Returns mayLeave, which RunScenario sets on the vector workspace so that a plain switch away
    // from it is refused.
    bool canShutdown() override { return mayLeave; }
    bool mayLeave = true;
};

// What the next application start-up makes: the controller's own workspaces,
// and work done while the workspaces exist but none is current yet.
std::vector<std::uint32_t> g_ownWorkspaces;
// Globals, because the application makes its controller itself through createAppController; World
// sets them before finishLaunching and clears the hook afterwards so that a later start-up does
// not run it again.
std::function<void()> g_beforeFirstWorkspace;

class SwitchingController : public SharedAppController {
public:
    // One GuardedWorkspace per ID in g_ownWorkspaces. An empty list gives an empty array, leaving
    // only the framework's workspaces.
    Ref<NSArray> createWorkspaces() override
    {
        Ref<NSArray> all = NSArray::array();
        for (std::uint32_t id : g_ownWorkspaces)
            all->addObject(New<GuardedWorkspace>(&GuardedWorkspace::initWithID, id, Kernel::String("Own"), Kernel::String(), ToolID(1)));
        return all;
    }
    // The hook runs here, where the test below asserts that a controller exists but has no current
    // workspace.
    void loadAllControllers() override
    {
        if (g_beforeFirstWorkspace) g_beforeFirstWorkspace();
    }

protected:
    friend struct objc::Alloc;
    SwitchingController() = default;
};

class SwitchingApp : public Application {
public:
    Ref<AppController> createAppController() override { return New<SwitchingController>(); }

protected:
    friend struct objc::Alloc;
    SwitchingApp() = default;
};

// Records every alert and answers its default button.
class AlertRecorder : public appkit::ModalResponder {
public:
    // Keeps every request so Observe can check its kind, buttons and texts, and answers as if the
    // first button were pressed.
    appkit::ModalAnswer answer(const appkit::ModalRequest& request) override
    {
        requests.push_back(request);
        return {NSAlertFirstButtonReturn, {}};
    }
    std::vector<appkit::ModalRequest> requests;
};

struct Alert {
    std::string title, message;
};

// The switches among journal lines: workspace set-ups and personas made
// current with notification. The framework's own follow-ups are left out: the
// silent persona change of a set-up, and the set-up that follows a notified change.
std::vector<std::string> Switches(const std::vector<std::string>& lines)
{
    // notified starts false for each call. A notified SetCurrentPersona line is kept and sets it,
    // after which set-up lines are dropped; lines ending ", false)" are never kept. For example, a
    // set-up, then a notified change, then a set-up gives the first two lines only.
    std::vector<std::string> out;
    bool notified = false;
    for (const std::string& line : lines) {
        if (line.starts_with("Tessaron Application::SetCurrentPersona(") && line.ends_with(", true)")) {
            out.push_back(line);
            notified = true;
        } else if (line.starts_with("UIFramework AppController.setupWorkspaceByUID(") && !notified) {
            out.push_back(line);
        }
    }
    return out;
}

// The visible effects of an action: switches (workspace set-ups and persona
// changes, as journalled) and alerts.
struct Effects {
    std::vector<std::string> switches;
    std::vector<Alert> alerts;
};

// A started application with the app framework's application, a document
// shown (optionally) and the shared command controller made by name.
class World {
public:
    // Order matters. The globals are set before finishLaunching, which creates the controller and
    // its workspaces. Classes are registered before the application is made, so that
    // objectMadeByName can find the command controller. The alert recorder is installed last.
    explicit World(std::vector<std::uint32_t> own = {kVect, kPixe, kExpo, Tech()}, std::function<void()> beforeFirst = {})
    {
        g_ownWorkspaces = std::move(own);
        g_beforeFirstWorkspace = std::move(beforeFirst);
        framework = std::make_unique<Tessaron::Application>(Tessaron::Product(0), Tessaron::CloudServices::BuildKind(0), Tessaron::UIParadigm(0));
        RegisterPersonaSwitchingClasses(objc::ClassRegistry::shared());
        app = New<SwitchingApp>();
        appkit::testing::SetSharedApplication(app.get());
        app->finishLaunching();
        g_beforeFirstWorkspace = nullptr;
        controller = AppController::controller();
        commands = dynamic_cast<CommonSharedCommandController*>(app->objectMadeByName("CommonSharedCommandController"));
        appkit::SetModalResponder(&alerts);
    }
    // Undoes the constructor in reverse, then resets the app framework's test state and shuts the
    // persona down, so that the next World starts fresh.
    ~World()
    {
        appkit::SetModalResponder(nullptr);
        app->willTerminate();
        appkit::testing::SetSharedApplication(nullptr);
        appframework::testing::Reset();
        PersonaController::GetInstance()->ShutdownPersona();
    }
    // The recording flag is what the develop and tone-mapping macro alerts look at;
    // AddStandardTools gives the document its tools before it is shown.
    void ShowDocument(bool recording)
    {
        document = Kernel::MakeCounted<DocumentController>();
        AddStandardTools(*document);
        document->SetRecordingMacro(recording);
        controller->showDocument(controller->createDocumentWithController(Kernel::Counted<const DocumentController>(document), false));
    }
    // Null when no workspace has this ID or when it is not one of the test's GuardedWorkspaces.
    GuardedWorkspace* Own(std::uint32_t id)
    {
        for (const Ref<WorkspaceInfo>& w : controller->workspaces())
            if (w->tessaronUID() == id) return dynamic_cast<GuardedWorkspace*>(w.get());
        return nullptr;
    }
    Effects Perform(const char* action)
    {
        // Sends the action by selector with a nil sender, and expects the command controller to
        // handle it.
        return Observe([&] { EXPECT_TRUE(commands->performSelector(sel(action), nullptr)) << action; });
    }
    Effects Observe(const std::function<void()>& work)
    {
        // Only the journal lines written after this point count, and the alerts from earlier work
        // are cleared.
        const std::size_t start = Journal::Instance().Size();
        alerts.requests.clear();
        work();
        Effects effects;
        effects.switches = Switches(Journal::Instance().LinesSince(start));
        for (const appkit::ModalRequest& r : alerts.requests) {
            EXPECT_EQ(r.kind, appkit::ModalRequest::Kind::Alert);
            // Every alert must be a plain alert with the single Dismiss button; the expected texts
            // are compared by the caller.
            EXPECT_EQ(r.buttons, std::vector<NSString>{NSString("Dismiss")}) << r.title.str();
            effects.alerts.push_back({r.title.str(), r.message.str()});
        }
        return effects;
    }

    std::unique_ptr<Tessaron::Application> framework;
    Ref<SwitchingApp> app;
    AppController* controller = nullptr;
    CommonSharedCommandController* commands = nullptr;
    Kernel::Counted<DocumentController> document;
    AlertRecorder alerts;
};

// These build the exact journal lines that Switches keeps, so a scenario's expected switch can be
// compared as a string.
std::string WorkspaceSetUp(const char* persona) { return "UIFramework AppController.setupWorkspaceByUID('" + std::string(persona) + "')"; }
std::string MadeCurrent(const char* name) { return "Tessaron Application::SetCurrentPersona(\"" + std::string(name) + "\", true)"; }

struct PersonaItem {
    const char* action;
    std::uint32_t persona;
};
std::vector<PersonaItem> PersonaItems()
{
    // The nine persona actions with the persona each one switches to; the tests below go through
    // them in this order.
    return {{"ostranePersona:", kRast}, {"drawPersona:", kVect}, {"liquifyPersona:", kLiqu},
            {"developPersona:", kDeve}, {"exportPersona:", kExpo}, {"technicalPersona:", Tech()},
            {"pixelPersona:", kPixe},   {"layoutPersona:", kLayo}, {"HDRPersona:", kHdr}};
}

// The state defaults to Mixed, which no persona validation leaves in place, so a test can see that
// validation set it.
Ref<NSMenuItem> ItemFor(const char* action, NSInteger state = NSControlStateValueMixed, bool hidden = false)
{
    Ref<NSMenuItem> item = New<NSMenuItem>();
    item->setAction(sel(action));
    item->setState(state);
    item->setHidden(hidden);
    return item;
}

TEST(PersonaSwitching, PersonaActionsAreAllowedExactlyWhenTheControllerHasTheirWorkspace)
{
    for (const bool ownWorkspaces : {true, false}) {
        SCOPED_TRACE(ownWorkspaces);
        // Without its own workspaces the controller has only the framework's
        // raster, develop, liquify, tone-mapping and layout workspaces.
        World world(ownWorkspaces ? std::vector<std::uint32_t>{kVect, kPixe, kExpo, Tech()} : std::vector<std::uint32_t>{});
        ASSERT_NE(world.controller, nullptr);
        for (const PersonaItem& item : PersonaItems()) {
            // These four are the controller's own workspaces; the other five come from the
            // framework and are allowed either way.
            const bool own = item.persona == kVect || item.persona == kPixe || item.persona == kExpo || item.persona == Tech();
            EXPECT_EQ(world.controller->isSelectorAllowed(sel(item.action)), ownWorkspaces || !own) << item.action;
        }
        // Near-miss names, such as one without its colon or with extra text, are not treated as
        // persona actions.
        for (const char* other : {"copy:", "drawPersona", "technicalPersona:x", "selectAll:"})
            EXPECT_TRUE(world.controller->isSelectorAllowed(sel(other))) << other;
        // The framework asks the controller before it sends an action.
        const Effects effects = world.Observe([&] { world.app->performSelector(sel("pixelPersona:"), nullptr); });
        EXPECT_EQ(effects.switches, ownWorkspaces ? std::vector<std::string>{WorkspaceSetUp("pixe")} : std::vector<std::string>{});
    }
}

TEST(PersonaSwitching, PersonaItemsAreTickedForTheCurrentWorkspaceHiddenWhenUnsupportedAndAlwaysEnabled)
{
    for (const bool ownWorkspaces : {true, false}) {
        World world(ownWorkspaces ? std::vector<std::uint32_t>{kVect, kPixe, kExpo, Tech()} : std::vector<std::uint32_t>{});
        // With develop made a user persona, the develop item's hidden flag follows support alone,
        // like every other item.
        appframework::testing::SetUserPersona(kDeve, true);
        ASSERT_NE(world.commands, nullptr);
        for (const PersonaItem& current : PersonaItems()) {
            // Setting up an unsupported persona leaves the current workspace as it was, which the
            // next assertion relies on.
            world.controller->setupWorkspaceByUID(current.persona);
            const bool supported = world.controller->supportsWorkspace(current.persona);
            ASSERT_EQ(world.controller->currentWorkspace()->tessaronUID() == current.persona, supported);
            for (const PersonaItem& item : PersonaItems()) {
                SCOPED_TRACE(std::string(item.action) + " with current " + PersonaIDText(world.controller->currentWorkspace()->tessaronUID()));
                // The item starts both hidden and shown, so the check proves that validation sets
                // the flag rather than keeping it.
                for (const bool startHidden : {false, true}) {
                    Ref<NSMenuItem> menuItem = ItemFor(item.action, NSControlStateValueMixed, startHidden);
                    EXPECT_TRUE(world.commands->validateMenuItem(menuItem.get()));
                    const bool ticked = world.controller->currentWorkspace()->tessaronUID() == item.persona;
                    EXPECT_EQ(menuItem->state(), ticked ? NSControlStateValueOn : NSControlStateValueOff);
                    EXPECT_EQ(menuItem->isHidden(), !world.controller->supportsWorkspace(item.persona));
                }
            }
        }
        // Unsupported personas: exactly the controller's own ones when it makes none.
        for (const std::uint32_t own : {kVect, kPixe, kExpo, Tech()})
            EXPECT_EQ(world.controller->supportsWorkspace(own), ownWorkspaces);
    }
}

TEST(PersonaSwitching, TheDevelopItemIsShownOnlyForASupportedUserDevelopPersona)
{
    struct Case {
        const char* name;
        std::function<void(World&)> arrange;
        bool hidden;
    };
    const Case cases[] = {
        {"user persona", [](World&) { appframework::testing::SetUserPersona(kDeve, true); }, false},
        {"not a user persona", [](World&) {}, true},
        {"unknown to the app framework", [](World&) { appframework::testing::ForgetPersona(kDeve); }, true},
        {"no app framework application", [](World& w) { w.framework.reset(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        c.arrange(world);
        ASSERT_TRUE(world.controller->supportsWorkspace(kDeve));
        world.controller->setupWorkspaceByUID(kDeve);
        // The item starts with the opposite of the expected hidden flag and an Off state, so both
        // results show validation at work.
        Ref<NSMenuItem> item = ItemFor("developPersona:", NSControlStateValueOff, !c.hidden);
        EXPECT_TRUE(world.commands->validateMenuItem(item.get()));
        EXPECT_EQ(item->isHidden(), c.hidden);
        EXPECT_EQ(item->state(), NSControlStateValueOn);  // the state is set even on a hidden item
    }
}

TEST(PersonaSwitching, OtherItemsAreEnabledExactlyWhileTheMainWindowIsVisibleAndKeepTheirStateAndHiddenFlag)
{
    World world;
    // Hidden, then shown, then hidden again, so that closing the document is checked as well as
    // never having had one.
    for (const bool visible : {false, true, false}) {
        if (visible) world.ShowDocument(false);
        else if (world.controller->getCurrentView()) world.controller->closeCurrentDocument();
        ASSERT_EQ(world.controller->isMainWindowVisible(), visible);
        // A plain action, a persona-like name that is not in PersonaItems, and an empty action all
        // follow window visibility.
        for (const char* action : {"copy:", "rasterPersona:", ""}) {
            Ref<NSMenuItem> item = ItemFor(action, NSControlStateValueMixed, true);
            EXPECT_EQ(world.commands->validateMenuItem(item.get()), visible) << action;
            EXPECT_EQ(item->state(), NSControlStateValueMixed);
            EXPECT_TRUE(item->isHidden());
        }
        // Persona items stay enabled with or without a window.
        EXPECT_TRUE(world.commands->validateMenuItem(ItemFor("exportPersona:").get()));
    }
    // Toolbar validation accepts any ID, including zero and the largest value, with or without a
    // sender.
    for (const std::uint64_t id : {std::uint64_t(0), std::uint64_t(7), ~std::uint64_t(0)}) {
        EXPECT_TRUE(world.commands->validateToolbarControlItem(nullptr, id));
        EXPECT_TRUE(world.commands->validateToolbarControlItem(world.commands, id));
    }
}

// One action in one state of the world and what it must do.
struct Scenario {
    const char* action;
    bool canShutdown;
    const char* query;  // the app framework's query asked, or null
    bool answer;
    int document;  // 0 none, 1 open, 2 open and recording a macro
    // The one journal line expected from Switches, or none when the action must not switch.
    std::optional<std::string> switched;
    std::optional<Alert> alert;
};

const Alert kLiquifyAlert{"Liquify Persona", "Please select a pixel layer or mask before entering Liquify."};
const Alert kDevelopMacro{"Develop Persona", "Please end your macro recording session before using Develop."};
const Alert kDevelopRGB{"Develop Persona", "Please select an RGB pixel layer before entering Develop."};
const Alert kToneMacro{"Tone Mapping Persona", "Please end your macro recording session before using Tone Mapping."};
const Alert kToneRGB{"Tone Mapping Persona", "Please select an RGB pixel layer before entering HDR."};

void RunScenario(const Scenario& s)
{
    SCOPED_TRACE(std::string(s.action) + " canShutdown=" + std::to_string(s.canShutdown) + " query=" +
                 (s.query ? s.query : "-") + "=" + std::to_string(s.answer) + " document=" + std::to_string(s.document));
    World world;
    // The default World starts in the vector workspace, whose mayLeave is set next.
    ASSERT_EQ(world.controller->currentWorkspace()->tessaronUID(), kVect);
    world.Own(kVect)->mayLeave = s.canShutdown;
    if (s.query) {
        // The query answers the same with or without a document.
        appframework::testing::SetQueryAnswer(s.query, s.answer);
        appframework::testing::SetQueryAnswerWithoutObject(s.query, s.answer);
    }
    if (s.document) world.ShowDocument(s.document == 2);

    // Reference counts not held by the app framework's current-persona slot,
    // which a switch legitimately moves from one persona to another.
    auto ownCount = [&](const Kernel::Counted<Tessaron::Persona>& persona) {
        const bool current = world.framework->GetCurrentPersona().Get() == persona.Get();
        return persona->GetRefCount() - (current ? 1 : 0);
    };
    const int documentCount = world.document ? world.document->GetRefCount() : 0;
    std::vector<std::pair<Kernel::Counted<Tessaron::Persona>, int>> personas;
    // Counts are taken for every persona the framework knows before the action, and compared after
    // it, to catch a reference that is kept or lost.
    for (const PersonaItem& item : PersonaItems())
        if (auto p = world.framework->GetPersonaFromId(item.persona)) personas.emplace_back(p, ownCount(p));

    const Effects effects = world.Perform(s.action);
    EXPECT_EQ(effects.switches, s.switched ? std::vector<std::string>{*s.switched} : std::vector<std::string>{});
    ASSERT_EQ(effects.alerts.size(), s.alert ? 1u : 0u);
    if (s.alert) {
        EXPECT_EQ(effects.alerts[0].title, s.alert->title);
        EXPECT_EQ(effects.alerts[0].message, s.alert->message);
    }
    if (world.document) {
        // The action must leave the document's reference count where it was, whether it switched
        // or alerted.
        EXPECT_EQ(world.document->GetRefCount(), documentCount);
    }
    for (const auto& [persona, count] : personas) EXPECT_EQ(ownCount(persona), count) << persona->GetName().str();
}

TEST(PersonaSwitching, WorkspaceSwitchesCheckCanShutdownThenTheirQueriesAndExplainRefusals)
{
    const char* liquify = "RasterBaseTarget::CanLiquify";
    const char* develop = "RasterBaseTarget::CanDevelop";
    const char* tone = "RasterBaseTarget::CanToneMap";
    // Each row gives the action, canShutdown, the query and its answer, the document state (0
    // none, 1 open, 2 recording), the expected switch and the alert.
    const Scenario scenarios[] = {
        // Plain switches ask canShutdown only.
        {"exportPersona:", true, nullptr, true, 0, WorkspaceSetUp("expo"), {}},
        {"exportPersona:", false, nullptr, true, 1, {}, {}},
        {"technicalPersona:", true, nullptr, true, 2, WorkspaceSetUp("tech"), {}},
        {"technicalPersona:", false, nullptr, true, 0, {}, {}},
        {"pixelPersona:", true, nullptr, true, 1, WorkspaceSetUp("pixe"), {}},
        {"pixelPersona:", false, nullptr, true, 0, {}, {}},
        {"layoutPersona:", true, nullptr, true, 2, WorkspaceSetUp("layo"), {}},
        {"layoutPersona:", false, nullptr, true, 1, {}, {}},
        // Liquify: canShutdown, then CanLiquify, asked also without a document; no macro check.
        {"liquifyPersona:", false, liquify, false, 1, {}, {}},
        {"liquifyPersona:", true, liquify, true, 1, WorkspaceSetUp("liqu"), {}},
        {"liquifyPersona:", true, liquify, true, 2, WorkspaceSetUp("liqu"), {}},
        {"liquifyPersona:", true, liquify, false, 1, {}, kLiquifyAlert},
        {"liquifyPersona:", true, liquify, true, 0, WorkspaceSetUp("liqu"), {}},
        {"liquifyPersona:", true, liquify, false, 0, {}, kLiquifyAlert},
        // Develop: canShutdown, CanDevelop, then the macro recording, which wins.
        {"developPersona:", false, develop, false, 2, {}, {}},
        {"developPersona:", true, develop, true, 1, WorkspaceSetUp("deve"), {}},
        {"developPersona:", true, develop, false, 1, {}, kDevelopRGB},
        {"developPersona:", true, develop, true, 2, {}, kDevelopMacro},
        {"developPersona:", true, develop, false, 2, {}, kDevelopMacro},
        {"developPersona:", true, develop, true, 0, WorkspaceSetUp("deve"), {}},
        {"developPersona:", true, develop, false, 0, {}, kDevelopRGB},
        // Tone mapping: the same with CanToneMap.
        {"HDRPersona:", false, tone, true, 1, {}, {}},
        {"HDRPersona:", true, tone, true, 1, WorkspaceSetUp("hdr "), {}},
        {"HDRPersona:", true, tone, false, 1, {}, kToneRGB},
        {"HDRPersona:", true, tone, true, 2, {}, kToneMacro},
        {"HDRPersona:", true, tone, false, 2, {}, kToneMacro},
        {"HDRPersona:", true, tone, true, 0, WorkspaceSetUp("hdr "), {}},
        {"HDRPersona:", true, tone, false, 0, {}, kToneRGB},
        // The conditional switches never ask canShutdown.
        {"drawPersona:", false, nullptr, true, 1, MadeCurrent("Designer"), {}},
        {"ostranePersona:", false, nullptr, true, 2, MadeCurrent("Raster"), {}},
        {"ostranePersona:", true, nullptr, true, 0, MadeCurrent("Raster"), {}},
    };
    for (const Scenario& s : scenarios) RunScenario(s);
}

TEST(PersonaSwitching, ASwitchMakesTheWorkspaceOrPersonaCurrent)
{
    World world;
    world.ShowDocument(false);
    for (const PersonaItem& item : PersonaItems()) {
        // Vector and raster are skipped because their actions switch the app framework persona,
        // not the workspace; they are checked after the loop.
        if (item.persona == kVect || item.persona == kRast) continue;
        // Returning to vector first means each action starts from the same workspace.
        world.controller->setupWorkspaceByUID(kVect);
        world.Perform(item.action);
        EXPECT_EQ(world.controller->currentWorkspace()->tessaronUID(), item.persona) << item.action;
    }
    world.Perform("ostranePersona:");
    EXPECT_EQ(world.framework->GetCurrentPersona()->GetId(), kRast);
    world.Perform("drawPersona:");
    EXPECT_EQ(world.framework->GetCurrentPersona()->GetId(), kVect);
}

TEST(PersonaSwitching, ConditionalSwitchesStopSilentlyWhenAPersonaRefusesOrIsUnknown)
{
    struct Case {
        const char* name;
        std::function<void(World&)> arrange;
        bool switches;
    };
    // Fetches a persona by ID from the World's app framework, so that a case can mark it as
    // refusing to be left or entered.
    auto persona = [](World& w, std::uint32_t id) { return w.framework->GetPersonaFromId(id); };
    const Case cases[] = {
        {"current may not be left", [&](World& w) { persona(w, kVect)->SetCanLeave(false); }, false},
        {"target may not be entered", [&](World& w) { persona(w, kRast)->SetCanEnter(false); }, false},
        {"another persona refuses entry", [&](World& w) { persona(w, kPixe)->SetCanEnter(false); }, true},
        {"target unknown", [](World&) { appframework::testing::ForgetPersona(kRast); }, false},
        {"no current persona: nothing to leave", [](World&) { appframework::testing::ClearCurrentPersona(); }, true},
        {"no app framework application", [](World& w) { w.framework.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        c.arrange(world);
        const Effects effects = world.Perform("ostranePersona:");
        EXPECT_EQ(effects.switches, c.switches ? std::vector<std::string>{MadeCurrent("Raster")} : std::vector<std::string>{});
        EXPECT_TRUE(effects.alerts.empty());
        // A refused switch leaves both the workspace and the framework's current persona on
        // vector.
        if (!c.switches) {
            EXPECT_EQ(world.controller->currentWorkspace()->tessaronUID(), kVect);
            if (world.framework) {
                EXPECT_EQ(world.framework->GetCurrentPersona(), world.framework->GetPersonaFromId(kVect));
            }
        }
    }
    World world;
    // Two IDs that belong to no persona: the conditional switch must do nothing and show no alert.
    for (const std::uint32_t unknown : {0u, 0x7A7A7A7Au}) {
        const Effects effects = world.Observe([&] { world.commands->switchToConditionalWorkspace(unknown, NSString("caption")); });
        EXPECT_TRUE(effects.switches.empty() && effects.alerts.empty());
    }
    EXPECT_EQ(world.framework->GetCurrentPersona()->GetId(), kVect);
}

TEST(PersonaSwitching, WithoutAWorkspaceOrAControllerNothingIsTickedAndOnlyConditionalSwitchesRun)
{
    // Before the first workspace is set up, and with no application object at all.
    auto check = [](CommonSharedCommandController& commands, AppController* controller) {
        for (const PersonaItem& item : PersonaItems()) {
            // The item starts On; with no workspace, validation must turn it Off.
            Ref<NSMenuItem> menuItem = ItemFor(item.action, NSControlStateValueOn, false);
            EXPECT_TRUE(commands.validateMenuItem(menuItem.get())) << item.action;
            EXPECT_EQ(menuItem->state(), NSControlStateValueOff) << item.action;
            if (!controller) {
                EXPECT_TRUE(menuItem->isHidden()) << item.action;
            }
        }
        if (!controller) {
            EXPECT_FALSE(commands.validateMenuItem(ItemFor("copy:").get()));
        }
        // The liquify query answers yes, so a liquify refusal cannot be the reason it stays
        // silent.
        appframework::testing::SetQueryAnswer("RasterBaseTarget::CanLiquify", true);
        const std::size_t start = Journal::Instance().Size();
        for (const PersonaItem& item : PersonaItems()) commands.performSelector(sel(item.action), nullptr);
        std::vector<std::string> effects = Switches(Journal::Instance().LinesSince(start));
        // Journal lines mentioning NSAlert are added, so that any alert makes the comparison fail.
        for (const std::string& line : Journal::Instance().LinesSince(start))
            if (line.find("NSAlert") != std::string::npos) effects.push_back(line);
        // Only the two conditional switches run, raster before designer, in PersonaItems order.
        EXPECT_EQ(effects, (std::vector<std::string>{MadeCurrent("Raster"), MadeCurrent("Designer")}));
    };
    bool ran = false;
    {
        std::unique_ptr<World> world;
        // The World is built inside a scope, so the hook runs during finishLaunching and the World
        // is torn down before the second half.
        world = std::make_unique<World>(std::vector<std::uint32_t>{kVect}, [&] {
            AppController* controller = AppController::controller();
            ASSERT_NE(controller, nullptr);
            ASSERT_EQ(controller->currentWorkspace(), nullptr);
            // A command controller made directly rather than found by name, because the
            // application has not finished launching yet.
            Ref<CommonSharedCommandController> commands = New<CommonSharedCommandController>();
            check(*commands, controller);
            ran = true;
        });
    }
    EXPECT_TRUE(ran);

    // An app framework on its own, with no application or controller, for the second run of the
    // checks.
    Tessaron::Application framework(Tessaron::Product(0), Tessaron::CloudServices::BuildKind(0), Tessaron::UIParadigm(0));
    ASSERT_EQ(AppController::controller(), nullptr);
    Ref<CommonSharedCommandController> commands = New<CommonSharedCommandController>();
    check(*commands, nullptr);
    appframework::testing::Reset();
}

TEST(PersonaSwitching, AlertTextsAreLookedUpUnderTheirOwnContexts)
{
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);
    // Loads the localized alert texts from the test's resource bundle, which becomes the main
    // bundle for these cases.
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(VELMIRA_SOURCE_DIR "/tests/personas/fixtures/PersonaSwitchingResources");
    ASSERT_TRUE(bundle);
    appkit::testing::SetMainBundle(bundle.get());
    struct Case {
        const char* action;
        const char* query;
        bool recording;
        Alert expected;
        const char* button;
    };
    const Case cases[] = {
        // The develop RGB message's context is the liquify message's.
        {"developPersona:", "RasterBaseTarget::CanDevelop", false, {"Entwickeln", "RGB-Pixelebene waehlen"}, "Schliessen"},
        {"HDRPersona:", "RasterBaseTarget::CanToneMap", false, {"Tonwerte", "RGB-Ebene fuer HDR waehlen"}, "Schliessen"},
        {"HDRPersona:", "RasterBaseTarget::CanToneMap", true, {"Tonwerte", "Makro fuer Tonwerte beenden"}, "Schliessen"},
        {"liquifyPersona:", "RasterBaseTarget::CanLiquify", false, {"Verfluessigen", "Pixelebene oder Maske waehlen"}, "Schliessen"},
        {"developPersona:", "RasterBaseTarget::CanDevelop", true, {"Entwickeln", "Makro fuer Entwickeln beenden"}, "Schliessen"},
    };
    // Each case alerts once, and its title, message and button must be the bundle's texts for the
    // locale set above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        World world;
        appframework::testing::SetQueryAnswer(c.query, false);
        world.ShowDocument(c.recording);
        world.alerts.requests.clear();
        EXPECT_TRUE(world.commands->performSelector(sel(c.action), nullptr));
        ASSERT_EQ(world.alerts.requests.size(), 1u);
        EXPECT_EQ(world.alerts.requests[0].title.str(), c.expected.title);
        EXPECT_EQ(world.alerts.requests[0].message.str(), c.expected.message);
        EXPECT_EQ(world.alerts.requests[0].buttons, std::vector<NSString>{NSString(c.button)});
    }
    // The main bundle is restored so that later tests see the default texts.
    appkit::testing::SetMainBundle(nullptr);
    ::unsetenv("LC_ALL");
}

}  // namespace
