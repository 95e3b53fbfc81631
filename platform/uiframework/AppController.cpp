// The application controller: hooks, workspaces, documents and the current view.
#include "platform/uiframework/AppController.h"

#include <algorithm>

#include "platform/appframework/Application.h"
#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/NSMenu.h"
#include "platform/engine/DocumentCommands.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Journal.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/Managers.h"
#include "platform/uiframework/Protocols.h"
#include "platform/uiframework/WorkspaceInfo.h"

using platform::Journal;

// Null when there is no shared application, and also when NSApp is not this framework's
// Application subclass, because Application::shared finds it with a dynamic cast.
AppController* AppController::controller()
{
    Application* app = Application::shared();
    return app ? app->appController() : nullptr;
}

AppController::~AppController() = default;

// Each hook is journalled under the library "UIFramework" with its name prefixed, so initialise
// appears as "AppController.initialise"; the arguments are moved into the journal entry.
void AppController::record(const char* hook, std::vector<std::string> arguments) const
{
    Journal::Instance().Add("UIFramework", std::string("AppController.") + hook, std::move(arguments));
}

void AppController::initialise() { record("initialise"); }

Ref<NSArray> AppController::createWorkspaces()
{
    record("createWorkspaces");
    return NSArray::array();
}

// The hook is journalled before the document is made, so the entry appears even when New fails;
// openDocument treats the resulting null Ref as a failed open.
Ref<Document> AppController::createDocumentWithController(Kernel::Counted<const DocumentController> controller, bool embedded)
{
    record("createDocumentWithController", {DescribeDocument(controller.Get()), Journal::Bool(embedded)});
    return New<Document>(&Document::initWithController, std::move(controller), embedded);
}

// GetInstance runs before the journal entry so the command objects exist from the end of this
// hook; the nib object provider set up in Application::finishLaunching asks this manager first.
void AppController::loadAllControllers()
{
    // The framework's command objects exist from here on.
    CommandControllerManager::GetInstance();
    record("loadAllControllers");
}

void AppController::applicationDidFinishLaunching() { record("applicationDidFinishLaunching"); }
void AppController::shutDown() { record("shutDown"); }
bool AppController::isSelectorAllowed(SEL) { return true; }

// Every "current" accessor below derives from m_currentWindow alone, so they all answer null
// together when no window is current.
DocumentView* AppController::getCurrentView() const
{
    return m_currentWindow ? m_currentWindow->documentView() : nullptr;
}

Document* AppController::getCurrentDocument() const
{
    DocumentView* view = getCurrentView();
    return view ? view->document() : nullptr;
}

DocumentWindow* AppController::getCurrentWindow() const { return m_currentWindow; }

Kernel::Counted<Tool> AppController::getCurrentTool() const
{
    DocumentView* view = getCurrentView();
    return view ? view->currentTool() : Kernel::Counted<Tool>();
}

DocumentController* AppController::getCurrentUnsafeDocumentController() const
{
    DocumentView* view = getCurrentView();
    return view ? view->unsafeDocumentController() : nullptr;
}

// A null workspace is dropped. Two workspaces with the same persona are both kept, but lookups by
// persona only ever reach the first.
void AppController::addWorkspace(Ref<WorkspaceInfo> workspace)
{
    if (workspace) m_workspaces.push_back(std::move(workspace));
}

bool AppController::supportsWorkspace(std::uint32_t personaID) const
{
    return std::any_of(m_workspaces.begin(), m_workspaces.end(),
                       [personaID](const Ref<WorkspaceInfo>& w) { return w->tessaronUID() == personaID; });
}

void AppController::setupWorkspaceByUID(std::uint32_t personaID)
{
    auto it = std::find_if(m_workspaces.begin(), m_workspaces.end(),
                           [personaID](const Ref<WorkspaceInfo>& w) { return w->tessaronUID() == personaID; });
    if (it == m_workspaces.end()) {
        record("workspaceMissing", {PersonaIDText(personaID)});
        return;
    }
    Ref<WorkspaceInfo> next = *it;
    record("setupWorkspaceByUID", {PersonaIDText(personaID)});
    // A known persona is journalled even when it is already current; in that case nothing is shut
    // down or started again.
    if (next.get() == m_currentWorkspace) return;

    if (WorkspaceInfo* previous = m_currentWorkspace) {
        // hold keeps the outgoing workspace alive while its accelerator is detached and it shuts
        // down; detaching before shutdown mirrors willAddToActivePersona after startup below.
        Ref<WorkspaceInfo> hold(previous);
        if (auto* keys = dynamic_cast<ToolsKeyboardAcceleratorDelegate*>(previous->keyboardAcceleratorController()))
            keys->willRemoveFromActivePersona();
        previous->shutdown();
    }
    // Set before the app framework is told, so that if SetCurrentPersona reaches the persona
    // observer installed by Application::finishLaunching, the callback lands here, finds this
    // workspace current and returns early instead of recursing.
    m_currentWorkspace = next.get();
    // The app framework follows: its current persona is the workspace's.
    if (Tessaron::Application* framework = Tessaron::Application::Current()) {
        Kernel::Counted<Tessaron::Persona> persona = framework->GetPersonaFromId(personaID);
        if (persona && persona != framework->GetCurrentPersona()) framework->SetCurrentPersona(persona, false);
    }
    next->startup();
    if (!next->menuName().IsEmpty()) {
        // The persona's menu becomes the main menu; a missing nib leaves the menu as it was.
        // The nib's objects are the menu items' targets: kept while its menu is the main menu.
        Ref<NSArray> objects;
        // m_menuObjects is replaced only when the nib loads, so on failure the previous nib's
        // objects stay alive together with the unchanged menu.
        if (NSBundle::mainBundle()->loadNibNamed(NSString(next->menuName()), NSApp(), &objects)) m_menuObjects = objects;
        else record("menuMissing", {Journal::Text(next->menuName().view())});
    }
    if (auto* keys = dynamic_cast<ToolsKeyboardAcceleratorDelegate*>(next->keyboardAcceleratorController()))
        keys->willAddToActivePersona();
}

bool AppController::openDocument(const NSString& path)
{
    auto load = Kernel::MakeCounted<LoadDocumentCommand>(Kernel::String(path.str()), false, LoadDocumentModeDefault,
                                                          true, false, Kernel::Counted<const LoadDocumentOptions>());
    // Loading runs to completion in this call; a null document from the command is the failure
    // case.
    load->Run(nullptr);
    Kernel::Counted<DocumentController> loaded = load->GetDocument();
    if (!loaded) {
        record("openDocumentFailed", {Journal::Text(path.view())});
        return false;
    }
    // The standard tools are added before the document and view exist, so the tool chosen below
    // can be one of them.
    AddStandardTools(*loaded);
    Ref<Document> document = createDocumentWithController(Kernel::Counted<const DocumentController>(loaded), false);
    if (!document) {
        record("openDocumentFailed", {Journal::Text(path.view())});
        return false;
    }
    DocumentView* view = showDocument(document);
    record("openDocument", {Journal::Text(path.view()), DescribeDocument(loaded.Get())});
    // Without a current workspace the Move tool is chosen.
    view->setSuitableToolByID(m_currentWorkspace ? m_currentWorkspace->defaultTool() : ToolNumber::Move);
    JournalCurrentTool();
    return true;
}

DocumentView* AppController::showDocument(Ref<Document> document)
{
    return showView(New<DocumentView>(&DocumentView::initWithDocument, document.get()));
}

DocumentView* AppController::showView(Ref<DocumentView> view)
{
    Ref<DocumentWindow> window = New<DocumentWindow>(&DocumentWindow::initWithView, view);
    if (!view || !window) return nullptr;
    // The window is appended and becomes current; the returned view is borrowed from the Ref, not
    // owned by the caller.
    m_windows.push_back(window);
    makeCurrent(window.get());
    m_mainWindowVisible = true;
    return view.get();
}

void AppController::closeCurrentDocument()
{
    if (!m_currentWindow) return;
    // Removing the entry drops its Ref, and the last remaining window becomes current. Example:
    // with windows A, B, C shown in that order and C current, closing C makes B current and
    // closing again makes A current.
    std::erase_if(m_windows, [this](const Ref<DocumentWindow>& w) { return w.get() == m_currentWindow; });
    makeCurrent(m_windows.empty() ? nullptr : m_windows.back().get());
    m_mainWindowVisible = m_currentWindow != nullptr;
}

// With null the application's key and main window are cleared as well.
void AppController::makeCurrent(DocumentWindow* window)
{
    m_currentWindow = window;
    if (NSApplication* app = NSApp()) {
        app->setKeyWindow(window);
        app->setMainWindow(window);
    }
}

// Callers need no controller reference. Without a controller or tool it journals DescribeTool of
// null and the text "none".
void JournalCurrentTool()
{
    AppController* controller = AppController::controller();
    Kernel::Counted<Tool> tool = controller ? controller->getCurrentTool() : Kernel::Counted<Tool>();
    Journal::Instance().Add("UIFramework", "currentTool",
                            {DescribeTool(tool.Get()), tool ? Journal::Text(tool->GetDescription().view()) : std::string("none")});
}
