// The framework's application object: start-up order, objects made by class name, event and action routing.
#include "platform/uiframework/Application.h"

#include "platform/appframework/Application.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appframework/PersonaCodes.h"
#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSNotificationCenter.h"
#include "platform/appkit/NSNumber.h"
#include "platform/appkit/NSURL.h"
#include "platform/appkit/NSView.h"
#include "platform/appkit/NibLoader.h"
#include "platform/engine/ContextMenuRequest.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Journal.h"
#include "platform/objc/ClassRegistry.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/ApplicationSettings.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/Managers.h"
#include "platform/uiframework/Protocols.h"
#include "platform/uiframework/WorkspaceInfo.h"
#include "platform/uiframework/testing/UIFrameworkTesting.h"

using platform::Journal;

namespace {

// A function-local static made on first use and shared by every Application query below and by the
// testing hook, so a test that edits CurrentApplicationSettings changes those answers.
uiframework::ApplicationSettings& Settings()
{
    static uiframework::ApplicationSettings settings;
    return settings;
}

// A workspace of the framework's own personas: its studio layout and shortcut
// table are the system's classes, made by name.
class FrameworkWorkspace : public WorkspaceInfo {
public:
    // Called once, after initWithID and before the workspace is added; either object may be null
    // when its class is missing or the persona names none.
    void setObjects(Ref<NSObject> studio, Ref<NSObject> keys)
    {
        m_studio = std::move(studio);
        m_keys = std::move(keys);
    }
    NSObject* studioController() override { return m_studio.get(); }
    NSObject* keyboardAcceleratorController() override { return m_keys.get(); }

private:
    Ref<NSObject> m_studio;
    Ref<NSObject> m_keys;
};

// Posted by pickTool, with the picked tool's number as the notification object.
const char* const kToolClickedNotification = "com.quorvanet.toolui.toolclicked";

}  // namespace

namespace uiframework::testing {
ApplicationSettings& CurrentApplicationSettings() { return Settings(); }
}  // namespace uiframework::testing

Application* Application::shared() { return dynamic_cast<Application*>(NSApp()); }

// The persona observer captures this, so it must be removed before the application goes away.
Application::~Application() { stopFollowingPersonas(); }

void Application::stopFollowingPersonas()
{
    if (Tessaron::Application* framework = Tessaron::Application::Current()) framework->SetPersonaObserver(nullptr);
}

Ref<AppController> Application::createAppController()
{
    Journal::Instance().Add("UIFramework", "Application.createAppController");
    return New<AppController>();
}

bool Application::supportVectoralExport() { return Settings().supportVectoralExport; }
bool Application::allowAdvancedOstraneFeatures() { return Settings().allowAdvancedOstraneFeatures; }
bool Application::allowPictureFrames() { return Settings().allowPictureFrames; }
bool Application::supportsCapsLockToolCursors() { return Settings().supportsCapsLockToolCursors; }
bool Application::prefersCollectedDuplicateNodes() { return Settings().prefersCollectedDuplicateNodes; }
NSInteger Application::build() { return Settings().build; }
NSObject* Application::compatibleVelmiraReleaseApp() { return Settings().compatibleReleaseApp.get(); }

// Successes are remembered by class name, which keeps them alive for objectMadeByName, the nib
// provider and actionTarget; making the same name again replaces the earlier entry. Failures only
// journal "classMissing" and return null.
Ref<NSObject> Application::makeByName(const std::string& className)
{
    Ref<NSObject> object = objc::ClassRegistry::shared().create(className);
    if (!object) Journal::Instance().Add("UIFramework", "classMissing", {Journal::Text(className)});
    else m_madeByName[className] = object;
    return object;
}

NSObject* Application::objectMadeByName(std::string_view className) const
{
    auto it = m_madeByName.find(className);
    return it == m_madeByName.end() ? nullptr : it->second.get();
}

// The stored pointers are not owning; makeFrameworkWorkspaces takes them from objects that
// m_madeByName keeps alive.
NSObject* Application::menuBarControllerFor(std::uint32_t personaID) const
{
    auto it = m_menuBarControllers.find(personaID);
    return it == m_menuBarControllers.end() ? nullptr : it->second;
}

// These are added after the controller's own workspaces, so the workspace set up first in
// finishLaunching is the controller's when it made any, and the technical workspace otherwise.
void Application::makeFrameworkWorkspaces()
{
    if (Ref<NSObject> technical = makeByName("TechnicalWorkspace")) {
        if (auto* workspace = dynamic_cast<WorkspaceInfo*>(technical.get())) m_controller->addWorkspace(Ref<WorkspaceInfo>(workspace));
    }
    struct Own {
        std::uint32_t id;
        const char* name;
        const char* menu;
        ToolID tool;
        const char* studio;
        const char* keys;
    };
    namespace Codes = Tessaron::PersonaCodes;
    // Entries with an empty menu name leave the main menu as it is on setup, and those with null
    // class names make no studio or accelerator objects, so key routing for them falls back to the
    // base.
    const Own own[] = {
        {Codes::kRaster, "Raster", "MainMenuRaster", ToolNumber::Move, "StudioRaster",
         "RasterToolsKeyboardAcceleratorPopulator"},
        {Codes::kDevelop, "Develop", "MainMenuDevelop", ToolNumber::DevelopView, "StudioDevelop",
         "DevelopToolsKeyboardAcceleratorPopulator"},
        {Codes::kLiquify, "Liquify", "MainMenuLiquify", ToolNumber::LiquifyForward, "StudioLiquify",
         "LiquifyToolsKeyboardAcceleratorPopulator"},
        {Codes::kToneMapping, "Tone Mapping", "", ToolNumber::View, nullptr, nullptr},
        {Codes::kLayout, "Layout", "", ToolNumber::Move, nullptr, nullptr},
    };
    for (const Own& o : own) {
        Ref<FrameworkWorkspace> workspace =
            New<FrameworkWorkspace>(&FrameworkWorkspace::initWithID, o.id, Kernel::String(o.name), Kernel::String(o.menu), o.tool);
        // A workspace whose init fails is skipped, and its studio and accelerator classes are not
        // made.
        if (!workspace) continue;
        Ref<NSObject> studio = o.studio ? makeByName(o.studio) : nullptr;
        Ref<NSObject> keys = o.keys ? makeByName(o.keys) : nullptr;
        workspace->setObjects(std::move(studio), std::move(keys));
        m_controller->addWorkspace(workspace);
    }
    if (Ref<NSObject> raster = makeByName("MenuBarRasterController")) m_menuBarControllers[Codes::kRaster] = raster.get();
    if (Ref<NSObject> exporting = makeByName("MenuBarExportController"))
        m_menuBarControllers[Codes::kExport] = exporting.get();
    // Made only to be held in m_madeByName; actionTarget finds it there as the fallback target for
    // actions.
    makeByName("CommonSharedCommandController");
}

void Application::finishLaunching()
{
    // self keeps the application alive for the whole start-up, which calls out to controller
    // hooks.
    Ref<Application> self(this);
    // Nib external objects resolve to the command manager's objects first, then to objects made by
    // name; the lambda captures nothing and looks up the application on each call.
    appkit::SetNibExternalObjectProvider([](std::string_view name) -> NSObject* {
        if (NSObject* object = CommandControllerManager::GetInstance()->objectNamed(name)) return object;
        Application* app = Application::shared();
        return app ? app->objectMadeByName(name) : nullptr;
    });

    // The order is needed: delegate, initialise, the controller's workspaces, the framework's,
    // loadAllControllers, the persona observer, the first workspace's setup, the base launch and
    // finally applicationDidFinishLaunching. Without a controller only the base launch runs.
    m_controller = createAppController();
    if (m_controller) {
        setDelegate(m_controller.get());
        m_controller->initialise();
        if (Ref<NSArray> made = m_controller->createWorkspaces())
            for (const Ref<NSObject>& object : made->objects())
                if (auto* workspace = dynamic_cast<WorkspaceInfo*>(object.get())) m_controller->addWorkspace(Ref<WorkspaceInfo>(workspace));
        makeFrameworkWorkspaces();
        m_controller->loadAllControllers();
        // A persona made current through the app framework brings its workspace.
        if (Tessaron::Application* framework = Tessaron::Application::Current())
            framework->SetPersonaObserver([this](const Kernel::Counted<Tessaron::Persona>& persona) {
                if (m_controller) m_controller->setupWorkspaceByUID(persona->GetId());
            });
        // The observer is already installed, and setupWorkspaceByUID makes the persona current in
        // the app framework too.
        if (!m_controller->workspaces().empty()) m_controller->setupWorkspaceByUID(m_controller->workspaces().front()->tessaronUID());
    }
    NSApplication::finishLaunching();
    if (m_controller) m_controller->applicationDidFinishLaunching();
}

void Application::willTerminate()
{
    Ref<Application> self(this);
    // The observer goes first so persona changes during shutdown do not set up workspaces again;
    // the current workspace is detached and shut down here because no switch will do it.
    stopFollowingPersonas();
    if (m_controller) {
        m_controller->shutDown();
        if (WorkspaceInfo* current = m_controller->currentWorkspace()) {
            if (auto* keys = dynamic_cast<ToolsKeyboardAcceleratorDelegate*>(current->keyboardAcceleratorController()))
                keys->willRemoveFromActivePersona();
            current->shutdown();
        }
    }
    NSApplication::willTerminate();
}

bool Application::waitForPendingWork()
{
    // Both waits always run, since each result is stored before the ||; the answer is true when
    // either returned true.
    const bool commands = PersonaController::GetInstance()->WaitUntilIdle();
    const bool completions = Tessaron::WaitForCompletions();
    return commands || completions;
}

void Application::sendEvent(NSEvent* event)
{
    // Application-defined PickTool events are handled here and never reach the base; data1 carries
    // the tool number, and the event is current only while pickTool runs.
    if (event && event->type() == NSEventType::ApplicationDefined && event->subtype() == NSEventSubtype::PickTool) {
        Ref<NSEvent> hold(event);
        NSEvent::setCurrentEvent(event);
        pickTool(ToolID(event->data1()));
        NSEvent::setCurrentEvent(nullptr);
        return;
    }
    NSApplication::sendEvent(event);
}

void Application::pickTool(ToolID tool)
{
    // Without a current view the pick is only journalled, and no notification is posted.
    DocumentView* view = m_controller ? m_controller->getCurrentView() : nullptr;
    if (!view) {
        Journal::Instance().Add("UIFramework", "pickToolWithoutView", {Journal::Number(std::uint64_t(tool))});
        return;
    }
    Ref<DocumentView> hold(view);
    view->setSuitableToolByID(tool);
    NSNotificationCenter::defaultCenter()->postNotificationName(kToolClickedNotification, NSNumber::numberWithInteger(NSInteger(tool)).get());
    JournalCurrentTool();
}

bool Application::routeKey(NSEvent* event)
{
    WorkspaceInfo* workspace = m_controller ? m_controller->currentWorkspace() : nullptr;
    auto* keys = workspace ? dynamic_cast<ToolsKeyboardAcceleratorDelegate*>(workspace->keyboardAcceleratorController()) : nullptr;
    // False sends keyDown on to the base when there is no event or the current workspace has no
    // accelerator delegate.
    if (!event || !keys) return false;
    Ref<WorkspaceInfo> hold(workspace);
    // Only the device-independent modifier bits are passed, so device-specific bits never change
    // which shortcut matches.
    return keys->acceptKey(event->charactersIgnoringModifiers(),
                           event->modifierFlags() & NSEventModifierFlagDeviceIndependentFlagsMask);
}

bool Application::routeRightClick(NSEvent* event)
{
    WorkspaceInfo* workspace = m_controller ? m_controller->currentWorkspace() : nullptr;
    auto* menus = workspace ? dynamic_cast<ContextMenuDelegate*>(workspace->contextMenuController()) : nullptr;
    if (!event || !menus) return false;
    Ref<WorkspaceInfo> hold(workspace);
    Kernel::Counted<ContextMenuAdditionalData> data;
    // data1 selects the request kind; a non-negative data2 attaches context data carrying that
    // number, and a negative one sends none.
    if (event->data2() >= 0) data = Kernel::Counted<ContextMenuAdditionalData>(new TableTextTool::ContextMenuData(std::int32_t(event->data2())));
    auto request = Kernel::MakeCounted<ContextMenuRequest>(ContextMenuRequestKind(event->data1()), std::move(data));
    Ref<ContextMenuRequestObject> object = New<ContextMenuRequestObject>(request);
    menus->showContextMenu(object.get());
    return true;
}

void Application::keyDown(NSEvent* event)
{
    if (!routeKey(event)) NSApplication::keyDown(event);
}

void Application::rightMouseDown(NSEvent* event)
{
    if (!routeRightClick(event)) NSApplication::rightMouseDown(event);
}

Ref<NSView> Application::makeThumbnailView(NSURL* url, NSRect frame)
{
    // Null when the class is not registered or initWithURL: fails; the frame is set only after a
    // successful init.
    Ref<NSView> view = objc::ClassRegistry::shared().create<NSView>("DocumentThumbnailView");
    if (!view) return nullptr;
    if (!view->performSelector(sel("initWithURL:"), url)) return nullptr;
    view->setFrame(frame);
    return view;
}

NSObject* Application::actionTarget(SEL s) const
{
    if (!s || !m_controller) return nullptr;
    const WorkspaceInfo* workspace = m_controller->currentWorkspace();
    // The current workspace's menu-bar controller is asked first, then the shared command
    // controller; the first that responds wins, so an action only the shared controller answers
    // reaches it under any persona.
    if (NSObject* menuBar = workspace ? menuBarControllerFor(workspace->tessaronUID()) : nullptr)
        if (menuBar->respondsToSelector(s)) return menuBar;
    NSObject* shared = objectMadeByName("CommonSharedCommandController");
    return shared && shared->respondsToSelector(s) ? shared : nullptr;
}

bool Application::respondsToSelector(SEL s) const
{
    return NSApplication::respondsToSelector(s) || actionTarget(s) != nullptr;
}

bool Application::performSelector(SEL s, NSObject* sender)
{
    // Selectors the base answers never go through isSelectorAllowed; only routed actions do, and
    // refusals are journalled as "actionRefused".
    if (NSApplication::respondsToSelector(s)) return NSApplication::performSelector(s, sender);
    NSObject* target = actionTarget(s);
    if (!target) return false;
    Ref<NSObject> hold(target);
    if (!m_controller->isSelectorAllowed(s)) {
        Journal::Instance().Add("UIFramework", "actionRefused", {s.name()});
        return false;
    }
    return target->performSelector(s, sender);
}

bool Application::validateMenuItem(NSMenuItem* item)
{
    NSObject* target = item ? actionTarget(item->action()) : nullptr;
    // With no routed target the item is enabled only when the base responds to its action.
    if (!target) return item && NSApplication::respondsToSelector(item->action());
    if (!m_controller->isSelectorAllowed(item->action())) return false;
    // A target without the validation protocol leaves the item enabled.
    if (auto* validator = dynamic_cast<NSMenuItemValidation*>(target)) return validator->validateMenuItem(item);
    return true;
}
