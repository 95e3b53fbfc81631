// The application object of the UI framework: start-up, persona objects made by class name, event routing.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NSMenuItem.h"
#include "platform/engine/ToolID.h"
#include "platform/objc/Object.h"

class AppController;
class NSURL;
class NSView;
class WorkspaceInfo;

class Application : public NSApplication, public NSMenuItemValidation {
public:
    // The application object when it is one of these, else null.
    static Application* shared();

    bool init() { return NSApplication::init(); }

    // The controller: made by createAppController at start-up and kept.
    AppController* appController() const { return m_controller.get(); }
    // Makes the controller; the base makes a plain AppController (journalled).
    virtual Ref<AppController> createAppController();

    // Capabilities the framework and the system ask. The base answers of the
    // first five come from settings (see testing/UIFrameworkTesting.h).
    virtual bool supportVectoralExport();
    virtual bool allowAdvancedOstraneFeatures();
    virtual bool allowPictureFrames();
    virtual bool supportsCapsLockToolCursors();
    virtual bool prefersCollectedDuplicateNodes();
    static NSInteger build();
    static NSObject* compatibleVelmiraReleaseApp();

    // Answers asked only by the framework; the base answers are the opposite of the product's.
    virtual NSString applicationName() { return NSString(); }
    virtual NSString documentExtension() { return NSString(); }
    virtual NSString autoUpdateProductName() { return NSString(); }
    virtual NSString publicBetaURL() { return NSString(); }
    virtual NSString tutorialsURL() { return NSString(); }
    virtual NSObject* releaseApp() { return nullptr; }
    virtual bool deployToAppStore() { return false; }
    virtual bool deployToCustomerBeta() { return true; }
    virtual bool deployToPublicBeta() { return true; }
    virtual bool canHandleCrashes() { return false; }
    virtual bool supportPSDSmartObjects() { return false; }
    virtual bool preferToAvoidEmptySelections() { return false; }
    virtual bool supportsVectorBrushes() { return false; }
    virtual bool allowDwgImport() { return false; }
    virtual bool allowDwgExport() { return false; }
    virtual bool allowSVGCopyToClipboardByDefault() { return false; }

    // Start-up: the controller and its hooks, the workspaces (the
    // controller's, then those made by class name), the command objects, the
    // first workspace; then the platform's start-up.
    void finishLaunching() override;
    void willTerminate() override;
    // The document engine's queued commands and the app framework's completions.
    bool waitForPendingWork() override;
    // Tool picks; everything else as the platform does.
    void sendEvent(NSEvent* event) override;
    void keyDown(NSEvent* event) override;
    void rightMouseDown(NSEvent* event) override;

    // Keys go to the active workspace's shortcuts; answers whether one took it.
    bool routeKey(NSEvent* event);
    // A right click asks the active workspace's context-menu controller.
    bool routeRightClick(NSEvent* event);
    // Picks a tool as the toolbar does: the current view's tool with that
    // number, then the tool-clicked notification.
    void pickTool(ToolID tool);

    // The objects made by class name ("MenuBarRasterController", ...), or null.
    NSObject* objectMadeByName(std::string_view className) const;
    // The menu-bar command target of a persona, or null.
    NSObject* menuBarControllerFor(std::uint32_t personaID) const;
    // A thumbnail view of the system's class for the document at `url`, or null.
    Ref<NSView> makeThumbnailView(NSURL* url, NSRect frame);

    // Actions go to the active persona's menu-bar target, then to the shared
    // command controller, once the controller allows them.
    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;
    bool validateMenuItem(NSMenuItem* item) override;

protected:
    friend struct objc::Alloc;
    Application() = default;
    ~Application() override;

private:
    NSObject* actionTarget(SEL s) const;
    Ref<NSObject> makeByName(const std::string& className);
    void makeFrameworkWorkspaces();
    void stopFollowingPersonas();

    Ref<AppController> m_controller;
    std::map<std::string, Ref<NSObject>, std::less<>> m_madeByName;
    std::map<std::uint32_t, NSObject*> m_menuBarControllers;  // held in m_madeByName
};
