// The application object: main menu, responder chain end, event dispatch,
// start-up and termination hooks, modal runs.
#pragma once

#include "platform/appkit/NSResponder.h"
#include "platform/appkit/NSString.h"
#include "platform/objc/ActionTable.h"

class NSApplication;
class NSEvent;
class NSMenu;
class NSNotification;
class NSWindow;

using NSModalResponse = NSInteger;
enum : NSModalResponse {
    NSModalResponseOK = 1,
    NSModalResponseCancel = 0,
    NSModalResponseStop = -1000,
    NSModalResponseAbort = -1001,
    NSAlertFirstButtonReturn = 1000,
    NSAlertSecondButtonReturn = 1001,
    NSAlertThirdButtonReturn = 1002,
};

// Names of the notifications the application posts.
extern const char* const NSApplicationWillFinishLaunchingNotification;
extern const char* const NSApplicationDidFinishLaunchingNotification;
extern const char* const NSApplicationWillTerminateNotification;

// The application's delegate; every method is optional.
class NSApplicationDelegate : public virtual objc::Protocol {
public:
    virtual void applicationWillFinishLaunching(NSNotification*) {}
    virtual void applicationDidFinishLaunching(NSNotification*) {}
    virtual void applicationWillTerminate(NSNotification*) {}
    // Opens a document; answers whether it did.
    virtual bool applicationOpenFile(NSApplication*, const NSString&) { return false; }
};

class NSApplication : public NSResponder {
public:
    // The application object (NSApp), or null before the main loop made one.
    static NSApplication* sharedApplication();

    NSMenu* mainMenu() const { return m_mainMenu.get(); }
    void setMainMenu(NSMenu* menu);
    NSObject* delegate() const { return m_delegate; }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }
    NSWindow* keyWindow() const { return m_keyWindow; }
    void setKeyWindow(NSWindow* window) { m_keyWindow = window; }
    NSWindow* mainWindow() const { return m_mainWindow ? m_mainWindow : m_keyWindow; }
    void setMainWindow(NSWindow* window) { m_mainWindow = window; }

    // Start-up: posts the will-finish notification, tells the delegate, then
    // the did-finish ones. Subclasses (the UI framework) do their start-up
    // here and call this.
    virtual void finishLaunching();
    // Termination: posts the will-terminate notification and tells the
    // delegate; subclasses shut down here and call this. The main loop calls
    // it once, after the last event.
    virtual void willTerminate();
    // Waits for work the application's libraries run on their own threads;
    // answers whether there was any. The main loop asks it after each event
    // so that the event's journal lines are complete when printed.
    virtual bool waitForPendingWork() { return false; }
    // The action "terminate:": ends the main loop after the current event.
    void terminate(NSObject* sender);
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }

    // Dispatches one event: key events to the main menu's key equivalents,
    // then along the responder chain (keyDown); right clicks along the chain
    // (rightMouseDown); menu choices to the main menu's item with the action;
    // documents to openFile; anything else is journalled as unhandled.
    virtual void sendEvent(NSEvent* event);
    NSEvent* currentEvent() const { return m_currentEvent.get(); }
    // Asks the delegate; false (and journalled) when nothing opened it.
    virtual bool openFile(const NSString& path);

    // The first of: the key window's first responder and the responders
    // after it, the key window, the application, its delegate, that answers
    // `action`.
    NSObject* targetForAction(SEL action) const;
    // Sends `action` to `target` when it answers it, else to targetForAction.
    bool sendAction(SEL action, NSObject* target, NSObject* sender);

    // Runs `window` modally: the modal responder answers at once (journalled).
    NSModalResponse runModalForWindow(NSWindow* window);
    void stopModal() {}

    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;
    bool connectOutlet(std::string_view name, NSObject* value, objc::Connect mode) override;

protected:
    friend struct objc::Alloc;
    NSApplication() = default;
    ~NSApplication() override;

private:
    void postLifecycle(const char* name, void (NSApplicationDelegate::*hook)(NSNotification*));
    void chooseMenuItem(NSEvent& event);
    void setMainMenuOutlet(NSMenu* menu) { setMainMenu(menu); }
    void setDelegateOutlet(NSObject* delegate) { setDelegate(delegate); }

    static const ActionTable<NSApplication> kActions;
    static const OutletTable<NSApplication> kOutlets;

    Ref<NSMenu> m_mainMenu;
    NSObject* m_delegate = nullptr;   // weak
    NSWindow* m_keyWindow = nullptr;  // weak
    NSWindow* m_mainWindow = nullptr;  // weak
    Ref<NSEvent> m_currentEvent;
    bool m_running = false;
};

// The application object, as the platform's global NSApp; null when none.
inline NSApplication* NSApp() { return NSApplication::sharedApplication(); }
