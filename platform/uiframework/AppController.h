// The application controller: the host's state (documents, current view and tool, workspaces) and the hooks the system overrides.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSGraphics.h"
#include "platform/appkit/NSURL.h"
#include "platform/engine/ToolID.h"
#include "platform/engine/Tools.h"
#include "platform/uiframework/Document.h"
#include "platform/kernel/Counted.h"
#include "platform/objc/Object.h"

class NSArray;
class DocumentController;
class WorkspaceInfo;

// Hooks journal in the base (library "UIFramework", "AppController.<hook>"),
// so that an override that suppresses the base is visible.
class AppController : public NSObject, public NSApplicationDelegate {
public:
    // The controller, or null before the application made one.
    static AppController* controller();

    bool init() { return NSObject::init(); }

    // Hooks sent by the framework.
    virtual void initialise();
    // The workspaces the controller makes itself; the base makes none.
    virtual Ref<NSArray> createWorkspaces();
    virtual Ref<Document> createDocumentWithController(Kernel::Counted<const DocumentController> controller, bool embedded);
    virtual void loadAllControllers();
    virtual void applicationDidFinishLaunching();
    virtual void shutDown();
    // Asked before any action the framework performs; the base allows all.
    virtual bool isSelectorAllowed(SEL action);

    // Answers asked only by the framework; the base answers are the opposite of the product's.
    virtual bool canDragStudioTabs() { return false; }
    virtual bool hasToolPalette() { return false; }
    virtual bool allowBleed() { return false; }
    virtual bool allowVectorInStock() { return false; }
    virtual Ref<NSColor> welcomeScreenBackground() { return NSColor::blackColor(); }
    virtual Ref<NSURL> welcomeScreenCheckURL() { return nullptr; }

    // The current document view, document and window; nil when none.
    DocumentView* getCurrentView() const;
    Document* getCurrentDocument() const;
    DocumentWindow* getCurrentWindow() const;
    // The current view's tool (owning), empty without one.
    Kernel::Counted<Tool> getCurrentTool() const;
    // Borrowed; null without a current view.
    DocumentController* getCurrentUnsafeDocumentController() const;

    // The active workspace, nil before one is set up.
    WorkspaceInfo* currentWorkspace() const { return m_currentWorkspace; }
    // Switches to the workspace of that persona (journalled); an unknown
    // persona changes nothing and is journalled as missing.
    void setupWorkspaceByUID(std::uint32_t personaID);
    // Whether a workspace of that persona exists.
    bool supportsWorkspace(std::uint32_t personaID) const;
    const std::vector<Ref<WorkspaceInfo>>& workspaces() const { return m_workspaces; }
    void addWorkspace(Ref<WorkspaceInfo> workspace);
    bool isMainWindowVisible() const { return m_mainWindowVisible; }
    void setMainWindowVisible(bool visible) { m_mainWindowVisible = visible; }

    // Opens the document at `path` (unit document or native file) as the
    // current view, with the workspace's default tool current; journalled.
    // False, with nothing changed, when it cannot be loaded.
    bool openDocument(const NSString& path);
    // Shows `document` in a new window and makes it the current view.
    DocumentView* showDocument(Ref<Document> document);
    // Shows `view` (which may have no document) in a new window and makes it
    // the current view; null, with nothing changed, for a null view.
    DocumentView* showView(Ref<DocumentView> view);
    // Closes the current view's window; the next open one becomes current.
    void closeCurrentDocument();
    const std::vector<Ref<DocumentWindow>>& documentWindows() const { return m_windows; }

    bool applicationOpenFile(NSApplication*, const NSString& path) override { return openDocument(path); }

protected:
    ~AppController() override;
    void record(const char* hook, std::vector<std::string> arguments = {}) const;

private:
    friend class Application;
    void makeCurrent(DocumentWindow* window);

    std::vector<Ref<WorkspaceInfo>> m_workspaces;
    WorkspaceInfo* m_currentWorkspace = nullptr;  // held in m_workspaces
    std::vector<Ref<DocumentWindow>> m_windows;
    DocumentWindow* m_currentWindow = nullptr;  // held in m_windows
    bool m_mainWindowVisible = false;
    Ref<NSArray> m_menuObjects;  // the top-level objects of the main menu's nib
};

// Reports the current view's tool in the journal ("UIFramework currentTool(tool#N, \"name\")").
void JournalCurrentTool();
