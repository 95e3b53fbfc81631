// A small application class standing in for the UI framework in main-loop tests.
#pragma once

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSMenu.h"
#include "platform/objc/ClassRegistry.h"

namespace testapp {

// The menu target: three actions, one of which validation refuses.
class TestController : public NSObject, public NSMenuItemValidation {
public:
    void zoomIn(NSMenuItem* sender);
    void refused(NSObject* sender);
    void hiddenAction(NSObject* sender);
    bool validateMenuItem(NSMenuItem* item) override;

    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;

private:
    static const ActionTable<TestController> kActions;
};

// The application's delegate: life-cycle hooks, documents and one action.
class TestDelegate : public NSObject, public NSApplicationDelegate {
public:
    void applicationWillFinishLaunching(NSNotification*) override;
    void applicationDidFinishLaunching(NSNotification*) override;
    void applicationWillTerminate(NSNotification*) override;
    bool applicationOpenFile(NSApplication*, const NSString& path) override;
    void delegateThing(NSObject* sender);
    void toolClicked(NSObject* notification);

    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;

private:
    static const ActionTable<TestDelegate> kActions;
};

// Loads its menus from nibs at start-up, takes keys, pops its context menu up
// on a right click and turns tool picks into a notification.
class TestApplication : public NSApplication {
public:
    bool init();
    void finishLaunching() override;
    void willTerminate() override;
    void sendEvent(NSEvent* event) override;
    void keyDown(NSEvent* event) override;
    void rightMouseDown(NSEvent* event) override;
    void doThing(NSMenuItem* sender);

    TestController* controller() const { return m_controller; }
    NSMenu* contextMenu() const { return m_contextMenu; }

    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;
    bool connectOutlet(std::string_view name, NSObject* value, objc::Connect mode) override;

private:
    friend struct objc::Alloc;
    TestApplication() = default;
    ~TestApplication() override;
    void setController(TestController* c) { m_controller = c; }
    void setContextMenu(NSMenu* m) { m_contextMenu = m; }

    static const ActionTable<TestApplication> kActions;
    static const OutletTable<TestApplication> kOutlets;

    Ref<TestDelegate> m_delegate;
    Ref<NSArray> m_mainNib;
    Ref<NSArray> m_contextNib;
    TestController* m_controller = nullptr;  // kept alive by m_mainNib
    NSMenu* m_contextMenu = nullptr;         // kept alive by m_contextNib
};

void RegisterTestClasses(objc::ClassRegistry& registry);

}  // namespace testapp
