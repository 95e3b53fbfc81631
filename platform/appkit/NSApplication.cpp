// The application object.
#include "platform/appkit/NSApplication.h"

#include "platform/appkit/ModalResponder.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NSNotificationCenter.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/kernel/Journal.h"

const char* const NSApplicationWillFinishLaunchingNotification = "NSApplicationWillFinishLaunchingNotification";
const char* const NSApplicationDidFinishLaunchingNotification = "NSApplicationDidFinishLaunchingNotification";
const char* const NSApplicationWillTerminateNotification = "NSApplicationWillTerminateNotification";

namespace {

// Set only by testing::SetSharedApplication and cleared by the destructor of the same object;
// sharedApplication answers it as it stands.
NSApplication* g_app = nullptr;

}  // namespace

namespace appkit {

void testing::SetSharedApplication(NSApplication* app)
{
    g_app = app;
}

}  // namespace appkit

// The one action the application handles itself; respondsToSelector and performSelector consult
// this table before the responder base.
const ActionTable<NSApplication> NSApplication::kActions{
    {"terminate:", &NSApplication::terminate},
};

// Outlets a nib may connect by name; each goes through the public setter, so the main menu is
// retained and the delegate is not.
const OutletTable<NSApplication> NSApplication::kOutlets{
    {"mainMenu", &NSApplication::setMainMenuOutlet},
    {"delegate", &NSApplication::setDelegateOutlet},
};

NSApplication::~NSApplication()
{
    // Clears the global only when it still points here, so destroying some other application
    // leaves the registered one in place.
    if (g_app == this) g_app = nullptr;
}

NSApplication* NSApplication::sharedApplication()
{
    return g_app;
}

void NSApplication::setMainMenu(NSMenu* menu)
{
    m_mainMenu = Ref<NSMenu>(menu);
}

bool NSApplication::respondsToSelector(SEL s) const
{
    return kActions.contains(s) || NSResponder::respondsToSelector(s);
}

bool NSApplication::performSelector(SEL s, NSObject* sender)
{
    return kActions.perform(*this, s, sender) || NSResponder::performSelector(s, sender);
}

bool NSApplication::connectOutlet(std::string_view name, NSObject* value, objc::Connect mode)
{
    return kOutlets.connect(*this, name, value, mode) || NSResponder::connectOutlet(name, value, mode);
}

void NSApplication::postLifecycle(const char* name, void (NSApplicationDelegate::*hook)(NSNotification*))
{
    Ref<NSNotification> n = NSNotification::notificationWithName(name, this);
    // The delegate hears each lifecycle notification before the default center's observers. A
    // delegate that is not an NSApplicationDelegate is skipped, but the notification is still
    // posted.
    if (auto* d = dynamic_cast<NSApplicationDelegate*>(m_delegate)) (d->*hook)(n.get());
    NSNotificationCenter::defaultCenter()->postNotification(n.get());
}

void NSApplication::finishLaunching()
{
    // Will-finish is complete, delegate and center both, before did-finish starts.
    postLifecycle(NSApplicationWillFinishLaunchingNotification, &NSApplicationDelegate::applicationWillFinishLaunching);
    postLifecycle(NSApplicationDidFinishLaunchingNotification, &NSApplicationDelegate::applicationDidFinishLaunching);
}

void NSApplication::willTerminate()
{
    postLifecycle(NSApplicationWillTerminateNotification, &NSApplicationDelegate::applicationWillTerminate);
}

void NSApplication::terminate(NSObject*)
{
    // Only clears the flag; the main loop checks isRunning after the current event, so that event
    // finishes normally.
    m_running = false;
}

NSObject* NSApplication::targetForAction(SEL action) const
{
    if (!action) return nullptr;
    // The responder chain is walked from the key window's first responder, then the window itself
    // is asked. Without a key window the search starts at the application.
    if (m_keyWindow) {
        for (NSResponder* r = m_keyWindow->firstResponder(); r; r = r->nextResponder())
            if (r->respondsToSelector(action)) return r;
        if (m_keyWindow->respondsToSelector(action)) return m_keyWindow;
    }
    // The const_cast is needed because the lookup is const but the result is a target the caller
    // may send to.
    if (respondsToSelector(action)) return const_cast<NSApplication*>(this);
    if (m_delegate && m_delegate->respondsToSelector(action)) return m_delegate;
    return nullptr;
}

bool NSApplication::sendAction(SEL action, NSObject* target, NSObject* sender)
{
    // There are three cases. A target that answers the action receives it, and a target that does
    // not gives no receiver and false. Only a null target falls back to targetForAction.
    NSObject* receiver = target && target->respondsToSelector(action) ? target : target ? nullptr : targetForAction(action);
    if (!receiver) return false;
    // The receiver is held for the call, so an action that drops its last other reference cannot
    // destroy it mid-call.
    Ref<NSObject> hold(receiver);
    return receiver->performSelector(action, sender);
}

void NSApplication::chooseMenuItem(NSEvent& event)
{
    using platform::Journal;
    // A menu-choice event carries the item's selector name in its characters.
    const SEL action = sel(event.characters().view());
    // As when the user opens the menus: validation decides what is shown.
    Ref<NSMenu> menu = m_mainMenu;
    if (menu) menu->update();
    NSMenuItem* item = menu ? menu->itemWithAction(action) : nullptr;
    if (!item) {
        Journal::Instance().Add("AppKit", "menuItemMissing", {event.characters().str()});
        return;
    }
    // The item is held for the same reason while its action runs.
    Ref<NSMenuItem> hold(item);
    NSMenu::sendItemAction(*item);
}

void NSApplication::sendEvent(NSEvent* event)
{
    if (!event) return;
    // The application is held because a handler may release its last other reference.
    Ref<NSApplication> self(this);
    // The previous event is saved and restored at the end, so a nested sendEvent leaves the outer
    // event current again for the rest of its dispatch.
    Ref<NSEvent> previous = m_currentEvent;
    m_currentEvent = Ref<NSEvent>(event);
    NSEvent::setCurrentEvent(event);
    // Without a key window the application itself receives key and right-mouse events.
    NSResponder* first = m_keyWindow ? m_keyWindow->firstResponder() : this;
    switch (event->type()) {
    case NSEventType::KeyDown:
        // A key equivalent that the main menu performs consumes the key; only otherwise does
        // keyDown reach the first responder.
        if (!(m_mainMenu && m_mainMenu->performKeyEquivalent(*event))) first->keyDown(event);
        break;
    case NSEventType::RightMouseDown:
        first->rightMouseDown(event);
        break;
    case NSEventType::ApplicationDefined:
        // Other subtypes go to noResponderFor.
        if (event->subtype() == NSEventSubtype::MenuChoice) chooseMenuItem(*event);
        else if (event->subtype() == NSEventSubtype::OpenDocument) openFile(event->characters());
        else noResponderFor(event);
        break;
    }
    NSEvent::setCurrentEvent(previous.get());
    m_currentEvent = previous;
}

bool NSApplication::openFile(const NSString& path)
{
    using platform::Journal;
    auto* d = dynamic_cast<NSApplicationDelegate*>(m_delegate);
    // A delegate that is not an NSApplicationDelegate, or one that answers false, leaves the file
    // unopened and journalled.
    if (d && d->applicationOpenFile(this, path)) return true;
    Journal::Instance().Add("AppKit", "openFileFailed", {Journal::Text(path.view())});
    return false;
}

NSModalResponse NSApplication::runModalForWindow(NSWindow* window)
{
    appkit::ModalRequest request;
    request.kind = appkit::ModalRequest::Kind::Window;
    // A null window is run with an empty title. The responder answers at once, so no event loop
    // runs here.
    request.title = window ? window->title() : NSString();
    request.window = window;
    return appkit::RunModal("NSApplication.runModalForWindow", request).response;
}
